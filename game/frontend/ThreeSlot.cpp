// The save-slot screen's life cycle: building its entities, reading the slots, input, choosing a slot,
// selecting a slot's save and rebuilding the preview character.

#include "ThreeSlot.h"

#include <cmath>

#include "AttachmentInformantComponent.h"
#include "EquipmentComponent.h"
#include "FrontEndServices.h"
#include "HUDComponent.h"
#include "NAnimComponent.h"
#include "NBaseGame.h"
#include "NBitmap.h"
#include "NControlConfig.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NM2Tune.h"
#include "NMenuMgr.h"
#include "NRenderableComponent.h"
#include "NScriptComponent.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NStreamingAudio_NMS.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "SuccessionComponent.h"
#include "ThreeSlotNotices.h"

namespace {

char const* const kCharacterFiles[ThreeSlot::kCharacterCount] = {
    "QK_Pellin (Playable).ndd", "QK_Starling (Playable).ndd", "QK_Grackle (Playable).ndd",
    "QK_Thrush (Playable).ndd", "QK_Wayfarer (Playable).ndd",
};
char const* const kSlotProfiles[ThreeSlot::kSlotCount] = {"slot1", "slot2", "slot3"};

// Where the slot decorations and the preview stand, in the 256-pixel-wide picture; each slot is 40 lower.
constexpr float kSlotEntityX = 48.0f;
constexpr float kSlotEntityY = 64.0f;
constexpr float kViewX = 24.0f;
constexpr float kViewY = 56.0f;
constexpr float kRowX = 56.0f;
constexpr float kRowY = 80.0f;
constexpr float kSlotPitch = 40.0f;
constexpr float kPressThreshold = 0.5f;
// The pick tune plays as a sound effect over whatever music plays.
constexpr int32_t kPickTuneKind = 2;

NHashedString Name(char const* text) { return NHashedString(text); }

bool Pressed(char const* group, char const* control) {
    return NControlConfig::GetInstance()->WasControlPressed(Name(group), Name(control), kPressThreshold);
}

bool Repeating(char const* group, char const* control) { return NControlConfig::GetInstance()->IsControlRepeating(Name(group), Name(control)); }

void Place(NEntity* entity, float x, float y) {
    NSpatialComponent* const spatial = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial == nullptr) return;
    spatial->Game_Curr.Position.x = x;
    spatial->Game_Curr.Position.y = y;
    spatial->ResetInterpolation();
}

NEntity* Build(NUtilVector<NHashedString> const& definitions) {
    return NEntityFactory::BuildEntity(definitions, NEntityFactory::ClassNameFromDefinitions(definitions, NEntity::StaticGetClassName()), NHandle(),
                                       ThreeSlot::kNoGUID);
}

NEntity* BuildOne(char const* definition) {
    NUtilVector<NHashedString> definitions;
    definitions.push(Name(definition));
    return Build(definitions);
}

void SetFade(float level) { NSubPalMgr::GetInstance()->SetFadeLevel(level); }

float SlotClamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

ThreeSlot::ThreeSlot()
    : viewEntity(nullptr), selectedSlot(0), selectedCharacter(0), chosen(false), confirmingDelete(false),
      confirmingOverwrite(false), overwriteOutdated(false), vanilla(false), startRefused(false), unreadableTold(false), reopenSlot(0), reopenCharacter(0),
      fadeInStart(kFadeInStart), fadeInEnd(kFadeInEnd), fadeOutStart(-1.0f), fadeOutEnd(-1.0f), drawFont(nullptr) {
    for (NEntity*& e : slotEntities) e = nullptr;
    for (int i = 0; i < kCharacterCount; ++i) characterDefinitions[i] = NHashedString(kCharacterFiles[i]);
    groupMask = kGroupGameFrame;
    elapsedTime = 0.0f;
    timeLimit = -1.0f;
}

ThreeSlot::~ThreeSlot() {
    // The manager always de-initialises before deleting; this only guards a screen deleted unstarted.
    DestroyEntities();
}

NHashedString ThreeSlot::SlotProfile(int slot) {
    int const k = slot < 0 ? 0 : (slot >= kSlotCount ? kSlotCount - 1 : slot);
    return NHashedString(kSlotProfiles[k]);
}

bool ThreeSlot::SlotHasData(int slot) const { return slot >= 0 && slot < kSlotCount && slotSummaries[slot].bValid; }

NFont* ThreeSlot::Font() const {
    if (drawFont != nullptr) return drawFont;
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultInGameFont() : nullptr;
}

