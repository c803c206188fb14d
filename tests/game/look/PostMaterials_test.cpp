// The CRT chain's post materials as the renderer's parameter binder meets them: the game's creator makes
// the eight classes of the chain by name and nothing else, and each material answers its parameters from
// the current configuration and game state (read at every query), with the edge values worked out by
// hand from the settings' meaning. Settings typed in as NaN or out of range never give an infinite or
// undefined value.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BloomMaterials.h"
#include "CRTMaterials.h"
#include "CameraEffectsMaterial.h"
#include "CompositeMaterial.h"
#include "FadeMaterial.h"
#include "GameLookCreators.h"
#include "GameSceneMaterial.h"
#include "LookTestSupport.h"
#include "NDefFileNode.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NRenderPass_SetViewport.h"
#include "NResSensTarget.h"
#include "NShaderMgr.h"
#include "NSubPalMgr.h"
#include "NTSCMaterial.h"
#include "NTexMgr.h"
#include "NoCRTMaterial.h"

namespace {

class PostMaterialTest : public LookScreenTest {
protected:
    static void SetLinks(float opacity, float aspect, bool crt) {
        static float sOpacity, sAspect;
        static bool sCRT;
        sOpacity = opacity;
        sAspect = aspect;
        sCRT = crt;
        GameLookLinks links;
        links.getFilmicEffectOpacity = [] { return sOpacity; };
        links.getPixelAspectRatio = [] { return sAspect; };
        links.isCRTSimulationActive = [] { return sCRT; };
        GameLookLinks::Install(links);
    }
};

void ExpectVec(NVec4 const& v, float x, float y, char const* what, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
}

void ExpectVec4(NVec4 const& v, float x, float y, float z, float w, char const* what, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
    EXPECT_NEAR(v.w, w, tolerance) << what;
}

TEST_F(PostMaterialTest, TheCreatorMakesTheEightClassesOfTheChainAndNothingElse) {
    NDefFileNode node;
    for (char const* name : {"CameraEffectsMaterial", "DownsampleMaterial", "UpsampleMaterial", "CompositeMaterial", "FadeMaterial",
                             "CRTBaseMaterial", "NoCRTMaterial", "NTSCMaterial"}) {
        NPostMaterial* const made = CreateGamePostMaterial(NHashedString(name), node);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetClassName(), NHashedString(name));
        delete made;
    }
    for (char const* name : {"ScreenMaterial", "MonitorMaterial", "NPreHUDPassMaterial", "", "GameSceneMaterial"}) {
        EXPECT_EQ(CreateGamePostMaterial(NHashedString(name), node), nullptr) << name;
    }
    // Two materials of one class share one shader registration, counted twice.
    NPostMaterial* const a = CreateGamePostMaterial(NHashedString("NTSCMaterial"), node);
    NPostMaterial* const b = CreateGamePostMaterial(NHashedString("NTSCMaterial"), node);
    EXPECT_NE(a, b);
    EXPECT_EQ(NShaderMgr::GetInstance()->GetRefCount(NHashedString("NTSC Shader")), 2);
    delete a;
    EXPECT_EQ(NShaderMgr::GetInstance()->GetRefCount(NHashedString("NTSC Shader")), 1);
    delete b;
    EXPECT_FALSE(NShaderMgr::GetInstance()->Contains(NHashedString("NTSC Shader")));
    // The render-path-asset creator declines the material names too.
    NUtilVector<NRenderPathAsset*> stack;
    EXPECT_EQ(CreateGameRenderPathAsset(NHashedString("NTSCMaterial"), node, stack), nullptr);
}

TEST_F(PostMaterialTest, TheScenePictureIsTheConsolesAndItsSharpnessStaysInsideItsBounds) {
    GameSceneMaterial m;
    ExpectVec(Ask(m, "ScreenSize").vector, 256.0f, 240.0f, "ScreenSize");
    ExpectVec(Ask(m, "RcpScreenSize").vector, 0.00390625f, 0.0041666669f, "RcpScreenSize", 1e-9f);
    struct Case {
        float setting, sent;
    };
    Case const cases[] = {{0.0f, 0.99f}, {1.0f, 0.01f}, {0.3f, 0.7f}, {1.5f, 0.01f}, {-3.0f, 0.99f}, {NAN, 0.7f}, {INFINITY, 0.7f}};
    for (Case const& c : cases) {
        SetFloat("CRT", "PixelSharpness", c.setting);
        Answer const a = Ask(m, "PixelSharpness");
        EXPECT_TRUE(a.answered);
        EXPECT_NEAR(a.number, c.sent, 1e-6f) << c.setting;
    }
    FortyTwoInformant parent;
    m.SetParentInformant(&parent);
    EXPECT_FLOAT_EQ(Ask(m, "SomethingElse").number, 42.0f);
    m.SetParentInformant(nullptr);
}

