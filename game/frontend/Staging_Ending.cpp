/*
 * Plays a timed ending: a dark lead-in, a series of captioned pictures, then a closing title that
 * fades in and out. The constructor reads the scenes and sets the time limit from them, Init hides
 * the game's view and starts the tune, and Update derives the picture, fade and text from
 * elapsedTime alone. Deinit undoes what Init changed, and unless the sequence was aborted it also
 * writes a new-game-plus save before the game is reset and opens the credits over the title. The
 * palette fade, room pass, HUD suppression and tune live outside this class, so whatever Init sets
 * there Deinit must settle.
 */
#include "Staging_Ending.h"

#include <cmath>

#include "CreditsMenu.h"
#include "FrontEndServices.h"
#include "HUDComponent.h"
#include "IntroCard.h"
#include "NBaseGame.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFont.h"
#include "NHealthComponent.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NM2Tune.h"
#include "NMenuMgr.h"
#include "NPlayerProfile.h"
#include "NRenderPassInterface.h"
#include "NRenderer.h"
#include "NSavedGame.h"
#include "NScriptComponent.h"
#include "NSerialResource.h"
#include "NStreamingAudio_NMS.h"
#include "NSubPalMgr.h"
#include "Player.h"
#include "SessionCounters.h"
#include "SuccessionComponent.h"
#include "ThreeSlot.h"
#include "WorldComponent.h"

namespace {

constexpr int32_t kEndingTuneKindMusic = 1;
constexpr float kLineWidth = 256.0f;

NFont* EndingFont() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultInGameFont() : nullptr;
}

// Level 1 is dark and level 0 shows the full colours.
void SetEndingPaletteFade(float level) { NSubPalMgr::GetInstance()->SetFadeLevel(level); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

NStreamingAudio_NMS* EndingTunePlayer() {
    FrontEndServices const& links = GetFrontEndServices();
    return links.getTunePlayer != nullptr ? links.getTunePlayer() : nullptr;
}

NHashedString TuneName() { return NHashedString("CutsceneTune"); }

NEntity* PlayerEntity() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? Cast<NEntity>(game->GetPlayerEntity().GetObject()) : nullptr;
}

// The render path's pass that draws the rooms: the other staged sequences hide the scene through it too.
constexpr char const* kScenePass = "Room View";

void SetSceneViewVisible(bool visible) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    // With no renderer or no such pass the call does nothing, so Init and Deinit can use it
    // unconditionally.
    NRenderPassInterface* const pass = renderer != nullptr ? renderer->GetRenderPass<NRenderPassInterface>(NHashedString(kScenePass)) : nullptr;
    if (pass != nullptr) pass->visible = visible;
}

void RefreshCameraEffects() {
    FrontEndServices const& links = GetFrontEndServices();
    if (links.refreshCameraEffectsPass != nullptr) links.refreshCameraEffectsPass();
}

}  // namespace

Staging_Ending::Staging_Ending() : currentScene(-1), card(nullptr) {
    name = NHashedString(kName);
    groupMask = kGroupGameFrame;
    blocksGameInput = false;
    skippableAfter = kLeadIn;
    confirmTime = 0.0f;
    priority = 0;
    elapsedTime = 0.0f;
    cutscene::ReadScenes(NHashedString(kFileName), EndingFont(), scenes);
    // The scenes must be read before this sum. The last three terms are the title's fade in, hold
    // and fade out, the same spans ClosingFadeLevel goes through, so a change to one needs the
    // other.
    timeLimit = kLeadIn + cutscene::TotalDuration(scenes) + kTitleFade + kTitleShown + kTitleFade;
}

Staging_Ending::~Staging_Ending() {
    // Deinit destroys the card and clears the pointer, so this acts only when a card is left over.
    if (card != nullptr) NEntityFactory::DestroyEntity(card);
    card = nullptr;
}

float Staging_Ending::ScenesEnd() const { return kLeadIn + cutscene::TotalDuration(scenes); }

float Staging_Ending::GetFilmicEffectOpacity(float& opacity) {
    opacity = Clamp01(elapsedTime / kFilmicRise);
    return opacity;
}

float Staging_Ending::ClosingFadeLevel(float a) {
    // Counted from the end of the scenes: a of 0 gives 1, half of kTitleFade gives 0.5, and the
    // hold gives 0. After the hold the level climbs back, and the clamp keeps it at 1 however late
    // the call comes.
    if (a <= kTitleFade) return 1.0f - Clamp01(a / kTitleFade);
    if (a >= kTitleFade + kTitleShown) return Clamp01((a - kTitleFade - kTitleShown) / kTitleFade);
    return 0.0f;
}

// Rounds down to a whole position: a title 101 wide gives 77.5 and so 77. One wider than the line
// starts left of it, as 300 gives -22.
float Staging_Ending::TitleX(float w) { return std::floor((kLineWidth - w) * 0.5f); }

