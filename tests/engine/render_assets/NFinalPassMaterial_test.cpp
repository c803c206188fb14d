// The final pass as the player sees it: a known picture in the final-pass texture drawn onto the window
// through the engine's final-pass shader under the virtual display, read back from the window. Each
// colour-blind simulation and correction matrix acts on a known colour as its table reads (row n gives
// output channel n), brightness is the gamma it names, and each "Tate" rotation puts a marked corner of
// the picture where its matrix sends it. A picture drawn into the final-pass texture as the menus draw
// theirs keeps its colours on the window after every reset and switch the option pages make.

#include "NFinalPassMaterial.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "NDefFileNode.h"
#include "NGLObjMgr.h"
#include "NGLObjectTexture.h"
#include "NMaterial.h"
#include "NMesh.h"
#include "NPostMaterialCreators.h"
#include "NRenderAssetFactories.h"
#include "NRenderGroup.h"
#include "NRenderableInterface.h"
#include "NRenderPathLoader.h"
#include "NRenderTarget.h"
#include "NShader.h"
#include "NRendererHost.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NVec4.h"
#include "engine/render/DDSBytes.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

std::string EngineDataFolder() {
    return VORK_ENGINE_DATA_DIR;
}

// The settings the material reads, as the configuration would hold them.
int sColorBlindType = 0;
float sCorrection = 0.0f;
float sSimulation = 0.0f;
int sTate = 0;
float sBrightnessFactor = 1.0f;

int ConfigInt(NHashedString const& section, NHashedString const& name) {
    if (section == NHashedString("Accessibility") && name == NHashedString("ColorBlindType")) return sColorBlindType;
    if (section == NHashedString("Video") && name == NHashedString("Tate")) return sTate;
    return 0;
}
float ConfigFloat(NHashedString const& section, NHashedString const& name) {
    if (section != NHashedString("Accessibility")) return 0.0f;
    if (name == NHashedString("ColorBlindCorrection")) return sCorrection;
    if (name == NHashedString("ColorBlindSimulation")) return sSimulation;
    return 0.0f;
}

typedef float Rows[3][3];
// The simulation tables as rows (output channel by row), and the corrections they lead to.
Rows const kSimulation[5] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0.567f, 0.433f, 0}, {0.558f, 0.442f, 0}, {0, 0.242f, 0.758f}},
    {{0.625f, 0.375f, 0}, {0.7f, 0.3f, 0}, {0, 0.3f, 0.7f}},
    {{0.95f, 0.05f, 0}, {0, 0.433f, 0.567f}, {0, 0.475f, 0.525f}},
    {{0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}},
};
Rows const kRedGreen = {{1, 0, 0}, {1, 0, 0}, {0, 0.8373752f, 0.1626248f}};
Rows const kBlue = {{0.7239709f, 0, 0.2760291f}, {0, 1, 0}, {0, 1, 0}};
Rows const kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
Rows const* const kCorrection[5] = {&kIdentity, &kRedGreen, &kRedGreen, &kBlue, &kIdentity};

