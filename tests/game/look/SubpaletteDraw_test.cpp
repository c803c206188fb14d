// Sprites and world tiles on the virtual display, read back from the window: the sheets' pure red, green
// and blue become the sprite's or the tile's three sub-palette colours (a tile finds its sub-palette in the
// atlas from the position its vertices carry), the mask colour is left out and a tile's other colours are
// drawn as they are. A sprite sheet drawn in its own colours (identity sub-palette colours) shows every
// colour as it is, the darkest too, and a key whose sub-palette colour is transparent is left out.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NBitmap.h"
#include "NDefFileNode.h"
#include "NIndexBuffer.h"
#include "NMatrix.h"
#include "NRenderPathLoader.h"
#include "NShaderParamMapping.h"
#include "NStreamMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"
#include "SpriteMaterials.h"
#include "SubpaletteAtlas.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

std::string GameDataFolder() { return std::string(VORK_ENGINE_DATA_DIR) + "/../game"; }

uint32_t Packed(int r, int g, int b) { return 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r); }

// One byte of a colour written 0xRRGGBB: shift 16 for red, 8 for green, 0 for blue.
int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFFu); }

// A picture of count texels in a row.
template <size_t N>
NBitmap Row(uint32_t const (&texels)[N], int count = static_cast<int>(N)) {
    NBitmap image;
    image.Create(count, 1, 4, 32);
    for (int x = 0; x < count; ++x) image.SetPixel(x, 0, texels[x]);
    return image;
}

// The sprite quad made to fill the window (its quad is one unit square about the origin), its sheet and
// three colours answered as a sprite's component answers them.
class TestSprite : public QuenorSprite {
public:
    NVec4 colours[3] = {NVec4(0.2f, 0.4f, 0.6f, 1.0f), NVec4(1.0f, 0.8f, 0.0f, 1.0f), NVec4(0.0f, 0.6f, 0.2f, 1.0f)};
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name == NHashedString("wvpMat", true)) m->SetMatrix(NMatrix::MakeUniformScale(2.0f));
        else if (m->name == NHashedString("uvMat", true)) m->SetMatrix(NMatrix());
        else if (m->name == NHashedString("bMirror", true)) m->SetFloat(0.0f);
        else if (m->name == NHashedString("DiffuseMap", true)) m->SetTexture(NHashedString("Test Sheet"));
        else if (m->name == NHashedString("SubPalColorR", true)) m->SetVector(colours[0]);
        else if (m->name == NHashedString("SubPalColorG", true)) m->SetVector(colours[1]);
        else if (m->name == NHashedString("SubPalColorB", true)) m->SetVector(colours[2]);
        else return QuenorSprite::InformShaderParam(m, pass, asker);
        return true;
    }
};

// One tile-mesh quad of four texels across the window, its vertices carrying the sub-palette's atlas place.
class TestTiles : public NMesh {
public:
    float positions[4][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    float tileUV[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    float paletteUV[4][2];
    explicit TestTiles(float atlasU) : NMesh(kEnforce), paletteUV{{atlasU, 0}, {atlasU, 0}, {atlasU, 0}, {atlasU, 0}} {
        static unsigned short const indices[6] = {0, 2, 1, 1, 2, 3};
        NVertStr const streams[3] = {NVertStr(positions, 12, SU_POSITION, false), NVertStr(tileUV, 8, SU_TEXCOORD0, false),
                                     NVertStr(paletteUV, 8, static_cast<StreamUsage>(SU_TEXCOORD0 + 1), false)};
        vertexStreams = new NVertexStreamSet(streams, 3, 4, false);
        indexBuffer = new NIndexBuffer(indices, 6, false);
    }
    ~TestTiles() override { DeleteGeometry(); }
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name != NHashedString("wvpMat", true)) return NMesh::InformShaderParam(m, pass, asker);
        m->SetMatrix(NMatrix());
        return true;
    }
};

class SubpaletteDrawTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        if (!OpenGLWindow("subpalettes", kWidth, kHeight)) return;
        NStreamMgr::GetInstance()->AddFolder(GameDataFolder().c_str());
        NTextureImageDecoder::Install();
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        char const xml[] = "<settarget><clear Color=\"#00FFFF\" Depth=\"1\" /><draw><group Name=\"Look Test\" /></draw></settarget>";
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
    }
    void TearDown() override {
        NTexture::SetImageDecoder(nullptr);
        CloseRenderPathWindow();
        NStreamMgr::GetInstance()->RemoveFolder((GameDataFolder() + "/").c_str());
    }
    void DrawOnce() {
        renderer->BeginScene();
        renderer->RenderFrame();
        renderer->EndScene();
    }
    // The middle of cell i of the cells (four unless said) across the window.
    static std::vector<uint8_t> Cell(int i, int cells = 4) { return BackBufferPixel(kWidth / cells * i + kWidth / cells / 2, kHeight / 2); }
    static void ExpectCell(int i, int r, int g, int b, int cells = 4) {
        std::vector<uint8_t> const p = Cell(i, cells);
        EXPECT_NEAR(p[0], r, 2) << "cell " << i;
        EXPECT_NEAR(p[1], g, 2) << "cell " << i;
        EXPECT_NEAR(p[2], b, 2) << "cell " << i;
    }
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 16;
    static constexpr uint32_t kClear = 0x00FFFF;  // the render path's clear colour, 0xRRGGBB
    ScopedUserDir userDir{"look_subpalettes_user"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

TEST_F(SubpaletteDrawTest, ASpriteTakesItsSubpalettesColoursForItsKeysAndLeavesTheMaskOut) {
    uint32_t const texels[4] = {Packed(255, 0, 0), Packed(0, 255, 0), Packed(0, 0, 255), Packed(255, 0, 255)};
    NBitmap const sheet = Row(texels);
    ASSERT_NE(renderer->CreateTextureFromBitmap(&sheet, NHashedString("Test Sheet"), nullptr), nullptr);
    SpriteMaterialNoDepthTest material;
    ASSERT_NE(material.defaultTechnique, nullptr);
    TestSprite sprite;
    sprite.SetMaterial(&material);
    renderer->AddToRenderGroup(&sprite, NHashedString("Look Test"));
    DrawOnce();
    ExpectCell(0, 51, 102, 153);   // red key: colour R
    ExpectCell(1, 255, 204, 0);    // green key: colour G
    ExpectCell(2, 0, 153, 51);     // blue key: colour B
    ExpectCell(3, 0, 255, 255);    // the mask colour: the clear colour shows through
    renderer->RemoveFromAllRenderGroups(&sprite);
    sprite.SetMaterial(nullptr);
    renderer->ReleaseTexture(NHashedString("Test Sheet"));
}

// Both sprite techniques, each sheet drawn across the window as eight cells, read back cell by cell.
TEST_F(SubpaletteDrawTest, ASheetInItsOwnColoursShowsEvenItsDarkestAndATransparentKeyIsLeftOut) {
    NVec4 const red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);  // a no-palette sprite's colours
    struct Case {
        char const* what;
        uint32_t texels[8];   // 0xRRGGBB
        NVec4 colours[3];
        uint32_t seen[8];     // 0xRRGGBB
    };
    Case const cases[] = {
        // The robe stripe and shoes, the coat, the chest's outline, a dark navy, two bright colours; the mask
        // colour and black are the sheets' transparent texels.
        {"no palette",
         {0x770000, 0x003D00, 0x101010, 0x0C1020, 0xAC5000, 0xFFD0B4, 0xFF00FF, 0x000000},
         {red, green, blue},
         {0x770000, 0x003D00, 0x101010, 0x0C1020, 0xAC5000, 0xFFD0B4, kClear, kClear}},
        // Full keys take their colours; the blue key's colour is transparent, so the window shows there.
        {"keys",
         {0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
         {NVec4(0.2f, 0.4f, 0.6f, 1.0f), NVec4(0.4f, 0.0f, 0.8f, 0.6f), NVec4(1.0f, 1.0f, 1.0f, 0.4f)},
         {0x336699, 0x6600CC, kClear, kClear, kClear, 0x336699, 0x6600CC, kClear}},
    };
    SpriteMaterial depthTested;
    SpriteMaterialNoDepthTest overEverything;
    for (SpriteMaterialBase* material : {static_cast<SpriteMaterialBase*>(&depthTested), static_cast<SpriteMaterialBase*>(&overEverything)}) {
        ASSERT_NE(material->defaultTechnique, nullptr);
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (material == &depthTested ? ", SpriteTech" : ", SpriteTechNoDepthTest"));
            uint32_t texels[8];
            for (int x = 0; x < 8; ++x) texels[x] = Packed(Channel(c.texels[x], 16), Channel(c.texels[x], 8), Channel(c.texels[x], 0));
            NBitmap const sheet = Row(texels);
            ASSERT_NE(renderer->CreateTextureFromBitmap(&sheet, NHashedString("Test Sheet"), nullptr), nullptr);
            TestSprite sprite;
            for (int k = 0; k < 3; ++k) sprite.colours[k] = c.colours[k];
            sprite.SetMaterial(material);
            renderer->AddToRenderGroup(&sprite, NHashedString("Look Test"));
            DrawOnce();
            for (int x = 0; x < 8; ++x) ExpectCell(x, Channel(c.seen[x], 16), Channel(c.seen[x], 8), Channel(c.seen[x], 0), 8);
            renderer->RemoveFromAllRenderGroups(&sprite);
            sprite.SetMaterial(nullptr);
            renderer->ReleaseTexture(NHashedString("Test Sheet"));
        }
    }
}

