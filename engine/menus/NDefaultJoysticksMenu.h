#pragma once
// The engine's joysticks page: which connected game controller or joystick drives the game ("None" for
// none), which family of button pictures the prompts use, and the way to the controller wizard. The
// choices are kept in the "Input" section ("Controller", "UsePreferredController", "GlyphSet"), so they
// survive a restart.

#include "NGameMenu.h"
#include "NString.h"

class NDefaultJoysticksMenu : public NGameMenu {
public:
    enum { kBack = 0, kGlyphSpinner = 1, kWizard = 2, kFirstDevice = 3 };
    // The text scale of every row of the page but Back, and the menu units between device lines.
    static constexpr float kRowScale = 0.65f;
    static constexpr float kDeviceRowHeight = 56.0f * kRowScale;

    int glyphChoice;  // 0 the active device's family, 1 "xbox", 2 "ps", 3 "gen"

    NDefaultJoysticksMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
    void Build(bool initial);
    void StepGlyphSet(int delta);
    NString BuildGlyphText() const;
};