void Apply(Rows const& m, float const in[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
}
float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

class FinalPassTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        if (!OpenGLWindow("final pass", kWidth, kHeight)) return;
        previousHost = NRendererHost::Get();
        NRendererHost host;
        host.getConfigInt = &ConfigInt;
        host.getConfigFloat = &ConfigFloat;
        host.getBrightnessFactor = []() { return sBrightnessFactor; };
        NRendererHost::Install(host);
        sColorBlindType = 0;
        sCorrection = sSimulation = 0.0f;
        sTate = 0;
        sBrightnessFactor = 1.0f;
        BuildColorBlindMatrices();
        NStreamMgr::GetInstance()->AddFolder(EngineDataFolder().c_str());
        ClearRenderPathAssetCreators();
        ClearPostMaterialCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        RegisterPostMaterialCreator(&CreateEnginePostMaterial);
        RegisterRenderAssetFactories();
        NDefFile file;
        std::string const xml = RenderPath();
        file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
        BuildRenderPath(file);
        NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString("__VORK_Final_Pass_Texture"));
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->renderTarget, nullptr);
        ASSERT_NE(texture->renderTarget->colorTexture, nullptr);
        pictureTexture = texture->renderTarget->colorTexture->glName;
        NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("__VORK_Final_Group"));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->renderables.count, 1u);
        ASSERT_NE(Cast<NFinalPassMaterial>(group->renderables[0]->material), nullptr);
    }
    void TearDown() override {
        CloseRenderPathWindow();
        ClearPostMaterialCreators();
        SetRenderPathResSensMakers(nullptr, nullptr);
        NStreamMgr::GetInstance()->RemoveFolder((EngineDataFolder() + "/").c_str());
        NRendererHost::Install(previousHost);
        NMatrix const identity;
        for (int i = 0; i < 5; ++i) ColorBlindSimulationMatrices[i] = ColorBlindCorrectionMatrices[i] = identity;
    }
    // A 4 x 4 picture in the final-pass texture, drawn onto the whole window by the final pass.
    virtual std::string RenderPath() const {
        return "<rendertarget Name=\"__VORK_Final_Pass_Texture\" Format=\"ARGB8\" Width=\"4\" Height=\"4\" />"
               "<settarget><clear Color=\"#000000\" Depth=\"1\" />"
               "  <draw><group Name=\"__VORK_Final_Group\"><postquad Width=\"64\" Height=\"48\">"
               "    <postmaterial Class=\"NFinalPassMaterial\" Source=\"__VORK_Final_Pass_Texture\" />"
               "  </postquad></group></draw>"
               "</settarget>";
    }
    // Texel rows from the bottom, as GL counts them.
    void FillPicture(std::vector<uint8_t> const& rgba) {
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    ScopedUserDir userDir{"vork_final_pass_user"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
    NRendererHost previousHost;
    GLuint pictureTexture = 0;
};

TEST_F(FinalPassTest, EachColourBlindMatrixAndTheBrightnessActOnAKnownColour) {
    float const colour[3] = {200.0f / 255.0f, 100.0f / 255.0f, 50.0f / 255.0f};
    std::vector<uint8_t> picture;
    for (int i = 0; i < 16; ++i) picture.insert(picture.end(), {200, 100, 50, 255});
    FillPicture(picture);
    struct Case {
        int type;
        float correction;
        float simulation;
        float brightness;
    };
    Case const cases[] = {
        {0, 1.0f, 1.0f, 1.0f},  // the identity, whatever the intensities
        {1, 0.0f, 1.0f, 1.0f}, {2, 0.0f, 1.0f, 1.0f}, {3, 0.0f, 1.0f, 1.0f}, {4, 0.0f, 1.0f, 1.0f},
        {1, 0.0f, 0.5f, 1.0f},  // half-way to the simulated eye
        {1, 1.0f, 0.0f, 1.0f}, {3, 1.0f, 0.0f, 1.0f},
        {0, 0.0f, 0.0f, 0.5f}, {0, 0.0f, 0.0f, 2.0f},  // "Brightness" -1 and 1
    };
    for (Case const& c : cases) {
        sColorBlindType = c.type;
        sCorrection = c.correction;
        sSimulation = c.simulation;
        sBrightnessFactor = c.brightness;
        Frame();
        // What the eye that the table simulates loses, shifted by the correction into what it still sees.
        float simulated[3];
        Apply(kSimulation[c.type], colour, simulated);
        float lost[3] = {colour[0] - simulated[0], colour[1] - simulated[1], colour[2] - simulated[2]};
        float shifted[3];
        Apply(*kCorrection[c.type], lost, shifted);
        float corrected[3];
        for (int k = 0; k < 3; ++k) corrected[k] = Clamp01(colour[k] + c.correction * shifted[k]);
        float seenBySimulation[3];
        Apply(kSimulation[c.type], corrected, seenBySimulation);
        std::vector<uint8_t> const pixel = BackBufferPixel(kWidth / 2, kHeight / 2);
        for (int k = 0; k < 3; ++k) {
            float const seen = Clamp01(corrected[k] + c.simulation * (seenBySimulation[k] - corrected[k]));
            float const expected = std::pow(seen, c.brightness) * 255.0f;
            EXPECT_NEAR(pixel[static_cast<size_t>(k)], expected, 2.0f)
                << "type " << c.type << " correction " << c.correction << " simulation " << c.simulation << " brightness " << c.brightness << " channel " << k;
        }
    }
}

TEST_F(FinalPassTest, EachTateRotationPutsTheMarkedCornerWhereItsMatrixSendsIt) {
    // The picture's bottom-left quarter is red, the rest black.
    std::vector<uint8_t> picture;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool const marked = x < 2 && y < 2;
            picture.insert(picture.end(), {static_cast<uint8_t>(marked ? 255 : 0), 0, 0, 255});
        }
    }
    FillPicture(picture);
    // The window's quarters, centre points, counted from the bottom left.
    struct Quarter {
        char const* name;
        int x;
        int y;
    };
    Quarter const quarters[4] = {{"bottom left", 16, 12}, {"bottom right", 48, 12}, {"top right", 48, 36}, {"top left", 16, 36}};
    // (x, y) M: 1 gives (-y, x), a quarter turn anticlockwise; 2 a half turn; 3 gives (y, -x). A value
    // outside 0 to 3 (which the setting's change callback would reset) draws unrotated.
    struct Case {
        int tate;
        int markedQuarter;
    };
    Case const cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 0}, {-1, 0}};
    for (Case const& c : cases) {
        sTate = c.tate;
        Frame();
        for (int q = 0; q < 4; ++q) {
            std::vector<uint8_t> const pixel = BackBufferPixel(quarters[q].x, quarters[q].y);
            EXPECT_EQ(pixel[0], q == c.markedQuarter ? 255 : 0) << "Tate " << c.tate << ", " << quarters[q].name;
        }
    }
}

