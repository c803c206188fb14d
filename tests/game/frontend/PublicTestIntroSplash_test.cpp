// The public-test notice: its fade over two minutes, the fitting of its text to the window with the
// real notice font (at once when it fits, by halving when it does not, again after a resolution change),
// and the skip that waits three seconds and then asks for a second press.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NControlConfig.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NStreamMgr.h"
#include "NSubroutineMgr.h"
#include "PublicTestIntroSplash.h"
#include "support/TestFiles.h"

namespace {

// The splash reports through plain function pointers, which cannot carry a fixture, so Chain and
// Fade leave what they saw in these globals for the tests to read.
int gChained = 0;
void Chain() { ++gChained; }
// Starts at -1, outside the 0 to 1 the tests expect, so a hook that was never called cannot pass
// for a black screen.
float gFade = -1.0f;
void Fade(float level) { gFade = level; }

class PublicTestNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gChained = 0;
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = &Chain;
        NDefaultSplashCinematic::AppHooks hooks = {};
        hooks.setScreenFade = &Fade;
        NDefaultSplashCinematic::SetAppHooks(hooks);
    }
    // nextStarter and the hooks are static and outlive the fixture; left set, they would carry
    // Chain and Fade into later tests.
    void TearDown() override {
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = nullptr;
        NDefaultSplashCinematic::SetAppHooks(NDefaultSplashCinematic::AppHooks{});
        NStreamMgr::DestroyInstance();
    }
    static bool MountGame() {
        std::string const package = ProgramFolder() + "/Quenor.npk";
        // The path is checked first, so a missing package gives false without touching the stream
        // manager. Callers skip on false.
        return PathExists(package) && NStreamMgr::GetInstance()->AddPackage(package.c_str());
    }
    // Whether the notice laid out at the scale stays within the box.
    static bool Fits(NFont& font, PublicTestIntroSplash& splash, float scale, float width, float height) {
        float w = 0.0f, h = 0.0f;
        // The layout takes a count of characters, but the pointer it returns is compared at the
        // length in bytes: the dash in the notice is one character and three bytes. Stopping at
        // the very end means nothing was cut off. The 64 is the margin taken from each dimension
        // of the window.
        char const* const stop = font.LayoutString(splash.notice.text, splash.notice.charCount, &w, &h, false, scale, scale, width - 64.0f, height - 64.0f, 1.0f);
        return stop == splash.notice.text + splash.notice.length;
    }
};

TEST_F(PublicTestNoticeTest, TheSettingsAndTheNotice) {
    PublicTestIntroSplash splash;
    EXPECT_TRUE(splash.name == NHashedString("Intro Splash Cinematic (PUBLIC_TEST_BUILD)"));
    EXPECT_EQ(splash.groupMask, NSubroutine::kGroupEngine);
    EXPECT_FLOAT_EQ(splash.timeLimit, 120.0f);
    EXPECT_FLOAT_EQ(splash.skippableAfter, 3.0f);
    EXPECT_FLOAT_EQ(splash.confirmTime, 4.0f);
    EXPECT_TRUE(splash.blocksGameInput);
    std::string const text = PublicTestIntroSplash::NoticeText();
    EXPECT_NE(text.find("This is representative of a level from somewhere in the middle of the game"), std::string::npos);
    EXPECT_NE(text.find("This build will not be patched or updated."), std::string::npos);
    EXPECT_NE(text.find("\n\nThank you for your participation!\n\n \xE2\x80\x94 "), std::string::npos);
    // Counting starts at one because n separators part n + 1 paragraphs: six paragraphs are five
    // blank lines.
    size_t paragraphs = 1;
    for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2)) ++paragraphs;
    EXPECT_EQ(paragraphs, 6u);
}

TEST_F(PublicTestNoticeTest, TheScreenFadesInOverTheFirstThirtyPercentAndOutOverTheLast) {
    // Both ramps last 35.925 s, from 0.2 to 36.125 and from 84.025 to 119.95. The 0.5 cases are
    // their midpoints, (0.2 + 36.125) / 2 = 18.1625 and (84.025 + 119.95) / 2 = 101.9875.
    struct Case {
        float e, fade;
    } const cases[] = {{0.0f, 0.0f}, {0.2f, 0.0f}, {18.1625f, 0.5f}, {36.125f, 1.0f}, {60.0f, 1.0f}, {84.025f, 1.0f}, {101.9875f, 0.5f}, {119.95f, 0.0f}, {120.0f, 0.0f}};
    for (Case const& c : cases) EXPECT_NEAR(PublicTestIntroSplash::ScreenFade(c.e, 120.0f), c.fade, 1e-4f) << "at " << c.e;
    PublicTestIntroSplash splash;
    splash.Init();
    EXPECT_EQ(gFade, 0.0f);
    // One step of 60 s lands between the ramps, where the level is 1.
    splash.Update(0.0f, 60.0f);
    EXPECT_EQ(gFade, 1.0f);
    splash.Deinit(false);
    EXPECT_EQ(gFade, 1.0f);
    EXPECT_EQ(gChained, 1);
}

