// The game's configuration variables: registered with their sections, defaults and ranges, written to
// "Config.ini" and read back, their callbacks harmless before the scene exists and effective once it does,
// and the reverb settings packed into the music stream's message.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "NCamera.h"
#include "NConfigFile.h"
#include "NEntity.h"
#include "NMesh.h"
#include "NRenderGroup.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderer.h"
#include "NResSensTarget.h"
#include "QuenorGameFixture.h"
#include "SeedComponent.h"
#include "support/TestFiles.h"

namespace {

class QuenorGameConfigTest : public QuenorGameTest {};

uint32_t Pack(uint32_t high, uint32_t low, uint32_t dry, uint32_t wet, uint32_t atten) { return (high << 20) | (low << 12) | (dry << 8) | (wet << 4) | atten; }

TEST_F(QuenorGameConfigTest, TheGamesVariablesAreRegisteredWithTheirSectionsDefaultsAndRanges) {
    RegisterConfigVars();
    struct Case {
        char const* section;  // null: no section
        char const* name;
        int type;
        float value;          // the default (x for four floats, 1 or 0 for bools)
        float step, minimum, maximum;  // step 0: no range
    };
    Case const cases[] = {
        {"CRT", "Sim", kConfigTypeBool, 1, 0, 0, 0},
        {"CRT", "BackgroundColor", kConfigTypeVec4, 0.0625f, 0.02f, 0, 1},
        {"CRT", "PixelAspectRatioCRT", kConfigTypeFloat, 8.0f / 7.0f, 0.02f, 0.5f, 2},
        {"CRT", "PixelSharpness", kConfigTypeFloat, 0.3f, 0.02f, 0, 1},
        {"CRT", "Overscan", kConfigTypeFloat, 0.98f, 0.02f, 0.8f, 2},
        {"CRT", "PersColor", kConfigTypeVec4, 1, 0.02f, 0, 1},
        {"CRT", "BloomBufferScale", kConfigTypeFloat, 0.0625f, 0.02f, 0.03125f, 0.25f},
        {"CRT", "Barrel", kConfigTypeFloat, -0.07f, 0.04f, -0.5f, 2},
        {"CRT", "ForceCameraEffects", kConfigTypeBool, 0, 0, 0, 0},
        {"CRT", "NormalFOV", kConfigTypeFloat, 15, 2, 0.05f, 60},  // the game's default field of view
        {"CRT", "FilmicFOV", kConfigTypeFloat, 24, 2, 0.05f, 60},
        {"NTSC", "Tint", kConfigTypeFloat, 5.1831856f, 0.02f, 4.6831856f, 5.6831856f},
        {"NTSC", "QScalar", kConfigTypeFloat, 1, 0.08f, 0.25f, 4},
        {"Lighting", "ShowBorder", kConfigTypeBool, 1, 0, 0, 0},
        {"Lighting", "SpecularPower", kConfigTypeFloat, 50, 4, 5, 200},
        {"Lighting", "LightPosY", kConfigTypeFloat, -10, 0.8f, -20, 20},
        {nullptr, "ShowPlayTime", kConfigTypeBool, 0, 0, 0, 0},
        {nullptr, "ShowInteractPrompts", kConfigTypeBool, 1, 0, 0, 0},
        {nullptr, "TransitionSpeed", kConfigTypeFloat, 1, 0.1f, 0, 4},
        {"Audio", "Reverb", kConfigTypeBool, 1, 0, 0, 0},
        {"Reverb", "HighDelay", kConfigTypeFloat, 200, 8, 0, 1023},
        {"Reverb", "AttenSpeed", kConfigTypeFloat, 5, 1, 0, 15},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NHashedString const section = c.section != nullptr ? NHashedString(c.section) : NHashedString();
        ASSERT_TRUE(config->IsVariableRegistered(section, NHashedString(c.name)));
        ConfigVariable const* const v = config->GetVariable(section, NHashedString(c.name));
        EXPECT_EQ(v->type, c.type);
        if (c.type == kConfigTypeBool) EXPECT_EQ(v->defaultValue.b, c.value != 0 ? 1 : 0);
        else EXPECT_FLOAT_EQ(v->defaultValue.f, c.value);
        EXPECT_EQ(v->ranged, c.step != 0);
        if (c.step == 0) continue;
        EXPECT_FLOAT_EQ(v->step.f, c.step);
        EXPECT_FLOAT_EQ(v->minimum.f, c.minimum);
        EXPECT_FLOAT_EQ(v->maximum.f, c.maximum);
    }
    // The game's defaults for the engine's own variables.
    EXPECT_TRUE(config->GetBool(NHashedString(), NHashedString("HighPerfMode")));
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("Audio"), NHashedString("MusicVolume")), 0.4f);
}