void ThreeSlot::Init() {
    NTimedSubroutine::Init();
    FrontEndServices const& links = GetFrontEndServices();
    if (links.setActiveThreeSlot != nullptr) links.setActiveThreeSlot(this);
    vanilla = false;
    chosen = false;
    confirmingDelete = false;
    confirmingOverwrite = false;
    overwriteOutdated = false;
    selectedSlot = reopenSlot >= 0 && reopenSlot < kSlotCount ? reopenSlot : 0;
    selectedCharacter = reopenCharacter >= 0 && reopenCharacter < kCharacterCount ? reopenCharacter : 0;
    fadeInStart = kFadeInStart;
    fadeInEnd = kFadeInEnd;
    fadeOutStart = fadeOutEnd = -1.0f;
    unreadableTold = false;

    for (int k = 0; k < kSlotCount; ++k) {
        slotEntities[k] = BuildOne(kSlotDefinition);
        Place(slotEntities[k], kSlotEntityX, kSlotEntityY + kSlotPitch * static_cast<float>(k));
    }

    // The characters' colours come from the prefab campaign's sub-palettes, which no campaign has loaded yet.
    NDefFileNode* const subpalettes = NDefMgr::GetInstance()->GetDefFile(Name("QP_Subpalettes.ndd"));
    NBitmap image;
    if (subpalettes != nullptr && image.LoadBMP("QP_Subpalettes.bmp")) LoadSubpaletteTable(*subpalettes, image);

    for (int i = 0; i < kCharacterCount; ++i) characterDefinitions[i] = NHashedString(kCharacterFiles[i]);
    SelectSlot();
    if (viewEntity != nullptr) Place(viewEntity, kViewX, kViewY + kSlotPitch * static_cast<float>(selectedSlot));

    heartFull = NString("<img>hud:heart_full<img>").ParseInlineImages();
    heartHalf = NString("<img>hud:heart_half<img>").ParseInlineImages();
    heartEmpty = NString("<img>hud:heart_empty<img>").ParseInlineImages();
    shieldFull = NString("<img>hud:shield_full<img>").ParseInlineImages();
    shieldHalf = NString("<img>hud:shield_half<img>").ParseInlineImages();

    SetFade(1.0f);
    ReadSlotSummaries();
}

void ThreeSlot::ReadSlotSummaries() {
    FrontEndServices const& links = GetFrontEndServices();
    for (int k = 0; k < kSlotCount; ++k) {
        slotSummaries[k] = SaveSlotSummary();
        NHashedString const profile = SlotProfile(k);
        unreadableSaves[k] = NString();
        if (links.checkPersistentMetadata == nullptr || !links.checkPersistentMetadata(profile)) {
            // A save that cannot be read shows as NEW GAME like an empty slot; the player is told why.
            unreadableSaves[k] = ThreeSlotNotices::UnreadableSaveFile(profile);
            continue;
        }
        if (links.readSaveSlotSummary != nullptr) links.readSaveSlotSummary(slotSummaries[k], profile);
    }
}

void ThreeSlot::SelectSlot() {
    FrontEndServices const& links = GetFrontEndServices();
    NHashedString const profile = SlotProfile(selectedSlot);
    if (links.setCurrentProfile != nullptr) links.setCurrentProfile(profile);
    NSerialResource* const store = NSerialResource::GetInstance();
    bool const usable = links.checkPersistentMetadata != nullptr && links.checkPersistentMetadata(profile);
    // A save that cannot be read whole leaves the store cleared, as an empty slot does.
    if (usable) store->Load(NPlayerProfile(profile), NSavedGame(NHashedString(kDefaultSave)));
    else store->Clear();
    RebuildView();
}

void ThreeSlot::RebuildView() {
    vanilla = false;
    bool remembered = false;
    NVec3 position;
    if (viewEntity != nullptr) {
        if (NSpatialComponent* const spatial = viewEntity->GetComponent<NSpatialComponent>()) {
            position = spatial->Game_Curr.Position;
            remembered = true;
        }
        DestroyView();
    }
    NSerialResource::GetInstance()->RemovePackage(kPreviewGUID, NHashedString());

    NUtilVector<NHashedString> definitions;
    definitions.push(characterDefinitions[selectedCharacter]);
    definitions.push(Name(kCameraMixinDefinition));
    viewEntity = Build(definitions);
    if (viewEntity == nullptr) return;

    HUDComponent::SetSuppression(viewEntity, HUDComponent::ThreeSlotView(), true);
    if (NSpatialComponent* const spatial = viewEntity->GetComponent<NSpatialComponent>()) {
        if (remembered) spatial->Game_Curr.Position = position;
        else {
            spatial->Game_Curr.Position.x = kViewX;
            spatial->Game_Curr.Position.y = kViewY + kSlotPitch * static_cast<float>(selectedSlot);
        }
        spatial->ResetInterpolation();
    }
    if (NAnimComponent* const anim = viewEntity->GetComponent<NAnimComponent>()) anim->PlayExclusive(Name("Walk"), false);
    NScriptComponent* const script = viewEntity->GetComponent<NScriptComponent>();
    if (script == nullptr) return;
    script->CallFunction(NString("OnNewGameStart"), viewEntity->GetHandle(), NHandle());
    // The slot's previous session leaves its effects to a new one; the preview shows them.
    NEntity* const events = BuildOne(kSessionEventDefinition);
    if (events == nullptr) return;
    if (SuccessionComponent* const succession = events->GetComponent<SuccessionComponent>()) {
        succession->ApplySessionEvents(viewEntity->GetHandle(), false);
        vanilla = succession->bVanilla;
    }
    NEntityFactory::DestroyEntity(events);
}