TEST_F(FinalPassTest, TheFastTechniqueShowsThePictureAndSwitchingBackRestoresTheFullOne) {
    std::vector<uint8_t> picture;
    for (int i = 0; i < 16; ++i) picture.insert(picture.end(), {200, 100, 50, 255});
    FillPicture(picture);
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("__VORK_Final_Group"));
    NFinalPassMaterial* const material = Cast<NFinalPassMaterial>(group->renderables[0]->material);
    ASSERT_NE(material, nullptr);
    sColorBlindType = 4;  // luminance, which only the full technique applies
    sSimulation = 1.0f;
    material->SetFastTechnique(true);
    Frame();
    std::vector<uint8_t> pixel = BackBufferPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(pixel[0], 200, 1);
    EXPECT_NEAR(pixel[1], 100, 1);
    material->SetFastTechnique(false);
    Frame();
    pixel = BackBufferPixel(kWidth / 2, kHeight / 2);
    float const luminance = 0.299f * 200 + 0.587f * 100 + 0.114f * 50;
    EXPECT_NEAR(pixel[0], luminance, 2.0f);
    EXPECT_NEAR(pixel[1], luminance, 2.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The full pass whatever the settings: what the fast path must match pixel for pixel.
class FullFinalPass : public NFinalPassMaterial {
public:
    FullFinalPass() : NFinalPassMaterial(kEnforce) {}
    NTechnique* GetTechniqueForPass(NHashedString pass) override { return NMaterial::GetTechniqueForPass(pass); }
};

TEST_F(FinalPassTest, WithNeutralColourBlindSettingsTheFastPathGivesTheFullPassesPixels) {
    // Sixteen different colours, dark to bright.
    std::vector<uint8_t> picture;
    for (int i = 0; i < 16; ++i) {
        picture.insert(picture.end(), {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 13), static_cast<uint8_t>((i * 71) % 256), 255});
    }
    FillPicture(picture);
    NRenderableInterface* const quad = renderer->GetRenderGroup(NHashedString("__VORK_Final_Group"))->renderables[0];
    NFinalPassMaterial* const material = Cast<NFinalPassMaterial>(quad->material);
    ASSERT_NE(material, nullptr);
    FullFinalPass full;
    full.sourceParam = material->sourceParam;
    full.sourceTexture = material->sourceTexture;
    NTechnique* const fastTechnique = material->shader->FindTechnique(NHashedString("FinalPassTechnique_Fast"));
    NTechnique* const fullTechnique = material->shader->FindTechnique(NHashedString("FinalPassTechnique"));
    ASSERT_NE(fastTechnique, nullptr);
    ASSERT_NE(fullTechnique, nullptr);
    struct Case {
        int type;
        float correction;
        float simulation;
        float brightness;
        bool neutral;
    };
    Case const cases[] = {
        {0, 0.0f, 0.0f, 1.0f, true},   // the defaults
        {0, 1.0f, 1.0f, 1.0f, true},   // no simulated eye: the intensities change nothing
        {3, 0.0f, 0.0f, 1.0f, true},   // an eye, but nothing applied
        {0, 0.0f, 0.0f, 0.5f, true},   // with a brightness
        {1, 0.0f, 0.5f, 1.0f, false},  // half-way to the simulated eye: the full pass
        {4, 1.0f, 0.0f, 2.0f, false},
    };
    for (Case const& c : cases) {
        sColorBlindType = c.type;
        sCorrection = c.correction;
        sSimulation = c.simulation;
        sBrightnessFactor = c.brightness;
        std::string const name = "type " + std::to_string(c.type) + ", correction " + std::to_string(c.correction) + ", simulation " +
                                 std::to_string(c.simulation) + ", brightness " + std::to_string(c.brightness);
        EXPECT_EQ(material->GetTechniqueForPass(NHashedString()), c.neutral ? fastTechnique : fullTechnique) << name;
        Frame();
        std::vector<uint8_t> const fast = test_support::ReadBackBuffer(0, 0, kWidth, kHeight);
        quad->material = &full;
        Frame();
        std::vector<uint8_t> const reference = test_support::ReadBackBuffer(0, 0, kWidth, kHeight);
        quad->material = material;
        EXPECT_TRUE(fast == reference) << name;
    }
}