// A number no player could want (a scroll of 10^30 seconds, a colour of 10^38) is a slip or damage: every
// number the engine and the game keep in "Config.ini" has a range, and a file's value outside it is held to
// it with a warning naming the setting, so it is never used or written back.
TEST_F(QuenorGameConfigTest, EveryNumberInTheSettingsHasARangeThatHoldsTheFilesValues) {
    RegisterConfigVars();
    // The colour-vision mode wraps round its five modes instead (7 is mode 2).
    NHashedString const wrapping("ColorBlindType");
    for (int s = 0; s < config->GetSectionCount(); ++s) {
        NHashedString const section = config->GetSectionName(s);
        for (int i = 0; i < config->GetVariableCount(section); ++i) {
            ConfigVariable const& v = config->GetSection(section)->variables[static_cast<uint32_t>(i)];
            if (v.type != kConfigTypeInt && v.type != kConfigTypeFloat && v.type != kConfigTypeVec4) continue;
            if (v.name == wrapping) continue;
            EXPECT_TRUE(v.ranged && v.minimum.f < v.maximum.f) << NString(section).text << "." << NString(v.name).text << " has no range";
        }
    }

    std::string const path = userDir.Join("Config.ini");
    ASSERT_TRUE(WriteFileBytes(path, "TransitionSpeed: 1e30\r\nFixedSeed: -4\r\n\r\n[Audio]\r\nStreamLength: 100000\r\n\r\n[CRT]\r\n"
                                     "PersColor: 1e38,1e38,1e38,1e38\r\nBackgroundColor: -1, 0.5, 2, 1\r\n\r\n[Reverb]\r\nHighDelay: 1e9\r\n"));
    config->LoadFromFile(path.c_str());
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString(), NHashedString("TransitionSpeed")), 4.0f);
    EXPECT_EQ(config->GetInt(NHashedString(), NHashedString("FixedSeed")), 0);
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("Audio"), NHashedString("StreamLength")), 4.0f);
    EXPECT_EQ(config->GetVec4(NHashedString("CRT"), NHashedString("PersColor")), NVec4(1, 1, 1, 1));
    EXPECT_EQ(config->GetVec4(NHashedString("CRT"), NHashedString("BackgroundColor")), NVec4(0, 0.5f, 1, 1));
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("Reverb"), NHashedString("HighDelay")), 1023.0f);
    std::string problems;
    for (uint32_t i = 0; i < config->loadProblems.count; ++i) problems += std::string(config->loadProblems[i].text) + "\n";
    for (char const* named : {"TransitionSpeed = ", "FixedSeed = ", "Audio.StreamLength = ", "CRT.PersColor = ", "CRT.BackgroundColor = ", "Reverb.HighDelay = "}) {
        EXPECT_NE(problems.find(named), std::string::npos) << named << " in\n" << problems;
    }
    EXPECT_EQ(config->loadProblems.count, 6u) << problems;
    ASSERT_TRUE(config->SaveToFile(path.c_str()));
    std::string const written = ReadFileBytes(path);
    EXPECT_EQ(written.find("e+"), std::string::npos) << written;
    EXPECT_NE(written.find("TransitionSpeed: 4.000000\r\n"), std::string::npos);
    EXPECT_NE(written.find("PersColor: 1.000000, 1.000000, 1.000000, 1.000000\r\n"), std::string::npos);
}

