#include "NMenuBackdrop.h"

NMenuBackdrop::NMenuBackdrop(EEnforcement enforcement) : NConsoleBackdrop(enforcement), height(0.0f) { visible = false; }

bool NMenuBackdrop::BuildGeometry() {
    static unsigned char const kColors[4][4] = {{0, 0, 0, 128}, {0, 0, 0, 128}, {0, 0, 0, 192}, {0, 0, 0, 192}};
    return NConsoleBackdrop::BuildGeometry(kColors);
}