TEST_F(PostMaterialTest, TheNTSCPassReadsTheCleanFrameThroughTheFadeStepsAndTheDecodersLookUp) {
    NTSCMaterial m;
    EXPECT_EQ(Ask(m, "cleanFrameTexture").texture, "Clean Frame");
    EXPECT_EQ(Ask(m, "fadeLutTexture").texture, "Fade_LUT_Texture_0");
    NSubPalMgr::GetInstance()->SetFadeLevel(0.6f);
    EXPECT_EQ(Ask(m, "fadeLutTexture").texture, "Fade_LUT_Texture_3");
    NSubPalMgr::GetInstance()->SetFadeLevel(0.0f);
    EXPECT_EQ(Ask(m, "lutTexture").texture, "NTSC_LUT_Texture");
    EXPECT_FLOAT_EQ(Ask(m, "Tuning_Strength").number, 0.8f);
    EXPECT_FLOAT_EQ(Ask(m, "GradingRes").number, 32.0f);
    SetFloat("CRT", "NTSCLUTBlend", 0.25f);
    EXPECT_FLOAT_EQ(Ask(m, "Tuning_Strength").number, 0.25f);  // no rebuild: the next query has it
}

TEST_F(PostMaterialTest, TheCompositeMixesItsFieldsAndReadsTheFrameWrittenBefore) {
    CompositeMaterial m;
    // Before the game first sets the flag, frame 1 is written and frame 2 read.
    EXPECT_EQ(Ask(m, "prevFrameMap").texture, "Composite Frame 2");
    m.frameFlag = true;
    EXPECT_EQ(Ask(m, "prevFrameMap").texture, "Composite Frame 1");
    EXPECT_EQ(Ask(m, "curFrameMap").texture, "NTSC Frame");
    EXPECT_EQ(Ask(m, "NTSCHackTex").texture, "NTSCHackTex");
    struct Case {
        bool vsync;
        float blend;
        bool flag;
        float lerp;
    };
    Case const cases[] = {{false, 0.0f, false, 0.5f}, {false, 0.7f, true, 0.5f}, {true, 0.5f, false, 0.75f}, {true, 0.5f, true, 0.25f},
                          {true, 1.0f, false, 0.5f},  {true, 0.0f, false, 1.0f}, {true, 0.0f, true, 0.0f}};
    for (Case const& c : cases) {
        SetBool("Video", "VSync", c.vsync);
        SetFloat("CRT", "NTSCBlend", c.blend);
        m.frameFlag = c.flag;
        EXPECT_FLOAT_EQ(Ask(m, "NTSCLerp").number, c.lerp) << c.vsync << " " << c.blend << " " << c.flag;
    }
    ExpectVec4(Ask(m, "Tuning_Persistence").vector, 0.6f, 0.57f, 0.54f, 0.0f, "default persistence");
    SetFloat("CRT", "Pers", 0.0f);
    ExpectVec4(Ask(m, "Tuning_Persistence").vector, 0.0f, 0.0f, 0.0f, 0.0f, "no persistence");
    SetFloat("CRT", "Sharp", 1.2f);
    EXPECT_FLOAT_EQ(Ask(m, "Tuning_Sharp").number, 1.2f);
    EXPECT_FLOAT_EQ(Ask(m, "Tuning_Bleed").number, 0.5f);
    EXPECT_FLOAT_EQ(Ask(m, "Tuning_NTSC").number, 0.26f);
    // The bloom is added to the signal, only while the television shows it.
    EXPECT_EQ(Ask(m, "UpsampledBuffer").texture, "Upsampled Buffer");
    SetLinks(0.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(Ask(m, "BloomScalar").number, 0.0f);
    SetLinks(0.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(Ask(m, "BloomScalar").number, 0.25f);
    EXPECT_FLOAT_EQ(Ask(m, "BloomPower").number, 1.0f);
    SetFloat("CRT", "BloomPower", 2.0f);
    EXPECT_FLOAT_EQ(Ask(m, "BloomPower").number, 2.0f);
    // Without a game camera the depth values stay unset, and the query still answers.
    Answer const near = Ask(m, "nearPlaneDepth");
    EXPECT_TRUE(near.answered);
    EXPECT_EQ(near.kind, RecordingMapping::kNone);
}

TEST_F(PostMaterialTest, TheCompositesBellReachDecidesHowManyPixelsItReads) {
    // The colour's bell is the wider: 0.16 / (0.25 + sharpness) console pixels, an eighth wider per half
    // point of bleed, reaching 1.88 widths. Within a pixel, one pixel either side is all the signal reads.
    struct Case {
        float sharp, bleed, reach;
        char const* what;
    };
    Case const cases[] = {
        {0.33f, 0.5f, 1.88f * 0.16f / 0.58f * 1.125f, "the default: about 0.58 of a pixel"},
        {0.0f, 2.0f, 1.88f * 0.64f * 1.5f, "no sharpness, the most bleed: the widest the settings allow, 1.8"},
        {2.0f, 0.0f, 1.88f * 0.16f / 2.25f, "the sharpest, no bleed"},
        {-1.0f, -1.0f, 1.88f * 0.64f, "below the ranges: as at 0"},
    };
    for (Case const& c : cases) EXPECT_NEAR(CompositeMaterial::BellReach(c.sharp, c.bleed), c.reach, 1e-5f) << c.what;
    EXPECT_TRUE(std::isnan(CompositeMaterial::BellReach(NAN, 0.5f)));
}

TEST_F(PostMaterialTest, TheCompositesTechniqueReadsNoFurtherThanItsBellAndRaisesTheGlowOnlyToAPowerOtherThanOne) {
    struct Case {
        float sharp, bleed, power;
        char const* technique;
    };
    Case const cases[] = {
        {0.33f, 0.5f, 1.0f, "CompositeNarrowLinearBloom"},  // the defaults
        {0.33f, 0.5f, 1.08f, "CompositeNarrow"},
        {0.0f, 2.0f, 1.0f, "CompositeLinearBloom"},
        {0.0f, 2.0f, 0.5f, "Composite"},
        {0.33f, 0.5f, NAN, "CompositeNarrow"},  // a power that is not 1 takes the power's technique
        {NAN, 0.5f, 1.0f, "CompositeLinearBloom"},  // a bell of unknown reach reads two pixels either side
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CompositeMaterial::TechniqueName(c.sharp, c.bleed, c.power), NHashedString(c.technique)) << c.sharp << " " << c.bleed << " " << c.power;
    }
}

// The glass leaves its shadow mask out only where the window's pixels are too coarse for it: the rows that
// border depend on the overscan (a picture cropped less spreads over fewer pixels) and, for the lines'
// finest harmonic, on the pixel aspect ratio. The read-back test checks the pictures are the same there.
TEST(ScreenMaterialTest, TheMaskIsLeftOutOnlyBelowTheRowsWhereItCanShow) {
    struct Case {
        int rows;
        float overscan, aspect;
        bool shows;
        char const* what;
    };
    Case const cases[] = {
        {720, 0.98f, 1.1428572f, false, "720 rows at the defaults"},
        {788, 0.98f, 1.1428572f, false, "just below the mask's first rows"},
        {830, 0.98f, 1.1428572f, true, "the mask shows at 830 rows"},
        {1080, 0.98f, 1.1428572f, true, "1080 rows"},
        {720, 0.8f, 1.1428572f, true, "the least overscan spreads the picture over more pixels"},
        {720, 2.0f, 1.1428572f, false, "the most overscan"},
        {720, 0.98f, 0.5f, true, "the narrowest pixels bring the lines' harmonic into view"},
        {720, 0.0f, 1.1428572f, true, "an overscan that cannot be used: the mask kept"},
        {720, 0.98f, NAN, true, "an aspect that cannot be used: the mask kept"},
    };
    for (Case const& c : cases) EXPECT_EQ(ScreenMaterial::ShowsShadowMask(c.rows, c.overscan, c.aspect), c.shows) << c.what;
}

TEST_F(PostMaterialTest, TheScreenAndCasingShowTheFrameJustWrittenWithTheirTuning) {
    SetLinks(0.0f, 1.1428572f, true);
    ScreenMaterial screen;
    MonitorMaterial casing;
    CompositeMaterial composite;
    EXPECT_EQ(Ask(screen, "compFrameMap").texture, "Composite Frame 1");
    EXPECT_EQ(Ask(composite, "prevFrameMap").texture, "Composite Frame 2");
    screen.frameFlag = true;
    EXPECT_EQ(Ask(screen, "compFrameMap").texture, "Composite Frame 2");
    EXPECT_EQ(Ask(screen, "scanlinesMap").texture, "Scanlines");
    ExpectVec(Ask(screen, "CRTMask_Scale").vector, 128.0f, 240.0f, "mask scale");
    EXPECT_NEAR(Ask(screen, "Tuning_Overscan").number, 1.0204082f, 1e-6f);
    ExpectVec4(Ask(screen, "Tuning_LightPos").vector, -10.0f, -5.0f, 10.0f, 0.0f, "light");
    ExpectVec4(Ask(casing, "MonitorColor").vector, 0.06f, 0.06f, 0.06f, 0.0f, "casing");
    ExpectVec(Ask(screen, "UVScalar").vector, 1.0f, 0.9142857f, "UVScalar");
    ExpectVec(Ask(screen, "UVOffset").vector, 0.0f, 0.0428571f, "UVOffset");
    SetLinks(0.0f, 1.25f, true);
    ExpectVec(Ask(screen, "UVScalar").vector, 1.0f, 1.0f, "UVScalar at 1.25");
    ExpectVec(Ask(screen, "UVOffset").vector, 0.0f, 0.0f, "UVOffset at 1.25");
    struct Case {
        char const* parameter;
        char const* section;
        char const* key;
    };
    Case const floats[] = {{"Tuning_Dimming", "CRT", "Dim"},           {"Tuning_Satur", "CRT", "Sat"},
                           {"Tuning_ReflScalar", "CRT", "Refl"},       {"Tuning_ReflBlur", "CRT", "ReflBlur"},
                           {"Tuning_Barrel", "CRT", "Barrel"},         {"Tuning_Scanline_Brightness", "CRT", "ScanBright"},
                           {"Tuning_Scanline_Opacity", "CRT", "ScanOpacity"}, {"Tuning_Spec_Power", "Lighting", "SpecularPower"},
                           {"Tuning_Fres_Brightness", "Lighting", "FresnelLight"}};
    for (Case const& c : floats) {
        SetFloat(c.section, c.key, 0.375f);  // a changed setting shows at the next query
        EXPECT_FLOAT_EQ(Ask(casing, c.parameter).number, 0.375f) << c.parameter;
    }
    // An overscan typed in as 0 or NaN is never divided by.
    for (float bad : {0.0f, NAN, -INFINITY}) {
        SetFloat("CRT", "Overscan", bad);
        float const sent = Ask(screen, "Tuning_Overscan").number;
        EXPECT_TRUE(std::isfinite(sent)) << bad;
    }
    // A bare base material answers the same names and has no technique.
    CRTBaseMaterial bare;
    EXPECT_EQ(bare.defaultTechnique, nullptr);
    EXPECT_EQ(Ask(bare, "scanlinesMap").texture, "Scanlines");
    EXPECT_FLOAT_EQ(Ask(bare, "ScreenSize").vector.x, 256.0f);
}

TEST_F(PostMaterialTest, TheFlatPictureIsLetterboxedOrPillarboxedToTheScreen) {
    struct Case {
        float a, p;
        float sx, sy, ox, oy;
    };
    Case const cases[] = {
        {1.7777778f, 1.0f, 1.6666666f, 1.0f, -0.3333333f, 0.0f},  // 16:9: the middle 60% of the width
        {1.3333334f, 1.0f, 1.25f, 1.0f, -0.125f, 0.0f},            // 4:3
        {1.0f, 1.0f, 1.0f, 1.0666667f, 0.0f, -0.0333333f},         // square: bars above and below
        {1.0666667f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},                // exactly the picture's shape
    };
    for (Case const& c : cases) {
        float sx, sy, ox, oy;
        NoCRTMaterial::Placement(c.a, c.p, sx, sy, ox, oy);
        EXPECT_NEAR(sx, c.sx, 1e-5f) << c.a;
        EXPECT_NEAR(sy, c.sy, 1e-5f) << c.a;
        EXPECT_NEAR(ox, c.ox, 1e-5f) << c.a;
        EXPECT_NEAR(oy, c.oy, 1e-5f) << c.a;
    }
    SetLinks(0.0f, 1.0f, false);
    NoCRTMaterial m;
    EXPECT_EQ(Ask(m, "compFrameMap").texture, "Fade Frame");
    ExpectVec(Ask(m, "UVScalar").vector, 1.6666666f, 1.0f, "screen 1280 x 720");
    ScreenW() = 1024;
    ScreenH() = 1024;
    ExpectVec(Ask(m, "UVOffset").vector, 0.0f, -0.0333333f, "screen 1024 x 1024");
    EXPECT_NEAR(Ask(m, "overscan").number, 1.0204082f, 1e-6f);
}

TEST_F(PostMaterialTest, CameraEffectsCollapseToOnePlainSampleWithoutTheFilmicEffect) {
    SetLinks(0.0f, 1.0f, false);
    CameraEffectsMaterial m;
    for (int i = 1; i <= 7; ++i) {
        std::string const coord = "TovelCoordScalar" + std::to_string(i);
        std::string const color = "TovelColorScalar" + std::to_string(i);
        ExpectVec(Ask(m, coord.c_str()).vector, 1.0f, 1.0f, coord.c_str());
        ExpectVec4(Ask(m, color.c_str()).vector, 1.0f, 1.0f, 1.0f, 1.0f, color.c_str());
    }
    ExpectVec4(Ask(m, "RcpTovelColorSum").vector, 1.0f / 7, 1.0f / 7, 1.0f / 7, 1.0f / 7, "sums");
    EXPECT_FLOAT_EQ(Ask(m, "FilmGrainIntensity").number, 0.0f);
    EXPECT_EQ(Ask(m, "PreHUDBuffer").texture, "__VORK_PreHUD_Pass_Texture");
    EXPECT_FALSE(Ask(m, "PreHUDBuffer").answered);  // every answer is false; the binder ignores it
    ExpectVec(Ask(m, "FilmGrainScalar").vector, 0.0f, 0.0f, "no grain texture");
    ExpectVec(Ask(m, "BloomScale").vector, 0.0140625f, 0.025f, "bloom scale at 1280 x 720");
    NVec4 const g1 = Ask(m, "FilmGrainOffset").vector;
    NVec4 const g2 = Ask(m, "FilmGrainOffset").vector;
    EXPECT_TRUE(g1.x != g2.x || g1.y != g2.y);
    EXPECT_TRUE(g1.x >= 0.0f && g1.x < 1.0f && g1.y >= 0.0f && g1.y < 1.0f);
    DownsampleMaterial down;
    EXPECT_EQ(Ask(down, "PreHUDBuffer").texture, "NTSC Frame");

    SetLinks(1.0f, 1.0f, true);
    ExpectVec4(Ask(m, "TovelColorScalar1").vector, 1.0f, 0.0f, 0.0f, 1.0f, "tap 1 red");
    ExpectVec4(Ask(m, "TovelColorScalar4").vector, 0.0f, 1.0f, 0.0f, 1.0f, "tap 4 green");
    ExpectVec4(Ask(m, "TovelColorScalar7").vector, 0.0f, 0.0f, 1.0f, 1.0f, "tap 7 blue");
    ExpectVec4(Ask(m, "RcpTovelColorSum").vector, 0.5f, 1.0f / 3, 0.5f, 1.0f, "sums at full strength");
    ExpectVec(Ask(m, "TovelCoordScalar1").vector, 0.9925f, 0.99f, "tap 1");
    ExpectVec(Ask(m, "TovelCoordScalar4").vector, 0.99625f, 0.995f, "tap 4");
    ExpectVec(Ask(m, "TovelCoordScalar7").vector, 1.0f, 1.0f, "tap 7");
    EXPECT_NEAR(Ask(m, "FilmGrainIntensity").number, 0.15f, 1e-6f);
    // The glow is taken from the console picture, whatever the camera effects do to the screen.
    EXPECT_EQ(Ask(down, "PreHUDBuffer").texture, "NTSC Frame");
}

TEST_F(PostMaterialTest, OneReadPerChannelStandsAtTheSpreadItsSevenTapsWeighAcross) {
    // Spread s 0.01 at full opacity: the scale's vertical part is 1 - s k for the channel's weighted spread
    // k, the horizontal part three quarters of that shift. Without colour every channel takes the middle.
    struct Case {
        int channel;
        float colour;
        float spread;
    };
    Case const cases[] = {{0, 1.0f, 8.0f / 9.0f}, {1, 1.0f, 0.5f}, {2, 1.0f, 1.0f / 9.0f}, {0, 0.0f, 0.5f}, {2, 0.0f, 0.5f}, {0, 0.5f, 95.0f / 162.0f}};
    for (Case const& c : cases) {
        NVec4 const v = CameraEffectsMaterial::ChannelCoordScalar(c.channel, 1.0f, 0.01f, c.colour);
        EXPECT_NEAR(v.y, 1.0f - 0.01f * c.spread, 1e-6f) << c.channel << " at colour " << c.colour;
        EXPECT_NEAR(v.x, 1.0f - 0.0075f * c.spread, 1e-6f) << c.channel << " at colour " << c.colour;
    }
    // Without the filmic effect every channel reads the plain picture.
    ExpectVec(CameraEffectsMaterial::ChannelCoordScalar(0, 0.0f, 0.01f, 0.0f), 1.0f, 1.0f, "no opacity");
}

TEST_F(PostMaterialTest, TheBloomSamplesTheWholePixelsOfItsDownsampledRegion) {
    UpsampleMaterial up;
    ExpectVec(Ask(up, "DownsampleBufferSampleRegion").vector, 0.0625f, 0.0625f, "1280 x 720");
    ScreenW() = 1366;
    ScreenH() = 768;
    ExpectVec(Ask(up, "DownsampleBufferSampleRegion").vector, 85.0f / 1366.0f, 48.0f / 768.0f, "1366 x 768");
    ExpectVec(Ask(up, "RcpScreenSize").vector, 1.0f / 1366.0f, 1.0f / 768.0f, "reciprocal", 1e-9f);
    EXPECT_EQ(Ask(up, "DownsampleBuffer").texture, "Downsampled Buffer");
    Answer const pre = Ask(up, "PreHUDBuffer");
    EXPECT_FALSE(pre.answered);
    EXPECT_EQ(pre.kind, RecordingMapping::kNone);
    EXPECT_TRUE(Ask(up, "DownsampleOffset").answered);
    EXPECT_FLOAT_EQ(Ask(up, "PauseOpacity").number, 0.0f);  // no menu
    // A buffer scale typed in as NaN reads as its default.
    SetFloat("CRT", "BloomBufferScale", NAN);
    ScreenW() = 1280;
    ScreenH() = 720;
    ExpectVec(Ask(up, "DownsampleBufferSampleRegion").vector, 0.0625f, 0.0625f, "NaN scale");
    // Both bloom materials share one shader registration.
    DownsampleMaterial down;
    EXPECT_EQ(NShaderMgr::GetInstance()->GetRefCount(NHashedString("Post Process Shader")), 2);
}

TEST_F(PostMaterialTest, TheBloomReachesAsFarOverThePictureAtEveryWindowShape) {
    // Down 0.025 and up 0.025 of the screen's height by default; over the picture (nine tenths of the
    // screen's height, four by three) that is 0.025 / 0.9 of its height and three quarters of that of its
    // width, whatever the window's shape.
    DownsampleMaterial down;
    UpsampleMaterial up;
    float const y = 0.025f / 0.9f;
    for (int w : {1280, 1366, 960}) {
        ScreenW() = w;
        ExpectVec(Ask(down, "BloomScale").vector, 0.75f * y, y, "down", 1e-7f);
        ExpectVec(Ask(up, "BloomScale").vector, 0.75f * y, y, "up", 1e-7f);
    }
    SetFloat("CRT", "BloomUp", 0.05f);
    ExpectVec(Ask(up, "BloomScale").vector, 1.5f * y, 2.0f * y, "a wider spread", 1e-7f);
}

TEST_F(PostMaterialTest, TheUpsampleReadsTheCornerTheDownsampleDrewOnItsBuffer) {
    // The buffer is a quarter of the screen each way (the largest corner the buffer scale allows); the view
    // at the default scale is a quarter of it. The corner is the viewport's whole pixels as the renderer
    // rounds them, on that buffer: the same pixels as the default corner of a screen-sized buffer.
    struct Case {
        float y, w, h;
        int bufferW, bufferH;
        float u, v;
        char const* what;
    };
    Case const cases[] = {
        {0.75f, 0.25f, 0.25f, 320, 180, 80.0f / 320, 45.0f / 180, "1280 x 720 at the default scale"},
        {0.75f, 0.25f, 0.25f, 480, 270, 120.0f / 480, 68.0f / 270, "1920 x 1080: 67.5 rows round to 68, as 0.0625 of 1080 does"},
        {0.75f, 0.25f, 0.25f, 341, 192, 85.0f / 341, 48.0f / 192, "1366 x 768"},
        {0.0f, 1.0f, 1.0f, 341, 192, 1.0f, 1.0f, "the largest scale fills the buffer"},
        {-0.25f, 1.25f, 1.25f, 320, 180, 1.0f, 1.0f, "a view past the buffer is cut at its edge"},
        {0.92f, 0.08f, 0.08f, 320, 180, 26.0f / 320, 14.0f / 180, "the smallest scale, 0.02 of the screen"},
    };
    for (Case const& c : cases) {
        NRenderViewport view;
        view.X = 0.0f;
        view.Y = c.y;
        view.W = c.w;
        view.H = c.h;
        ExpectVec4(UpsampleMaterial::RegionInBuffer(view, c.bufferW, c.bufferH), c.u, c.v, 0.5f / c.bufferW, 0.5f / c.bufferH, c.what, 1e-6f);
    }
    NRenderViewport view;
    ExpectVec4(UpsampleMaterial::RegionInBuffer(view, 0, 180), 0.0f, 0.0f, 0.0f, 0.0f, "no buffer");

    // The material finds the view and the buffer by their names; without them it assumes a screen-sized
    // buffer holding the sample region.
    UpsampleMaterial up;
    ExpectVec4(Ask(up, "DownsampleRegionInBuffer").vector, 0.0625f, 0.0625f, 0.5f / 1280, 0.5f / 720, "no render path");
    NRenderer* const renderer = NRenderer::GetInstance();
    NHashedString viewName("Downsample View");
    NRenderPass_SetViewport* const downsampleView = renderer->CreateRenderPass<NRenderPass_SetViewport>(viewName);
    downsampleView->viewport.Y = 0.75f;
    downsampleView->viewport.W = 0.25f;
    downsampleView->viewport.H = 0.25f;
    NResSensTarget buffer(kEnforce, NHashedString("Downsampled Buffer"), 0, false, false, 0.25f, 0.25f);
    ExpectVec4(Ask(up, "DownsampleRegionInBuffer").vector, 0.25f, 0.25f, 0.5f / 320, 0.5f / 180, "the render path's buffer");
    EXPECT_EQ(Ask(up, "DownsampleBuffer").texture, "Downsampled Buffer");
}

TEST_F(PostMaterialTest, TheFadeMovesThroughFiveLooksByTheFadeStep) {
    FadeMaterial m;
    EXPECT_EQ(Ask(m, "cleanFrameTexture").texture, "Clean Frame");
    EXPECT_FLOAT_EQ(Ask(m, "GradingRes").number, 32.0f);
    struct Case {
        float level;
        char const* texture;
    };
    Case const cases[] = {{0.0f, "Fade_LUT_Texture_0"},  {0.19f, "Fade_LUT_Texture_0"}, {0.2f, "Fade_LUT_Texture_1"},
                          {0.45f, "Fade_LUT_Texture_2"}, {0.79f, "Fade_LUT_Texture_3"}, {1.0f, "Fade_LUT_Texture_4"},
                          {NAN, "Fade_LUT_Texture_0"}};
    NSubPalMgr* const palettes = NSubPalMgr::GetInstance();
    for (Case const& c : cases) {
        palettes->SetFadeLevel(c.level);
        EXPECT_EQ(Ask(m, "lutTexture").texture, c.texture) << c.level;
    }
    palettes->SetFadeLevel(0.0f);
    for (int step : {-1, 5, 99}) EXPECT_EQ(std::string(FadeMaterial::LUTName(step).GetString()), "Fade_LUT_Texture_0") << step;
}

}  // namespace
