#pragma once
// The engine's video menu: resolution, windowed or full screen and vertical sync, and the ways to the
// brightness and accessibility pages. Choices are collected here and applied only when the player leaves
// and confirms: Yes applies them all at once, No drops them, Cancel stays. A mode the display refuses is
// undone at once: the previous mode comes back and a message says so.

#include "NGameMenu.h"
#include "NString.h"

class NDefaultVideoMenu : public NGameMenu {
public:
    // The settings of one video mode, as SetAllVideoOptions takes them.
    struct VideoChoice {
        int width = 0;
        int height = 0;
        bool vsync = false;
        bool fullscreen = false;
        int fxaa = 0;
        int tate = 0;
    };

    bool changed;          // set by every step, whether or not a value differs afterwards
    int resolutionIndex;   // into NBaseGame::screenModes
    int windowingMode;     // 0 windowed, 1 full screen; starts as the window is (the configuration without one)
    VideoChoice opened;    // what the page showed when it opened: leaving asks only when the choice differs
    int antialiasLevel;    // passed on unchanged
    bool verticalSync;
    int rotation;          // passed on unchanged

    NDefaultVideoMenu();

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void StepSpinner(int step);
    void LeaveMenu();
    VideoChoice GetChoice() const;  // what Yes would apply
    bool HasChanges() const;        // the choice differs from the one the page opened with

    // Applies the menu's choice; when the display refuses it the previous mode is restored and a message
    // box says so. True when the new mode is in effect.
    bool ApplyChoice();
    // Whether the window and renderer show the mode just applied. A test overrides it to play a refusal.
    virtual bool ModeTookEffect(VideoChoice const& choice);

    NString BuildResolutionText() const;
    static NString BuildResolutionText(NString const& label, int width, int height);  // "< label: WxH (16:9) >"
    static VideoChoice CurrentChoice();  // the mode the configuration holds now
    // Whether the game's window is full screen now; the configuration's "Fullscreen" without a window.
    static bool WindowIsFullscreen();

private:
    void RebuildTexts();
    static void OnConfirmYes(void* context);
    static void OnConfirmNo(void* context);
};
