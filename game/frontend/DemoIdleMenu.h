#pragma once
// The notice that an unattended demonstration game is about to go back to the title: a countdown line and,
// when play may go on, a Resume button. At zero the game is reset and the title's press-start view opens;
// Resume (or Cancel, when Resume is offered) closes the notice and play goes on. The countdown runs on the
// real frame time, so it counts while the menu pauses the game. Main thread only.

#include "NGameMenu.h"
#include "NString.h"
#include "NTickableBase.h"

class NMenuLabel;

class DemoIdleMenu : public NGameMenu, public NTickableEngine {
public:
    static constexpr float kDefaultSeconds = 15.99f;  // shows "15" at once and "0" only in the last second
    static constexpr float kWidgetX = 512.0f;
    static constexpr float kResumeY = 480.0f;
    static constexpr float kCountdownY = 400.0f;
    static constexpr int kTextBytes = 256;  // the countdown line, terminator included

    float countdown;          // seconds left
    NMenuLabel* countdownLabel;  // one of the menu's widgets
    bool expired;             // the countdown reached zero and the title was asked for

    // noResume: no Resume button, and Cancel does nothing; seconds at or below 0 give kDefaultSeconds.
    DemoIdleMenu(bool noResume, float seconds);
    ~DemoIdleMenu() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void Tick(uint8_t group, float timeStep) override;
    void PostTick(uint8_t group, float timeStep) override;

    // The countdown line for that many seconds: the string's first "%d" stands for the whole seconds (cut
    // toward zero); a text that is not one plain number slot is shown with the number after it. At most
    // kTextBytes - 1 bytes, cut at a character boundary.
    static NString FormatCountdown(NString const& format, float seconds);
};
