// The splash cinematics on a driven clock: the logo splash's timing, its hand-over when it ends or is
// stopped, and a splash whose shaders, pictures, mesh and sound are all missing still running its time
// and handing over. The logo's mesh file is read, and damaged ones refused whole, by the engine's mesh reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NDefaultSplashCinematic.h"
#include "NHLVIntroSplashShiny.h"
#include "NIntroCinematicSpacer.h"
#include "NM3DFile.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"

namespace {

int gChained = 0;
void Chain() { ++gChained; }
std::vector<float> gFades;
void Fade(float level) { gFades.push_back(level); }

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        gChained = 0;
        gFades.clear();
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = &Chain;
        NDefaultSplashCinematic::AppHooks hooks = {};
        hooks.setScreenFade = &Fade;
        NDefaultSplashCinematic::SetAppHooks(hooks);
    }
    void TearDown() override {
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = nullptr;
        NDefaultSplashCinematic::SetAppHooks(NDefaultSplashCinematic::AppHooks{});
        NRenderer::DestroyInstance();
    }
    // Fixed steps of 1/60 s until the splash is gone; the steps it took.
    int RunOut(int limit = 10000) {
        NSubroutineMgr* const mgr = NSubroutineMgr::GetInstance();
        int steps = 0;
        while (mgr->IsSubroutineRunning(NDefaultSplashCinematic::SplashName()) && steps < limit) {
            mgr->UpdateSubroutines(NSubroutine::kGroupFixedStep, 0.0f, 1.0f / 60.0f);
            ++steps;
        }
        return steps;
    }
};

TEST_F(SplashTest, TheClassesCarryTheirSettings) {
    NDefaultSplashCinematic plain;
    NIntroCinematicSpacer spacer;
    NHLVIntroSplashShiny shiny;
    NHLVIntroSplash flat;
    struct Row {
        NDefaultSplashCinematic* s;
        float limit;
        bool blocks;
        float skippable, confirm;
    } const rows[] = {{&plain, 0.0f, false, 0.0f, 0.0f}, {&spacer, 0.15f, true, -1.0f, -1.0f}, {&shiny, 4.5f, true, 0.0f, 0.0f}, {&flat, 2.5f, true, 0.0f, 0.0f}};
    for (Row const& r : rows) {
        EXPECT_FLOAT_EQ(r.s->timeLimit, r.limit);
        EXPECT_EQ(r.s->blocksGameInput, r.blocks);
        EXPECT_FLOAT_EQ(r.s->skippableAfter, r.skippable);
        EXPECT_FLOAT_EQ(r.s->confirmTime, r.confirm);
        EXPECT_EQ(r.s->priority, 0);
        EXPECT_EQ(r.s->groupMask, NSubroutine::kGroupFixedStep);
        EXPECT_EQ(r.s->name, NDefaultSplashCinematic::SplashName());
    }
}

