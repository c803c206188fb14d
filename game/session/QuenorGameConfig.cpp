// The game's configuration variables (the CRT picture, the NTSC colour model, the monitor lighting, the
// camera effects, display options and the music reverb) and the callbacks that push a changed value into
// the scene. Every callback finds its variables again by name and does nothing for a part of the scene
// that does not exist yet: during start-up they run before the scene is built.

#include "QuenorGame.h"

#include <cmath>
#include <cstdint>

#include "NAudioInterface.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderTarget.h"
#include "NRenderPassInterface.h"
#include "NResSensQuad.h"
#include "NVec4.h"
#include "NBitmap.h"
#include "NTSCPalette.h"
#include "NTexture.h"
#include "RoomTransition.h"
#include "SeedComponent.h"

namespace {

enum ERowType { kRowBool, kRowFloat, kRowVec4 };

// One variable of the game's table with its range (step, minimum, maximum): a file's value outside it is held
// to the nearest end with a warning. A step of 0 means the variable has no range (the switches).
struct ConfigRow {
    ERowType type;
    char const* section;  // null: no section (written before the first section header)
    char const* name;
    float value[4];       // bool: value[0] != 0; float: value[0]; four floats: all
    ConfigVariableCallback callback;
    float step, minimum, maximum;
};

// The field of view the "NormalFOV" default stands for; the table's entry is replaced by the game's.
constexpr float kDefaultFOVMarker = -1.0f;

ConfigRow const kConfigRows[] = {
    {kRowBool, "CRT", "Sim", {1}, &QuenorGame::OnCRTSimChanged, 0, 0, 0},
    {kRowVec4, "CRT", "BackgroundColor", {0.0625f, 0.0625f, 0.0625f, 1.0f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "PixelAspectRatioCRT", {1.1428572f}, nullptr, 0.02f, 0.5f, 2.0f},
    {kRowFloat, "CRT", "PixelAspectRatioNoCRT", {1.0f}, nullptr, 0.02f, 0.5f, 2.0f},
    {kRowFloat, "CRT", "PixelSharpness", {0.3f}, &QuenorGame::OnPixelSharpnessChanged, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "Overscan", {0.98f}, nullptr, 0.02f, 0.8f, 2.0f},
    {kRowFloat, "CRT", "Sharp", {0.33f}, nullptr, 0.08f, 0.0f, 2.0f},
    {kRowFloat, "CRT", "Pers", {0.6f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowVec4, "CRT", "PersColor", {1.0f, 0.95f, 0.9f, 0.0f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "Bleed", {0.5f}, nullptr, 0.04f, 0.0f, 2.0f},
    {kRowFloat, "CRT", "Dim", {0.5f}, nullptr, 0.04f, 0.0f, 2.0f},
    {kRowFloat, "CRT", "Sat", {1.35f}, nullptr, 0.08f, 0.0f, 4.0f},
    {kRowFloat, "CRT", "Bloom", {0.25f}, nullptr, 0.04f, 0.0f, 4.0f},
    {kRowFloat, "CRT", "BloomPower", {1.0f}, nullptr, 0.08f, 0.5f, 4.0f},
    {kRowFloat, "CRT", "BloomDown", {0.025f}, nullptr, 0.005f, 0.0f, 0.25f},
    {kRowFloat, "CRT", "BloomUp", {0.025f}, nullptr, 0.005f, 0.0f, 0.25f},
    {kRowFloat, "CRT", "BloomBufferScale", {0.0625f}, &QuenorGame::RefreshBloomDownsample, 0.02f, 0.03125f, 0.25f},
    {kRowFloat, "CRT", "Refl", {0.45f}, nullptr, 0.04f, 0.0f, 2.0f},
    {kRowFloat, "CRT", "ReflBlur", {0.01f}, nullptr, 0.0025f, 0.0f, 0.05f},
    {kRowFloat, "CRT", "ReflBlurInnerAmt", {0.2f}, nullptr, 0.005f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "ReflBlurInnerDir", {0.0f}, nullptr, 0.005f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "Barrel", {-0.07f}, nullptr, 0.04f, -0.5f, 2.0f},
    {kRowFloat, "CRT", "ScanBright", {0.45f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "ScanOpacity", {1.0f}, nullptr, 0.04f, 0.0f, 2.0f},
    {kRowFloat, "CRT", "NTSC", {0.26f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "NTSCBlend", {1.0f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "NTSCLUTBlend", {0.8f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "ChrAbbSpread", {0.01f}, nullptr, 0.002f, 0.0f, 0.2f},
    {kRowFloat, "CRT", "ChrAbbColor", {1.0f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "GrainIntensity", {0.15f}, nullptr, 0.02f, 0.0f, 1.0f},
    {kRowFloat, "CRT", "CameraEffects", {1.0f}, &QuenorGame::RefreshCameraEffectsPass, 0.02f, 0.0f, 1.0f},
    {kRowBool, "CRT", "ForceCameraEffects", {0}, &QuenorGame::RefreshCameraEffectsPass, 0, 0, 0},
    {kRowFloat, "CRT", "ShakyCam", {0.25f}, nullptr, 0.02f, 0.0f, 4.0f},
    {kRowFloat, "CRT", "ShakyCamRoll", {0.25f}, nullptr, 0.02f, 0.0f, 4.0f},
    {kRowFloat, "CRT", "ShakyCamFOV", {0.125f}, nullptr, 0.02f, 0.0f, 4.0f},
    {kRowFloat, "CRT", "ShakyCamPower", {2.0f}, nullptr, 0.02f, 0.5f, 4.0f},
    {kRowFloat, "CRT", "ShakyCamSpeed", {0.75f}, nullptr, 0.02f, 0.0f, 4.0f},
    {kRowFloat, "CRT", "NormalFOV", {kDefaultFOVMarker}, &QuenorGame::OnNormalFOVChanged, 2.0f, 0.05f, 60.0f},
    {kRowFloat, "CRT", "FilmicFOV", {24.0f}, nullptr, 2.0f, 0.05f, 60.0f},
    // The tint's default is 2 pi - 1.1 radians; the slider spans half a radian either side of it.
    {kRowFloat, "NTSC", "Tint", {5.1831856f}, &QuenorGame::RebuildNTSCLUT, 0.02f, 4.6831856f, 5.6831856f},
    {kRowFloat, "NTSC", "IScalar", {1.75f}, &QuenorGame::RebuildNTSCLUT, 0.08f, 0.25f, 4.0f},
    {kRowFloat, "NTSC", "QScalar", {1.0f}, &QuenorGame::RebuildNTSCLUT, 0.08f, 0.25f, 4.0f},
    {kRowBool, "Lighting", "ShowBorder", {1}, &QuenorGame::OnShowBorderChanged, 0, 0, 0},
    {kRowFloat, "Lighting", "BorderBrightness", {0.06f}, nullptr, 0.04f, 0.0f, 2.0f},
    {kRowBool, nullptr, "ShowPlayTime", {0}, nullptr, 0, 0, 0},
    {kRowBool, nullptr, "ShowInteractPrompts", {1}, nullptr, 0, 0, 0},
    {kRowFloat, nullptr, "TransitionSpeed", {1.0f}, nullptr, 0.1f, 0.0f, Transition::kMaxSpeed},
    {kRowFloat, "Lighting", "DiffuseLight", {0.5f}, nullptr, 0.04f, 0.0f, 2.0f},
    {kRowFloat, "Lighting", "SpecularLight", {0.35f}, nullptr, 0.1f, 0.0f, 5.0f},
    {kRowFloat, "Lighting", "SpecularPower", {50.0f}, nullptr, 4.0f, 5.0f, 200.0f},
    {kRowFloat, "Lighting", "FresnelLight", {1.0f}, nullptr, 0.2f, 0.0f, 10.0f},
    {kRowFloat, "Lighting", "LightPosX", {5.0f}, nullptr, 0.8f, -20.0f, 20.0f},
    {kRowFloat, "Lighting", "LightPosY", {-10.0f}, nullptr, 0.8f, -20.0f, 20.0f},
    {kRowBool, "Audio", "Reverb", {1}, &QuenorGame::ApplyReverbSettings, 0, 0, 0},
    // The reverb's ranges are its fields in the synthesizer's message (see PackReverbMessage).
    {kRowFloat, "Reverb", "HighDelay", {200.0f}, &QuenorGame::ApplyReverbSettings, 8.0f, 0.0f, 1023.0f},
    {kRowFloat, "Reverb", "LowDelay", {40.0f}, &QuenorGame::ApplyReverbSettings, 4.0f, 0.0f, 255.0f},
    {kRowFloat, "Reverb", "DryMix", {1.0f}, &QuenorGame::ApplyReverbSettings, 0.05f, 0.0f, 1.0f},
    {kRowFloat, "Reverb", "WetMix", {0.2f}, &QuenorGame::ApplyReverbSettings, 0.05f, 0.0f, 1.0f},
    {kRowFloat, "Reverb", "AttenSpeed", {5.0f}, &QuenorGame::ApplyReverbSettings, 1.0f, 0.0f, 15.0f},
};

NHashedString SectionOf(ConfigRow const& row) { return row.section != nullptr ? NHashedString(row.section) : NHashedString(); }

NConfigFile* Config() { return NConfigFile::GetInstance(); }

float GetCRT(char const* name) { return Config()->GetFloat(NHashedString("CRT"), NHashedString(name)); }

// The game object while it is the application, else null (no callback reaches another application).
QuenorGame* Game() { return dynamic_cast<QuenorGame*>(NCore::PeekInstance()); }

// One reverb field: not below 0, cut toward zero to an integer, capped to its field's largest value.
uint32_t ReverbField(float value, uint32_t cap) {
    if (!(value > 0.0f)) return 0;  // negative and NaN alike
    if (value >= static_cast<float>(cap)) return cap;
    return static_cast<uint32_t>(value);
}

}  // namespace

void QuenorGame::registerConfigVars() {
    NBaseGame::registerConfigVars();
    NConfigFile* const config = Config();
    for (ConfigRow const& row : kConfigRows) {
        NHashedString const section = SectionOf(row);
        switch (row.type) {
            case kRowBool: config->RegisterBool(section, NHashedString(row.name), row.value[0] != 0.0f, row.callback); break;
            case kRowFloat: {
                float const value = row.value[0] == kDefaultFOVMarker ? GetDefaultCameraFOV() : row.value[0];
                config->RegisterFloat(section, NHashedString(row.name), value, row.callback);
                break;
            }
            case kRowVec4: config->RegisterVec4(section, NHashedString(row.name), NVec4(row.value[0], row.value[1], row.value[2], row.value[3]), row.callback); break;
        }
    }
    for (ConfigRow const& row : kConfigRows) {
        if (row.step != 0.0f) config->SetVariableRange(SectionOf(row), NHashedString(row.name), row.step, row.minimum, row.maximum);
    }
    // The daily-challenge service, "name[:port]", is the deployment's to set; empty keeps the client off.
    config->RegisterHashedString(NHashedString("Dailies"), NHashedString("Host"), gEmptyHashedString, nullptr);
    // A positive "FixedSeed" makes every new session draw the same maps (recorded runs, bug reports).
    config->RegisterInt(NHashedString(), NHashedString("FixedSeed"), 0, &QuenorGame::OnFixedSeedChanged);
    config->SetVariableRange(NHashedString(), NHashedString("FixedSeed"), 1.0f, 0.0f, static_cast<float>(INT32_MAX));
}

void QuenorGame::OnFixedSeedChanged() {
    int const seed = Config()->GetInt(NHashedString(), NHashedString("FixedSeed"));
    SeedComponent::chosenSeed = seed > 0 ? static_cast<uint32_t>(seed) : 0u;
}

bool QuenorGame::IsCRTSimulationActive() {
    NConfigFile* const config = Config();
    return config->GetBool(NHashedString("CRT"), NHashedString("Sim")) && !config->GetBool(NHashedString(), NHashedString("HighPerfMode"));
}

float QuenorGame::GetPixelAspectRatio() { return GetCRT(IsCRTSimulationActive() ? "PixelAspectRatioCRT" : "PixelAspectRatioNoCRT"); }

uint32_t QuenorGame::PackReverbMessage(bool enabled, float highDelay, float lowDelay, float dryMix, float wetMix, float attenSpeed) {
    if (!enabled) return 0;
    // Field widths: high delay 10 bits, low delay 8, dry and wet mix 4 each (scaled from 0..1 to 0..15),
    // attenuation speed 4.
    uint32_t const high = ReverbField(highDelay, 1023);
    uint32_t const low = ReverbField(lowDelay, 255);
    uint32_t const dry = ReverbField(dryMix > 0.0f ? dryMix * 15.0f : 0.0f, 15);
    uint32_t const wet = ReverbField(wetMix > 0.0f ? wetMix * 15.0f : 0.0f, 15);
    uint32_t const atten = ReverbField(attenSpeed, 15);
    return (high << 20) | (low << 12) | (dry << 8) | (wet << 4) | atten;
}

// ---- Change callbacks -----------------------------------------------------------------------------

void QuenorGame::OnCRTSimChanged() {
    if (QuenorGame* const game = Game()) game->ApplyHighPerfMode();
}

void QuenorGame::OnPixelSharpnessChanged() {
    if (QuenorGame* const game = Game()) game->ApplyHighPerfMode();
}

void QuenorGame::RefreshCameraEffectsPass() {
    QuenorGame* const game = Game();
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (game == nullptr || renderer == nullptr) return;
    NRenderPassInterface* const pass = renderer->GetRenderPass<NRenderPassInterface>(NHashedString("Camera Effects Pass"));
    if (pass != nullptr) pass->visible = game->GetFilmicEffectOpacity() > 0.0f;
}

void QuenorGame::RefreshBloomDownsample() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    NRenderableInterface* const first = renderer->GetFirstInRenderGroup(NHashedString("Downsample Group"));
    if (first == nullptr) return;
    float const scale = GetCRT("BloomBufferScale");
    if (NResSensQuad* const quad = Cast<NResSensQuad>(first)) quad->SetScale(scale, scale);
    // The view is a fraction of its target: of the screen for a screen-sized buffer, a larger share of a
    // buffer made only as large as the largest corner.
    float bufferX = 1.0f;
    float bufferY = 1.0f;
    float sx = 1.0f;
    float sy = 1.0f;
    NRenderTarget const* const target = renderer->FindRenderTarget(NHashedString("Downsampled Buffer"));
    if (target != nullptr && target->GetScreenScale(sx, sy) && sx > 0.0f && sy > 0.0f) {
        bufferX = sx;
        bufferY = sy;
    }
    if (NRenderPass_SetViewport* const view = renderer->GetRenderPass<NRenderPass_SetViewport>(NHashedString("Downsample View"))) {
        view->viewport.W = std::fmin(scale / bufferX, 1.0f);
        view->viewport.H = std::fmin(scale / bufferY, 1.0f);
        view->viewport.Y = 1.0f - view->viewport.H;
    }
}

void QuenorGame::OnNormalFOVChanged() {
    QuenorGame* const game = Game();
    if (game == nullptr) return;
    NCamera* const camera = game->GetCamera();
    if (camera == nullptr) return;
    camera->SetFOV(GetCRT("NormalFOV"));
    game->OnCameraFOVChanged(game->GetCurrentFOV());
}

void QuenorGame::RebuildNTSCLUT() {
    QuenorGame* const game = Game();
    if (game == nullptr || game->NTSCLUTTexture == nullptr) return;
    // The colour model's table from the sanitised settings, the look-up image from it and the console
    // palette, then the image row by row into the texture.
    NTSCSettings const settings = NTSCSettings::FromConfig();
    uint32_t table[kNTSCTableSize];
    GenerateNTSCPalette(table, settings.tint, settings.iScalar, settings.qScalar);
    NBitmap image;
    BuildNTSCPaletteLUT(image, table);
    NTexture* const texture = game->NTSCLUTTexture;
    uint32_t* const pixels = texture->Lock(0, false);
    if (pixels == nullptr) return;
    int const width = texture->width < image.width ? texture->width : image.width;
    int const height = texture->height < image.height ? texture->height : image.height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * static_cast<size_t>(texture->width) + static_cast<size_t>(x)] = image.GetPixel(x, y);
    }
    texture->Unlock(0);
}

void QuenorGame::OnShowBorderChanged() {
    QuenorGame* const game = Game();
    if (game == nullptr || game->MonitorEntity == nullptr || game->MonitorMesh == nullptr) return;
    game->MonitorMesh->visible = Config()->GetBool(NHashedString("Lighting"), NHashedString("ShowBorder"));
}

void QuenorGame::ApplyReverbSettings() {
    QuenorGame* const game = Game();
    if (game == nullptr || game->MultiSynthStream == nullptr) return;
    NConfigFile* const config = Config();
    NHashedString const reverb("Reverb");
    uint32_t const message = PackReverbMessage(config->GetBool(NHashedString("Audio"), NHashedString("Reverb")), config->GetFloat(reverb, NHashedString("HighDelay")),
                                               config->GetFloat(reverb, NHashedString("LowDelay")), config->GetFloat(reverb, NHashedString("DryMix")),
                                               config->GetFloat(reverb, NHashedString("WetMix")), config->GetFloat(reverb, NHashedString("AttenSpeed")));
    game->MultiSynthStream->PassMsg(message);
}
