// The program's first minute as a player meets it, on the virtual display with pushed keys: the studio's
// logo splash draws its logo, then the intro's picture cards play in order, each with its caption typing
// in the game's pixel font, until Return skips the rest and the title screen opens with the picture and
// palette back to normal and the cutscene tune silent.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "HLVIntroSplash_LaserGrid.h"
#include "NInputRecorder.h"
#include "NMenuMgr.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NStreamMgr.h"
#include "NStreamingAudio_NMS.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "NTexMgr.h"
#include "FontWatchedGame.h"
#include "QuenorGameRunFixture.h"
#include "QuenorIntroSequence.h"
#include "QuenorTitleScreenMenu.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

using WatchedGame = FontWatchedGame;

// Pixels of the last frame that are not black (any channel above a dim glow).
int LitPixels() {
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(kWidth, kHeight);
    return static_cast<int>(std::count_if(frame.begin(), frame.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 48 || ((p >> 8) & 0xFF) > 48 || (p & 0xFF) > 48;
    }));
}

class FrontendStartupTest : public QuenorGameRunTest {
protected:
    template <typename Condition>
    bool RunUntil(Condition done, int limit = 20000) {
        return test_support::RunPassesUntil(*game, done, limit, 1);
    }
    static NSubroutine* Running(char const* name) { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }
    HLVIntroSplash_LaserGrid* Logo() { return dynamic_cast<HLVIntroSplash_LaserGrid*>(Running("Intro Splash Cinematic")); }
    QuenorIntroSequence* Intro() { return dynamic_cast<QuenorIntroSequence*>(Running("Quenor Intro Sequence")); }
    static AttractMode* Attract() { return dynamic_cast<AttractMode*>(Running(AttractMode::kName)); }
    static QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }

    // The first demonstration the game ships, kept in the user folder as the console's recording of that
    // name: its controls, and the state it starts from as the saved game of the profile the console keeps
    // its recordings in (the last of the list).
    void KeepTheShippedDemonstrationAs(char const* name) {
        auto packaged = [](char const* file) {
            char* buffer = nullptr;
            int size = 0;
            std::string bytes;
            if (NStreamMgr::GetInstance()->ReadFile(file, &buffer, &size, NStreamMgr::kLookInSources, false) && size > 0) bytes.assign(buffer, static_cast<size_t>(size));
            delete[] buffer;
            return bytes;
        };
        std::string const controls = packaged("SHIP_attr_fennel1.nir");
        std::string const state = packaged("SHIP_attr_fennel1.nsd");
        ASSERT_FALSE(controls.empty() || state.empty()) << "the package's demonstration";
        ASSERT_TRUE(WriteFileBytes(userDir.Join(std::string("Halvane/Ferrowyn/TEMP_Attract/attr_") + name + ".nir"), controls));
        NSerialResource* const store = NSerialResource::GetInstance();
        NUtilVector<NPlayerProfile> profiles;
        store->GetProfiles(profiles);
        ASSERT_GT(profiles.count, 0u);
        NSavedGame const saved(NHashedString((std::string("ATTR_") + name).c_str()));
        ASSERT_TRUE(WriteFileBytes(store->GetSaveFilePath(profiles[profiles.count - 1], saved, false).text, state));
    }
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }
};