TEST_F(SplashTest, TheLogoTimingCurves) {
    float const L = NHLVIntroSplashShiny::kLogoSeconds;
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::Smoothstep5(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::Smoothstep5(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::Smoothstep5(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::Progress(0.1f, L), 0.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::Progress(1.05f, L), 0.5f);  // halfway from 0.2 s to 1.9 s
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::Progress(3.0f, L), 1.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::ScreenFade(0.2f, L), 0.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::ScreenFade(2.5f, L), 1.0f);   // between 1.9 s and 3.175 s
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::ScreenFade(4.45f, L), 0.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::MeshModColor(0.2f, L), 0.0f);
    EXPECT_NEAR(NHLVIntroSplashShiny::MeshModColor(1.475f, L), 1.0f, 1e-5f);  // 0.2 + k, k = 1.275
    EXPECT_NEAR(NHLVIntroSplashShiny::MeshModColor(2.75f, L), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::ModColor(1.15625f, L), 0.0f);  // the picture starts at 0.2 + 0.225a
    EXPECT_FLOAT_EQ(NHLVIntroSplashShiny::ModColor(3.0f, L), 1.0f);
    EXPECT_NEAR(NHLVIntroSplashShiny::ModColor(4.45f, L), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(NHLVIntroSplash::ModColor(0.1f, 2.5f), 0.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplash::ModColor(1.2f, 2.5f), 1.0f);
    EXPECT_FLOAT_EQ(NHLVIntroSplash::ModColor(2.5f, 2.5f), 0.0f);
}

TEST_F(SplashTest, TheLogoRunsItsTimeFadesTheScreenAndHandsOverOnce) {
    NSubroutineMgr::GetInstance()->AddSubroutine(new NHLVIntroSplashShiny(), gNullHashedString, -1);
    ASSERT_FALSE(gFades.empty());
    EXPECT_FLOAT_EQ(gFades.front(), 0.0f);  // Init starts black
    int const steps = RunOut();
    EXPECT_NEAR(steps, 270, 1);  // 4.5 s of 1/60 s steps
    EXPECT_EQ(gChained, 1);
    EXPECT_FLOAT_EQ(gFades.back(), 1.0f);  // Deinit shows the frame again
}

TEST_F(SplashTest, AStoppedLogoStillHandsOverAndRestoresTheFade) {
    NSubroutineMgr* const mgr = NSubroutineMgr::GetInstance();
    mgr->AddSubroutine(new NHLVIntroSplashShiny(), gNullHashedString, -1);
    mgr->UpdateSubroutines(NSubroutine::kGroupFixedStep, 0.0f, 0.1f);
    mgr->StopAllSubroutines(false);
    EXPECT_EQ(gChained, 1);
    EXPECT_FLOAT_EQ(gFades.back(), 1.0f);
}

TEST_F(SplashTest, ASplashWithEveryAssetMissingStillTimesOutAndChains) {
    // A renderer without a window: shaders, pictures and the mesh all fail to load, and no sound plays.
    NDefaultSplashCinematic::AppHooks hooks = NDefaultSplashCinematic::GetAppHooks();
    hooks.getTitleScreenGroupName = [] { return NHashedString("__VORK_Default_Title_Screen_Group"); };
    hooks.getDefaultGroupName = [] { return NHashedString("__VORK_Default_Group"); };
    NDefaultSplashCinematic::SetAppHooks(hooks);
    NRenderer::GetInstance();
    NSubroutineMgr::GetInstance()->AddSubroutine(new NHLVIntroSplashShiny(), gNullHashedString, -1);
    EXPECT_NEAR(RunOut(), 270, 1);
    EXPECT_EQ(gChained, 1);
    NSubroutineMgr::GetInstance()->AddSubroutine(new NHLVIntroSplash(), gNullHashedString, -1);
    EXPECT_NEAR(RunOut(), 150, 1);
    EXPECT_EQ(gChained, 2);
}

// A mesh file built byte by byte: version 2.1, one triangle, positions, normals and texture coordinates.
std::vector<uint8_t> MeshFile() {
    std::vector<uint8_t> b = {'.', 'm', '3', 'd', 2, 1, 0, 0};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto f32 = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    };
    u32(3);  // streams
    u32(3);  // vertices
    u32(3);  // indices
    b.push_back(0);
    u32(2);
    for (uint16_t i : {0, 1, 2}) {
        b.push_back(uint8_t(i));
        b.push_back(0);
    }
    u32(0);
    u32(12);
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) f32(f);
    u32(1);
    u32(12);
    for (int i = 0; i < 3; ++i) {
        f32(0);
        f32(0);
        f32(1);
    }
    u32(5);
    u32(8);
    for (float f : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f}) f32(f);
    return b;
}

bool ParseLogo(std::vector<uint8_t> const& bytes, size_t size, NM3DMeshData& out) {
    return ParseM3DBytes(bytes.empty() ? nullptr : bytes.data(), static_cast<int64_t>(size), "logo.m3d", out);
}

// The logo's mesh is read by the engine's mesh-file reader: the file shape the splash ships, and damaged ones.
TEST(SplashMeshFileTest, AGoodFileAndDamagedOnes) {
    std::vector<uint8_t> const good = MeshFile();
    NM3DMeshData data;
    ASSERT_TRUE(ParseLogo(good, good.size(), data));
    EXPECT_EQ(data.vertexCount, 3);
    ASSERT_EQ(data.streams.size(), 3u);
    EXPECT_EQ(data.indices, (std::vector<uint16_t>{0, 1, 2}));
    float uv[6];
    std::memcpy(uv, data.streams[2].bytes.data(), sizeof(uv));
    EXPECT_FLOAT_EQ(uv[2], 1.0f);
    // Every truncation is refused.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(ParseLogo(good, n, data)) << n;
    struct Damage {
        size_t at;
        uint8_t value;
        char const* what;
    } const damages[] = {
        {0, 'x', "magic"}, {4, 1, "version 1"}, {8 + 3, 0x80, "negative streams"}, {12 + 3, 0x7F, "huge vertex count"},
        {21, 4, "32-bit indices"}, {25, 3, "an index past the vertices"}, {31, 13, "a stream of blend weights"},
    };
    for (Damage const& d : damages) {
        std::vector<uint8_t> bad = good;
        bad[d.at] = d.value;
        NM3DMeshData refused;
        EXPECT_FALSE(ParseLogo(bad, bad.size(), refused)) << d.what;
        EXPECT_TRUE(refused.streams.empty()) << d.what;
    }
    EXPECT_FALSE(ParseM3DBytes(nullptr, 0, "logo.m3d", data));
    // A version 2.0 file has no tangent byte.
    std::vector<uint8_t> old = good;
    old[5] = 0;
    old.erase(old.begin() + 20);
    EXPECT_TRUE(ParseLogo(old, old.size(), data));
}

}  // namespace
