#pragma once
// What sprites and world tiles of the console picture are drawn with. The sprite materials answer only
// the mask colour: each sprite's component answers its placement, frame and three sub-palette colours.
// The world material adds the tile atlas, the sub-palette atlas and the atlas's reciprocal width, so its
// shader can find a tile's sub-palette from the atlas position each vertex carries. QuenorSprite is the
// quad every sprite is drawn as.

#include "NMaterial.h"
#include "NMesh.h"

class NShader;

class SpriteMaterialBase : public NMaterial {
    N_DECLARE_RTTI(SpriteMaterialBase, NMaterial)
public:
    SpriteMaterialBase() : NMaterial(kEnforce) {}
    ~SpriteMaterialBase() override {}
    // "MaskColor" (1, 0, 1, 1): the sheets' colour that is never drawn; others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class SpriteMaterial : public SpriteMaterialBase {
    N_DECLARE_RTTI(SpriteMaterial, SpriteMaterialBase)
public:
    SpriteMaterial();   // "sprites.fxo" as "Sprites Shader", technique "SpriteTech"
    ~SpriteMaterial() override;
};

class SpriteMaterialNoDepthTest : public SpriteMaterialBase {
    N_DECLARE_RTTI(SpriteMaterialNoDepthTest, SpriteMaterialBase)
public:
    SpriteMaterialNoDepthTest();   // "sprites.fxo" as "Sprites Shader No Depth Test", technique "SpriteTechNoDepthTest"
    ~SpriteMaterialNoDepthTest() override;
};

class WorldMaterial : public NMaterial {
    N_DECLARE_RTTI(WorldMaterial, NMaterial)
public:
    WorldMaterial();   // "world.fxo" as "World Shader", technique "WorldTech"
    ~WorldMaterial() override;
    // "MaskColor", "DiffuseMap" ("Texture_WorldTiles"), "SubpaletteAtlasMap" ("Texture_Subpalette_Atlas"),
    // "RcpSubPalAtlasDims" (1 / the atlas width, 0 before any sub-palettes were read); others go to the chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

// A new world material for a tile mesh (the world's link to the look).
NMaterialInterface* NewWorldMaterial();

class QuenorSprite : public NMesh {
    N_DECLARE_RTTI(QuenorSprite, NMesh)
public:
    QuenorSprite();   // the unit quad about the origin, texture coordinates 0..1, indices 0 2 1 1 2 3
    ~QuenorSprite() override;
};
