// The title screen, the demo idle prompt, the attract mode's clock and the options menu as their handlers
// meet them without a window: which buttons each view holds and where, presses that wait for the slide and
// the opening fade, the demo mode's fall back to the prompt, the countdown line made from a translation's
// text, the prompt's blink and the fades of a demonstration, and the options entries in order.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "DemoIdleMenu.h"
#include "FrontEndServices.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "QuenorOptionsMenu.h"
#include "QuenorTitleScreenMenu.h"
#include "engine/app/BaseGameFixture.h"

namespace {

std::string Name(NHashedString id) {
    char const* const text = id.GetString();
    return text != nullptr ? text : "";
}

class TitleScreenTest : public BaseGameFixture<NBaseGame> {
protected:
    TitleScreenTest() : BaseGameFixture<NBaseGame>("quenor_title") {}
    void SetUpGame() override { RegisterConfigVars(); }
    void TearDownGame() override { NStreamMgr::DestroyInstance(); }

    static void Send(NGameMenu& menu, MenuMessageType kind) { menu.HandleMessage(&kind, nullptr); }
    // Update messages of the given frame time until `seconds` have passed.
    void Run(NGameMenu& menu, float seconds, float frame = 1.0f / 60.0f) {
        game->frameDelta = frame;
        for (float t = 0.0f; t < seconds; t += frame) Send(menu, kMenuMsgUpdate);
    }
    static std::vector<std::string> Ids(NGameMenu const& menu) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < menu.buttons.count; ++i) out.push_back(Name(menu.buttons[i]->id));
        return out;
    }
};

TEST_F(TitleScreenTest, TheMenuViewOffersWhatTheModesAllowAtTheirRows) {
    struct Case {
        bool dev, demo;
        std::vector<std::string> ids;
        std::vector<float> ys;
    } const cases[] = {
        {false, false, {"PlayGame", "Options", "Exit"}, {528.0f, 572.8f, 617.6f}},
        {true, false, {"PlayGame", "Debug", "Options", "Exit"}, {505.6f, 550.4f, 595.2f, 640.0f}},
        {false, true, {"PlayGame"}, {528.0f}},
        {true, true, {"PlayGame", "Debug"}, {505.6f, 550.4f}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.dev ? "dev" : "") + (c.demo ? " demo" : ""));
        Set(nullptr, "DevMode", c.dev ? "true" : "false");
        Set(nullptr, "DemoMode", c.demo ? "true" : "false");
        QuenorTitleScreenMenu title(true);
        EXPECT_FALSE(title.pressStartView);
        ASSERT_EQ(Ids(title), c.ids);
        for (uint32_t i = 0; i < title.buttons.count; ++i) EXPECT_NEAR(title.buttons[i]->anchorY, c.ys[i], 0.01f) << c.ids[i];
        EXPECT_EQ(title.underlays.count, 1u);
        EXPECT_TRUE(title.IsSettled()) << "opened at the menu: no slide, no fade";
    }
}

TEST_F(TitleScreenTest, PressesWaitForTheOpeningFadeThenThePromptOpensTheMenuAndCancelGoesBack) {
    QuenorTitleScreenMenu title(false);
    ASSERT_EQ(Ids(title), std::vector<std::string>{"PressStart"});
    EXPECT_TRUE(title.pressStartView);
    // During the 1.5 s opening fade an Accept does nothing and makes no sound; Cancel does nothing.
    Run(title, 0.5f);
    Send(title, kMenuMsgAccept);
    Send(title, kMenuMsgCancel);
    EXPECT_TRUE(title.pressStartView);
    EXPECT_EQ(title.silentAccepts, 0) << "the suppressed accept was counted down by the base handler";
    Run(title, 1.1f);
    ASSERT_TRUE(title.IsSettled());
    title.selected = 0;
    Send(title, kMenuMsgAccept);
    EXPECT_FALSE(title.pressStartView);
    EXPECT_EQ(Ids(title), (std::vector<std::string>{"PlayGame", "Options", "Exit"}));
    EXPECT_NEAR(title.transition, QuenorTitleScreenMenu::kTransitionSeconds, 1e-6f);
    // Cancel during the half-second slide does nothing; after it the prompt comes back.
    Run(title, 0.2f);
    Send(title, kMenuMsgCancel);
    EXPECT_FALSE(title.pressStartView);
    Run(title, 0.35f);
    ASSERT_TRUE(title.IsSettled());
    Send(title, kMenuMsgCancel);
    EXPECT_TRUE(title.pressStartView);
    EXPECT_EQ(Ids(title), std::vector<std::string>{"PressStart"});
    EXPECT_EQ(title.underlays.count, 0u);
    // And Cancel on the prompt leaves it, as a press does.
    Run(title, 0.55f);
    Send(title, kMenuMsgCancel);
    EXPECT_FALSE(title.pressStartView);
}

