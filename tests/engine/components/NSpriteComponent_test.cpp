// Sprites: the component's life with its sprite (replaced and deleted sprites leave their render group
// first), its sub-palette choice and key colours, and, on the virtual display, an indexed sheet drawn with
// a sub-palette: the three key colours become the sub-palette's colours and black stays transparent; a
// sprite entity lands on the screen pixels its snapped world position and its camera give.

#include "NSpriteComponent.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "NAnimComponent.h"
#include "NBitmap.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NDefFileNode.h"
#include "NEntity.h"
#include "NGLObjMgr.h"
#include "NMaterial.h"
#include "NMesh.h"
#include "NRenderGroup.h"
#include "NRenderPathLoader.h"
#include "NRenderableComponent.h"
#include "NRendererHost.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "NSprite.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "NVec4.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

NDefFileNode SpriteNode(char const* name, char const* sheet, char const* group = "Sprites") {
    NDefFileNode node;
    node.SetKeyValueString(NHashedString("Name"), NString(name));
    node.SetKeyValueString(NHashedString("Sheet"), NString(sheet));
    node.SetKeyValueString(NHashedString("Group"), NString(group));
    return node;
}

TEST(SpriteComponentTest, AReplacedOrDeletedSpriteLeavesItsGroupAndItsRenderableComponentFirst) {
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderGroup* const group = renderer->CreateRenderGroup(NHashedString("Sprites"));
    NEntity* const entity = new NEntity();
    NRenderableComponent* const renderables = entity->AddComponent<NRenderableComponent>();
    NSpriteComponent* const component = entity->AddComponent<NSpriteComponent>();
    component->ReadDefinition(SpriteNode("first", "missing_first.bmp"), false);
    NSprite* const first = component->sprite;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(group->renderables.count, 1u);
    EXPECT_EQ(renderables->GetRenderable(NHashedString()), first);
    EXPECT_EQ(first->GetParentInformant(), component);

    component->ReadDefinition(SpriteNode("second", "missing_second.bmp"), false);
    NSprite* const second = component->sprite;
    ASSERT_EQ(group->renderables.count, 1u);  // the first left the group before it was freed
    EXPECT_EQ(group->renderables[0], second);
    EXPECT_EQ(renderables->GetRenderable(NHashedString()), second);

    delete entity;  // the renderable component deletes the sprite; nothing keeps it
    EXPECT_EQ(group->renderables.count, 0u);

    // Without a renderable component the sprite component owns its sprite.
    NEntity* const bare = new NEntity();
    bare->AddComponent<NSpriteComponent>()->ReadDefinition(SpriteNode("third", "missing_third.bmp"), false);
    EXPECT_EQ(group->renderables.count, 1u);
    delete bare;
    EXPECT_EQ(group->renderables.count, 0u);
    NRenderer::DestroyInstance();
    NTexMgr::DestroyInstance();
}

class Recording : public NShaderParamMapping {
public:
    explicit Recording(char const* name) : NShaderParamMapping(name, nullptr, kShaderParamUnknown, 1) {}
    void SetVector(NVec4 const& value) override { v = value; }
    NVec4 v;
};

TEST(SpriteComponentTest, TheOverrideSubpaletteWinsWhileSetAndNoPaletteDrawsTheSheetsOwnColours) {
    g_SubpaletteTable.insert(NSubpalette(0x000001, 0x000002, 0x000003), NHashedString("Base"));
    g_SubpaletteTable.insert(NSubpalette(0x000011, 0x000012, 0x000013), NHashedString("Flash"));
    NSpriteComponent c;
    c.subpaletteName = NHashedString("Base");
    c.RefreshSubpalette();
    EXPECT_EQ(c.colorKeys[0], 0x000001u);
    c.subpaletteOverrideName = NHashedString("Flash");
    c.RefreshSubpalette();
    EXPECT_EQ(c.colorKeys[2], 0x000013u);
    c.subpaletteOverrideName = NHashedString("Unknown");  // a name the table lacks changes nothing
    c.RefreshSubpalette();
    EXPECT_EQ(c.colorKeys[2], 0x000013u);
    c.subpaletteOverrideName = gNullHashedString;
    c.RefreshSubpalette();
    EXPECT_EQ(c.colorKeys[1], 0x000002u);

    c.noPalette = true;
    Recording g("SubPalColorG");
    EXPECT_TRUE(c.InformShaderParam(&g, NHashedString(), nullptr));
    EXPECT_FLOAT_EQ(g.v.y, 1.0f);
    EXPECT_FLOAT_EQ(g.v.x + g.v.z, 0.0f);
    g_SubpaletteTable.remove(NHashedString("Base"));
    g_SubpaletteTable.remove(NHashedString("Flash"));
}

