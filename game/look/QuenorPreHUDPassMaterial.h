#pragma once
// The game's pre-HUD pass, in place of the engine's: the finished television picture (its bloom already in
// it, added by the composite) with the filmic camera effects while they show (chromatic aberration and film
// grain, worked out here as the picture is read rather than in a full-screen pass of their own), dimmed
// behind menus and faded by the screen's fade level, anti-aliased at one of five levels fixed by the shader file
// it loads. The effects have a technique of their own, drawn only while they show: the picture without
// them pays nothing for them.

#include "NPostMaterial.h"
#include "NVec4.h"

class NShader;
class NTexture;

class QuenorPreHUDPassMaterial : public NPostMaterial {
    N_DECLARE_RTTI(QuenorPreHUDPassMaterial, NPostMaterial)
public:
    static constexpr int kMaxLevel = 4;

    NHashedString shaderName;  // the registration of the level's shader, released by the destructor
    int level;                 // the anti-aliasing level, 0 to kMaxLevel
    NTexture* grainTexture;    // "Texture_FilmGrain"; null when it did not load
    NShader* shader;           // the level's shader, holding both techniques

    // Level 0 or less: "Quenor_FXAA_None.fxo"; 1, 2, 3: Low, Medium, High; 4 or more: Ultra. Technique
    // "PreHUDPassTechnique", and "PreHUDPassFilmicTechnique" while the camera effects show.
    explicit QuenorPreHUDPassMaterial(int level);
    ~QuenorPreHUDPassMaterial() override;

    // "PauseOpacity", "PreHUDPassBackbuffer", "rcpFrame", "bUseFXAA" (true), "FadeOut"; the camera effects' "bFilmic" (the filmic
    // opacity above 0), "FilmicCoordRG" and "FilmicCoordB" (each channel's read scaled about the centre),
    // "FilmGrainTexture", "FilmGrainScalar", "FilmGrainOffset" and "FilmGrainIntensity"; others go to
    // NPostMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // The filmic technique while the filmic opacity is above 0 (the plain one when the shader lacks it),
    // else the plain one; null once the shader is gone.
    NTechnique* GetTechniqueForPass(NHashedString pass) override;

    // True while the pass would copy the scene unchanged: no anti-aliasing, no fade, no menu dimming and no
    // camera effects to take the picture from; whoever routes the frame then leaves it out.
    bool IsPassThrough() override;
    // True while the screen is faded out wholly: the pass would write opaque black.
    bool IsBlackOut() override;
    // Its shaders darken the scene by "FoldedDim", so a menu's backdrop over it needs no draw of its own.
    bool FoldsDimming() override { return true; }

    // Where the camera effects read the picture while it is a steady copy drawn without the camera's shake:
    // the shake worked in as a flat, projective transform of the read ("ShakeX", "ShakeY", "ShakeW" in the
    // shader): a point (u, v) of the picture (0 to 1 each way) is read at (x.u, y.u) / w.u, where
    // a.u = a.x u + a.y v + a.z. The identity while the picture is drawn shaken.
    static void SetShakeRead(NVec4 const& x, NVec4 const& y, NVec4 const& w);
    static void ResetShakeRead();  // the identity
    static NVec4 ShakeRead(int row);  // 0 x, 1 y, 2 w

    static char const* GetShaderFile(int level);
    static char const* GetShaderName(int level);
};
