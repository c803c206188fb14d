// The television picture kept under a still pause menu, met as a player meets it: the first room of a new
// game, the pause menu open and faded in, the set shaking under it. The window read back from a frame
// served from the kept picture matches the same moment drawn in full through the shaken camera (at 1280
// by 720 and 1920 by 1080), and would not without the shake worked into the read; whatever feeds the
// picture draws it again, and a signal that alternates from frame to frame is never kept. The transform
// itself is checked against the cameras' own projections.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "NCamera.h"
#include "NConfigFile.h"
#include "NEntity.h"
#include "NMenuMgr.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "TelevisionRunFixture.h"
#include "QuenorPreHUDPassMaterial.h"
#include "TelevisionCopy.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace {

// ---- The transform, against the cameras ------------------------------------------------------------

// Where a camera shows a world point, in the picture's coordinates (0 to 1 each way).
NVec2 Seen(NCamera& camera, NVec3 const& world) {
    NVec3 const clip = camera.Project(world);
    return NVec2(0.5f + 0.5f * clip.x, 0.5f + 0.5f * clip.y);
}

TEST(TelevisionCopyTransformTest, APointOfTheShakenPictureReadsWhereTheSteadyCameraSeesIt) {
    struct Case {
        char const* name;
        std::function<void(NCamera&)> shake;
    } const cases[] = {
        {"yaw", [](NCamera& c) { c.Yaw(0.004f); }},
        {"pitch", [](NCamera& c) { c.Pitch(-0.003f); }},
        {"roll", [](NCamera& c) { c.Roll(0.004f); }},
        {"zoom", [](NCamera& c) { c.SetFOV(24.3f); }},
        {"all at once", [](NCamera& c) {
             c.Yaw(-0.002f);
             c.Pitch(0.0025f);
             c.Roll(-0.003f);
             c.SetFOV(23.8f);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NCamera steady(24.0f, 16.0f / 9.0f, 0.5f, 30.0f);
        steady.SetPosition(NVec3(-4.7f, 0.0f, 0.0f));
        steady.SetDirection(NVec3(1.0f, 0.0f, 0.0f));
        steady.SetUp(NVec3(0.0f, 0.0f, 1.0f));
        steady.useWorldUp = false;  // as the game's camera: rolls turn its own up
        NCamera shaken = steady;
        c.shake(shaken);
        NVec4 x, y, w;
        TelevisionCopy::ShakeAsPictureTransform(shaken, steady, x, y, w);
        auto read = [&](NVec2 const& p) {
            float const d = w.x * p.x + w.y * p.y + w.z;
            return NVec2((x.x * p.x + x.y * p.y + x.z) / d, (y.x * p.x + y.y * p.y + y.z) / d);
        };
        // The shake moves the picture by pixels: the middle does not read where it stands.
        NVec2 const middle = read(NVec2(0.5f, 0.5f));
        NVec2 const corner = read(NVec2(1.0f, 1.0f));
        EXPECT_GT(std::fabs(middle.x - 0.5f) + std::fabs(middle.y - 0.5f) + std::fabs(corner.x - 1.0f) + std::fabs(corner.y - 1.0f), 1e-3f);
        // Points of the set, near the middle and out at the glass's corners.
        for (NVec3 const world : {NVec3(0.0f, 0.0f, 0.0f), NVec3(0.0f, 0.6f, 0.3f), NVec3(0.0f, -0.8f, -0.4f), NVec3(0.5f, 0.9f, -0.45f), NVec3(-0.3f, -0.2f, 0.4f)}) {
            NVec2 const got = read(Seen(shaken, world));
            NVec2 const want = Seen(steady, world);
            // Within a tenth of a pixel of a 1920 by 1080 window.
            EXPECT_NEAR(got.x, want.x, 0.1f / 1920.0f);
            EXPECT_NEAR(got.y, want.y, 0.1f / 1080.0f);
        }
    }
}

// ---- The game under its pause menu ---------------------------------------------------------------

// The game keeping, on request, the window of the frame it just drew.
class KeepingGame : public QuenorGame {
public:
    bool keep = false;
    std::vector<uint32_t> window;
    void Render() override {
        QuenorGame::Render();
        if (!keep) return;
        NRenderer const* const renderer = NRenderer::GetInstance();
        window = test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
    }
};

struct WindowSize {
    int width, height;
};

// How far apart two frames of one size are: the mean difference of a channel, and the share of pixels of
// the first whose colour lies outside what the second shows within a pixel of the same place (beyond
// kSeen levels in some channel). A picture read a fraction of a pixel aside (a point-sampled read falling
// a hair to the other side of a pixel's edge) stays within its neighbourhood; a part that moved by pixels
// or changed does not.
constexpr int kSeen = 8;
struct Difference {
    double mean = 0.0;
    double outsideShare = 0.0;
};
Difference Compare(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b, int width, int height) {
    Difference d;
    if (a.size() != b.size() || a.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        d.mean = d.outsideShare = 1e9;
        return d;
    }
    auto channel = [](uint32_t p, int c) { return static_cast<int>((p >> (16 - 8 * c)) & 0xFF); };
    double total = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int c = 0; c < 3; ++c) total += std::abs(channel(a[i], c) - channel(b[i], c));
    }
    d.mean = total / (3.0 * static_cast<double>(a.size()));
    long outside = 0, counted = 0;
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            ++counted;
            size_t const at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            for (int c = 0; c < 3; ++c) {
                int lo = 255, hi = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int const v = channel(b[static_cast<size_t>(y + dy) * static_cast<size_t>(width) + static_cast<size_t>(x + dx)], c);
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                }
                int const v = channel(a[at], c);
                if (v < lo - kSeen || v > hi + kSeen) {
                    ++outside;
                    break;
                }
            }
        }
    }
    d.outsideShare = counted > 0 ? static_cast<double>(outside) / static_cast<double>(counted) : 0.0;
    return d;
}

