#include "NMenuBackdrop.h"

NMenuBackdrop::NMenuBackdrop(EEnforcement enforcement) : NConsoleBackdrop(enforcement), height(0.0f) { visible = false; }

bool NMenuBackdrop::BuildGeometry() {
    static NColor32 const kColors[4] = {NColor32(0, 0, 0, 128), NColor32(0, 0, 0, 128), NColor32(0, 0, 0, 192), NColor32(0, 0, 0, 192)};
    SetColors(kColors);
    return vertexStreams != nullptr;
}
