/*
 * Loads one shader and two textures and answers the shader's questions about a textured quad,
 * either the still panel or the moving ball. The constructors choose texture, place and size. On
 * each engine tick the ball overwrites its position, and the next request for the matrix reads
 * position and size afresh, so no matrix is kept that could go stale.
 */
#include "TunerMaterials.h"

#include <cmath>

#include "LookShaders.h"
#include "NBaseGame.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString TunerMaterialsShaderName() { return NHashedString("Tuner Shader"); }
NHashedString BackTexture() { return NHashedString("Tuner Texture (Back)"); }
NHashedString BallTexture() { return NHashedString("Tuner Texture (Ball)"); }

constexpr int kSineEntries = 256;
constexpr float kEntriesPerRadian = 40.743664f;  // 256 / 2 pi

}  // namespace

TunerMaterial::TunerMaterial() : NMaterial(kEnforce), position(0.0f, 0.0f, 0.0f), size(0.0f, 0.0f, 0.0f) {
    LoadLookShader(this, "tuner.fxo", TunerMaterialsShaderName(), NHashedString("TunerTech"));
    LoadLookTexture("crttuner_back.bmp", BackTexture());
    LoadLookTexture("crttuner_ball.bmp", BallTexture());
}

TunerMaterial::~TunerMaterial() {
    // The names must be the ones the constructor loaded under, since the release finds its
    // resource by name alone.
    ReleaseLookShader(TunerMaterialsShaderName());
    ReleaseLookTexture(BackTexture());
    ReleaseLookTexture(BallTexture());
}

NMatrix TunerMaterial::WorldViewProjection() const {
    // The factors apply from left to right, so the scale must come first or it would stretch the
    // position too. For the panel, point (1, 1) becomes (64, 128), then (224, 192), then (96, 72)
    // and finally (0.75, 0.6).
    return NMatrix::MakeScale(size) * NMatrix::MakeTranslation(position) * NMatrix::MakeTranslation(NVec3(-128.0f, -120.0f, 0.0f)) *
           NMatrix::MakeScale(NVec3(1.0f / 128.0f, 1.0f / 120.0f, 1.0f));
}

bool TunerMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWVP("wvpMat", true);
    static NHashedString const kDiffuse("DiffuseMap", true);
    if (mapping != nullptr && mapping->name == kWVP) {
        mapping->SetMatrix(WorldViewProjection());
        return true;
    }
    if (mapping != nullptr && mapping->name == kDiffuse) {
        mapping->SetTexture(textureName);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

TunerBackMaterial::TunerBackMaterial() {
    textureName = BackTexture();
    position = NVec3(160.0f, 64.0f, 0.0f);
    size = NVec3(64.0f, 128.0f, 1.0f);
}

TunerBallMaterial::TunerBallMaterial() {
    textureName = BallTexture();
    size = NVec3(16.0f, 16.0f, 1.0f);
}

// The tickable base takes the ball out of the engine group as it goes.
TunerBallMaterial::~TunerBallMaterial() {}

float TunerBallMaterial::TableSin(float angle) {
    static float table[kSineEntries];
    static bool filled = false;
    if (!filled) {
        // The table is filled once, on the first call, and holds one full turn.
        for (int i = 0; i < kSineEntries; ++i) table[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * i / kSineEntries));
        filled = true;
    }
    // An angle of 0.1 gives 4.074, so the result lies 0.074 of the way from entry 4 to entry 5,
    // about 0.0998.
    float const scaled = angle * kEntriesPerRadian;
    // A time that is not a number or beyond any run is held at the table's start rather than converted.
    if (!(scaled >= 0.0f) || scaled > 1.0e9f) return 0.0f;
    long const i = static_cast<long>(scaled);
    float const f = scaled - static_cast<float>(i);
    // The remainders wrap the index, so entry 255 blends into entry 0 and the curve has no seam at
    // a full turn.
    return (1.0f - f) * table[i % kSineEntries] + f * table[(i + 1) % kSineEntries];
}

NVec3 TunerBallMaterial::PlaceAt(float t) {
    // With x at twice the rate of y the path is an upright figure of eight. The corner stays
    // within 170 to 198 by 74 to 166, which keeps the 16-pixel ball over the panel.
    float const y = 120.0f + 46.0f * TableSin(3.0f * t);
    float const x = 184.0f + 14.0f * TableSin(6.0f * t + 6.2831855f);
    return NVec3(x, y, 0.0f);
}

void TunerBallMaterial::Tick(uint8_t group, float) {
    if ((group & kTickGroupEngine) == 0) return;
    NCore* const core = NCore::PeekInstance();
    NBaseGame* const game = core != nullptr ? dynamic_cast<NBaseGame*>(core) : nullptr;
    // The place comes from absolute time, not from summed steps, so missed ticks cause no drift.
    // Without a game object the ball rests at (184, 120).
    position = PlaceAt(game != nullptr ? game->engineTime : 0.0f);
}