void Staging_Ending::ShowScene(int index) {
    // Update calls this each time it runs, so an unchanged index must return early or the picture
    // would be set up again on every call. The starting value -1 lets the first scene through.
    if (index == currentScene || index < 0 || static_cast<uint32_t>(index) >= scenes.count) return;
    currentScene = index;
    cutscene::ShowPicture(scenes[static_cast<uint32_t>(index)]);
}

void Staging_Ending::Init() {
    NTimedSubroutine::Init();
    SetEndingPaletteFade(1.0f);
    SetSceneViewVisible(false);
    HUDComponent::SetSuppression(PlayerEntity(), HUDComponent::StagingSuppression(), true);
    NUtilVector<NHashedString> const none;
    card = NEntityFactory::BuildEntity<IntroCard>(none, NHandle(), ThreeSlot::kNoGUID);
    // Sets the first picture, the fade and the card's visibility before the first timed update.
    // The card is built above so that this call can already show or hide it.
    Update(0.0f, 0.0f);
    NStreamingAudio_NMS* const tunes = EndingTunePlayer();
    // A tune already playing under this name carries on and is not restarted.
    if (tunes != nullptr && !tunes->IsTunePlaying(TuneName())) {
        NM2Tune const tune(kTuneFile);
        // A tune that could not be read has no rows and would only hold the name.
        if (tune.rows.count > 0) tunes->PlayTune(tune, TuneName(), kEndingTuneKindMusic);
    }
}

