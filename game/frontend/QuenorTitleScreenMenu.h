#pragma once
// The game's title screen. It has two views: the press-start view (the logo and one line naming the
// control to press, over an invisible whole-screen button) and the menu view (the logo and a column of
// Play, the developer's entry, Options and Exit on a panel). A press moves from the first to the second
// in a half-second slide; Cancel, or in demo mode 20.1 s without a choice, goes back. While the title is
// the top menu the title theme plays and the logo shows.
//
// Play starts the three-slot save screen; in demo mode it starts a game at once in the scratch profile
// "etc" once the title has closed. With "DevMode" on, Debug leads through the campaign and character
// selection menus. The menu manager owns the title while it is on the stack. Main thread only.

#include "NCachedControlString.h"
#include "NGameMenu.h"
#include "NHandle.h"
#include "NShaderParamInformant.h"
#include "NString.h"
#include "NUtilVector.h"

class NEntity;
class NOmniButton;

class QuenorTitleScreenMenu : public NGameMenu, public NShaderParamInformant {
public:
    // The logo's place in the room's 256-unit view, and the prompt's line in the game screen. The logo
    // stands in the upper third, so that the menu's panel below it never covers the sword.
    static constexpr float kLogoX = 128.0f;
    static constexpr float kLogoY = 56.0f;
    static constexpr float kPromptCentreX = 128.0f;
    static constexpr float kPromptY = 168.0f;
    // The column of menu buttons: centred at x 512 from y 640 - 2.5 rows (3 with the developer's entry),
    // one row of 44.8 units apart, at text scale 0.8, on a panel 160 by 128 units larger than the column.
    static constexpr float kButtonX = 512.0f;
    static constexpr float kButtonBaseY = 640.0f;
    static constexpr float kButtonRow = 44.8f;
    static constexpr float kButtonScale = 0.8f;
    static constexpr float kPanelExtraWidth = 160.0f;
    static constexpr float kPanelExtraHeight = 128.0f;
    // Seconds of the slide between the views, and of the opening fade in the press-start view.
    static constexpr float kTransitionSeconds = 0.5f;
    static constexpr float kFadeInSeconds = 1.5f;
    // In demo mode an untouched menu view goes back to the press-start view after this long.
    static constexpr float kDemoIdleSeconds = 20.1f;
    static constexpr float kDemoIdleDisarmed = -10000.0f;
    // The press-start view holds the picture still for this long and then plays a demonstration, in demo
    // mode only, when the game has recordings to show.
    static constexpr float kAttractAfterSeconds = 30.0f;

    NString pressStartPrompt;
    NCachedControlString promptControl;  // "VisOnly"."PressStart"
    float timeSinceCreation;
    float demoIdleTime;
    bool exitRequested;
    bool pressStartView;
    NOmniButton* pressStartButton;       // one of the menu's widgets; null in the menu view
    float transition;                    // > 0 sliding to the menu view, < 0 to the press-start view
    float fadeIn;                        // seconds of the opening fade left
    NEntity* logo;                       // built from "Logo.ndd"; owned; null without the file
    NHandle logoHandle;                  // the logo's handle: the shutdown may destroy every entity first
    bool demoNewGamePending;             // Play in demo mode: the game starts when the title closes

    // The demonstrations the title plays, by recording base name, and the next one to play. Filled once,
    // with those of the game's demonstrations whose recording the packages hold.
    static NUtilVector<NString> AttractRecordings;
    static int AttractCursor;
    static void FillAttractRecordingList();
    // The next recording to play (the cursor moves on, wrapping), or the empty string when there is none.
    static NString NextAttractRecording();

    explicit QuenorTitleScreenMenu(bool openAtMenu);
    ~QuenorTitleScreenMenu() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;
    bool IsTitleScreenMenu() override { return true; }
    bool CanFadeBackgroundIn() override { return !noBackgroundFadeIn; }
    bool CanFadeBackgroundOut() override { return true; }
    bool FilterScroll(MenuNavigation direction, MenuState state) override;
    void OverrideBackdropOpacity(float& value, bool filmic) override;
    void OverrideYOffset(float& value) override;
    void OverrideTitleYOffset(float& value) override;
    void OverrideMenuOpacity(float& value) override;
    // "ExtraScaleMat" (1.35 in the press-start view, 1.15 in the menu view, eased between), "ExtraTransMat"
    // (identity), "BackdropColor" (white), "TimeIn" (seconds since creation); others up the chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    void BuildMenuButtons(bool slideIn);       // the menu view
    void RefreshPressStartPrompt(bool force);  // the prompt follows the control's binding
    bool IsSettled() const;                    // no slide and no opening fade under way
    void ShowLogo(bool show);                  // the logo's renderables, when the logo exists
    NEntity* LiveLogo() const;                 // the logo while it still exists, else null
    float GetViewBlend() const;                // 1 press-start view, 0 menu view, eased during a slide

    // Resets the game and opens the title in its press-start view over no other menu: where an unattended
    // game ends (a demonstration, the demo idle prompt's countdown).
    static void ResetToPressStart();

    // Yes callbacks of the questions; the context is the title (may be null for BeginNewGame).
    static void BeginNewGame(void* title);
    static void OnConfirmExit(void* title);

private:
    void ShowPressStartView();
    void PlayGame();
    void Debug();
    void AskExit();
    void StartDemoGame();
    void UpdateView(float frame);
    void DrawPrompt();
};
