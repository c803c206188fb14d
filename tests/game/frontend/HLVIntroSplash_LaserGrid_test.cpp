// The studio's logo splash on a driven clock, without a window: the screen fade over its five seconds,
// the landscape and logo colours, the zoom of glow and logo, the horizon's placement by screen shape, the
// stinger played once (and a stinger that failed to load), and a skip in the first frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <vector>

#include "HLVIntroSplash_LaserGrid.h"
#include "NAudioMgr.h"
#include "NControlConfig.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NResSensCamera.h"
#include "NSubroutineMgr.h"
#include "RZQMaterial_Horizon.h"
#include "support/CapturedShaderParam.h"

namespace {

using test_support::CapturedShaderParam;

// Drives the logo splash by hand in place of a window, a manager loop and a real clock. The splash
// reports through plain function pointers, which carry no context, so the stub callbacks write
// what they get into these globals and the tests read them back. Most tests call Init, step the
// splash forward with RunTo, query its shader parameters at chosen times and finish with Deinit;
// the skip test hands a splash to the subroutine manager and feeds it a key press. The fixture
// resets the globals and installs the callbacks before each test.
int gChained = 0;
void Chain() { ++gChained; }
// -1 lies outside the 0 to 1 range of the fade levels tested here, so a test can tell "no fade was
// set" from "faded to black".
float gFade = -1.0f;
void Fade(float level) { gFade = level; }
float gAspect = 16.0f / 9.0f;
float Aspect() { return gAspect; }

class LogoSplashTest : public ::testing::Test {
protected:
    // The hooks and the next starter are static, so they are installed afresh for each test. A
    // test that needs another screen shape changes gAspect before it calls Init.
    void SetUp() override {
        gChained = 0;
        gFade = -1.0f;
        gAspect = 16.0f / 9.0f;
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = &Chain;
        NDefaultSplashCinematic::AppHooks hooks = {};
        hooks.setScreenFade = &Fade;
        hooks.getAspectRatio = &Aspect;
        NDefaultSplashCinematic::SetAppHooks(hooks);
    }
    void TearDown() override {
        // The manager goes first, while the callbacks are still in place; clearing them afterwards
        // keeps later tests from reaching this file's functions.
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = nullptr;
        NDefaultSplashCinematic::SetAppHooks(NDefaultSplashCinematic::AppHooks{});
    }
    // Runs the splash's own updates until its elapsed time reaches t (steps of at most 1/120 s).
    static void RunTo(HLVIntroSplash_LaserGrid& splash, float t) {
        // Steps are cut short at the end to land on t: from 0.2 to 0.31875 s takes 14 full steps
        // and a quarter of one. The 1e-6 margin stops rounding from adding a further, vanishingly
        // small step. Time only moves forward here, so the sample tables must be in ascending
        // order.
        while (splash.elapsedTime < t - 1e-6f) {
            float const dt = t - splash.elapsedTime < 1.0f / 120.0f ? t - splash.elapsedTime : 1.0f / 120.0f;
            splash.Update(0.0f, dt);
        }
    }
    // Reads the x component alone, which is enough for colours whose level is the same in each
    // channel. The check is an EXPECT because gtest's ASSERT cannot be used in a function that
    // returns a value.
    static float Ask(HLVIntroSplash_LaserGrid& splash, char const* name) {
        CapturedShaderParam p(name);
        EXPECT_TRUE(splash.InformShaderParam(&p, NHashedString(), nullptr)) << name;
        return p.v.x;
    }
    static NMatrix AskMatrix(NShaderParamInformant& informant, char const* name) {
        CapturedShaderParam p(name);
        EXPECT_TRUE(informant.InformShaderParam(&p, NHashedString(), nullptr)) << name;
        return p.m;
    }
};

TEST_F(LogoSplashTest, TheSettingsAndKeyTimes) {
    HLVIntroSplash_LaserGrid splash;
    EXPECT_TRUE(splash.name == NHashedString("Intro Splash Cinematic"));
    EXPECT_EQ(splash.groupMask, NSubroutine::kGroupGameFrame);
    EXPECT_FLOAT_EQ(splash.timeLimit, 5.0f);
    EXPECT_TRUE(splash.blocksGameInput);
    EXPECT_FLOAT_EQ(splash.skippableAfter, 0.0f);
    EXPECT_FLOAT_EQ(splash.confirmTime, 0.0f);
    EXPECT_EQ(splash.priority, 0);
    EXPECT_FLOAT_EQ(splash.span, 4.75f);
    struct Key {
        float key, time;
    } const keys[] = {{0.05f, 0.4375f}, {0.95f, 4.7125f}, {0.4f, 2.1f}, {0.55f, 2.8125f}, {0.85f, 4.2375f}, {0.45f, 2.3375f}, {0.6f, 3.05f}, {0.5f, 2.575f}};
    for (Key const& k : keys) EXPECT_NEAR(splash.KeyTime(k.key), k.time, 1e-5f) << k.key;
}

TEST_F(LogoSplashTest, TheScreenFadesInFromBlackAndOutAgainAndTheSplashEndsAtFiveSeconds) {
    HLVIntroSplash_LaserGrid splash;
    splash.Init();
    EXPECT_EQ(gFade, 0.0f);
    // The fade in runs from 0.2 s to 0.4375 s and the fade out from 4.7125 s to 4.95 s, each with
    // a sample at its midpoint, where the level must be one half.
    struct Sample {
        float t, fade;
    } const samples[] = {{0.1f, 0.0f}, {0.2f, 0.0f}, {0.31875f, 0.5f}, {0.4375f, 1.0f}, {2.5f, 1.0f}, {4.7125f, 1.0f}, {4.83125f, 0.5f}, {4.95f, 0.0f}, {4.99f, 0.0f}};
    for (Sample const& s : samples) {
        RunTo(splash, s.t);
        EXPECT_NEAR(gFade, s.fade, 1e-3f) << "at " << s.t << " s";
    }
    // The clock stands at 4.99 s, so a step of 0.02 s carries it past the limit of 5 s.
    EXPECT_FALSE(splash.Update(0.0f, 0.02f)) << "the splash ends at its time limit";
    EXPECT_TRUE(splash.finished);
    splash.Deinit(false);
    EXPECT_EQ(gFade, 1.0f) << "the picture is back at full brightness for what follows";
    EXPECT_EQ(gChained, 1);
}

TEST_F(LogoSplashTest, TheLandscapeAndLogoColoursFollowTheirKeys) {
    HLVIntroSplash_LaserGrid splash;
    splash.Init();
    // At 3.05 s the landscape is one sixth of the way through its fall from 2.8125 to 4.2375 s. A
    // straight line would give 0.833 there; 0.9645 is the eased value, 1 - (10t^3 - 15t^4 + 6t^5)
    // with t = 1/6.
    struct Sample {
        float t, mesh, logo;
    } const samples[] = {{0.1f, 0.0f, 0.0f},    {1.15f, 0.5f, 0.0f},  {2.1f, 1.0f, 0.0f},    {2.3375f, 1.0f, 0.0f}, {2.69375f, 1.0f, 0.5f},
                         {3.05f, 0.9645f, 1.0f}, {3.525f, 0.5f, 1.0f}, {4.2375f, 0.0f, 1.0f}, {4.7125f, 0.0f, 0.5f}, {4.95f, 0.0f, 0.0f}};
    for (Sample const& s : samples) {
        RunTo(splash, s.t);
        EXPECT_NEAR(Ask(splash, "MeshModColor"), s.mesh, 0.02f) << "at " << s.t << " s";
        EXPECT_NEAR(Ask(splash, "ModColor"), s.logo, 0.02f) << "at " << s.t << " s";
    }
    splash.Deinit(true);
}

TEST_F(LogoSplashTest, GlowAndLogoShrinkIntoPlaceAndRiseByTheScreensShape) {
    // Screens narrower than 4:3 scale the lift by aspect / (4/3): 1.25 gives 0.9375, so the logo
    // rises 0.20625 instead of 0.22.
    struct Case {
        float aspect, lift;
    } const cases[] = {{16.0f / 9.0f, 0.22f}, {4.0f / 3.0f, 0.22f}, {1.25f, 0.22f * 0.9375f}};
    for (Case const& c : cases) {
        gAspect = c.aspect;
        HLVIntroSplash_LaserGrid splash;
        splash.Init();
        // A step of zero length runs the update without moving the clock, so the matrices are read
        // at their starting scales.
        splash.Update(0.0f, 0.0f);
        NMatrix glow = AskMatrix(splash, "DeferMat_Glow"), logo = AskMatrix(splash, "DeferMat_Logo");
        EXPECT_FLOAT_EQ(glow.m[0], 3.5f);
        EXPECT_FLOAT_EQ(logo.m[0], 4.0f);
        EXPECT_FLOAT_EQ(logo.m[13], 0.0f);
        RunTo(splash, 1.0f);
        float const midway = AskMatrix(splash, "DeferMat_Logo").m[0];
        // 1.0 s is less than half of the 2.575 s at which the zoom is over, yet the scale must
        // already be below the halfway value of 2.3075.
        EXPECT_LT(midway, 0.615f + 0.5f * (4.0f - 0.615f)) << "the zoom is fastest at the start";
        RunTo(splash, 2.575f);
        glow = AskMatrix(splash, "DeferMat_Glow");
        logo = AskMatrix(splash, "DeferMat_Logo");
        EXPECT_NEAR(glow.m[0], 0.615f, 1e-5f);
        EXPECT_NEAR(logo.m[5], 0.615f, 1e-5f);
        EXPECT_NEAR(logo.m[13], c.lift, 1e-5f) << "aspect " << c.aspect;
        RunTo(splash, 4.0f);
        EXPECT_NEAR(AskMatrix(splash, "DeferMat_Logo").m[0], 0.615f, 1e-5f);
        splash.Deinit(true);
    }
}

TEST_F(LogoSplashTest, TheHorizonLiesAcrossTheScreenAndNarrowScreensLowerIt) {
    struct Case {
        float aspect, f;
    } const cases[] = {{16.0f / 9.0f, 1.0f}, {4.0f / 3.0f, 1.0f}, {1.25f, 0.9375f}};
    for (Case const& c : cases) {
        NMatrix const m = RZQMaterial_Horizon::HorizonMatrix(c.aspect);
        // The quad's corners (-1, -1) and (1, 1): the band spans the width and a quarter of the height
        // (times f), centred 0.23606798 f above the middle; the texture's u runs up the screen.
        NVec3 const a = test_support::TransformPoint(m, -1.0f, -1.0f);
        NVec3 const b = test_support::TransformPoint(m, 1.0f, 1.0f);
        // Absolute differences, because the quad is turned and either corner may come out on the
        // left or on top. The direction is checked separately below.
        EXPECT_NEAR(std::fabs(a.x - b.x), 2.0f, 1e-5f) << "band width, aspect " << c.aspect;
        EXPECT_NEAR(std::fabs(a.y - b.y), 0.5f * c.f, 1e-5f) << "band height";
        NVec3 const up = test_support::TransformPoint(m, 1.0f, 0.0f);
        EXPECT_GT(up.y, test_support::TransformPoint(m, -1.0f, 0.0f).y) << "u runs up the screen";
        EXPECT_NEAR(0.5f * (a.y + b.y), 0.23606798f * c.f, 1e-5f) << "lift";
    }
}

TEST_F(LogoSplashTest, TheCameraAnswersAndUnknownParametersStayUnanswered) {
    HLVIntroSplash_LaserGrid splash;
    splash.Init();
    ASSERT_NE(splash.camera, nullptr);
    EXPECT_EQ(splash.timeline.camera, splash.camera) << "the grid material reads the splash's camera";
    CapturedShaderParam cam("camPos");
    EXPECT_TRUE(splash.InformShaderParam(&cam, NHashedString(), nullptr));
    EXPECT_FLOAT_EQ(cam.v.z, 4.08364f);
    NMatrix const world = AskMatrix(splash, "worldMat");
    EXPECT_EQ(world.m[0], 1.0f);
    EXPECT_EQ(world.m[12], 0.0f);
    CapturedShaderParam other("NotAParameter");
    EXPECT_FALSE(splash.InformShaderParam(&other, NHashedString(), nullptr));
    splash.Deinit(true);
    // The timeline holds the same camera pointer as the splash, so Deinit has to clear both or the
    // timeline would keep the old one.
    EXPECT_EQ(splash.camera, nullptr);
    EXPECT_EQ(splash.timeline.camera, nullptr);
}

TEST_F(LogoSplashTest, AStingerThatFailedToLoadPlaysNothingAndTheSplashRunsOn) {
    // The audio manager exists, but "hlv4.wav" is in no source: playing it yields no instance.
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    ASSERT_NE(audio, nullptr);
    HLVIntroSplash_LaserGrid splash;
    splash.Init();
    RunTo(splash, 0.4f);
    EXPECT_FALSE(splash.stingerPlayed);
    RunTo(splash, 0.45f);
    // The flag records the attempt, not the sound: it is set although no instance came back.
    EXPECT_TRUE(splash.stingerPlayed) << "the first update past 0.4375 s plays it";
    RunTo(splash, 2.0f);
    EXPECT_TRUE(splash.Update(0.0f, 0.01f));
    splash.Deinit(false);
    // The fixture's TearDown does not touch the audio manager, so it is removed here.
    NAudioMgr::DestroyInstance();
}

TEST_F(LogoSplashTest, ASkipPressInTheFirstFrameEndsItAndTheNextSplashStarts) {
    // Starting from new input singletons keeps bindings and key states of earlier tests out of
    // this one.
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
    NInputTranslator::DestroyInstance();
    NControlConfig* const config = NControlConfig::GetInstance();
    NInputHandler* const handler = NInputHandler::GetInstance();
    for (char const* group : {"Menus", "GameTimeSubs"}) {
        config->AddControlGroup(group, false, false, true, false);
        config->AddNamedControl(group, "Accept", false);
        config->AddNamedControl(group, "Cancel", false);
        config->AddNamedControl(group, "Click", false);
        config->AddDefinedInput(group, "Accept", NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_RETURN));
    }
    NSubroutineMgr* const mgr = NSubroutineMgr::GetInstance();
    mgr->AddSubroutine(new HLVIntroSplash_LaserGrid(), NHashedString(), 0);
    ASSERT_TRUE(mgr->IsSubroutineRunning(NDefaultSplashCinematic::SplashName()));
    EXPECT_EQ(gFade, 0.0f);
    std::memset(handler->current.keys, 0, sizeof(handler->current.keys));
    handler->current.keys[SDL_SCANCODE_RETURN] = 1;
    // The controls must be updated before the subroutines, so that the key written into the
    // handler's state counts as Accept when the splash looks for a skip.
    config->Update(NControlConfig::kPassPerFrame, 1.0f / 60.0f, 1.0f / 60.0f);
    mgr->UpdateSubroutines(NSubroutine::kGroupGameFrame, 1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_FALSE(mgr->IsSubroutineRunning(NDefaultSplashCinematic::SplashName()));
    EXPECT_EQ(gFade, 1.0f);
    EXPECT_EQ(gChained, 1);
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
    NInputTranslator::DestroyInstance();
}

}  // namespace