TEST_F(FrontendStartupTest, TheLogoSplashThenTheIntroCardsInOrderThenReturnSkipsToTheTitle) {
    WatchedGame* const watched = new WatchedGame();
    ASSERT_NO_FATAL_FAILURE(Start("QuickStart: false\r\n\r\n" + std::string(test_support::kSmallWindowVideo), watched));
    test_support::StartPushingKeys();
    NStreamingAudio_NMS* const music = dynamic_cast<NStreamingAudio_NMS*>(game->MultiSynthStream);
    ASSERT_NE(music, nullptr);

    // The logo splash comes first; once its logo has settled (3.2 s in) the frame shows it.
    ASSERT_TRUE(RunUntil([&] { return Logo() != nullptr && Logo()->elapsedTime >= 3.2f; })) << "the logo splash never ran";
    EXPECT_EQ(Intro(), nullptr);
    EXPECT_TRUE(NMenuMgr::GetInstance()->IsEmpty()) << "no menu over the splash";
    game->RunPass();
    int const logoPixels = LitPixels();
    EXPECT_GT(logoPixels, kWidth * kHeight / 20) << "the logo frame is black";

    // Then the intro, with the cutscene tune. Each scene is watched until its caption has typed for a
    // second at the normal palette; then the clock moves on to the next scene's start.
    ASSERT_TRUE(RunUntil([&] { return Intro() != nullptr; })) << "the intro never followed the logo";
    QuenorIntroSequence* intro = Intro();
    ASSERT_EQ(intro->scenes.count, 5u);
    EXPECT_TRUE(music->IsTunePlaying(NHashedString("CutsceneTune")));
    std::vector<int> seen;
    int cardPixels = -1;
    float start = QuenorIntroSequence::kLeadIn;
    for (uint32_t k = 0; k < intro->scenes.count; ++k) {
        float const captionTime = start + 1.0f;
        ASSERT_TRUE(RunUntil([&] { return Intro() != nullptr && Intro()->elapsedTime >= captionTime; })) << "scene " << k;
        intro = Intro();
        seen.push_back(intro->currentScene);
        EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeStep(), 0) << "scene " << k << " is at the normal palette";
        // The caption typed so far: the start of the scene's wrapped text, 32 characters a second.
        std::string const text = intro->scenes[k].text.text;
        ASSERT_EQ(watched->queued.size(), 1u) << "scene " << k;
        std::string const shown = watched->queued[0];
        EXPECT_GE(shown.size(), 20u) << "scene " << k;
        EXPECT_EQ(text.compare(0, shown.size(), shown), 0) << "scene " << k << ": \"" << shown << "\"";
        if (k == 0) cardPixels = LitPixels();
        start += intro->scenes[k].duration;
        if (k + 1 < intro->scenes.count) intro->elapsedTime = start;
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_GT(cardPixels, kWidth * kHeight / 10) << "the first card's frame is black";

    // Return skips the rest of the intro: the title screen opens.
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, true)) << SDL_GetError();
    game->RunPass();
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, false)) << SDL_GetError();
    ASSERT_TRUE(RunUntil([&] { return Intro() == nullptr; }, 200)) << "Return did not skip the intro";
    ASSERT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->GetTopMenu() != nullptr; }, 500)) << "no title screen after the intro";
    EXPECT_TRUE(RunUntil([&] { return game->fadeOutLevel >= 1.0f && NSubPalMgr::GetInstance()->GetFadeLevel() == 0.0f; }, 2000)) << "the title fades in";
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f);
    EXPECT_FALSE(music->IsTunePlaying(NHashedString("CutsceneTune")));
    EXPECT_EQ(NTexMgr::GetInstance()->FindTexture(NHashedString("Texture_Intro")), nullptr);
}

// The intro played to its end with the log on, skipped into only past the logo: each picture card gives
// way to the next, the last one runs out and the title opens, and the log tells of no picture released while
// the card's shader still held it (each change of card releases one).
TEST_F(FrontendStartupTest, TheIntroPlayedToItsEndLogsNoPictureReleasedWhileItsShaderHeldIt) {
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: true\r\nQuickStart: false\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    test_support::StartPushingKeys();
    ASSERT_TRUE(RunUntil([&] { return Logo() != nullptr; })) << "the logo splash never ran";
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, true)) << SDL_GetError();
    game->RunPass();
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, false)) << SDL_GetError();
    ASSERT_TRUE(RunUntil([&] { return Intro() != nullptr; })) << "the intro never followed the logo";
    QuenorIntroSequence* intro = Intro();
    ASSERT_EQ(intro->scenes.count, 5u);
    // Each card is drawn a few frames, its clock then moved on to the next card's start.
    std::vector<int> seen;
    float start = QuenorIntroSequence::kLeadIn;
    for (uint32_t k = 0; k < intro->scenes.count; ++k) {
        intro->elapsedTime = start + 0.5f;
        ASSERT_TRUE(RunUntil([&] { return Intro() != nullptr && Intro()->currentScene == static_cast<int>(k); }, 200)) << "scene " << k;
        for (int pass = 0; pass < 3; ++pass) game->RunPass();
        ASSERT_NE(Intro(), nullptr);
        seen.push_back(Intro()->currentScene);
        start += intro->scenes[k].duration;
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    // The last card runs out by itself.
    intro->elapsedTime = intro->timeLimit - 0.1f;
    ASSERT_TRUE(RunUntil([&] { return Intro() == nullptr; }, 500)) << "the intro did not end";
    ASSERT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->GetTopMenu() != nullptr; }, 500)) << "no title screen after the intro";
    EXPECT_EQ(NTexMgr::GetInstance()->FindTexture(NHashedString("Texture_Intro")), nullptr);
    std::string const log = ReadFileBytes(userDir.Join("Halvane/Ferrowyn/Logs/Log.txt"));
    ASSERT_NE(log.find("Ferrowyn ("), std::string::npos) << "the run wrote its log";
    int warnings = 0;
    std::string first;
    for (size_t at = log.find("pending deletion"); at != std::string::npos; at = log.find("pending deletion", at + 1)) {
        if (warnings++ == 0) first = log.substr(log.rfind('\n', at) + 1, log.find('\n', at) - log.rfind('\n', at) - 1);
    }
    EXPECT_EQ(warnings, 0) << "warnings of a picture still held, the first: " << first;
}

