#pragma once
// The full-screen dimming behind open menus, owned by the menu manager: black, half opaque at the top and
// three-quarters at the bottom, faded by the manager's backdrop opacity. The manager shows it while a menu
// is open and sets its height to the window's every frame.
//
// Waits for the render assets: the console backdrop mesh it derives from (NConsoleBackdrop) and its
// material (NConsoleBackdropMaterial over "__VORK_Console_Backdrop.fxo") join here; until then it keeps its
// visibility and height for the manager and draws nothing.

class NMenuBackdrop {
public:
    bool visible;
    float height;  // pixels

    NMenuBackdrop() : visible(false), height(0.0f) {}
    void SetHeight(float h) { height = h; }
};