// A sprite without a sub-palette of its own (its definition names none, or a save restored it with none)
// flashes like any other and then goes back to its placeholder colours, not the flash's.
TEST(SpriteComponentTest, ASpriteWithoutASubpaletteReturnsToItsPlaceholdersWhenItsOverrideIsCleared) {
    g_SubpaletteTable.insert(NSubpalette(0x000011, 0x000012, 0x000013), NHashedString("Flash"));
    for (NHashedString const cleared : {gNullHashedString, gEmptyHashedString}) {
        NSpriteComponent c;
        c.RefreshSubpalette();
        EXPECT_EQ(c.colorKeys[0], NSubpalette::kPlaceholderWhite);
        c.subpaletteOverrideName = NHashedString("Flash");
        c.RefreshSubpalette();
        EXPECT_EQ(c.colorKeys[0], 0x000011u);
        c.subpaletteOverrideName = cleared;
        c.RefreshSubpalette();
        EXPECT_EQ(c.colorKeys[0], NSubpalette::kPlaceholderWhite) << cleared.GetString();
        EXPECT_EQ(c.colorKeys[1], NSubpalette::kPlaceholderLightGrey) << cleared.GetString();
        EXPECT_EQ(c.colorKeys[2], NSubpalette::kPlaceholderDarkGrey) << cleared.GetString();
    }
    g_SubpaletteTable.remove(NHashedString("Flash"));
}

TEST(SpriteComponentTest, TheKeyColoursGoIntoPaletteEntries0_16And32) {
    NBitmap image;
    std::vector<uint8_t> palette(256 * 4, 7);
    image.palette = palette.data();
    image.paletteCount = 256;
    NSpriteComponent::ApplySubpaletteKeyColors(&image);
    uint8_t const expected[3][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};  // blue, green, red bytes
    int const entries[3] = {0, 16, 32};
    for (int i = 0; i < 3; ++i) {
        for (int b = 0; b < 3; ++b) EXPECT_EQ(palette[size_t(entries[i]) * 4 + size_t(b)], expected[i][b]);
        EXPECT_EQ(palette[size_t(entries[i]) * 4 + 3], 7);  // the fourth byte is left alone
    }
    EXPECT_EQ(palette[4], 7);  // entry 1 untouched
    image.palette = nullptr;
    image.paletteCount = 4;  // a palette too small for entries 16 and 32 is not written past
    std::vector<uint8_t> small(4 * 4, 9);
    image.palette = small.data();
    NSpriteComponent::ApplySubpaletteKeyColors(&image);
    EXPECT_EQ(small[2], 255);
    image.palette = nullptr;
    image.paletteCount = 0;
}

// Only the three together place a sprite; any one missing draws it with the identity, the frame with it.
TEST(SpriteComponentTest, TheTransformIsTheIdentityUnlessTheEntityHasASpatialACameraAndAnAnimationComponent) {
    NCamera camera(90.0f, 1.0f, 1.0f, 33.0f);
    camera.SetProjection(true, 16.0f);
    for (int mask = 0; mask < 8; ++mask) {
        NEntity* const entity = new NEntity();
        NSpriteComponent* const component = entity->AddComponent<NSpriteComponent>();
        if (mask & 1) entity->AddComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(5.0f, 3.0f, 0.0f);
        if (mask & 1) entity->GetComponent<NSpatialComponent>()->ResetInterpolation();
        if (mask & 2) entity->AddComponent<NCameraComponent>()->camera = &camera;
        if (mask & 4) entity->AddComponent<NAnimComponent>();
        NMatrix const wvp = component->GetWorldViewProjection();
        bool const identity = std::memcmp(wvp.m, NMatrix().m, sizeof(wvp.m)) == 0;
        EXPECT_EQ(identity, mask != 7) << "components " << mask;
        NMatrix const uv = component->GetFrameUVTransform();
        EXPECT_EQ(std::memcmp(uv.m, NMatrix().m, sizeof(uv.m)), 0) << "components " << mask;
        delete entity;
    }
}

// ---- On screen ----