class TelevisionCopyTest : public TelevisionRunTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    KeepingGame* keeping = nullptr;

    void SetUp() override {
        TelevisionRunTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartOnTheTelevision(GetParam().width, GetParam().height, "20261215", keeping, 10));
    }
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        TelevisionCopy::Get().enabled = true;
        QuenorGameRunTest::TearDown();
    }

    TelevisionCopy& Copy() { return TelevisionCopy::Get(); }

    // The pause menu opened and left until it has faded in and the kept picture serves the frames.
    void OpenPauseMenu() {
        NMenuMgr::GetInstance()->OpenMenu(game->GetPauseMenu(), 0);
        bool const served = RunUntil([this] { return Copy().servedLastFrame; }, 300);
        ASSERT_TRUE(served) << "menus idle " << NMenuMgr::GetInstance()->IsIdle() << " opacity " << NMenuMgr::GetInstance()->GetMenuOpacity();
    }

    NRenderableInterface* Overlay() {
        auto* const node = game->namedEntities.find(NHashedString("Debug Background Entity"));
        return node != nullptr ? node->value->GetComponent<NRenderableComponent>()->GetRenderable(NHashedString()) : nullptr;
    }

    ConfigVariable* Setting(char const* section, char const* name) { return NConfigFile::GetInstance()->GetVariable(NHashedString(section), NHashedString(name)); }

    // The moment just drawn drawn again (the camera as the pass left it).
    std::vector<uint32_t> DrawnAgain() {
        keeping->keep = true;
        game->Render();
        keeping->keep = false;
        return keeping->window;
    }
    // The same, in full through the shaken camera.
    std::vector<uint32_t> DrawnInFull() {
        Copy().enabled = false;
        std::vector<uint32_t> const window = DrawnAgain();
        Copy().enabled = true;
        return window;
    }
};

// The frame watch's composite hook, and after it the shake taken out of the read: the kept picture shown
// as if the camera stood still.
void (*servingWatch)(NRenderPass_SetTarget*) = nullptr;

