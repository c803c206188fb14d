#pragma once
// The full-screen dimming behind open menus, owned by the menu manager: black, half opaque at the top and
// three-quarters at the bottom, faded by the manager's backdrop opacity. The manager shows it while a menu
// is open and sets its height to the render's every frame.

#include "NConsoleBackdrop.h"

class NMenuBackdrop : public NConsoleBackdrop {
    N_DECLARE_RTTI(NMenuBackdrop, NConsoleBackdrop)
public:
    static constexpr int kTopAlpha = 128;     // the black's alpha along the top edge, before the fade
    static constexpr int kBottomAlpha = 192;  // and along the bottom edge

    float height;  // pixels, as last set

    explicit NMenuBackdrop(EEnforcement enforcement);
    bool BuildGeometry();  // (re)makes the quad in the menu colours; false without a renderer to hold it
    void SetHeight(float h) {
        height = h;
        NConsoleBackdrop::SetHeight(h);
    }
};
