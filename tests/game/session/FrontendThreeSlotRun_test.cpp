// The save-slot screen in the running program at common window sizes, met as a player meets it: it opens
// from the title, fades in, draws its three rows and prompts in the game's pixel font over a lit picture,
// takes Return for the first slot, fades out and leaves slot 1 saved with play handed on.
//
// With VORK_SCREENSHOT_DIR set, the frame read back is also written there as a PPM picture to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NMenuMgr.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "ThreeSlot.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace {

// The game, keeping what its pixel font was asked to draw in the last frame before the font drew it.
class WatchedGame : public QuenorGame {
public:
    std::vector<std::string> queued;
    void Render() override {
        queued = test_support::QueuedTexts(GameInGameFont);
        QuenorGame::Render();
    }
};

struct WindowSize {
    int width, height;
};

class FrontendThreeSlotRun : public QuenorGameRunTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    template <typename Condition>
    bool RunUntil(Condition done, int limit = 3000) {
        return test_support::RunPassesUntil(*game, done, limit, 0);
    }
    static ThreeSlot* Screen() { return static_cast<ThreeSlot*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(ThreeSlot::kSubroutineName))); }
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }
    void Press(SDL_Scancode key) {
        EXPECT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        game->RunPass();
        game->RunPass();
        EXPECT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        game->RunPass();
    }
    static void Keep(std::vector<uint32_t> const& frame, int width, int height, char const* what) {
        char const* const folder = std::getenv("VORK_SCREENSHOT_DIR");
        if (folder == nullptr) return;
        std::string const path = std::string(folder) + "/threeslot_" + what + "_" + std::to_string(width) + "x" + std::to_string(height) + ".ppm";
        FILE* const f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return;
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        for (uint32_t p : frame) {
            unsigned char const rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }
};

TEST_P(FrontendThreeSlotRun, TheScreenDrawsItsSlotsAndStartsANewGameInTheFirstSlot) {
    WindowSize const size = GetParam();
    std::string const video = "[Video]\r\nFullscreen: false\r\nWidthWindowed: " + std::to_string(size.width) + "\r\nHeightWindowed: " +
                              std::to_string(size.height) + "\r\nDelayPresentation: true\r\n";
    WatchedGame* const watched = new WatchedGame();
    ASSERT_NO_FATAL_FAILURE(Start("QuickStart: true\r\n\r\n" + video, watched));
    test_support::StartPushingKeys();
    ASSERT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->GetTopMenu() != nullptr; })) << "no title screen";
    // What the title's Play does: the title goes and the screen starts under its name.
    NMenuMgr::GetInstance()->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->AddSubroutine(new ThreeSlot(), NHashedString(ThreeSlot::kSubroutineName), -1);
    ASSERT_TRUE(RunUntil([] { return Screen() != nullptr && Screen()->elapsedTime > 1.0f; })) << "the screen did not run";
    EXPECT_EQ(game->ActiveThreeSlot, Screen());
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f) << "faded in";
    game->RunPass();
    int const width = NRenderer::GetInstance()->backBufferWidth;
    int const height = NRenderer::GetInstance()->backBufferHeight;
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(width, height);
    Keep(frame, width, height, "first");
    for (char const* text : {"SLOT 1", "SLOT 2", "SLOT 3", "NEW GAME"}) EXPECT_TRUE(test_support::HoldsText(watched->queued, text)) << text;
    EXPECT_TRUE(std::any_of(watched->queued.begin(), watched->queued.end(), [](std::string const& t) { return t.find("START") != std::string::npos; }))
        << "the Select prompt";
    long const lit = std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return ((p >> 16) & 0xFF) > 96 || ((p >> 8) & 0xFF) > 96 || (p & 0xFF) > 96; });
    EXPECT_GT(lit, static_cast<long>(width) * height / 400) << "the frame shows the screen's texts";

    // Right shows the next character, Starling, in the preview with her name.
    Press(SDL_SCANCODE_RIGHT);
    ASSERT_NE(Screen(), nullptr);
    ASSERT_EQ(Screen()->selectedCharacter, 1);
    ASSERT_NE(Screen()->viewEntity, nullptr) << "Starling's definition builds";
    game->RunPass();
    std::vector<uint32_t> const second = test_support::ReadBackFrameTopDown(width, height);
    Keep(second, width, height, "starling");
    EXPECT_TRUE(std::any_of(watched->queued.begin(), watched->queued.end(), [](std::string const& t) { return t.find("Starling") != std::string::npos; }))
        << "the preview's name";

    Press(SDL_SCANCODE_RETURN);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->chosen) << "Return chose the first slot";
    ASSERT_TRUE(RunUntil([] { return Screen() == nullptr; })) << "the screen never ended";
    EXPECT_EQ(game->ActiveThreeSlot, nullptr);
    EXPECT_EQ(game->CurrentProfile, NHashedString("slot1"));
    NSerialResource* const store = NSerialResource::GetInstance();
    EXPECT_TRUE(store->HasSavedGame(NPlayerProfile(NHashedString("slot1")), NSavedGame(NHashedString("defaultsave"))));
    // The slot's persistent metadata is the session-event entity's, which the campaign's start makes.
    if (game->GetSessionEventEntity() != nullptr) EXPECT_TRUE(game->CheckPersistentMetadata(NHashedString("slot1"))) << "the slot can be continued";
    EXPECT_FALSE(game->IsSaveOutdated(NHashedString("slot1"), NHashedString("defaultsave"))) << "the build can read what it writes";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FrontendThreeSlotRun, ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](::testing::TestParamInfo<WindowSize> const& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
