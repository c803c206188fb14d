// The HUD and menu materials' screen parameters, answered through a mapping that records what it is
// given: screen pixels for the HUD, the 1024 x 768 menu area fitted into the screen for the menus, and the
// underlay's menu colour.

#include "NDefaultHUDMaterial.h"

#include <gtest/gtest.h>

#include "NColor.h"
#include "NHUDMaterials.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

namespace {

struct Answer {
    float f = -99.0f;
    NVec4 v;
    NHashedString texture;
    char kind = 0;
};

class RecordingMapping : public NShaderParamMapping {
public:
    explicit RecordingMapping(char const* name) : NShaderParamMapping(name, nullptr, kShaderParamUnknown, 1) {}
    void SetFloat(float value) override { f = value; kind = 'f'; }
    void SetVector(NVec4 const& value) override { v = value; kind = 'v'; }
    void SetTexture(NHashedString name) override { texture = name; kind = 't'; }
    float f = -99.0f;
    NVec4 v;
    NHashedString texture;
    char kind = 0;
};

int sWidth = 1280, sHeight = 720;
uint32_t sMenuColor = 0xFFFFFFFFu;

class HUDMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        NRendererHost host;
        host.getRenderWidth = []() { return sWidth; };
        host.getRenderHeight = []() { return sHeight; };
        host.getMenuColor = []() { return sMenuColor; };
        NRendererHost::Install(host);
    }
    void TearDown() override { NRendererHost::Install(NRendererHost()); }
    template <class M>
    Answer Ask(M& material, char const* name) {
        RecordingMapping m(name);
        answered = material.InformShaderParam(&m, NHashedString(), nullptr);
        Answer a;
        a.f = m.f;
        a.v = m.v;
        a.texture = m.texture;
        a.kind = m.kind;
        return a;
    }
    bool answered = false;
};

TEST_F(HUDMaterialTest, TheHUDMapsScreenPixelsAndTheMenusTheirFittedArea) {
    struct Case {
        int width, height;
        bool menu;
        char const* name;
        float value;
    };
    Case const cases[] = {
        {1280, 720, false, "invHalfScreenWidth", 2.0f / 1280.0f},
        {1280, 720, false, "invHalfScreenHeight", 2.0f / 720.0f},
        {1280, 720, false, "xOffset", 0.0f},
        {1280, 720, false, "yOffset", 0.0f},
        {1280, 720, true, "xOffset", 0.25f},   // 1 - (4/3) / (16/9)
        {1280, 720, true, "yOffset", 0.0f},
        {1280, 720, true, "invHalfScreenHeight", 1.0f / 384.0f},
        {1280, 720, true, "invHalfScreenWidth", 1.0f / (384.0f * 16.0f / 9.0f)},
        {1024, 768, true, "invHalfScreenWidth", 1.0f / 512.0f},
        {1024, 768, true, "xOffset", 0.0f},
        {600, 600, true, "yOffset", 0.25f},    // narrower than 4:3: centred vertically
        {600, 600, true, "invHalfScreenWidth", 1.0f / 512.0f},
    };
    for (Case const& c : cases) {
        sWidth = c.width;
        sHeight = c.height;
        NDefaultFontMaterial hud;
        NDefaultMenuFontMaterial menu;
        Answer const m = c.menu ? Ask(menu, c.name) : Ask(hud, c.name);
        EXPECT_TRUE(answered) << c.name;
        EXPECT_EQ(m.kind, 'f') << c.name;
        EXPECT_NEAR(m.f, c.value, 1e-6f) << c.width << "x" << c.height << (c.menu ? " menu " : " HUD ") << c.name;
    }
}

TEST_F(HUDMaterialTest, TexturesColoursAndUnknownNames) {
    NXboxGlyphsMaterial glyphs;  // never initialised: its destructor must drop nothing
    Answer const elem = Ask(glyphs, "elemTex");
    EXPECT_EQ(elem.texture, NHashedString("XBOX_BUTTONS_GLYPHS"));
    EXPECT_EQ(Ask(glyphs, "modTex").texture, NHashedString("__Default_Mod"));
    Answer const mod = Ask(glyphs, "modColor");
    EXPECT_EQ(mod.kind, 'v');
    EXPECT_FLOAT_EQ(mod.v.x * mod.v.y * mod.v.z * mod.v.w, 1.0f);
    Answer const unknown = Ask(glyphs, "SomethingElse");
    EXPECT_FALSE(answered);
    EXPECT_EQ(unknown.kind, 0);

    sMenuColor = NColor32(255, 255, 255, 128).GetPacked();
    NMenuUnderlayMaterial underlay;
    Answer const opacity = Ask(underlay, "OpacityColor");
    EXPECT_NEAR(opacity.v.w, 128.0f / 255.0f, 1e-5f);
    EXPECT_FLOAT_EQ(opacity.v.x, 1.0f);
    EXPECT_FLOAT_EQ(Ask(underlay, "TexSize").f, 64.0f);
    EXPECT_FLOAT_EQ(Ask(underlay, "TexSplit").f, 0.25f);
    EXPECT_FLOAT_EQ(Ask(underlay, "CenterScale").f, 3.0f);
    sWidth = 1280;
    sHeight = 720;
    EXPECT_FLOAT_EQ(Ask(underlay, "xOffset").f, 0.25f);  // the menu base answers the rest
    sMenuColor = 0xFFFFFFFFu;
}

// The menu panel and highlight multiply their picture by the menu colour and blend: at a fully transparent
// menu colour (a menu at the start of its fade-in) their draws change nothing and are left out. A class
// derived from them may draw with another shader, so it keeps drawing.
class OwnUnderlayMaterial : public NMenuUnderlayMaterial {
    N_DECLARE_RTTI(OwnUnderlayMaterial, NMenuUnderlayMaterial)
};

TEST_F(HUDMaterialTest, MenuPanelsAndHighlightsDrawNothingOnlyAtATransparentMenuColour) {
    NMenuUnderlayMaterial underlay;
    NMenuQuadMaterial quad;
    OwnUnderlayMaterial own;
    struct Case {
        uint8_t alpha;
        bool engineDrawsNothing;
    };
    Case const cases[] = {{0, true}, {1, false}, {128, false}, {255, false}};
    for (Case const& c : cases) {
        sMenuColor = NColor32(255, 255, 255, c.alpha).GetPacked();
        EXPECT_EQ(underlay.DrawsNothing(), c.engineDrawsNothing) << int(c.alpha);
        EXPECT_EQ(quad.DrawsNothing(), c.engineDrawsNothing) << int(c.alpha);
        EXPECT_FALSE(own.DrawsNothing()) << int(c.alpha);
    }
    sMenuColor = 0xFFFFFFFFu;
}

}  // namespace
