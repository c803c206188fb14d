// The look's other materials as the parameter binder meets them: sprites and world tiles, the fonts' and
// glyphs' console screen, the HUD icon table, the tuner's placement and path, the game's pre-HUD pass,
// the backdrop, HUD clear and underlay, the reference overlay and the start-up logo's layers; each value
// worked out by hand from what the setting or the timeline means.

#include <gtest/gtest.h>

#include <cmath>

#include "CRTRef.h"
#include "GameFonts.h"
#include "LookTestSupport.h"
#include "NRenderGroup.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderMgr.h"
#include "NTexMgr.h"
#include "QuenorPreHUDPassMaterial.h"
#include "RZQMaterials.h"
#include "SceneMaterials.h"
#include "SpriteMaterials.h"
#include "SubpaletteAtlas.h"
#include "TunerMaterials.h"

namespace {

// Shared ground for the tests below: the base fixture's own set-up has to run first, and then the
// window size is pinned, because several expected values are worked out from it, such as 2/1920
// for the caption and 1/1080 in rcpFrame.
class SceneMaterialTest : public LookScreenTest {
protected:
    void SetUp() override {
        LookScreenTest::SetUp();
        ScreenW() = 1920;
        ScreenH() = 1080;
    }
};

// A point (x, y) through a row-vector matrix.
void Transform(NMatrix const& m, float x, float y, float& ox, float& oy) {
    // The point is a row on the left of the matrix, so the translation sits in row 3. The result
    // is not divided by w, so this holds only for matrices that leave w at 1.
    ox = x * m(0, 0) + y * m(1, 0) + m(3, 0);
    oy = x * m(0, 1) + y * m(1, 1) + m(3, 1);
}

TEST_F(SceneMaterialTest, SpritesAndTilesLeaveTheMaskColourOutAndTilesFindTheirAtlases) {
    SpriteMaterial sprite;
    SpriteMaterialNoDepthTest overlay;
    WorldMaterial world;
    // A braced list in a range-for needs one element type, hence the casts of the three unrelated
    // pointer types to their common base.
    for (NShaderParamInformant* m : {static_cast<NShaderParamInformant*>(&sprite), static_cast<NShaderParamInformant*>(&overlay),
                                     static_cast<NShaderParamInformant*>(&world)}) {
        NVec4 const mask = Ask(*m, "MaskColor").vector;
        // Each component gets its own decimal place, so a single comparison checks all four as
        // long as each is 0 or 1: 1 + 0 * 10 + 1 * 100 + 1 * 1000 = 1101 is opaque magenta.
        EXPECT_EQ(mask.x + mask.y * 10 + mask.z * 100 + mask.w * 1000, 1101.0f);
    }
    EXPECT_EQ(Ask(world, "DiffuseMap").texture, "Texture_WorldTiles");
    EXPECT_EQ(Ask(world, "SubpaletteAtlasMap").texture, "Texture_Subpalette_Atlas");
    // The scale is a global shared with other tests, so it is saved here and put back below. The
    // checks in between are EXPECTs, which carry on after a failure and so cannot skip the
    // restore.
    NVec2 const saved = SubpaletteAtlasScale;
    SubpaletteAtlasScale = NVec2(0.0f, 0.0f);
    // A zero scale must come through as plain zero; the next case shows that the answer is the x
    // part of the scale, 1/12, and not the y part, 1.
    EXPECT_FLOAT_EQ(Ask(world, "RcpSubPalAtlasDims").number, 0.0f);
    SubpaletteAtlasScale = NVec2(1.0f / 12.0f, 1.0f);
    EXPECT_FLOAT_EQ(Ask(world, "RcpSubPalAtlasDims").number, 1.0f / 12.0f);
    SubpaletteAtlasScale = saved;
    // Two registrations of one shader file, each released on its own.
    EXPECT_EQ(NShaderMgr::GetInstance()->GetRefCount(NHashedString("Sprites Shader")), 1);
    EXPECT_EQ(NShaderMgr::GetInstance()->GetRefCount(NHashedString("Sprites Shader No Depth Test")), 1);
    // The sprite template forwards everything to its parent.
    QuenorSprite quad;
    FortyTwoInformant parent;
    quad.SetParentInformant(&parent);
    EXPECT_FLOAT_EQ(Ask(quad, "anything").number, 42.0f);
    // The parent is declared after the quad and so is destroyed first; clearing the link keeps the
    // quad from holding a pointer to a dead object.
    quad.SetParentInformant(nullptr);
}

TEST_F(SceneMaterialTest, HUDTextAndIconsSitOnTheConsolesScreenAtAnyWindowSize) {
    GameFontMaterial font;
    HUDGlyphsMaterial_Screen glyphs;
    DemoHashtagFontMaterial caption;
    // The console's screen is 256 by 240, so half-screen reciprocals are 2/256 = 0.0078125 and
    // 2/240 = 0.0083333, whatever the window measures. The caption is the exception and uses the
    // window's width.
    EXPECT_FLOAT_EQ(Ask(font, "invHalfScreenWidth").number, 0.0078125f);
    EXPECT_FLOAT_EQ(Ask(glyphs, "invHalfScreenHeight").number, 0.008333334f);
    EXPECT_FLOAT_EQ(Ask(glyphs, "xOffset").number, 0.0f);
    EXPECT_FLOAT_EQ(Ask(caption, "invHalfScreenWidth").number, 2.0f / 1920.0f);  // the real screen
    EXPECT_EQ(Ask(font, "elemTex").texture, "Game Font Texture");
    StatGlyphsMaterial_Screen stats;
    EXPECT_FLOAT_EQ(Ask(stats, "invHalfScreenWidth").number, 0.0078125f);
    EXPECT_EQ(Ask(stats, "elemTex").texture, "STAT_GLYPHS");

    HUDGlyphs set;
    // The table's length and the constant have to change together when a glyph is added or
    // removed.
    EXPECT_EQ(set.glyphs.count, static_cast<uint32_t>(HUDGlyphs::kGlyphCount));
    NGlyph const bar0 = set.GetGlyph(NHashedString("bar_0"));
    EXPECT_FLOAT_EQ(bar0.u, 0.625f);
    EXPECT_FLOAT_EQ(bar0.v, 0.25f);
    NGlyph const axe = set.GetGlyph(NHashedString("axe"));
    EXPECT_FLOAT_EQ(axe.width, 2.0f);
    EXPECT_FLOAT_EQ(axe.cellWidth, 0.25f);
    // Only the ratio is fixed here: the axe measures two coins, in keeping with its width of 2.
    // The absolute size is left open.
    EXPECT_FLOAT_EQ(set.MeasureGlyph(NHashedString("axe")), 2.0f * set.MeasureGlyph(NHashedString("coin")));
    NGlyph const lives = set.GetGlyph(NHashedString("lives"));
    EXPECT_FLOAT_EQ(lives.width, 2.0f);
    EXPECT_FLOAT_EQ(lives.height, 1.0f);
    // The items named by the HUD and the save-slot screen: the sword one cell wide and two high, the
    // daggers drawn as the knife; a name the sheet has no picture for is no glyph.
    NGlyph const sword = set.GetGlyph(NHashedString("sword"));
    EXPECT_FLOAT_EQ(sword.width, 1.0f);
    EXPECT_FLOAT_EQ(sword.height, 2.0f);
    EXPECT_FLOAT_EQ(sword.u, 0.875f);
    EXPECT_FLOAT_EQ(sword.v, 0.125f);
    NGlyph const dagger = set.GetGlyph(NHashedString("dagger"));
    NGlyph const knife = set.GetGlyph(NHashedString("knife"));
    EXPECT_FLOAT_EQ(dagger.u, knife.u);
    EXPECT_FLOAT_EQ(dagger.v, knife.v);
    EXPECT_FALSE(set.HasGlyph(NHashedString("halberd")));
}

TEST_F(SceneMaterialTest, TheTunerSitsInTheConsolePictureAndTheBallSwingsOverThePanel) {
    TunerBackMaterial back;
    float x, y;
    NMatrix const m = Ask(back, "wvpMat").matrix;
    // The unit square's corners land in clip space, which runs from -1 to 1. On a 256 by 240
    // picture, x goes from (0.25 + 1) * 128 = 160 to (0.75 + 1) * 128 = 224, and y, counted from
    // the bottom, from (-0.4666667 + 1) * 120 = 64 to (0.6 + 1) * 120 = 192.
    Transform(m, 0.0f, 0.0f, x, y);
    EXPECT_NEAR(x, 0.25f, 1e-5f);
    EXPECT_NEAR(y, -0.4666667f, 1e-5f);
    Transform(m, 1.0f, 1.0f, x, y);
    EXPECT_NEAR(x, 0.75f, 1e-5f);
    EXPECT_NEAR(y, 0.6f, 1e-5f);
    EXPECT_EQ(Ask(back, "DiffuseMap").texture, "Tuner Texture (Back)");

    NVec3 const start = TunerBallMaterial::PlaceAt(0.0f);
    EXPECT_NEAR(start.x, 184.0f, 1e-4f);
    EXPECT_NEAR(start.y, 120.0f, 1e-4f);
    // The time is pi/6 seconds: y is at its peak, 120 + 46 = 166, just as x passes its middle,
    // 184, again. The tolerances are wider than at time 0 to leave room for an approximate sine.
    NVec3 const top = TunerBallMaterial::PlaceAt(0.5235988f);
    EXPECT_NEAR(top.y, 166.0f, 0.05f);
    EXPECT_NEAR(top.x, 184.0f, 0.2f);
    // The swing is 14 either side of 184 and 46 either side of 120, giving 170 to 198 and 74 to
    // 166, with 0.1 of slack. The uneven step samples many different phases of the path.
    for (float t = 0.0f; t < 10.0f; t += 0.37f) {
        NVec3 const p = TunerBallMaterial::PlaceAt(t);
        EXPECT_TRUE(p.x >= 169.9f && p.x <= 198.1f && p.y >= 73.9f && p.y <= 166.1f) << t;
    }
    // Converting NaN to an integer is undefined in C++, so a table lookup cannot be left to handle
    // it; the expected answer is 0.
    EXPECT_EQ(TunerBallMaterial::TableSin(NAN), 0.0f);
    TunerBallMaterial ball;
    ball.position = NVec3(1.0f, 2.0f, 0.0f);
    ball.Tick(kTickGroupFixedStep, 0.1f);  // not the engine group: unmoved
    EXPECT_FLOAT_EQ(ball.position.x, 1.0f);
}

TEST_F(SceneMaterialTest, ThePreHUDPassLeavesTheBloomToTheTelevisionAndReadsTheCameraEffectsWhileTheyShow) {
    struct Level {
        int level;
        char const* file;
    };
    // Levels outside the range take the file of the nearest end: -1 gives the same as 0, and 7 the
    // same as 4.
    Level const levels[] = {{-1, "Quenor_FXAA_None.fxo"}, {0, "Quenor_FXAA_None.fxo"}, {2, "Quenor_FXAA_Medium.fxo"}, {4, "Quenor_FXAA_Ultra.fxo"},
                            {7, "Quenor_FXAA_Ultra.fxo"}};
    for (Level const& l : levels) EXPECT_STREQ(QuenorPreHUDPassMaterial::GetShaderFile(l.level), l.file) << l.level;
    // A lambda can use static locals without capturing them, so later assignments steer the
    // installed links. Being static, they also stay valid if a link is called after this test
    // returns.
    static float sOpacity = 0.0f;
    static bool sCRT = false;
    GameLookLinks links;
    links.getFilmicEffectOpacity = [] { return sOpacity; };
    links.isCRTSimulationActive = [] { return sCRT; };
    GameLookLinks::Install(links);
    // Level 7 smooths and level 0, used for the plain pass below, does not; comparing the two
    // separates the work of smoothing from that of the camera effects.
    QuenorPreHUDPassMaterial m(7);
    EXPECT_TRUE(Ask(m, "bUseFXAA").flag);
    // The television's bloom is in the picture already (the composite adds it): without smoothing, menu,
    // fade or effects the pass has nothing to do, so the scene goes straight to where it is shown.
    QuenorPreHUDPassMaterial plain(0);
    sCRT = true;
    EXPECT_TRUE(plain.IsPassThrough());
    EXPECT_FALSE(m.IsPassThrough());  // its smoothing still has work
    EXPECT_EQ(Ask(m, "PreHUDPassBackbuffer").texture, "__VORK_PreHUD_Pass_Texture");
    EXPECT_FALSE(Ask(m, "bFilmic").flag);
    EXPECT_FLOAT_EQ(Ask(m, "FilmGrainIntensity").number, 0.0f);
    // The camera effects are worked in as the picture is read: still the scene, now through each
    // channel's own scale about the centre (red outermost, blue innermost) and with grain.
    sOpacity = 1.0f;
    EXPECT_EQ(Ask(m, "PreHUDPassBackbuffer").texture, "__VORK_PreHUD_Pass_Texture");
    EXPECT_TRUE(Ask(m, "bFilmic").flag);
    NVec4 const rg = Ask(m, "FilmicCoordRG").vector;
    NVec4 const b = Ask(m, "FilmicCoordB").vector;
    // Each channel is pulled in from 1 by a share of (0.0075, 0.01): red 8/9, green 1/2, blue 1/9.
    // In x that gives about 0.99333, 0.99625 and 0.99917. Red and green share one vector, as xy
    // and zw.
    EXPECT_NEAR(rg.x, 1.0f - 0.0075f * 8.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(rg.y, 1.0f - 0.01f * 8.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(rg.z, 0.99625f, 1e-6f);
    EXPECT_NEAR(rg.w, 0.995f, 1e-6f);
    EXPECT_NEAR(b.x, 1.0f - 0.0075f / 9.0f, 1e-6f);
    EXPECT_NEAR(b.y, 1.0f - 0.01f / 9.0f, 1e-6f);
    EXPECT_NEAR(Ask(m, "FilmGrainIntensity").number, 0.15f, 1e-6f);
    EXPECT_EQ(Ask(m, "FilmGrainTexture").texture, "Texture_FilmGrain");
    EXPECT_FALSE(plain.IsPassThrough());  // the effects are worked in
    NVec4 const rcp = Ask(m, "rcpFrame").vector;
    EXPECT_FLOAT_EQ(rcp.x, 1.0f / 1920.0f);
    EXPECT_FLOAT_EQ(rcp.y, 1.0f / 1080.0f);
    // These are the resting values with no menu and no fade. They run opposite ways: a pause
    // opacity of 0 adds nothing, while a FadeOut of 1 leaves the picture at full strength.
    EXPECT_FLOAT_EQ(Ask(m, "PauseOpacity").number, 0.0f);
    EXPECT_FLOAT_EQ(Ask(m, "FadeOut").number, 1.0f);
}

TEST_F(SceneMaterialTest, TheBackdropKeepsBlackUntilTheCRTSettingIsAppliedAndTheUnderlayFollowsTheMenus) {
    QuenorBackdropMaterial backdrop;
    NVec4 c = Ask(backdrop, "BackdropColor").vector;
    EXPECT_FLOAT_EQ(c.x + c.y + c.z, 0.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
    // Clearing the flag switches the colour's source: red becomes 1/16 instead of 0, while alpha
    // stays 1, so the backdrop is opaque either way.
    backdrop.useOwnColor = false;
    c = Ask(backdrop, "BackdropColor").vector;
    EXPECT_FLOAT_EQ(c.x, 0.0625f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);

    HUDClearMaterial clear;
    FortyTwoInformant parent;
    clear.SetParentInformant(&parent);
    EXPECT_FLOAT_EQ(Ask(clear, "anything").number, 42.0f);
    clear.SetParentInformant(nullptr);
    // With no parent there is nobody to forward to, and the question must be reported as
    // unanswered rather than given a default.
    EXPECT_FALSE(Ask(clear, "anything").answered);

    QuenorUnderlayMaterial underlay;
    NVec4 o = Ask(underlay, "OpacityColor").vector;
    // A sum of 4 means opaque white, given that no component exceeds 1; this is the answer before
    // any menu colour is set.
    EXPECT_FLOAT_EQ(o.x + o.y + o.z + o.w, 4.0f);
    // The top byte is alpha: 0x7F = 127, and 127/255 is about 0.498, so the expected value is the
    // byte's fraction and not exactly 0.5.
    MenuColor() = 0x7FFFFFFFu;  // menu opacity 0.5: alpha byte 127
    o = Ask(underlay, "OpacityColor").vector;
    EXPECT_FLOAT_EQ(o.w, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(Ask(underlay, "TexSize").number, 256.0f);
    EXPECT_FLOAT_EQ(Ask(underlay, "TexSplit").number, 0.25f);
    EXPECT_FLOAT_EQ(Ask(underlay, "CenterScale").number, 3.0f);
}

TEST_F(SceneMaterialTest, EachReferenceOverlayHasItsOwnQuadInTheDebugBackgroundGroup) {
    // The group is made before any overlay, and the pointer is kept so that its count can still be
    // read after both overlays are gone.
    NRenderGroup* const group = NRenderer::GetInstance()->CreateRenderGroup(NHashedString("Debug Background Group"));
    {
        CRTRef first;
        {
            CRTRef second;
            EXPECT_EQ(group->renderables.count, 2u);
            NRenderableInterface* const quad = second.GetComponent<NRenderableComponent>()->GetRenderable(NHashedString());
            // The next line dereferences the quad, so a null must end the test here. ASSERT
            // returns from the function, and the overlays, being locals, still take themselves out
            // of the group.
            ASSERT_NE(quad, nullptr);
            CRTRefMaterial* const material = Cast<CRTRefMaterial>(quad->GetMaterial());
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(Ask(*material, "CRTRefTex").texture, "CRT Reference Texture");
            EXPECT_FLOAT_EQ(Ask(*material, "Scroll").number, 0.0f);
        }
        // Leaving the inner scope destroys the second overlay, which must remove its own quad and
        // leave the first one's: 2, then 1, then 0.
        EXPECT_EQ(group->renderables.count, 1u);
    }
    EXPECT_EQ(group->renderables.count, 0u);
}

TEST_F(SceneMaterialTest, TheReferenceOverlayReadsItsPictureOnlyWhenAskedAndHoldsItOnce) {
    NHashedString const picture("CRT Reference Texture");
    NTexMgr* const textures = NTexMgr::GetInstance();
    NRenderer::GetInstance()->CreateRenderGroup(NHashedString("Debug Background Group"));
    {
        CRTRef reference;
        CRTRefMaterial* const material = reference.Material();
        ASSERT_NE(material, nullptr);
        EXPECT_FALSE(material->HasPicture());
        EXPECT_EQ(textures->GetRefCount(picture), 0) << "the picture was read with the overlay";
        reference.LoadPicture();
        // The repeated call must not take another reference. If it did, the count would be 2 here,
        // and a single release on destruction would leave the picture loaded.
        reference.LoadPicture();
        EXPECT_TRUE(material->HasPicture());
        EXPECT_EQ(textures->GetRefCount(picture), 1);
        {
            // Creating a second overlay leaves the count at 1; only its own load raises it to 2,
            // and its destruction must give back exactly that one.
            CRTRef other;
            EXPECT_EQ(textures->GetRefCount(picture), 1);
            other.LoadPicture();
            EXPECT_EQ(textures->GetRefCount(picture), 2);
        }
        EXPECT_EQ(textures->GetRefCount(picture), 1) << "a reference let go of a picture it did not hold, or kept its own";
    }
    EXPECT_EQ(textures->GetRefCount(picture), 0);
}

TEST_F(SceneMaterialTest, TheLogoLayersFollowTheSplashClock) {
    struct Case {
        float elapsed;
        float u, p, w1, w2, w3;
    };
    // Progress is (elapsed - 0.2) / 4.75, held within 0 to 1: at 1.625 it is 1.425 / 4.75 = 0.3.
    // The glow is twice that, capped at 1, so 0.6. The last case goes back to time 0 after the
    // end, which shows that the answers depend on the clock alone and not on earlier frames.
    Case const cases[] = {{0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {1.625f, 0.3f, 0.6f, 0.0f, 1.0f, 0.0f}, {2.575f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f},
                          {4.95f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
    // The materials are given a pointer to this one clock and follow changes to it, so it must
    // outlive them; being declared first, it is destroyed last.
    LogoSplashTimeline timeline;
    RZQMaterial_Logo logo(&timeline);
    RZQMaterial_Glow glow(&timeline);
    for (Case const& c : cases) {
        timeline.elapsed = c.elapsed;
        EXPECT_NEAR(timeline.Progress(), c.u, 1e-5f) << c.elapsed;
        EXPECT_NEAR(Ask(glow, "ExtraOpacity").number, c.p, 1e-5f) << c.elapsed;
        EXPECT_NEAR(Ask(logo, "Weight1").number, c.w1, 1e-5f) << c.elapsed;
        EXPECT_NEAR(Ask(logo, "Weight2").number, c.w2, 1e-5f) << c.elapsed;
        EXPECT_NEAR(Ask(logo, "Weight3").number, c.w3, 1e-5f) << c.elapsed;
    }
    float fx, fy;
    // The fit keeps a square picture square, so fy = fx * aspect, with fx no more than 0.75. At
    // 16:9 the full height gives fx = 9/16. At 1.25 the full height would need 0.8, so fx stops at
    // 0.75 and fy = 0.75 * 1.25 = 0.9375.
    LogoSplashTimeline::Fit(16.0f / 9.0f, fx, fy);
    EXPECT_NEAR(fx, 9.0f / 16.0f, 1e-6f);
    EXPECT_NEAR(fy, 1.0f, 1e-6f);
    LogoSplashTimeline::Fit(1.25f, fx, fy);
    EXPECT_NEAR(fx, 0.75f, 1e-6f);
    EXPECT_NEAR(fy, 0.9375f, 1e-6f);
    RZQMaterial_Backdrop backdrop(&timeline);
    timeline.elapsed = 0.2f;
    ScreenW() = ScreenH() = 1000;  // square: fx = 0.75, fy = 0.75
    NMatrix const uv = Ask(backdrop, "uvMat1").matrix;
    // Texture coordinates scale by the inverse of the fit: a layer covering 0.75 of the width
    // needs 1 / 0.75 = 1.3333 across the whole screen. The clock was set to 0.2 first, so progress
    // is 0.
    EXPECT_NEAR(uv(0, 0), 1.0f / 0.75f, 1e-5f);
    EXPECT_EQ(Ask(backdrop, "DiffuseMap2").texture, "Starfield Texture");
    FortyTwoInformant splash;
    // The logo answers its weights itself but passes ModColor to its parent. The link is cleared
    // afterwards because the parent, declared later, is destroyed before the logo.
    logo.SetParentInformant(&splash);
    EXPECT_FLOAT_EQ(Ask(logo, "ModColor").number, 42.0f);
    logo.SetParentInformant(nullptr);
}

}  // namespace