void ThreeSlot::DestroyEntities() {
    for (NEntity*& entity : slotEntities) {
        NEntity* const e = entity;
        entity = nullptr;
        NEntityFactory::DestroyEntity(e);
    }
    DestroyView();
}

void ThreeSlot::DestroyView() {
    NEntity* const view = viewEntity;
    viewEntity = nullptr;
    if (view == nullptr) return;
    // The preview is for show: it shares the player's GUID, so its destruction would write its state (and
    // the session effects it was given) over what the store holds for the player. That is put back.
    unsigned int const guid = NGUIDComponent::GetGUIDOf(view->GetComponent<NGUIDComponent>());
    NSerialResource* const store = NSerialResource::GetInstance();
    bool held = false;
    NSerialDataPackage const before = guid != kNoGUID ? store->GetPackage(guid, &held, NHashedString()) : NSerialDataPackage();
    NEntityFactory::DestroyEntity(view);
    if (guid == kNoGUID) return;
    if (held) store->SetPackage(guid, before, NHashedString());
    else store->RemovePackage(guid, NHashedString());
}

bool ThreeSlot::IsCovered() {
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    return menus != nullptr && menus->IsOverPlay();
}

void ThreeSlot::ShowEntities(bool show) {
    NEntity* const shown[] = {slotEntities[0], slotEntities[1], slotEntities[2], viewEntity};
    static_assert(sizeof(shown) / sizeof(shown[0]) == kSlotCount + 1, "every slot's entity and the preview");
    for (NEntity* const entity : shown) {
        NRenderableComponent* const renderables = entity != nullptr ? entity->GetComponent<NRenderableComponent>() : nullptr;
        if (renderables != nullptr && renderables->visible != show) renderables->SetVisible(show);
    }
}

bool ThreeSlot::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    // Under the pause menu and the pages opened from it the screen shows nothing of its own: each page
    // stands alone on it as over play, and no row, heart or prompt of the slots meets a page's texts or
    // the monitor's test picture.
    bool const covered = IsCovered();
    ShowEntities(!covered);
    if (!covered) {
        for (int k = 0; k < kSlotCount; ++k) {
            if (!chosen || k == selectedSlot) DrawSlot(k, NVec2(kRowX, kRowY + kSlotPitch * static_cast<float>(k)));
        }
        DrawPanel();
        DrawPrompts();
    }
    NBaseGame* const game = NBaseGame::GetInstance();

    float const e = elapsedTime;
    if (fadeOutStart > 0.0f && fadeOutEnd > fadeOutStart) SetFade(SlotClamp01((e - fadeOutStart) / (fadeOutEnd - fadeOutStart)));
    // The frame that crosses the end of the fade-in still sets it, so the palette ends exactly normal.
    else if (e - dt < fadeInEnd) SetFade(SlotClamp01((e - fadeInEnd) / (fadeInStart - fadeInEnd)));

    bool const paused = game != nullptr && game->IsPaused();
    // Once the slots are in view, the player is told of those whose save cannot be read.
    if (e > fadeInEnd && !unreadableTold) {
        unreadableTold = true;
        for (int k = 0; k < kSlotCount; ++k) {
            if (unreadableSaves[k].length > 0) ThreeSlotNotices::SaveUnreadable(SlotProfile(k), unreadableSaves[k]);
        }
    }
    if (e > fadeInEnd && !chosen && !paused) ReadInput();
    // While a question is open, back answers it rather than pausing: also from the frame the question
    // came up in, since the pause key is read before this in the next frame.
    if ((confirmingDelete || confirmingOverwrite) && game != nullptr) game->pauseMenuSuppressed = true;
    return running;
}