// A picture drawn into the final-pass texture the way the menus draw theirs (the calibration picture's
// shader: a texture loaded from a file, blended over what the frame cleared), then shown by the final
// pass: every colour must reach the window as the brightness's power of itself and nothing else.
class PictureMaterial : public NMaterial {
public:
    PictureMaterial() : NMaterial(kEnforce) {
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_Default_Calibration.fxo", NHashedString("Picture Shader")), NHashedString("CalibrationTech"));
    }
    ~PictureMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Picture Shader")); }
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name == NHashedString("OpacityColor", true)) {
            m->SetVector(NVec4(1.0f, 1.0f, 1.0f, 1.0f));
            return true;
        }
        if (m->name == NHashedString("wvpMat", true)) {
            m->SetMatrix(NMatrix());  // the whole target
            return true;
        }
        if (m->name == NHashedString("CalibrationTex", true)) {
            m->SetTexture(NHashedString("Picture Texture"));
            return true;
        }
        return NMaterial::InformShaderParam(m, pass, asker);
    }
};

class FinalPassOverDrawnPicture : public FinalPassTest {
protected:
    std::string RenderPath() const override {
        return "<rendertarget Name=\"__VORK_Final_Pass_Texture\" Format=\"ARGB8\" Width=\"64\" Height=\"48\" />"
               "<settarget Target=\"__VORK_Final_Pass_Texture\"><clear Color=\"#000000\" />"
               "  <draw><group Name=\"Picture Group\" /></draw>"
               "</settarget>"
               "<settarget>"
               "  <draw><group Name=\"__VORK_Final_Group\"><postquad Width=\"64\" Height=\"48\">"
               "    <postmaterial Class=\"NFinalPassMaterial\" Source=\"__VORK_Final_Pass_Texture\" />"
               "  </postquad></group></draw>"
               "</settarget>";
    }
    void SetUp() override {
        FinalPassTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Eight columns of the calibration picture's colours, stored blue first as the picture files are.
        std::string pixels;
        for (int y = 0; y < 2; ++y) {
            for (uint32_t rgb : kColumns) pixels += std::string{static_cast<char>(rgb & 0xFF), static_cast<char>(rgb >> 8 & 0xFF), static_cast<char>(rgb >> 16 & 0xFF), static_cast<char>(0xFF)};
        }
        DDSHeaderFields fields;
        fields.width = 8;
        fields.height = 2;
        ASSERT_TRUE(WriteFileBytes(pictureDir.Join("picture.dds"), MakeDDS(fields, pixels)));
        NStreamMgr::GetInstance()->AddFolder(pictureDir.Join("").c_str());
        ASSERT_NE(renderer->LoadTexture("picture.dds", NHashedString("Picture Texture"), nullptr), nullptr);
        picture = new NMesh(kEnforce);
        picture->CreateQuad(0.0f, 0.0f, true);
        picture->SetMaterial(new PictureMaterial());
        ASSERT_GT(renderer->AddToRenderGroup(picture, NHashedString("Picture Group")), 0);
    }
    void TearDown() override {
        if (picture != nullptr) {
            renderer->RemoveFromAllRenderGroups(picture);
            delete picture->material;
            picture->DeleteGeometry();
            delete picture;
        }
        if (renderer != nullptr) renderer->ReleaseTexture(NHashedString("Picture Texture"));
        NStreamMgr::GetInstance()->RemoveFolder(pictureDir.Join("").c_str());
        FinalPassTest::TearDown();
    }
    // Each column's centre on the window against the brightness's power of its colour; the failures named.
    void ExpectColumnsThroughThePower(float brightness, char const* after) {
        for (int column = 0; column < 8; ++column) {
            std::vector<uint8_t> const pixel = BackBufferPixel(column * kWidth / 8 + kWidth / 16, kHeight / 2);
            for (int k = 0; k < 3; ++k) {
                float const was = static_cast<float>(kColumns[column] >> (16 - 8 * k) & 0xFF) / 255.0f;
                EXPECT_NEAR(pixel[static_cast<size_t>(k)], std::pow(was, brightness) * 255.0f, 2.0f)
                    << after << ": column " << column << " (" << std::hex << kColumns[column] << std::dec << ") channel " << k;
            }
        }
    }
    static constexpr uint32_t kColumns[8] = {0xF83800, 0x0058F8, 0xD800CC, 0xF8D878, 0x3CBCFC, 0x58D854, 0xFFFFFF, 0x141414};
    TempFolder pictureDir{"vork_final_pass_picture"};
    NMesh* picture = nullptr;
};