TEST_F(SubpaletteDrawTest, ATileTakesTheColoursOfTheSubpaletteItsVerticesNameInTheAtlas) {
    // The tiles: the three keys and a literal grey. The atlas: two sub-palettes of three colours each.
    uint32_t const tiles[4] = {Packed(255, 0, 0), Packed(0, 255, 0), Packed(0, 0, 255), Packed(96, 96, 96)};
    NBitmap const tileImage = Row(tiles);
    NBitmap atlas;
    atlas.Create(6, 1, 4, 32);
    uint32_t const colours[6] = {Packed(10, 20, 30), Packed(40, 50, 60), Packed(70, 80, 90), Packed(200, 30, 30), Packed(30, 200, 30), Packed(30, 30, 200)};
    for (int x = 0; x < 6; ++x) atlas.SetPixel(x, 0, colours[x]);
    ASSERT_NE(renderer->CreateTextureFromBitmap(&tileImage, NHashedString("Texture_WorldTiles"), nullptr), nullptr);
    ASSERT_NE(renderer->CreateTextureFromBitmap(&atlas, NHashedString("Texture_Subpalette_Atlas"), nullptr), nullptr);
    NVec2 const savedScale = SubpaletteAtlasScale;
    SubpaletteAtlasScale = NVec2(1.0f / 6.0f, 1.0f);
    WorldMaterial material;
    ASSERT_NE(material.defaultTechnique, nullptr);
    struct Case {
        float atlasU;       // the sub-palette's first texel: X / Width
        int first;          // its first colour in the atlas
    };
    for (Case const c : {Case{0.0f, 0}, Case{0.5f, 3}}) {
        TestTiles tilesMesh(c.atlasU);
        tilesMesh.SetMaterial(&material);
        renderer->AddToRenderGroup(&tilesMesh, NHashedString("Look Test"));
        DrawOnce();
        for (int k = 0; k < 3; ++k) {
            uint32_t const want = colours[c.first + k];
            ExpectCell(k, static_cast<int>(want & 0xFF), static_cast<int>((want >> 8) & 0xFF), static_cast<int>((want >> 16) & 0xFF));
        }
        ExpectCell(3, 96, 96, 96);  // not a key: drawn as it is
        renderer->RemoveFromAllRenderGroups(&tilesMesh);
        tilesMesh.SetMaterial(nullptr);
    }
    SubpaletteAtlasScale = savedScale;
    renderer->ReleaseTexture(NHashedString("Texture_WorldTiles"));
    renderer->ReleaseTexture(NHashedString("Texture_Subpalette_Atlas"));
}

}  // namespace