void ThreeSlot::ReadInput() {
    // The message of a refused start stays until the player does something; that key then acts as always.
    if (startRefused && (Pressed("Menus", "Accept") || Pressed("Menus", "Cancel") || Repeating("Menus", "NavUp") || Repeating("Menus", "NavDown") ||
                         Pressed("Menus", "NavLeft") || Pressed("Menus", "NavRight") || Pressed("Gameplay", "Interact") ||
                         Pressed("Gameplay", "AltWeapon") || Pressed("Gameplay", "Bomb"))) {
        startRefused = false;
    }
    if (confirmingDelete) {
        if (Pressed("Menus", "Cancel")) confirmingDelete = false;
        else if (Pressed("Menus", "Accept")) DeleteSlot();
        return;
    }
    if (confirmingOverwrite) {
        if (Pressed("Menus", "Cancel")) confirmingOverwrite = false;
        else if (Pressed("Menus", "Accept")) {
            confirmingOverwrite = false;
            overwriteOutdated = true;
            ChooseSlot();
        }
        return;
    }
    bool const up = Repeating("Menus", "NavUp");
    if (up || Repeating("Menus", "NavDown")) {
        selectedSlot = up ? (selectedSlot + kSlotCount - 1) % kSlotCount : (selectedSlot + 1) % kSlotCount;
        overwriteOutdated = false;
        SelectSlot();
        if (viewEntity != nullptr) Place(viewEntity, kViewX, kViewY + kSlotPitch * static_cast<float>(selectedSlot));
        return;
    }
    bool const left = Pressed("Menus", "NavLeft");
    if (left || Pressed("Menus", "NavRight")) {
        selectedCharacter = left ? (selectedCharacter + kCharacterCount - 1) % kCharacterCount : (selectedCharacter + 1) % kCharacterCount;
        RebuildView();
        return;
    }
    if (Pressed("Gameplay", "Interact") || Pressed("Menus", "Accept")) {
        // A save too old to continue shows as an empty slot; play starts over it only once the player agreed.
        FrontEndServices const& links = GetFrontEndServices();
        if (links.isSaveOutdated != nullptr && links.isSaveOutdated(SlotProfile(selectedSlot))) confirmingOverwrite = true;
        else ChooseSlot();
        return;
    }
    if (Pressed("Gameplay", "AltWeapon")) {
        if (SlotHasData(selectedSlot)) confirmingDelete = true;
        return;
    }
    if (Pressed("Gameplay", "Bomb") && SlotHasData(selectedSlot)) ToggleLegacy();
}

void ThreeSlot::ChooseSlot() {
    if (viewEntity != nullptr) {
        if (NAnimComponent* const anim = viewEntity->GetComponent<NAnimComponent>()) {
            EquipmentComponent* const equipment = viewEntity->GetComponent<EquipmentComponent>();
            AttachmentInformantComponent* const thrower = viewEntity->GetComponent<AttachmentInformantComponent>();
            if (equipment != nullptr && thrower != nullptr) {
                EquipSlot const& primary = equipment->GetSlot(Name("Primary"));
                if (primary.Items.count > 0) {
                    // The preview swings its weapon for free: the throw must not spend what the slot starts with.
                    thrower->PrepareThrow(primary.Items[0], viewEntity->GetHandle(), 0);
                    thrower->CostName = NHashedString();
                    thrower->Cost = 0;
                }
            }
            anim->PlayExclusive(Name("AttackHighWindup"), false);
        }
    }
    FrontEndServices const& links = GetFrontEndServices();
    NStreamingAudio_NMS* const tunes = links.getTunePlayer != nullptr ? links.getTunePlayer() : nullptr;
    if (tunes != nullptr) {
        NM2Tune const tune(kPickTune);
        // A tune that could not be read has no rows; it would only hold the name.
        if (tune.rows.count > 0) tunes->PlayTune(tune, Name(kPickTuneName), kPickTuneKind);
    }
    chosen = true;
    fadeOutStart = elapsedTime + kFadeOutDelay;
    fadeOutEnd = fadeOutStart + kFadeOutLength;
    timeLimit = fadeOutEnd;
    for (int k = 0; k < kSlotCount; ++k) {
        if (k == selectedSlot) continue;
        NEntity* const e = slotEntities[k];
        slotEntities[k] = nullptr;
        NEntityFactory::DestroyEntity(e);
    }
}

void ThreeSlot::Deinit(bool aborted) {
    DestroyEntities();
    FrontEndServices const& links = GetFrontEndServices();
    bool refused = false;
    if (!chosen || aborted) {
        SetFade(0.0f);
        if (links.setCurrentProfile != nullptr) links.setCurrentProfile(Name(kScratchProfile));
    } else {
        refused = !StartNewGame();
    }
    NTimedSubroutine::Deinit(aborted);
    if (links.setActiveThreeSlot != nullptr) links.setActiveThreeSlot(nullptr);
    if (!refused) return;
    // Nothing of the slot changed: the player is back where the choice was made, told why not.
    ThreeSlot* const again = new ThreeSlot();
    again->reopenSlot = selectedSlot;
    again->reopenCharacter = selectedCharacter;
    again->startRefused = true;
    NSubroutineMgr::GetInstance()->AddSubroutine(again, NHashedString(kSubroutineName), -1);
}
