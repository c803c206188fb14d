#pragma once
// The calibration tuner shown while the CRT menus are open: a panel and a ball swinging over it on a
// Lissajous path, so each setting's effect on a moving object can be judged. Both are unit quads placed in
// the console's 256 by 240 picture (x right, y up from its lower-left corner) by their wvpMat.

#include "NMaterial.h"
#include "NMatrix.h"
#include "NTickableBase.h"
#include "NVec3.h"

class TunerMaterial : public NMaterial {
    N_DECLARE_RTTI(TunerMaterial, NMaterial)
public:
    NHashedString textureName;  // the texture the quad shows
    NVec3 position;             // the quad's lower-left corner in console pixels
    NVec3 size;                 // width, height, 1

    TunerMaterial();   // "tuner.fxo" as "Tuner Shader", technique "TunerTech"; both tuner textures
    ~TunerMaterial() override;

    // "wvpMat" (the unit quad scaled, placed and mapped from the console picture onto -1..1), "DiffuseMap".
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    NMatrix WorldViewProjection() const;
};

class TunerBackMaterial : public TunerMaterial {
    N_DECLARE_RTTI(TunerBackMaterial, TunerMaterial)
public:
    TunerBackMaterial();  // "Tuner Texture (Back)", 64 x 128 at (160, 64)
};

class TunerBallMaterial : public TunerMaterial, public NTickableEngine {
    N_DECLARE_RTTI(TunerBallMaterial, TunerMaterial)
public:
    TunerBallMaterial();   // "Tuner Texture (Ball)", 16 x 16, moved every frame
    ~TunerBallMaterial() override;

    // With the engine group's bit: the ball's corner goes to (184 + 14 sin 6t, 120 + 46 sin 3t), t the
    // application's running time.
    void Tick(uint8_t group, float timeStep) override;
    void PostTick(uint8_t, float) override {}
    static NVec3 PlaceAt(float t);
    // sin through a 256-entry table with linear interpolation (the angles here are never negative).
    static float TableSin(float angle);
};