// "attract play" typed while the logo splash or the intro's cards run is refused with a line until the title
// is up, and the start-up goes on as it was: the logo, then every card of the intro, its last one running
// out by itself, then the title, with nothing logged of a menu opened out of turn. Once the title is up the
// same line plays the recording. Before, the HUD and "Press Enter" were drawn over the story's cards, the
// replay's room never showed, the intro's last card was cut short, and the log said "Attempted to call
// NMenuMgr::OpenMenu during Update()".
TEST_F(FrontendStartupTest, AttractPlayTypedOverTheLogoOrTheIntroWaitsForTheTitle) {
    WatchedGame* const watched = new WatchedGame();
    // One frame of one step a pass: the console's keys are read once a frame, and a frame of several steps
    // (the start-up's first frames are long) would let a tapped key go by between them.
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: true\r\nQuickStart: false\r\nFixedEngineFPS: 60\r\n\r\n" + std::string(test_support::kSmallWindowVideo), watched));
    test_support::StartPushingKeys();
    ASSERT_NO_FATAL_FAILURE(KeepTheShippedDemonstrationAs("fennel"));
    NInputRecorder const* const recorder = NInputRecorder::GetInstance();
    std::string const notYet = "The attract recording \"fennel\" can be played once the title is up or a game is in play.";

    ASSERT_TRUE(RunUntil([&] { return Logo() != nullptr && Logo()->elapsedTime >= 1.0f; })) << "the logo splash never ran";
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play fennel", SDL_SCANCODE_GRAVE));
    EXPECT_EQ(ConsoleLine(), notYet) << "over the logo";
    EXPECT_EQ(Attract(), nullptr);
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_NE(Logo(), nullptr) << "the logo gave way";

    // The intro's last card, with the line typed over it.
    ASSERT_TRUE(RunUntil([&] { return Intro() != nullptr; })) << "the intro never followed the logo";
    QuenorIntroSequence* const intro = Intro();
    ASSERT_EQ(intro->scenes.count, 5u);
    int const last = static_cast<int>(intro->scenes.count) - 1;
    float lastStart = QuenorIntroSequence::kLeadIn;
    for (int k = 0; k < last; ++k) lastStart += intro->scenes[static_cast<uint32_t>(k)].duration;
    intro->elapsedTime = lastStart + 0.5f;
    ASSERT_TRUE(RunUntil([&] { return Intro() != nullptr && Intro()->currentScene == last; }, 200)) << "the last card";
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play fennel", SDL_SCANCODE_GRAVE));
    EXPECT_EQ(ConsoleLine(), notYet) << "over the intro's last card";
    EXPECT_EQ(Attract(), nullptr);
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    ASSERT_NE(Intro(), nullptr) << "the intro gave way";
    game->RunPass();
    EXPECT_EQ(watched->queued.size(), 1u) << "only the card's caption is written over the card";
    EXPECT_EQ(Intro()->currentScene, last);

    // The last card runs out by itself, and the title opens.
    float lastSeenAt = -1.0f;
    float const runsOutFrom = intro->timeLimit - 0.3f;
    intro->elapsedTime = runsOutFrom;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Intro() == nullptr) return true;
            if (Intro()->currentScene == last) lastSeenAt = Intro()->elapsedTime;
            return false;
        },
        500))
        << "the intro did not end";
    EXPECT_GE(lastSeenAt, runsOutFrom) << "the last card was cut short";
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && Title()->IsSettled(); }, 3000)) << "no title screen after the intro";

    // Up now: the same line plays the recording, and a key ends it back at the title.
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play fennel"));
    ASSERT_NE(Attract(), nullptr) << "the recording is not played at the title";
    ASSERT_TRUE(RunUntil([&] { return Attract() == nullptr || Attract()->elapsedTime > 2.0f * AttractMode::kFadeSeconds; })) << "the showing";
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return Attract() == nullptr && Title() != nullptr && Title()->IsSettled(); }, 3000)) << "no title after the showing";

    std::string const log = ReadFileBytes(userDir.Join("Halvane/Ferrowyn/Logs/Log.txt"));
    ASSERT_NE(log.find("Ferrowyn ("), std::string::npos) << "the run wrote its log";
    size_t const outOfTurn = log.find("Attempted to call");
    EXPECT_EQ(outOfTurn, std::string::npos) << log.substr(outOfTurn == std::string::npos ? 0 : outOfTurn, 120);
}

}  // namespace