TEST_F(TitleScreenTest, InDemoModeAnUntouchedMenuViewFallsBackToThePromptAfterTwentySecondsEvenWhileNavigating) {
    Set(nullptr, "DemoMode", "true");
    Set(nullptr, "DevMode", "true");
    QuenorTitleScreenMenu title(true);
    for (int i = 0; i < 19; ++i) {
        Run(title, 1.0f);
        Send(title, i % 2 == 0 ? kMenuMsgDown : kMenuMsgUp);
    }
    EXPECT_FALSE(title.pressStartView) << "19 s in";
    Run(title, 1.2f);
    EXPECT_TRUE(title.pressStartView) << "20.1 s in";
    EXPECT_EQ(title.demoIdleTime, 0.0f);
}

TEST_F(TitleScreenTest, OutsideDemoModeTheMenuViewStays) {
    QuenorTitleScreenMenu title(true);
    Run(title, 30.0f, 0.1f);
    EXPECT_FALSE(title.pressStartView);
}

TEST_F(TitleScreenTest, TheLogoScaleEasesBetweenThePromptAndTheMenu) {
    QuenorTitleScreenMenu title(false);
    EXPECT_FLOAT_EQ(title.GetViewBlend(), 1.0f);
    Run(title, 1.6f);
    title.selected = 0;
    Send(title, kMenuMsgAccept);
    EXPECT_FLOAT_EQ(title.GetViewBlend(), 1.0f) << "the slide starts at the prompt's size";
    Run(title, 0.25f);
    EXPECT_NEAR(title.GetViewBlend(), 0.5f, 0.05f);
    Run(title, 0.3f);
    EXPECT_FLOAT_EQ(title.GetViewBlend(), 0.0f);
}

TEST_F(TitleScreenTest, TheRecordingListHoldsOnlyDemonstrationsThePackagesCarryAndCycles) {
    QuenorTitleScreenMenu::AttractRecordings.setSize(0);
    QuenorTitleScreenMenu::FillAttractRecordingList();
    EXPECT_EQ(QuenorTitleScreenMenu::AttractRecordings.count, 0u) << "no package holds a recording here";
    EXPECT_EQ(QuenorTitleScreenMenu::NextAttractRecording().length, 0);
    QuenorTitleScreenMenu::AttractRecordings.push(NString("a"));
    QuenorTitleScreenMenu::AttractRecordings.push(NString("b"));
    QuenorTitleScreenMenu::AttractCursor = 7;  // out of range: starts over
    std::string seen;
    for (int i = 0; i < 5; ++i) seen += QuenorTitleScreenMenu::NextAttractRecording().text;
    EXPECT_EQ(seen, "ababa");
    QuenorTitleScreenMenu::AttractRecordings.setSize(0);
}

TEST_F(TitleScreenTest, ANewGameWithoutAnyCampaignFileStaysOnTheTitle) {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    QuenorTitleScreenMenu::BeginNewGame(nullptr);
    EXPECT_FALSE(mgr->IsOpenMenuPending()) << "no selection menu over nothing to choose";
    QuenorTitleScreenMenu title(true);
    QuenorTitleScreenMenu::BeginNewGame(&title);
    EXPECT_FALSE(mgr->IsOpenMenuPending());
    EXPECT_FALSE(title.pressStartView);
}