TEST_F(PublicTestNoticeTest, TheNoticeFitsAtOnceInALargeWindowAndByHalvingInASmallOne) {
    if (!MountGame()) GTEST_SKIP() << "Quenor.npk is not built";
    CalibriFont font;
    ASSERT_GT(font.GetLineHeight(), 0) << "the notice's glyph table";
    PublicTestIntroSplash splash;
    splash.FitNotice(font, 1920.0f, 1080.0f);
    EXPECT_TRUE(splash.scale.settled);
    EXPECT_EQ(splash.scale.current, 1.0f);

    splash.OnResolutionChanged(320, 240);
    EXPECT_FALSE(splash.scale.settled);
    // Step is given the box itself, so the margin comes off here, while FitNotice gets the whole
    // window. Calling it directly shows a single layout: 1.0 becomes 0.5.
    splash.scale.Step(font, splash.notice, 320.0f - 64.0f, 240.0f - 64.0f);
    EXPECT_EQ(splash.scale.current, 0.5f) << "the first step halves a scale that overflows";
    int updates = 0;
    // The limit of 20 turns a search that never settles into a failed assertion instead of a hang.
    while (!splash.scale.settled && updates < 20) {
        splash.FitNotice(font, 320.0f, 240.0f);
        ++updates;
    }
    ASSERT_TRUE(splash.scale.settled);
    EXPECT_GT(updates, 1) << "at most five layouts an update";
    EXPECT_TRUE(Fits(font, splash, splash.scale.current, 320.0f, 240.0f)) << "the settled scale " << splash.scale.current << " fits";
    // Tries a scale slightly above the settled one, for example 0.203 for 0.2. Together with the
    // check before it, this brackets the answer from both sides.
    EXPECT_FALSE(Fits(font, splash, splash.scale.current * 1.01f + 0.001f, 320.0f, 240.0f)) << "and is about the largest that does";
    EXPECT_GT(splash.scale.current, 0.05f);
}

TEST_F(PublicTestNoticeTest, APressBeforeThreeSecondsDoesNothingAfterItTheSecondPressWithinThePromptEndsIt) {
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
    NInputTranslator::DestroyInstance();
    NControlConfig* const config = NControlConfig::GetInstance();
    NInputHandler* const handler = NInputHandler::GetInstance();
    config->AddControlGroup("Menus", false, false, true, false);
    for (char const* control : {"Accept", "Cancel", "Click"}) config->AddNamedControl("Menus", control, false);
    config->AddDefinedInput("Menus", "Accept", NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_RETURN));
    NSubroutineMgr* const mgr = NSubroutineMgr::GetInstance();
    mgr->AddSubroutine(new PublicTestIntroSplash(), NHashedString(), 0);
    NHashedString const name = PublicTestIntroSplash::SplashName();
    float time = 0.0f;
    // One frame of half a second. The old keys must be copied before they are cleared, since a new
    // press is told by comparing the two states, and the config must update before the manager so
    // that the splash sees this frame's input.
    auto step = [&](bool pressed) {
        std::memcpy(handler->previous.keys, handler->current.keys, sizeof(handler->current.keys));
        std::memset(handler->current.keys, 0, sizeof(handler->current.keys));
        handler->current.keys[SDL_SCANCODE_RETURN] = pressed ? 1 : 0;
        time += 0.5f;
        config->Update(NControlConfig::kPassPerFrame, 0.5f, time);
        mgr->UpdateSubroutines(NSubroutine::kGroupEngine, time, 0.5f);
    };
    step(true);
    step(false);
    EXPECT_TRUE(mgr->IsSubroutineRunning(name));
    EXPECT_LE(mgr->FindSubroutine(name)->promptTimer, 0.0f) << "no prompt before 3 s";
    // The clock stands at 1.0 s, so six steps bring it to 4.0 and the next press falls at 4.5,
    // past the three seconds.
    for (int i = 0; i < 6; ++i) step(false);
    step(true);
    ASSERT_TRUE(mgr->IsSubroutineRunning(name)) << "the first press only shows the prompt";
    EXPECT_GT(mgr->FindSubroutine(name)->promptTimer, 0.0f);
    // The key has to come up first, or the next step would be a held key and not a second press.
    // That press comes at 5.5 s, one second after the first and well within the 4 s of
    // confirmTime.
    step(false);
    step(true);
    EXPECT_FALSE(mgr->IsSubroutineRunning(name));
    EXPECT_EQ(gChained, 1);
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
    NInputTranslator::DestroyInstance();
}

}  // namespace
