/*
 * Holds one table of function pointers for the whole process and forwards the dialogs' requests
 * through it. Install overwrites the table, and each static wrapper tests its pointer at the
 * moment of the call, so a later Install takes effect at once and nothing has to be installed
 * before a dialog runs. Wrappers that take an entity also stop a null one before the installed
 * function sees it.
 */
#include "NDialogHooks.h"

namespace {

NDialogHooks gHooks;

}  // namespace

// Copies the whole table, so a function left null in hooks clears the one installed earlier rather
// than keeping it.
void NDialogHooks::Install(NDialogHooks const& hooks) { gHooks = hooks; }

NDialogHooks const& NDialogHooks::Get() { return gHooks; }

void NDialogHooks::ResolveValue(NHandle self, NHandle other, NString const& expression, GenericData& value) {
    if (gHooks.resolveValue != nullptr) gHooks.resolveValue(self, other, expression, value);
}

NUtilMap<GenericData, NHashedString>* NDialogHooks::DataValues(NEntity* entity) {
    return entity != nullptr && gHooks.getDataValues != nullptr ? gHooks.getDataValues(entity) : nullptr;
}

bool NDialogHooks::LocProxySection(NEntity* entity, NHashedString key, NHashedString& section) {
    // When the call is skipped, section stays as the caller set it.
    return entity != nullptr && gHooks.getLocProxySection != nullptr && gHooks.getLocProxySection(entity, key, section);
}

void NDialogHooks::SetRenderablesVisible(NEntity* entity, bool visible) {
    if (entity != nullptr && gHooks.setRenderablesVisible != nullptr) gHooks.setRenderablesVisible(entity, visible);
}

void NDialogHooks::DestroyRenderables(NEntity* entity) {
    if (entity != nullptr && gHooks.destroyRenderables != nullptr) gHooks.destroyRenderables(entity);
}

void NDialogHooks::ShowItemIcon(NEntity* icon, NHashedString subPalette, float column, float row) {
    if (icon != nullptr && gHooks.showItemIcon != nullptr) gHooks.showItemIcon(icon, subPalette, column, row);
}

NString NDialogHooks::ResolveLocSource(NHashedString file, NHashedString section, NHashedString key) {
    return gHooks.resolveLocSource != nullptr ? gHooks.resolveLocSource(file, section, key) : NString();
}

void NDialogHooks::PlayDialogAudio(int cue) {
    if (gHooks.playDialogAudio != nullptr) gHooks.playDialogAudio(cue);
}

void NDialogHooks::SetTimeDilation(float factor) {
    if (gHooks.setTimeDilation != nullptr) gHooks.setTimeDilation(factor);
}

float NDialogHooks::FrameTime() { return gHooks.getFrameTime != nullptr ? gHooks.getFrameTime() : 0.0f; }

NFont* NDialogHooks::InGameFont() { return gHooks.getInGameFont != nullptr ? gHooks.getInGameFont() : nullptr; }

bool NDialogHooks::DialogBoxesOpaque() { return gHooks.areDialogBoxesOpaque != nullptr && gHooks.areDialogBoxesOpaque(); }
