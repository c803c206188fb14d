#pragma once
// The engine's logo splash, the first thing a run shows: the logo mesh flown into view by a camera that
// swings from behind it to the front while the view narrows, dissolving into the flat logo picture, with
// a stinger sound. Missing shaders, pictures, mesh or sound draw or play nothing; the splash still runs
// for its time and hands over to the next.

#include "NDefaultSplashCinematic.h"
#include "NShaderParamInformant.h"

class HLV_Mesh_Material;
class NCamera;
class NHLVMaterial;
class NMesh;

class NHLVIntroSplashShiny : public NDefaultSplashCinematic, public NShaderParamInformant {
public:
    static constexpr float kLogoSeconds = 4.5f;

    bool stingerPlayed;
    NMesh* backdrop;                  // owned; null outside Init..Deinit
    NHLVMaterial* backdropMaterial;   // owned
    NMesh* logo;                      // owned
    HLV_Mesh_Material* logoMaterial;  // owned
    NCamera* camera;                  // owned; null until Init

    NHLVIntroSplashShiny();
    ~NHLVIntroSplashShiny() override;

    void Init() override;
    bool Update(float time, float dt) override;
    void Deinit(bool stopped) override;
    // "wvpMat", "worldMat", "camPos", "MeshModColor", "ModColor"; others go to the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    // The timing, by elapsed time T and time limit L, each in 0..1.
    static float Smoothstep5(float x);  // x^3 (6x^2 - 15x + 10)
    static float Progress(float t, float limit);
    static float ScreenFade(float t, float limit);
    static float MeshModColor(float t, float limit);
    static float ModColor(float t, float limit);

private:
    void ReleaseAll();
};

// The flat logo picture alone, faded in and out over 2.5 s.
class NHLVIntroSplash : public NDefaultSplashCinematic, public NShaderParamInformant {
public:
    static constexpr float kLogoSeconds = 2.5f;

    NMesh* backdrop;                 // owned
    NHLVMaterial* backdropMaterial;  // owned

    NHLVIntroSplash();
    ~NHLVIntroSplash() override;

    void Init() override;
    void Deinit(bool stopped) override;
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;  // "ModColor"
    static float ModColor(float t, float limit);

private:
    void ReleaseAll();
};

// The backdrop quad both logo splashes draw: four corners (-1, 1) to (1, -1), texture (0, 0) top left.
NMesh* BuildSplashBackdrop();
