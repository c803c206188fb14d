/*
 * Counts down on the engine tick and, at zero, sends the game back to the title unless the player
 * resumes first. Tick only lowers the number, the menu's update message rewrites the label from
 * it, and PostTick acts on it once it has run out. Resume and Cancel both close all menus, which
 * leaves the countdown's outcome unreached.
 */
#include "DemoIdleMenu.h"

#include <cstdio>

#include "NBaseGame.h"
#include "NLocMgr.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "QuenorTitleScreenMenu.h"

namespace {

NBaseGame* DemoIdleGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

NString IdleText(char const* key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("DemoIdleMenu"), NHashedString(key));
}

// The panel's margins around the widgets, in menu units.
NVec2 const kPanelMargin(80.0f, 64.0f);

}  // namespace

DemoIdleMenu::DemoIdleMenu(bool noResume, float seconds)
    : countdown(seconds > 0.0f ? seconds : kDefaultSeconds), countdownLabel(nullptr), expired(false) {
    NBaseGame* const game = DemoIdleGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    // Without the button Cancel must be off too, or it would still close the notice.
    if (noResume) {
        cancelDisabled = true;
    } else {
        NMenuButton* const resume = new NMenuButton();
        resume->id = NHashedString("Resume");
        resume->SetFont(font);
        resume->SetTextScale(1.0f);
        resume->SetText(IdleText("Prompt"));
        resume->SetPosition(0, kWidgetX, kResumeY);
        AddButton(resume);
    }
    countdownLabel = new NMenuLabel();
    countdownLabel->SetFont(font);
    countdownLabel->SetTextScale(1.0f);
    countdownLabel->SetText(FormatCountdown(IdleText("Countdown"), countdown));
    countdownLabel->SetPosition(0, kWidgetX, kCountdownY);
    AddButton(countdownLabel);
    AddUnderlay(kPanelMargin);
}

DemoIdleMenu::~DemoIdleMenu() {}

NString DemoIdleMenu::FormatCountdown(NString const& format, float seconds) {
    // Whole seconds, cut toward zero; a countdown that is not a number or out of range shows 0.
    int whole = 0;
    // The self-comparison fails for NaN, and the range keeps the cast to int defined.
    if (seconds == seconds && seconds > -1000000.0f && seconds < 1000000.0f) whole = static_cast<int>(seconds);
    char number[16];
    snprintf(number, sizeof(number), "%d", whole);
    NString text;
    int const slot = format.Find(NString("%d"));
    if (slot >= 0) {
        // The text is spliced, not used as a format, so other percent signs in it are harmless:
        // "Back in %d s" at 12.7 gives "Back in 12 s".
        text = format.Left(slot) + number + format.Mid(slot + 2, format.length);
    } else {
        text = format;
        if (text.length > 0) text += " ";
        text += number;
    }
    if (text.length < kTextBytes) return text;
    // Cut to the buffer's size, never inside a multi-byte character.
    int end = kTextBytes - 1;
    while (end > 0 && (static_cast<unsigned char>(text.text[end]) & 0xC0u) == 0x80u) --end;
    return text.Left(end);
}

void DemoIdleMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (*kind) {
    case kMenuMsgAccept:
        if (GetSelectedId() == NHashedString("Resume")) mgr->CloseAll(kMenuNavDown);
        break;
    case kMenuMsgUpdate:
        if (countdownLabel != nullptr) countdownLabel->SetText(FormatCountdown(IdleText("Countdown"), countdown));
        break;
    case kMenuMsgCancel:
        if (!cancelDisabled) mgr->CloseAll(kMenuNavDown);
        break;
    default: break;
    }
}

void DemoIdleMenu::Tick(uint8_t group, float timeStep) {
    if ((group & kTickGroupEngine) == 0) return;
    countdown -= timeStep;
}

void DemoIdleMenu::PostTick(uint8_t group, float) {
    if ((group & kTickGroupEngine) == 0 || countdown > 0.0f || expired) return;
    // The countdown keeps falling below zero, so without this flag each later engine tick would
    // ask again. It is set before the call, so no member is touched after the reset.
    expired = true;
    QuenorTitleScreenMenu::ResetToPressStart();
}