// An 8-bit BMP of four pixels in one row: palette indices 0, 16, 32 and 1 (black), bottom-up rows.
std::string IndexedSheet() {
    std::string s = "BM";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto put16 = [&](uint16_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); };
    uint32_t const paletteBytes = 256 * 4;
    put32(54 + paletteBytes + 4);
    put32(0);
    put32(54 + paletteBytes);
    put32(40);
    put32(4);
    put32(1);
    put16(1);
    put16(8);
    put32(0);
    put32(4);
    put32(2835);
    put32(2835);
    put32(256);
    put32(0);
    for (int i = 0; i < 256; ++i) put32(i == 0 || i == 16 || i == 32 ? 0x00808080u : 0u);  // grey until the keys go in
    s += static_cast<char>(0);
    s += static_cast<char>(16);
    s += static_cast<char>(32);
    s += static_cast<char>(1);
    return s;
}

class SpriteMaterial : public NMaterial {
public:
    SpriteMaterial() : NMaterial(kEnforce) {
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_Sprite.fxo", NHashedString("Sprite Shader")), NHashedString("Sprite"));
    }
    ~SpriteMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Sprite Shader")); }
};

class SpriteDrawTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        std::string const bin = ProgramFolder();
        if (access((bin + "/Engine.npk").c_str(), R_OK) != 0) GTEST_SKIP() << "Engine.npk is not built";
        if (!OpenGLWindow("sprite", 64, 16)) return;
        ASSERT_TRUE(sheets.IsValid());
        ASSERT_TRUE(WriteFileBytes(sheets.Join("keys.bmp"), IndexedSheet()));
        NStreamMgr::GetInstance()->AddPackage((bin + "/Engine.npk").c_str());
        NStreamMgr::GetInstance()->AddFolder(sheets.Path().c_str());
        NTextureImageDecoder::Install();
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        char const xml[] = "<settarget><clear Color=\"#FF00FF\" /><draw><group Name=\"Sprites\" /></draw></settarget>";
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
        quad = new NMesh(kEnforce);
        quad->CreateQuad(0, 0, false);
        material = new SpriteMaterial();
        sTemplate = quad;
        sMaterial = material;
        NRendererHost host;
        host.getSpriteRenderableTemplate = [](NHashedString const&) { return sTemplate; };
        host.getSpriteRenderableMaterial = [](NHashedString const&) { return sMaterial; };
        NRendererHost::Install(host);
    }
    void TearDown() override {
        NRendererHost::Install(NRendererHost());
        NTexture::SetImageDecoder(nullptr);
        delete material;
        if (quad != nullptr) quad->DeleteGeometry();
        delete quad;
        CloseRenderPathWindow();
        NSubPalMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    static NRenderable* sTemplate;
    static NMaterialInterface* sMaterial;
    TempFolder sheets{"vork_sprite_sheets"};
    NMesh* quad = nullptr;
    SpriteMaterial* material = nullptr;
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};
NRenderable* SpriteDrawTest::sTemplate = nullptr;
NMaterialInterface* SpriteDrawTest::sMaterial = nullptr;

TEST_F(SpriteDrawTest, AnIndexedSheetDrawsItsSubpalettesColoursAndBlackStaysTransparent) {
    NSubPalMgr* const palette = NSubPalMgr::GetInstance();
    // Three colours of the console palette as the sub-palette's keys.
    NColor32 const picks[3] = {palette->GetPackedEntry(6, 1), palette->GetPackedEntry(10, 2), palette->GetPackedEntry(1, 3)};
    uint32_t keys[3];
    for (int i = 0; i < 3; ++i) keys[i] = uint32_t(picks[i].r) << 16 | uint32_t(picks[i].g) << 8 | picks[i].b;
    g_SubpaletteTable.insert(NSubpalette(keys[0], keys[1], keys[2]), NHashedString("TestSprite"));

    NEntity* const entity = new NEntity();
    entity->AddComponent<NRenderableComponent>();
    NSpriteComponent* const component = entity->AddComponent<NSpriteComponent>();
    NDefFileNode node = SpriteNode("KEYS_SHEET", "keys.bmp");
    node.SetKeyValueString(NHashedString("Subpalette"), NString("TestSprite"));
    component->ReadDefinition(node, false);
    component->PostBuildComponent(NHandle(), false);
    float w = 0, h = 0;
    component->GetTextureSize(w, h);
    EXPECT_FLOAT_EQ(w, 4.0f);

    renderer->BeginScene();
    renderer->RenderFrame();
    renderer->EndScene();
    // The identity transform spreads the four texels over the window: 16 pixels each.
    for (int i = 0; i < 3; ++i) {
        NColor const expected = palette->GetColor(keys[i]);
        std::vector<uint8_t> const p = BackBufferPixel(16 * i + 8, 8);
        EXPECT_NEAR(p[0], expected.r * 255.0f, 2.0f) << "key " << i;
        EXPECT_NEAR(p[1], expected.g * 255.0f, 2.0f) << "key " << i;
        EXPECT_NEAR(p[2], expected.b * 255.0f, 2.0f) << "key " << i;
    }
    std::vector<uint8_t> const key = BackBufferPixel(56, 8);  // black: the clear colour shows through
    EXPECT_EQ(key[0], 255);
    EXPECT_EQ(key[1], 0);
    EXPECT_EQ(key[2], 255);
    delete entity;
    g_SubpaletteTable.remove(NHashedString("TestSprite"));
}

