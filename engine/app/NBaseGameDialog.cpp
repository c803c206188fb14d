// What the dialogs, which sit below the components, the logic core and the application, ask of them.

#include "GenericData.h"
#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NAnimComponent.h"
#include "NAnimSequence.h"
#include "NDataComponent.h"
#include "NDialogHooks.h"
#include "NEntity.h"
#include "NInputRecorder.h"
#include "NLocProxyComponent.h"
#include "NLogicCore.h"
#include "NRenderableComponent.h"
#include "NSpriteComponent.h"

using namespace NBaseGameInternal;

namespace {

constexpr float kItemIconCell = 24.0f;  // pixels of one item icon on its sheet

void ResolveValue(NHandle self, NHandle other, NString const& expression, GenericData& value) { NLogicCore::ResolveValue(self, other, expression, value); }

NUtilMap<GenericData, NHashedString>* DataValues(NEntity* entity) {
    NDataComponent* const data = entity->GetComponent<NDataComponent>();
    return data != nullptr ? &data->data : nullptr;
}

bool LocProxySection(NEntity* entity, NHashedString key, NHashedString& section) {
    NLocProxyComponent* const proxy = entity->GetComponent<NLocProxyComponent>();
    if (proxy == nullptr) return false;
    // A key the proxy does not map is looked up in the "NULL" section.
    auto const* const node = proxy->LocSections.find(key);
    section = node != nullptr ? node->value : NHashedString();
    return true;
}

void SetRenderablesVisible(NEntity* entity, bool visible) {
    if (NRenderableComponent* const renderables = entity->GetComponent<NRenderableComponent>()) renderables->SetVisible(visible);
}

void DestroyRenderables(NEntity* entity) {
    if (NRenderableComponent* const renderables = entity->GetComponent<NRenderableComponent>()) renderables->DestroyRenderables();
}

void ShowItemIcon(NEntity* icon, NHashedString subPalette, float column, float row) {
    NSpriteComponent* const sprite = icon->GetComponent<NSpriteComponent>();
    NAnimComponent* const anim = icon->GetComponent<NAnimComponent>();
    if (sprite == nullptr || anim == nullptr) return;
    sprite->subpaletteOverrideName = subPalette;
    sprite->RefreshSubpalette();
    // Item icons are 24-pixel cells of the icon sheet: the first frame of "Idle" shows the listed one.
    static NHashedString const idle("Idle");
    NAnimSequence* const sequence = anim->FindSequence(idle);
    if (sequence == nullptr || sequence->Frames.count == 0) return;
    float width = 0.0f, height = 0.0f;
    sprite->GetTextureSize(width, height);
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    NAnimFrame* const frame = sequence->Frames[0];
    frame->X = column * kItemIconCell / width;
    frame->Y = row * kItemIconCell / height;
}

NString ResolveLocSource(NHashedString file, NHashedString section, NHashedString key) {
    NBaseGame* const game = NBaseGame::GetInstance();
    NString const fileText(file);
    return game != nullptr ? game->ResolveLocSource(fileText.text, section, key) : NString();
}

void SetTimeDilation(float factor) {
    static NHashedString const name("DialogTimeDilation");
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->timeDilations[name] = factor;
}

// A conversation's reveal, its box's moves and its wait before a press is taken run on frame time, since
// the world is frozen under it. While the input recorder records or plays, a frame counts instead as the
// fixed steps it ran at the recorder's step (a frozen frame runs exactly one empty step): which recorded
// press the conversation takes must not depend on how fast the machine drew the frames.
float FrameTime() {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return 0.0f;
    float step = 0.0f;
    NInputRecorder const* const recorder = NInputRecorder::PeekInstance();
    if (recorder != nullptr && recorder->GetDictatedTimeStep(step)) {
        // A paused frame is no step of the recording, and a holding playback has not begun.
        if (game->IsPaused() || !(step > 0.0f)) return 0.0f;
        return static_cast<float>(game->stepCount) * step;
    }
    return game->frameDelta;
}

NFont* InGameFont() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultInGameFont() : nullptr;
}

bool DialogBoxesOpaque() { return Config()->GetBool(NHashedString(), "OpaqueDialogBoxes"); }

}  // namespace

void NBaseGameInternal::PlayDialogAudio(int cue) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->PlayDialogAudio(cue);
}

void NBaseGameInternal::InstallDialogHooks() {
    NDialogHooks hooks;
    hooks.resolveValue = &ResolveValue;
    hooks.getDataValues = &DataValues;
    hooks.getLocProxySection = &LocProxySection;
    hooks.setRenderablesVisible = &SetRenderablesVisible;
    hooks.destroyRenderables = &DestroyRenderables;
    hooks.showItemIcon = &ShowItemIcon;
    hooks.resolveLocSource = &ResolveLocSource;
    hooks.playDialogAudio = &NBaseGameInternal::PlayDialogAudio;
    hooks.setTimeDilation = &SetTimeDilation;
    hooks.getFrameTime = &FrameTime;
    hooks.getInGameFont = &InGameFont;
    hooks.areDialogBoxesOpaque = &DialogBoxesOpaque;
    NDialogHooks::Install(hooks);
}
