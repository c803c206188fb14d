#pragma once
// The layers of the animated start-up logo: a star backdrop that slowly zooms, a perspective laser grid
// scrolling by, a glow fading in behind the logo, and the logo, which blends from one CRT-styled texture to
// the next. Each reads the splash's clock at every parameter query, so the animation keeps no state.
//
// The logo splash (HLVIntroSplash_LaserGrid, in the front end) holds the timeline below, builds one
// material of each class with it and hangs them on its quads.

#include "NMaterial.h"
#include "NMatrix.h"

class NCamera;

// What the layers read of the splash: its elapsed time and timing, and its own camera.
struct LogoSplashTimeline {
    float elapsed = 0.0f;           // seconds since the splash started
    float timeLimit = 5.0f;
    float startOffset = 0.2f;
    float endMargin = 0.05f;
    float logoWindowStart = 0.0f;   // the logo's part of the splash's progress
    float logoWindowEnd = 0.5f;
    NCamera* camera = nullptr;      // the splash's camera (null: the identity view)

    float Progress() const;      // u: 0 until the start offset, 1 from the end margin
    float LogoProgress() const;  // p: over the logo window of u
    // The scale that keeps a 4:3 picture inside a screen of aspect a.
    static void Fit(float a, float& fx, float& fy);
};

class RZQMaterial : public NMaterial {
    N_DECLARE_RTTI(RZQMaterial, NMaterial)
public:
    LogoSplashTimeline const* timeline;  // not owned; must outlive the material
    NHashedString shaderName;
    NUtilVector<NHashedString> textures;  // released by the destructor

    RZQMaterial(LogoSplashTimeline const* splash, char const* shaderFile, char const* name);
    ~RZQMaterial() override;

protected:
    void AddTexture(char const* file, char const* name);
    static float InterpolatedTime();  // the application's interpolated game time
};

class RZQMaterial_Backdrop : public RZQMaterial {
    N_DECLARE_RTTI(RZQMaterial_Backdrop, RZQMaterial)
public:
    explicit RZQMaterial_Backdrop(LogoSplashTimeline const* splash);
    // "DiffuseMap1", "DiffuseMap2", "wvpMat", "uvMat1", "uvMat2"; others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class RZQMaterial_Grid : public RZQMaterial {
    N_DECLARE_RTTI(RZQMaterial_Grid, RZQMaterial)
public:
    explicit RZQMaterial_Grid(LogoSplashTimeline const* splash);
    // "wvpMat", "UVOffset", "DiffuseMap"; others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class RZQMaterial_Glow : public RZQMaterial {
    N_DECLARE_RTTI(RZQMaterial_Glow, RZQMaterial)
public:
    explicit RZQMaterial_Glow(LogoSplashTimeline const* splash);
    // "DiffuseMap", "wvpMat", "ExtraOpacity"; others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class RZQMaterial_Logo : public RZQMaterial {
    N_DECLARE_RTTI(RZQMaterial_Logo, RZQMaterial)
public:
    explicit RZQMaterial_Logo(LogoSplashTimeline const* splash);
    // The five textures, "uvMat", "Weight1" to "Weight3", "wvpMat"; others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    static void Weights(float p, float& w1, float& w2, float& w3);
};