// The game's kind of camera: orthographic, pixel-snapped, looking down +z with world y growing downward on
// screen. The window is 64 by 16 pixels and the camera shows 64 by 16 units, one unit a pixel.
void UseGameCamera(NCamera& camera) {
    camera.SetProjection(true, 16.0f);
    camera.SetPixelSnap(true);
    camera.useWorldUp = false;
    camera.SetUp(NVec3(0.0f, -1.0f, 0.0f));
    camera.SetDirection(NVec3(0.0f, 0.0f, 1.0f));
}

// An animation of one frame: the sheet rectangle x, w (the sheet is one texel high) drawn at size by
// size pixels, moved right by offset.
NDefFileNode OneFrame(int x, int w, int size, int offset) {
    std::string const xml = "<Sequence Name=\"Still\" Duration=\"1\" Loop=\"true\"><Frame X=\"" + std::to_string(x) + "\" Y=\"0\" W=\"" +
                            std::to_string(w) + "\" H=\"1\" SpSclX=\"" + std::to_string(size) + "\" SpSclY=\"" + std::to_string(size) +
                            "\" SpOffX=\"" + std::to_string(offset) + "\"/></Sequence>";
    NDefFile file;
    file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
    return file;
}

// The sheet's quad (two units square) drawn at the frame's size 4 covers 8 by 8 pixels, each of the
// four texels two pixels wide.
TEST_F(SpriteDrawTest, ASpriteEntityIsDrawnAtThePixelsItsWorldPositionAndCameraGive) {
    NSubPalMgr* const palette = NSubPalMgr::GetInstance();
    NCamera camera(90.0f, 4.0f, 1.0f, 33.0f);
    UseGameCamera(camera);

    NEntity* const entity = new NEntity();
    entity->AddComponent<NRenderableComponent>();
    NSpriteComponent* const component = entity->AddComponent<NSpriteComponent>();
    NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
    entity->AddComponent<NCameraComponent>()->camera = &camera;
    NAnimComponent* const animation = entity->AddComponent<NAnimComponent>();
    component->ReadDefinition(SpriteNode("PLACED_SHEET", "keys.bmp"), false);  // no sub-palette: the placeholder greys
    component->PostBuildComponent(NHandle(), false);
    animation->ReadDefinition(OneFrame(0, 4, 4, 0), false);

    struct Case {
        NVec3 sprite;
        NVec3 eye;
        int left;    // first pixel column of the sprite, from the window's left
        int bottom;  // first pixel row, from the window's bottom as GL counts
    };
    Case const cases[] = {
        {NVec3(40.0f, 8.0f, 0.0f), NVec3(32.0f, 8.0f, -17.0f), 36, 4},
        {NVec3(40.4f, 7.6f, 0.0f), NVec3(32.0f, 8.0f, -17.0f), 36, 4},   // snapped to whole units
        {NVec3(20.0f, 8.0f, 0.0f), NVec3(32.0f, 8.0f, -17.0f), 16, 4},
        {NVec3(40.0f, 8.0f, 0.0f), NVec3(22.0f, 8.0f, -17.0f), 46, 4},   // the camera went left: the sprite right
        {NVec3(40.0f, 6.0f, 0.0f), NVec3(32.0f, 8.0f, -17.0f), 36, 6},   // higher in the world: y grows downward
        {NVec3(40.6f, 8.0f, 0.0f), NVec3(32.2f, 8.0f, -17.0f), 36, 4},   // the sprite takes the camera's fraction first
    };
    for (Case const& c : cases) {
        spatial->Game_Curr.Position = c.sprite;
        spatial->ResetInterpolation();
        camera.SetPosition(c.eye);
        Frame();
        std::string const where = "sprite at " + std::to_string(c.sprite.x) + ", " + std::to_string(c.sprite.y);
        int const row = c.bottom + 4;
        for (int texel = 0; texel < 3; ++texel) {
            NColor const expected = palette->GetColor(component->colorKeys[texel]);
            std::vector<uint8_t> const p = BackBufferPixel(c.left + 2 * texel + 1, row);
            EXPECT_NEAR(p[0], expected.r * 255.0f, 2.0f) << where << ", texel " << texel;
            EXPECT_NEAR(p[1], expected.g * 255.0f, 2.0f) << where << ", texel " << texel;
            EXPECT_NEAR(p[2], expected.b * 255.0f, 2.0f) << where << ", texel " << texel;
        }
        // Outside the sprite, and where its black texel is, the clear colour (magenta) shows.
        int const outside[][2] = {{c.left - 1, row}, {c.left + 7, row}, {c.left + 8, row}, {c.left + 1, c.bottom - 1}, {c.left + 1, c.bottom + 8}};
        for (auto const& xy : outside) {
            if (xy[0] < 0 || xy[0] >= 64 || xy[1] < 0 || xy[1] >= 16) continue;
            std::vector<uint8_t> const p = BackBufferPixel(xy[0], xy[1]);
            EXPECT_EQ(p[0], 255) << where << " at " << xy[0] << ", " << xy[1];
            EXPECT_EQ(p[1], 0) << where << " at " << xy[0] << ", " << xy[1];
            EXPECT_EQ(p[2], 255) << where << " at " << xy[0] << ", " << xy[1];
        }
    }
    delete entity;
}