TEST_F(QuenorGameConfigTest, TheVariablesAreWrittenToConfigIniAndReadBack) {
    RegisterConfigVars();
    SetCRT("Sharp", "0.5");
    SetCRT("PersColor", "0.25,0.5,0.75,1");
    Set("NTSC", "Tint", "5");
    Set(nullptr, "ShowPlayTime", "true");
    Set("Reverb", "WetMix", "0.75");
    std::string const path = userDir.Join("Config.ini");
    ASSERT_TRUE(config->SaveToFile(path.c_str()));

    std::string const text = ReadFileBytes(path);
    size_t const playTime = text.find("ShowPlayTime: true\r\n");
    ASSERT_NE(playTime, std::string::npos) << text;
    EXPECT_LT(playTime, text.find('[')) << "the variables without a section come before the first section header";
    EXPECT_NE(text.find("[CRT]\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Reverb]\r\n"), std::string::npos);

    // A new store, registered afresh, takes the file's values.
    NConfigFile::DestroyInstance();
    config = NConfigFile::GetInstance();
    RegisterConfigVars();
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("CRT"), NHashedString("Sharp")), 0.33f);
    config->LoadFromFile(path.c_str());
    EXPECT_TRUE(config->loadProblems.count == 0);
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("CRT"), NHashedString("Sharp")), 0.5f);
    NVec4 const pers = config->GetVec4(NHashedString("CRT"), NHashedString("PersColor"));
    EXPECT_FLOAT_EQ(pers.y, 0.5f);
    EXPECT_FLOAT_EQ(pers.w, 1.0f);
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("NTSC"), NHashedString("Tint")), 5.0f);
    EXPECT_TRUE(config->GetBool(NHashedString(), NHashedString("ShowPlayTime")));
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("Reverb"), NHashedString("WetMix")), 0.75f);
}

TEST_F(QuenorGameConfigTest, TheCallbacksDoNothingBeforeTheSceneExists) {
    RegisterConfigVars();
    // No renderer, camera, monitor, look-up texture or stream: every callback finds nothing to change.
    SetCRT("Sim", "false");
    SetCRT("PixelSharpness", "0.5");
    SetCRT("CameraEffects", "0.5");
    SetCRT("ForceCameraEffects", "true");
    SetCRT("BloomBufferScale", "0.125");
    SetCRT("NormalFOV", "30");
    Set("NTSC", "Tint", "5");
    Set("Lighting", "ShowBorder", "false");
    Set("Reverb", "DryMix", "0.5");
    Set("Audio", "Reverb", "false");
    EXPECT_EQ(game->GetCamera(), nullptr);
    EXPECT_EQ(game->NTSCLUTTexture, nullptr);
}

TEST_F(QuenorGameConfigTest, TheCallbacksReachTheSceneOnceItIsBuilt) {
    RegisterConfigVars();
    Set(nullptr, "HighPerfMode", "false");
    NRenderer* const renderer = NRenderer::GetInstance();
    NHashedString effectsName("Camera Effects Pass");
    NHashedString viewName("Downsample View");
    NRenderPass_Subpasses* const effects = renderer->CreateRenderPass<NRenderPass_Subpasses>(effectsName);
    NRenderPass_SetViewport* const view = renderer->CreateRenderPass<NRenderPass_SetViewport>(viewName);
    renderer->CreateRenderGroup(NHashedString("Downsample Group"));
    NMesh downsampleQuad(kEnforce);
    renderer->AddToRenderGroup(&downsampleQuad, NHashedString("Downsample Group"));
    NEntity monitor(kEnforce);
    NMesh monitorMesh(kEnforce);
    game->MonitorEntity = &monitor;
    game->MonitorMesh = &monitorMesh;
    RecordingStream stream;
    game->MultiSynthStream = &stream;
    game->MainCamera = new NCamera(15.0f, 4.0f / 3.0f, 0.01f, 1000.0f);

    // The camera-effects pass follows the filmic opacity: forced to "CameraEffects" here.
    SetCRT("ForceCameraEffects", "true");
    EXPECT_TRUE(effects->visible);
    SetCRT("CameraEffects", "0");
    EXPECT_FALSE(effects->visible);
    SetCRT("ForceCameraEffects", "false");

    SetCRT("BloomBufferScale", "0.25");
    EXPECT_FLOAT_EQ(view->viewport.W, 0.25f);
    EXPECT_FLOAT_EQ(view->viewport.H, 0.25f);
    EXPECT_FLOAT_EQ(view->viewport.Y, 0.75f);
    EXPECT_FLOAT_EQ(view->viewport.X, 0.0f);
    {
        // On a buffer made a quarter of the screen each way, the view is the scale's share of that buffer.
        NResSensTarget buffer(kEnforce, NHashedString("Downsampled Buffer"), 0, false, false, 0.25f, 0.25f);
        struct Case {
            char const* scale;
            float share;
        };
        Case const cases[] = {{"0.0625", 0.25f}, {"0.25", 1.0f}, {"0.02", 0.08f}, {"0.125", 0.5f}};
        for (Case const& c : cases) {
            SetCRT("BloomBufferScale", c.scale);
            EXPECT_FLOAT_EQ(view->viewport.W, c.share) << c.scale;
            EXPECT_FLOAT_EQ(view->viewport.H, c.share) << c.scale;
            EXPECT_FLOAT_EQ(view->viewport.Y, 1.0f - c.share) << c.scale;
        }
    }

    Set("Lighting", "ShowBorder", "false");
    EXPECT_FALSE(monitorMesh.visible);
    Set("Lighting", "ShowBorder", "true");
    EXPECT_TRUE(monitorMesh.visible);

    // The main camera takes the normal field of view and stands where the monitor fills it: for 30 degrees,
    // cot(15 degrees) in front of it.
    SetCRT("NormalFOV", "30");
    EXPECT_NEAR(game->MainCamera->GetFOV(), 30.0f * 0.017453292f, 1e-5f);
    float const distance = 1.0f / std::tan(15.0f * 0.017453292f);
    EXPECT_NEAR(game->MainCamera->GetPosition().x, -distance, 1e-4f);
    EXPECT_FLOAT_EQ(game->MainCamera->nearPlane, 1.0f);
    EXPECT_NEAR(game->MainCamera->farPlane, distance + 10.0f, 1e-4f);

    // Each reverb change sends the packed settings again; switched off, the message is 0.
    stream.messages.clear();
    Set("Reverb", "WetMix", "0.4");
    ASSERT_EQ(stream.messages.size(), 1u);
    EXPECT_EQ(stream.messages.back(), Pack(200, 40, 15, 6, 5));
    Set("Audio", "Reverb", "false");
    EXPECT_EQ(stream.messages.back(), 0u);
    Set("Reverb", "HighDelay", "300");
    EXPECT_EQ(stream.messages.back(), 0u);
    renderer->RemoveFromAllRenderGroups(&downsampleQuad);
}

