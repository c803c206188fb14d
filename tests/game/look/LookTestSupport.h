#pragma once
// Shared pieces of the look's tests: a shader-parameter mapping that records what a material sets, and a
// fixture holding the configuration variables the materials read, registered with the game's defaults.

#include <gtest/gtest.h>

#include <string>

#include "LookSettings.h"
#include "NConfigFile.h"
#include "NMatrix.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderMgr.h"
#include "NSubPalMgr.h"
#include "NTexMgr.h"
#include "NShaderParamInformant.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

// Records the last value set through it, by kind.
class RecordingMapping : public NShaderParamMapping {
public:
    enum Kind { kNone, kFloat, kVector, kTexture, kBool, kMatrix };
    Kind kind = kNone;
    float number = 0.0f;
    NVec4 vector;
    NHashedString texture;
    bool flag = false;
    NMatrix matrix;

    explicit RecordingMapping(char const* name) : NShaderParamMapping(name, nullptr, kShaderParamUnknown, 1) {}
    void SetFloat(float v) override { kind = kFloat; number = v; }
    void SetVector(NVec4 const& v) override { kind = kVector; vector = v; }
    void SetTexture(NHashedString t) override { kind = kTexture; texture = t; }
    void SetBool(bool v) override { kind = kBool; flag = v; }
    void SetMatrix(NMatrix const& m) override { kind = kMatrix; matrix = m; }
};

// What an informant answers for one name: whether it said it answered, and what it set.
struct Answer {
    bool answered = false;
    RecordingMapping::Kind kind = RecordingMapping::kNone;
    float number = 0.0f;
    NVec4 vector;
    std::string texture;
    bool flag = false;
    NMatrix matrix;
};

inline Answer Ask(NShaderParamInformant& informant, char const* name) {
    RecordingMapping mapping(name);
    Answer a;
    a.answered = informant.InformShaderParam(&mapping, NHashedString(), &informant);
    a.kind = mapping.kind;
    a.number = mapping.number;
    a.vector = mapping.vector;
    char const* const text = mapping.texture.GetString();
    a.texture = mapping.kind == RecordingMapping::kTexture && text != nullptr ? text : "";
    a.flag = mapping.flag;
    a.matrix = mapping.matrix;
    return a;
}

// An informant that answers every name with the float 42, to see a query reach the parent chain.
class FortyTwoInformant : public NShaderParamInformant {
public:
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString, NShaderParamInformant*) override {
        mapping->SetFloat(42.0f);
        return true;
    }
};

// The configuration the materials read, with the game's defaults; links and screen as a test sets them.
class LookConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        NConfigFile::DestroyInstance();
        NConfigFile* const c = NConfigFile::GetInstance();
        struct Row {
            char const* section;
            char const* key;
            float value;
        };
        Row const rows[] = {
            {"CRT", "PixelSharpness", 0.3f}, {"CRT", "Overscan", 0.98f}, {"CRT", "Sharp", 0.33f}, {"CRT", "Pers", 0.6f},
            {"CRT", "Bleed", 0.5f}, {"CRT", "NTSC", 0.26f}, {"CRT", "NTSCBlend", 1.0f}, {"CRT", "NTSCLUTBlend", 0.8f},
            {"CRT", "Dim", 0.5f}, {"CRT", "Sat", 1.35f}, {"CRT", "Refl", 0.45f}, {"CRT", "ReflBlur", 0.01f},
            {"CRT", "ReflBlurInnerAmt", 0.2f}, {"CRT", "ReflBlurInnerDir", 0.0f}, {"CRT", "Barrel", -0.07f},
            {"CRT", "ScanBright", 0.45f}, {"CRT", "ScanOpacity", 1.0f}, {"CRT", "PixelAspectRatioCRT", 1.1428572f},
            {"CRT", "PixelAspectRatioNoCRT", 1.0f}, {"CRT", "ChrAbbSpread", 0.01f}, {"CRT", "ChrAbbColor", 1.0f},
            {"CRT", "GrainIntensity", 0.15f}, {"CRT", "BloomDown", 0.025f}, {"CRT", "BloomUp", 0.025f},
            {"CRT", "BloomBufferScale", 0.0625f}, {"CRT", "CameraEffects", 1.0f}, {"CRT", "Bloom", 0.25f},
            {"CRT", "BloomPower", 1.0f}, {"Lighting", "DiffuseLight", 0.5f}, {"Lighting", "SpecularLight", 0.35f},
            {"Lighting", "SpecularPower", 50.0f}, {"Lighting", "FresnelLight", 1.0f}, {"Lighting", "LightPosX", 5.0f},
            {"Lighting", "LightPosY", -10.0f}, {"Lighting", "BorderBrightness", 0.06f}, {"NTSC", "Tint", 5.1831856f},
            {"NTSC", "IScalar", 1.75f}, {"NTSC", "QScalar", 1.0f},
        };
        for (Row const& r : rows) c->RegisterFloat(NHashedString(r.section), NHashedString(r.key), r.value, nullptr);
        c->RegisterVec4(NHashedString("CRT"), NHashedString("PersColor"), NVec4(1.0f, 0.95f, 0.9f, 0.0f), nullptr);
        c->RegisterVec4(NHashedString("CRT"), NHashedString("BackgroundColor"), NVec4(0.0625f, 0.0625f, 0.0625f, 1.0f), nullptr);
        c->RegisterBool(NHashedString("CRT"), NHashedString("Sim"), true, nullptr);
        c->RegisterBool(NHashedString("Video"), NHashedString("VSync"), true, nullptr);
        c->RegisterBool(NHashedString(), NHashedString("HighPerfMode"), false, nullptr);
        c->RegisterInt(NHashedString("Video"), NHashedString("FXAA"), 0, nullptr);
        GameLookLinks::Install(GameLookLinks());
    }
    void TearDown() override {
        GameLookLinks::Install(GameLookLinks());
        NConfigFile::DestroyInstance();
    }
    static void SetFloat(char const* section, char const* key, float value) {
        *NConfigFile::GetInstance()->GetVariable(NHashedString(section), NHashedString(key)) = value;
    }
    static void SetBool(char const* section, char const* key, bool value) {
        NConfigFile::GetInstance()->GetVariable(section != nullptr ? NHashedString(section) : NHashedString(), NHashedString(key))->value.b = value;
    }
};

// The same with a screen of a size the test sets (screenW by screenH pixels) and a menu colour (opaque
// white unless set), and the renderer's managers freed after each test.
class LookScreenTest : public LookConfigTest {
protected:
    void SetUp() override {
        LookConfigTest::SetUp();
        ScreenW() = 1280;
        ScreenH() = 720;
        MenuColor() = 0xFFFFFFFFu;
        NRendererHost host;
        host.getRenderWidth = [] { return ScreenW(); };
        host.getRenderHeight = [] { return ScreenH(); };
        host.getMenuColor = [] { return MenuColor(); };
        NRendererHost::Install(host);
    }
    void TearDown() override {
        NRendererHost::Install(NRendererHost());
        NRenderer::DestroyInstance();
        NShaderMgr::DestroyInstance();
        NTexMgr::DestroyInstance();
        NSubPalMgr::DestroyInstance();
        LookConfigTest::TearDown();
    }
    static int& ScreenW() {
        static int w = 1280;
        return w;
    }
    static int& ScreenH() {
        static int h = 720;
        return h;
    }
    static uint32_t& MenuColor() {
        static uint32_t c = 0xFFFFFFFFu;
        return c;
    }
};