// The frame cuts texels 1 and 2 (the green and blue keys) out of the sheet and draws them 8 pixels wide,
// 2 pixels right of the entity; a frame without a sheet rectangle would draw nothing at all.
TEST_F(SpriteDrawTest, ASpriteShowsItsFramesCellOfTheSheetAtTheFramesSizeAndOffset) {
    NSubPalMgr* const palette = NSubPalMgr::GetInstance();
    NCamera camera(90.0f, 4.0f, 1.0f, 33.0f);
    UseGameCamera(camera);
    camera.SetPosition(NVec3(32.0f, 8.0f, -17.0f));

    NEntity* const entity = new NEntity();
    entity->AddComponent<NRenderableComponent>();
    NSpriteComponent* const component = entity->AddComponent<NSpriteComponent>();
    NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
    entity->AddComponent<NCameraComponent>()->camera = &camera;
    NAnimComponent* const animation = entity->AddComponent<NAnimComponent>();
    component->ReadDefinition(SpriteNode("CELL_SHEET", "keys.bmp"), false);
    component->PostBuildComponent(NHandle(), false);
    animation->ReadDefinition(OneFrame(1, 2, 4, 2), false);
    ASSERT_NE(animation->GetCurrentFrame(), nullptr);
    spatial->Game_Curr.Position = NVec3(40.0f, 8.0f, 0.0f);
    spatial->ResetInterpolation();
    Frame();
    // The sprite spans columns 38..45 (centre 40 plus the offset 2); rows 4..11.
    NColor const green = palette->GetColor(component->colorKeys[1]);
    NColor const blue = palette->GetColor(component->colorKeys[2]);
    struct Probe {
        int x;
        NColor const* colour;  // null: the clear colour
    };
    Probe const probes[] = {{37, nullptr}, {39, &green}, {41, &green}, {42, &blue}, {45, &blue}, {46, nullptr}};
    for (Probe const& probe : probes) {
        std::vector<uint8_t> const p = BackBufferPixel(probe.x, 8);
        NColor const expected = probe.colour != nullptr ? *probe.colour : NColor(1.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_NEAR(p[0], expected.r * 255.0f, 2.0f) << "column " << probe.x;
        EXPECT_NEAR(p[1], expected.g * 255.0f, 2.0f) << "column " << probe.x;
        EXPECT_NEAR(p[2], expected.b * 255.0f, 2.0f) << "column " << probe.x;
    }
    delete entity;
}

}  // namespace