bool Staging_Ending::Update(float time, float dt) {
    // The base runs first, and its result is what every path returns: the time limit, not the
    // drawing below, decides when the ending is over.
    bool const running = NTimedSubroutine::Update(time, dt);
    RefreshCameraEffects();
    float const e = elapsedTime;
    float const end = ScenesEnd();
    CutscenePlace place = cutscene::FindScene(scenes, kLeadIn, e);
    bool closing = false;
    if (place.index < 0) {
        // No scene is found either during the lead-in or after the last scene, and only the time
        // tells them apart. In the lead-in scene 0 stands in, so its picture is set up while the
        // screen is still dark.
        closing = kLeadIn < e;
        place.index = 0;
        place.local = 0.0f;
        place.duration = 1.0f;
    }
    // Without scenes there is no picture: the lead-in stays dark and the closing title follows it.
    if (scenes.count > 0) ShowScene(place.index);

    if (closing) {
        if (card != nullptr) card->SetVisible(false);
        SetEndingPaletteFade(ClosingFadeLevel(e - end));
        NFont* const font = EndingFont();
        NLocMgr const* const loc = NLocMgr::PeekInstance();
        // Without a font or string tables the title is left out, but its time still passes.
        if (font != nullptr && loc != nullptr) {
            NString const title = loc->GetString(NHashedString("QuenorGame"), NHashedString("TheEnd"), NHashedString("TheEnd")).ParseInlineImages();
            // The layout works on a copy, so the string drawn below stays as it was looked up.
            NString measured = title;
            float w = 0.0f, h = 0.0f;
            font->LayoutString(measured.text, measured.length, &w, &h, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
            NColor32 const white(248, 248, 248, 255);
            if (title.length > 0) font->QueueString(title.text, title.length, white, white, false, TitleX(w), kTitleY, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
        }
        return running;
    }
    if (card != nullptr) card->SetVisible(scenes.count > 0);
    if (scenes.count == 0) {
        SetEndingPaletteFade(1.0f);
        return running;
    }
    CutscenePlace fadePlace = cutscene::FindScene(scenes, kLeadIn, e);
    SetEndingPaletteFade(cutscene::PaletteFadeLevel(e, kLeadIn, fadePlace));
    if (e >= kLeadIn && fadePlace.index >= 0) {
        NString const& text = scenes[static_cast<uint32_t>(fadePlace.index)].text;
        // The time spent in the scene decides how many characters are shown, so the caption types
        // itself out and starts over with each scene.
        cutscene::QueueCaption(EndingFont(), text, cutscene::TypedCharacters(text, fadePlace.local));
    }
    return running;
}

// Prepares the player, world and session entities in turn, saves each into an emptied store, cuts
// the store down to the lasting package and writes it out. It needs the live entities, so it must
// run before the game is reset. Entities or components that are absent are skipped and the rest is
// still saved.
void Staging_Ending::WriteCheckpointSave() {
    LogLine("SAVING: Ending (faux NG+) checkpoint save");
    NEntity* const player = PlayerEntity();
    if (Player* const typed = Cast<Player>(player)) typed->Respawn(false, -1.0f);
    NSerialResource* const store = NSerialResource::GetInstance();
    store->ClearAllPackages();
    if (player != nullptr) {
        // The level, the health and the script's own changes must be in place before the player is
        // saved, or the next session would start without them.
        if (NewGamePlusComponent* const plus = player->GetComponent<NewGamePlusComponent>()) plus->CommitLevel();
        if (NHealthComponent* const health = player->GetComponent<NHealthComponent>()) health->Refill(NHandle());
        if (NScriptComponent* const script = player->GetComponent<NScriptComponent>()) script->CallFunction(NString("OnSessionCompleted"), player->GetHandle(), NHandle());
        NEntityFactory::SaveEntityWithHooks(player);
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    NEntity* const world = game != nullptr ? Cast<NEntity>(game->GetWorldEntity().GetObject()) : nullptr;
    if (world != nullptr) {
        if (WorldComponent* const component = world->GetComponent<WorldComponent>()) {
            // The next session starts at the map's start room, with every tile whole again.
            component->DestRec.clear();
            component->bAddRoomChangeFlagToNextCommit = true;
        }
        NEntityFactory::SaveEntityWithHooks(world);
    }
    FrontEndServices const& links = GetFrontEndServices();
    NEntity* const events = links.getSessionEventEntity != nullptr ? links.getSessionEventEntity() : nullptr;
    if (events != nullptr) {
        // The success and the rollover are recorded before the events entity is saved, so that the
        // save carries them.
        if (StreakComponent* const streak = events->GetComponent<StreakComponent>()) streak->RecordSuccess();
        if (SuccessionComponent* const succession = events->GetComponent<SuccessionComponent>()) succession->RollOverEventOccurrences(true);
        NEntityFactory::SaveEntityWithHooks(events);
    }
    NUtilVector<unsigned int> keep;
    keep.push(ThreeSlot::kPersistentGUID);
    // Only the package under the persistent GUID stays. The copy that follows is therefore taken
    // from the reduced store.
    store->KeepOnlyPackages(keep, NHashedString());
    store->CopyDataSet(NHashedString(), NHashedString(ThreeSlot::kPersistentMetadataSet));
    NHashedString const profileName = links.getCurrentProfile != nullptr ? links.getCurrentProfile() : NHashedString();
    NPlayerProfile const profile(profileName);
    NHashedString const saveName(ThreeSlot::kDefaultSave);
    // The services' writer is preferred; without one the store saves itself under the same profile
    // and save name. A failure is only logged, and the ending goes on to the title.
    bool const written = links.writeSavedGame != nullptr ? links.writeSavedGame(saveName, false) : store->Save(profile, store->CreateSavedGame(profile, saveName));
    if (!written) {
        LogWarning("The ending's new-game-plus save could not be written");
    }
}

void Staging_Ending::Deinit(bool aborted) {
    NTimedSubroutine::Deinit(aborted);
    SetSceneViewVisible(true);
    // Lifts the suppression under the same name Init used. The player is looked up here, ahead of
    // the reset below.
    HUDComponent::SetSuppression(PlayerEntity(), HUDComponent::StagingSuppression(), false);
    SetEndingPaletteFade(1.0f);
    // A skipped ending counts as completed and saves too; only an aborted one does not.
    if (!aborted) WriteCheckpointSave();
    NBaseGame* const game = NBaseGame::GetInstance();
    bool creditsOpened = false;
    if (game != nullptr) {
        game->ResetGame(true);
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        menus->CloseAll(1);
        // The title goes up first, so that the credits open on top of it and uncover it when they
        // close.
        menus->OpenOrDelete(game->GetTitleScreenMenu(false), 0);
        // A journey brought to its end (the ending watched or skipped) rolls the credits over the title,
        // under the ending's tune, which the credits stop when they close; an ending stopped from outside
        // (the game reset under it) goes straight to the title.
        if (!aborted) {
            CreditsMenu* const credits = new CreditsMenu(false);
            creditsOpened = menus->OpenMenu(credits, kMenuNavUp);
            // A menu that did not open is still owned here and must be deleted.
            if (!creditsOpened) delete credits;
        }
    }
    NStreamingAudio_NMS* const tunes = EndingTunePlayer();
    // The tune is stopped here unless the credits opened, as they then take over stopping it. This
    // also covers an abort and a missing game.
    if (!creditsOpened && tunes != nullptr && tunes->IsTunePlaying(TuneName())) tunes->StopTune(TuneName());
    // The game leaves the music alone only while the ending's tune plays on under the credits, which clear
    // the override as they stop it; kept any longer, every later title would keep the tunes playing as it
    // opens (a new game's land tune under the title's).
    FrontEndServices const& links = GetFrontEndServices();
    if (links.setMusicOverride != nullptr) links.setMusicOverride(creditsOpened);
    if (card != nullptr) NEntityFactory::DestroyEntity(card);
    card = nullptr;
    cutscene::ReleasePicture();
    // Forgets the released picture; otherwise ShowScene would take the same index for already
    // shown and leave it unset on another run.
    currentScene = -1;
}
