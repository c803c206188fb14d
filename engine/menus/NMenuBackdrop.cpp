/*
 * Sets up the quad that dims the picture behind menus, hidden at first, and reports through its
 * vertex streams whether it exists.
 */
#include "NMenuBackdrop.h"

NMenuBackdrop::NMenuBackdrop(EEnforcement enforcement) : NConsoleBackdrop(enforcement), height(0.0f) { visible = false; }

bool NMenuBackdrop::BuildGeometry() {
    static NColor32 const kColors[4] = {NColor32(0, 0, 0, kTopAlpha), NColor32(0, 0, 0, kTopAlpha), NColor32(0, 0, 0, kBottomAlpha),
                                        NColor32(0, 0, 0, kBottomAlpha)};
    SetColors(kColors);
    return vertexStreams != nullptr;
}