TEST(QuenorGameReverb, TheSettingsPackIntoThirtyBitsWithEachFieldClampedToItsWidth) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool enabled;
        float high, low, dry, wet, atten;
        uint32_t expected;
    };
    Case const cases[] = {
        {true, 200, 40, 1, 0.2f, 5, Pack(200, 40, 15, 3, 5)},  // the defaults
        {false, 200, 40, 1, 0.2f, 5, 0},                       // "Reverb" off sends 0 whatever the values
        {true, 5000, 40, 1, 0.2f, 5, Pack(1023, 40, 15, 3, 5)},
        {true, 200, 999, 1, 0.2f, 5, Pack(200, 255, 15, 3, 5)},
        {true, 200, 40, 2, 0.2f, 5, Pack(200, 40, 15, 3, 5)},  // a dry mix of 2 is 30 sixteenths: capped at 15
        {true, 200, 40, 1, 0.2f, -3, Pack(200, 40, 15, 3, 0)},
        {true, 200.9f, 40.9f, 0.99f, 0.5f, 15.9f, Pack(200, 40, 14, 7, 15)},  // cut toward zero
        {true, -1, -1, -1, -1, -1, 0},
        {true, nan, 40, nan, 0.2f, nan, Pack(0, 40, 0, 3, 0)},
        {true, 1e30f, 1e30f, 1e30f, 1e30f, 1e30f, Pack(1023, 255, 15, 15, 15)},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(QuenorGame::PackReverbMessage(c.enabled, c.high, c.low, c.dry, c.wet, c.atten), c.expected) << c.high << " " << c.dry << " " << c.atten;
    }
}

// The recorded playthrough and bug reports pin the maps with "FixedSeed"; nothing above 0 leaves the seed to
// the clock.
TEST_F(QuenorGameConfigTest, TheFixedSeedSettingChoosesTheSeedOfEveryNewSession) {
    RegisterConfigVars();
    ASSERT_TRUE(config->IsVariableRegistered(NHashedString(), NHashedString("FixedSeed")));
    EXPECT_EQ(config->GetInt(NHashedString(), NHashedString("FixedSeed")), 0);
    struct Case {
        char const* text;
        uint32_t chosen;
    };
    Case const cases[] = {{"1234", 1234u}, {"0", 0u}, {"2147483647", 2147483647u}, {"-5", 0u}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        SeedComponent::chosenSeed = 99u;
        Set(nullptr, "FixedSeed", c.text);
        EXPECT_EQ(SeedComponent::chosenSeed, c.chosen);
    }
    SeedComponent::chosenSeed = 0;
}

}  // namespace