TEST_P(TelevisionCopyTest, AServedFrameShowsWhatTheShakenCameraShowsAndWouldNotWithoutTheShake) {
    WindowSize const size = GetParam();
    // Without grain, which is fresh every frame, two draws of one moment are comparable. The shake at the
    // most the settings allow: the picture moves by pixels every frame.
    *Setting("CRT", "GrainIntensity") = 0.0f;
    for (char const* shake : {"ShakyCam", "ShakyCamRoll", "ShakyCamFOV"}) *Setting("CRT", shake) = 4.0f;
    ASSERT_NO_FATAL_FAILURE(OpenPauseMenu());
    double worstServed = 0.0, worstMean = 0.0, mostUnshaken = 0.0;
    for (int sample = 0; sample < 3; ++sample) {
        // Frames apart: the shake has moved on (and the picture, drawn in full for the comparison, is kept
        // again).
        ASSERT_TRUE(RunUntil([this] { return Copy().servedFrames > 0 && Copy().servedLastFrame; }, 60));
        for (int i = 0; i < 7; ++i) game->RunPass();
        game->RunPass();
        ASSERT_TRUE(Copy().servedLastFrame);
        // The moment drawn again three ways, each without the menu's text (queued once a pass, drawn by the
        // pass's own frame): served, served without the shake, drawn in full.
        std::vector<uint32_t> const served = DrawnAgain();
        ASSERT_TRUE(Copy().servedLastFrame);
        // The same frame served again with the shake left out of the read.
        NRenderer* const renderer = NRenderer::GetInstance();
        servingWatch = renderer->frameWatch.targetDone;
        renderer->frameWatch.targetDone = [](NRenderPass_SetTarget* setter) {
            servingWatch(setter);
            QuenorPreHUDPassMaterial::ResetShakeRead();
        };
        std::vector<uint32_t> const unshaken = DrawnAgain();
        renderer->frameWatch.targetDone = servingWatch;
        ASSERT_TRUE(Copy().servedLastFrame);
        std::vector<uint32_t> const full = DrawnInFull();
        ASSERT_FALSE(Copy().servedLastFrame);
        Difference const d = Compare(served, full, size.width, size.height);
        worstServed = std::max(worstServed, d.outsideShare);
        worstMean = std::max(worstMean, d.mean);
        mostUnshaken = std::max(mostUnshaken, Compare(unshaken, full, size.width, size.height).outsideShare);
        if (char const* folder = getenv("VORK_TEST_SCREENSHOTS")) {
            std::string const stem = std::string(folder) + "/kept_" + std::to_string(size.width) + "_" + std::to_string(sample);
            test_support::WritePPM(stem + "_served.ppm", served, size.width, size.height);
            test_support::WritePPM(stem + "_full.ppm", full, size.width, size.height);
        }
    }
    // Where the picture differs, a point-sampled read fell a hair to the other side of a pixel's edge: a
    // dash of a mortar line or a scanline's crest a pixel aside here and there, under a shake at its
    // strongest; nothing a player could see in a picture that shakes. The mean difference follows where
    // the shake stands at the moments sampled, which the clock decides: 1.2 to a hair over 2 levels in a
    // channel at 1280x720, where the same frames left unshaken stand 4.5 to 6.7 levels apart.
    EXPECT_LT(worstServed, 0.01) << "mean " << worstMean << ", unshaken " << mostUnshaken;
    EXPECT_LT(worstMean, 3.0) << "outside " << worstServed << ", unshaken " << mostUnshaken;
    // Left unshaken, the served frame stands visibly apart from the shaken one: edges all over the picture
    // lie pixels away.
    EXPECT_GT(mostUnshaken, 0.05) << "outside " << worstServed;
    EXPECT_GT(mostUnshaken, 5.0 * worstServed);
}