// After each way the pages reset or switch the renderer, frames at two brightnesses: the picture's colours
// arrive through the power alone. The target starts as the screen-sized targets do, made on first use.
TEST_F(FinalPassOverDrawnPicture, APictureDrawnIntoTheFinalTextureKeepsItsColoursAfterEveryResetAndSwitch) {
    NRenderTarget* const target = test_support::FindRenderTarget("__VORK_Final_Pass_Texture");
    ASSERT_NE(target, nullptr);
    NFinalPassMaterial* const material = Cast<NFinalPassMaterial>(renderer->GetRenderGroup(NHashedString("__VORK_Final_Group"))->renderables[0]->material);
    ASSERT_NE(material, nullptr);
    int width = kWidth;
    int height = kHeight;
    // A reset as the application runs it; lost, every target is made again.
    auto reset = [&](bool lost) {
        if (lost) renderer->SetDeviceLost(true);
        renderer->Reset(window, width, height);
    };
    struct Way {
        char const* name;
        std::function<void()> run;
    };
    Way const ways[] = {
        {"the first frames", [] {}},
        {"a reset at the same size", [&] { reset(false); }},
        {"vertical sync switched off and the video options applied", [&] {
             SDL_GL_SetSwapInterval(0);
             reset(false);
         }},
        {"every target made again (a new size, a lost device)", [&] { reset(true); }},
        {"the target made on its first use again", [&] {
             target->createOnFirstUse = true;
             reset(true);
         }},
        {"the full technique (high performance off) and back", [&] {
             material->SetFastTechnique(false);
             sBrightnessFactor = 0.9013f;
             Frame();
             material->SetFastTechnique(true);
         }},
        {"a colour-blind mode set and cleared", [&] {
             sColorBlindType = 3;
             sCorrection = sSimulation = 1.0f;
             Frame();
             sColorBlindType = 0;
             sCorrection = sSimulation = 0.0f;
         }},
    };
    for (Way const& way : ways) {
        way.run();
        for (float brightness : {0.9013f, 1.5f, 0.9013f}) {
            sBrightnessFactor = brightness;
            Frame();
            ExpectColumnsThroughThePower(brightness, way.name);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
