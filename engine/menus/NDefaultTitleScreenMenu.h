#pragma once
// The engine's default title screen: the game's title (a textured picture, or the project name in large
// letters), a fade in from black, and New Game, Options and Quit. In demo mode only New Game is offered.

#include "NGameMenu.h"

class NMesh;

class NDefaultTitleScreenMenu : public NGameMenu {
public:
    static constexpr float kOpeningFadeSeconds = 1.5f;
    static constexpr float kTitleLeft = 128.0f;    // the project-name title spans 768 units from here
    static constexpr float kTitleWidth = 768.0f;
    static constexpr float kTitleCentreY = 192.0f;
    static constexpr float kTitleShadow = 4.0f;

    bool returning;        // the factory's flag, kept for games whose title menu uses it
    NMesh* titleQuad;      // the textured title picture, owned; null when the game draws none (or no renderer)
    bool titleQuadShown;   // the textured title picture's visibility
    bool exitConfirmed;    // set by the Quit question's Yes
    float fadeTimeLeft;    // of the opening fade

    explicit NDefaultTitleScreenMenu(bool returningFromGame);
    ~NDefaultTitleScreenMenu() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;
    bool IsTitleScreenMenu() override { return true; }
    bool CanFadeBackgroundIn() override { return !noBackgroundFadeIn; }
    bool CanFadeBackgroundOut() override { return true; }
    bool FilterScroll(MenuNavigation direction, MenuState state) override;

    static void OnConfirmExit(void* context);
    static float SmoothStep(float x);  // x^3 (6x^2 - 15x + 10)

private:
    void ShowTitleQuad(bool show);
    void UpdateOpeningFade();
    void DrawTextualTitle();
};