TEST_P(TelevisionCopyTest, WhateverFeedsThePictureDrawsItAgainAndThenItIsKeptOnceMore) {
    ASSERT_NO_FATAL_FAILURE(OpenPauseMenu());
    struct Case {
        char const* name;
        std::function<void()> change;
    } const cases[] = {
        // A setting only the casing reads, written in place as a menu's slider writes it.
        {"the casing's brightness", [this] { Setting("Lighting", "BorderBrightness")->value.f += 0.1f; }},
        // The console picture itself: the reference overlay over it.
        {"the console picture", [this] {
             NRenderableInterface* const overlay = Overlay();
             ASSERT_NE(overlay, nullptr);
             overlay->visible = !overlay->visible;
         }},
        // The anti-aliasing level: a new pre-HUD material.
        {"the anti-aliasing level", [this] {
             ConfigVariable* const fxaa = Setting("Video", "FXAA");
             fxaa->value.i = fxaa->value.i == 0 ? 2 : 0;
             ConfigVariable::NotifyChanged(fxaa);
         }},
        {"the fade", [this] { game->fadeOutLevel = 0.75f; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        game->RunPass();
        EXPECT_FALSE(Copy().servedLastFrame);
        EXPECT_TRUE(Copy().keptLastFrame);
        // Served again once the signal stands still (the phosphors' trail of a changed console picture
        // fades over some frames).
        EXPECT_TRUE(RunUntil([this] { return Copy().servedLastFrame; }, 60));
    }
    // Closed, the menu leaves the picture drawn every frame.
    NMenuMgr::GetInstance()->CloseAll(0);
    game->RunPass();
    EXPECT_FALSE(Copy().servedLastFrame);
    EXPECT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->NoMenusOpen(); }, 200));
    for (int i = 0; i < 5; ++i) {
        game->RunPass();
        EXPECT_FALSE(Copy().servedLastFrame);
        EXPECT_FALSE(Copy().keptLastFrame);
    }
}

// As a player changes the picture while paused: Escape, Options, Monitor, the next preset, back to the
// pause menu. The picture under the menu is the new preset's, served again from the kept picture.
TEST_P(TelevisionCopyTest, APresetChosenByKeysWhilePausedShowsUnderThePauseMenu) {
    WindowSize const size = GetParam();
    test_support::WatchPushedKeys();
    *Setting("CRT", "GrainIntensity") = 0.0f;
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(RunUntil([this] { return Copy().servedLastFrame; }, 300)) << "the pause menu came to rest over a kept picture";
    std::vector<uint32_t> const before = DrawnInFull();
    uint64_t const settingsBefore = TelevisionCopy::HashSettings();
    // Options (the second row), Monitor (its first), then up from the page's first row round to Adjust and to Preset,
    // and on to the next preset.
    for (SDL_Scancode key : {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}) {
        ASSERT_NO_FATAL_FAILURE(Tap(key));
        // A page opening takes a moment, as a player sees it slide in before pressing on.
        ASSERT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->IsIdle(); }, 300));
    }
    ASSERT_NE(TelevisionCopy::HashSettings(), settingsBefore) << "the keys chose another preset";
    // Escape twice: the Monitor page, then the options, each closed in turn.
    for (int page = 0; page < 2; ++page) {
        ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_ESCAPE));
        ASSERT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->IsIdle(); }, 300));
    }
    ASSERT_EQ(NMenuMgr::GetInstance()->menus.count, 1u) << "back at the pause menu";
    // The preset brings its own grain; none, so that two draws of one moment compare.
    *Setting("CRT", "GrainIntensity") = 0.0f;
    ASSERT_TRUE(RunUntil([this] { return Copy().servedLastFrame; }, 300)) << "the new picture is kept and served";
    std::vector<uint32_t> const served = DrawnAgain();
    ASSERT_TRUE(Copy().servedLastFrame);
    std::vector<uint32_t> const full = DrawnInFull();
    EXPECT_LT(Compare(served, full, size.width, size.height).outsideShare, 0.01) << "the served picture is the new preset's";
    EXPECT_GT(Compare(before, full, size.width, size.height).outsideShare, 0.05) << "the preset changed the picture";
}

TEST_P(TelevisionCopyTest, ASignalThatAlternatesBetweenFramesIsNeverKept) {
    // With the vertical sync on and no blend between them, the composite's dot pattern takes turns.
    Setting("Video", "VSync")->value.b = 1;
    *Setting("CRT", "NTSCBlend") = 0.0f;
    NMenuMgr::GetInstance()->OpenMenu(game->GetPauseMenu(), 0);
    ASSERT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->IsIdle() && NMenuMgr::GetInstance()->GetMenuOpacity() >= 1.0f; }, 300));
    for (int i = 0; i < 8; ++i) {
        game->RunPass();
        EXPECT_FALSE(Copy().servedLastFrame);
    }
    // Blended again, the signal holds still and the picture is kept.
    *Setting("CRT", "NTSCBlend") = 1.0f;
    EXPECT_TRUE(RunUntil([this] { return Copy().servedLastFrame; }, 60));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TelevisionCopyTest, ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](::testing::TestParamInfo<WindowSize> const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