// A demo-mode game that cannot be played (its data damaged) leaves the unattended machine on the title,
// faded in, rather than in an empty room.
TEST_F(TitleScreenTest, ADemoModeGameThatCannotBePlayedOpensTheTitleAgain) {
    FrontEndServices links;
    int starts = 0;
    static int* sStarts = nullptr;
    sStarts = &starts;
    links.startDemoGame = [] {
        ++*sStarts;
        return false;
    };
    SetFrontEndServices(links);
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    QuenorTitleScreenMenu title(true);
    title.demoNewGamePending = true;
    Send(title, kMenuMsgClosing);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(mgr->IsOpenMenuPending()) << "the title opens again";
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f);
    SetFrontEndServices(FrontEndServices());
    NSubPalMgr::DestroyInstance();
}

TEST(DemoIdleMenuText, TheCountdownLineIsMadeFromTheTextNeverReadAsAFormat) {
    struct Case {
        char const* format;
        float seconds;
        char const* expected;
    } const cases[] = {
        {"Back to the title in %d", 15.99f, "Back to the title in 15"},
        {"%d s", 0.4f, "0 s"},
        {"%d s", -0.5f, "0 s"},
        {"Noch %d Sekunden", 5.99f, "Noch 5 Sekunden"},
        {"%s%n%x %d", 3.0f, "%s%n%x 3"},  // other conversions are plain text
        {"%d and %d", 2.5f, "2 and %d"},  // one number slot
        {"No slot", 9.0f, "No slot 9"},
        {"", 9.0f, "9"},
        {"%d", NAN, "0"},
        {"%d", 1e30f, "0"},
    };
    for (Case const& c : cases) EXPECT_STREQ(DemoIdleMenu::FormatCountdown(NString(c.format), c.seconds).text, c.expected) << c.format;
    // A long translation is cut to the line's 255 bytes, never inside a character.
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "\xC3\xA9";  // "é", two bytes each
    NString const cut = DemoIdleMenu::FormatCountdown(NString(("%d " + longText).c_str()), 3.0f);
    EXPECT_LE(cut.length, DemoIdleMenu::kTextBytes - 1);
    EXPECT_GE(cut.length, DemoIdleMenu::kTextBytes - 3);
    EXPECT_EQ(static_cast<unsigned char>(cut.text[cut.length - 1]), 0xA9u) << "ends after a whole character";
}

TEST_F(TitleScreenTest, TheIdlePromptCountsDownOnFrameTimeAndOnlyResumeOrCancelCloseIt) {
    // No countdown given: 15.99 s, shown as 15 at once.
    DemoIdleMenu* const prompt = new DemoIdleMenu(false, 0.0f);
    EXPECT_FLOAT_EQ(prompt->countdown, DemoIdleMenu::kDefaultSeconds);
    ASSERT_NE(prompt->countdownLabel, nullptr);
    EXPECT_NE(std::string(prompt->countdownLabel->text.text).find("15"), std::string::npos) << prompt->countdownLabel->text.text;
    ASSERT_EQ(prompt->buttons.count, 2u);
    EXPECT_EQ(prompt->buttons[0]->id, NHashedString("Resume"));
    prompt->Tick(1, 10.5f);
    prompt->Tick(2, 100.0f);  // not the engine group: nothing
    Send(*prompt, kMenuMsgUpdate);
    EXPECT_NE(std::string(prompt->countdownLabel->text.text).find("5"), std::string::npos) << prompt->countdownLabel->text.text;
    delete prompt;

    // Without Resume, Accept and Cancel close nothing; the end of the countdown resets to the title.
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    DemoIdleMenu* const forced = new DemoIdleMenu(true, 5.99f);
    ASSERT_TRUE(mgr->OpenMenu(forced, kMenuNavUp));
    mgr->ProcessRequests();
    forced->selected = 0;
    Send(*forced, kMenuMsgAccept);
    Send(*forced, kMenuMsgCancel);
    EXPECT_FALSE(mgr->IsCloseAllPending());
    EXPECT_EQ(forced->buttons.count, 1u) << "the countdown line only";
    forced->Tick(1, 5.0f);
    forced->PostTick(1, 0.0f);
    EXPECT_FALSE(mgr->IsOpenMenuPending()) << "0.99 s left";
    forced->Tick(1, 1.0f);
    forced->PostTick(1, 0.0f);
    EXPECT_TRUE(mgr->IsCloseAllPending());
    EXPECT_TRUE(mgr->IsOpenMenuPending()) << "the title's press-start view is asked for";
    forced->PostTick(1, 0.0f);  // acts once
    mgr->ProcessRequests();
    ASSERT_NE(mgr->GetTopMenu(), nullptr);
    EXPECT_TRUE(mgr->GetTopMenu()->IsTitleScreenMenu());
    EXPECT_EQ(mgr->menus.count, 1u);
}

