// What the dialogs, which sit below the components, the logic core and the application, ask of them.

#include "GenericData.h"
#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NAnimComponent.h"
#include "NDataComponent.h"
#include "NDialogHooks.h"
#include "NEntity.h"
#include "NLocProxyComponent.h"
#include "NLogicCore.h"
#include "NRenderableComponent.h"
#include "NSpriteComponent.h"

using namespace NBaseGameInternal;

namespace {

void ResolveValue(NHandle self, NHandle other, NString const& expression, GenericData& value) { NLogicCore::ResolveValue(self, other, expression, value); }

NUtilMap<GenericData, NHashedString>* DataValues(NEntity* entity) {
    NDataComponent* const data = entity->GetComponent<NDataComponent>();
    return data != nullptr ? &data->data : nullptr;
}

bool LocProxySection(NEntity* entity, NHashedString, NHashedString& section) {
    if (entity->GetComponent<NLocProxyComponent>() == nullptr) return false;
    // Waits for the gameplay components: the loc proxy's sections by key ("Key" and "Section" of its
    // definition); until it keeps them every key maps to the "NULL" section, as an unmapped key does.
    section = NHashedString();
    return true;
}

void SetRenderablesVisible(NEntity* entity, bool visible) {
    if (NRenderableComponent* const renderables = entity->GetComponent<NRenderableComponent>()) renderables->SetVisible(visible);
}

void DestroyRenderables(NEntity* entity) {
    if (NRenderableComponent* const renderables = entity->GetComponent<NRenderableComponent>()) renderables->DestroyRenderables();
}

void ShowItemIcon(NEntity* icon, NHashedString subPalette, float, float) {
    NSpriteComponent* const sprite = icon->GetComponent<NSpriteComponent>();
    if (sprite == nullptr || icon->GetComponent<NAnimComponent>() == nullptr) return;
    sprite->subpaletteOverrideName = subPalette;
    sprite->RefreshSubpalette();
    // Waits for the gameplay components: the first frame of the animation sequence "Idle" takes the icon's
    // cell, X = column x 24 / texture width and Y = row x 24 / texture height (NSpriteComponent::GetTextureSize),
    // once the animation component keeps its sequences' frames.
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

float FrameTime() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->frameDelta : 0.0f;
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