TEST(AttractModeClock, ThePromptBlinksFromHiddenEveryQuarterTurnOfTheSine) {
    EXPECT_FALSE(AttractMode::PromptShownAt(0.0f));
    EXPECT_FALSE(AttractMode::PromptShownAt(0.18f));
    EXPECT_TRUE(AttractMode::PromptShownAt(0.21f));
    EXPECT_TRUE(AttractMode::PromptShownAt(0.78f));
    // Hidden again around pi/2 s, for pi/8 s in all.
    EXPECT_FALSE(AttractMode::PromptShownAt(1.5708f));
    EXPECT_FALSE(AttractMode::PromptShownAt(1.5708f + 0.18f));
    EXPECT_TRUE(AttractMode::PromptShownAt(1.5708f + 0.21f));
    int shown = 0;
    int const steps = 15708;
    for (int i = 0; i < steps; ++i) shown += AttractMode::PromptShownAt(static_cast<float>(i) * 0.0001f) ? 1 : 0;
    EXPECT_NEAR(static_cast<float>(shown) / steps, 0.75f, 0.01f);
    for (float x : {0.0f, 17.3f, 64.0f, 200.5f, 255.9f, -3.0f, 1000.25f}) {
        EXPECT_NEAR(AttractMode::TableSine(x), std::sin(x * 6.2831853f / 256.0f), 0.001f) << x;
    }
    EXPECT_EQ(AttractMode::TableSine(NAN), 0.0f);
}

TEST(AttractModeClock, ThePictureFadesInThenOutBeforeTheEnd) {
    struct Case {
        float t, end, level;
    } const cases[] = {
        {0.0f, -1.0f, 1.0f},   {0.325f, -1.0f, 0.5f}, {0.65f, -1.0f, 0.0f}, {5.0f, -1.0f, 0.0f},
        {9.0f, 10.0f, 0.0f},   {9.675f, 10.0f, 0.5f}, {10.0f, 10.0f, 1.0f},
        // An end scheduled early: the fade in holds until 0.65 s, then the fade out takes over at once.
        {0.6f, 1.0f, 1.0f - 0.6f / 0.65f}, {0.65f, 1.0f, 1.0f - 0.35f / 0.65f}, {1.0f, 1.0f, 1.0f},
    };
    for (Case const& c : cases) EXPECT_NEAR(AttractMode::FadeLevelAt(c.t, c.end), c.level, 1e-5f) << c.t << " of " << c.end;
}

TEST_F(TitleScreenTest, TheOptionsMenuListsTheMonitorFirstThenTheGameOptionsAndCreditsAndLeavesOutAccessibilityAndAbout) {
    QuenorOptionsMenu menu;
    menu.Build();
    menu.Build();  // once only
    std::vector<std::string> ids;
    int selectable = 0;
    for (uint32_t i = 0; i < menu.buttons.count; ++i) {
        if (!menu.buttons[i]->Selectable()) continue;
        ++selectable;
        ids.push_back(Name(menu.buttons[i]->id));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"CRT", "Video", "Audio", "Controls", "Language", "Game", "Credits", "Back"}));
    EXPECT_EQ(selectable, 8);
    EXPECT_EQ(menu.buttons.count, 9u) << "and the heading";
}

}  // namespace
