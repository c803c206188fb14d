/*
 * Binds the sprite and world shaders to their materials and builds the one quad mesh that sprites
 * use. Each material registers its shader in its constructor and releases it by the same name in
 * its destructor. Parameter queries try the shared mask colour first, then the material's own
 * names, then the parent.
 */
#include "SpriteMaterials.h"

#include "LookShaders.h"
#include "NIndexBuffer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"
#include "SubpaletteAtlas.h"

namespace {

NHashedString SpriteShader() { return NHashedString("Sprites Shader"); }
// The same file as the plain sprite shader under a second name, so each material has a
// registration with its own technique and releasing one leaves the other's name alone.
NHashedString SpriteShaderNoDepth() { return NHashedString("Sprites Shader No Depth Test"); }
NHashedString WorldShader() { return NHashedString("World Shader"); }

// The mask is opaque magenta, the same for sprites and world. False means the query is still open,
// also for a null mapping, so callers must go on checking for null.
bool InformMaskColor(NShaderParamMapping* mapping) {
    static NHashedString const kMask("MaskColor", true);
    if (mapping == nullptr || mapping->name != kMask) return false;
    mapping->SetVector(NVec4(1.0f, 0.0f, 1.0f, 1.0f));
    return true;
}

// A unit quad centred on the origin. Positions and texture coordinates pair up by index, so
// reordering one table means reordering the other and the indices too.
float const kSpritePositions[4][3] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}};
float const kSpriteTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
// Two triangles sharing the edge from 1 to 2, both wound the same way; swapping two indices in one
// would turn it to face the other way.
unsigned short const kSpriteIndices[6] = {0, 2, 1, 1, 2, 3};

}  // namespace

bool SpriteMaterialBase::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    if (InformMaskColor(mapping)) return true;
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

SpriteMaterial::SpriteMaterial() { LoadLookShader(this, "sprites.fxo", SpriteShader(), NHashedString("SpriteTech")); }

SpriteMaterial::~SpriteMaterial() { ReleaseLookShader(SpriteShader()); }

SpriteMaterialNoDepthTest::SpriteMaterialNoDepthTest() {
    LoadLookShader(this, "sprites.fxo", SpriteShaderNoDepth(), NHashedString("SpriteTechNoDepthTest"));
}

SpriteMaterialNoDepthTest::~SpriteMaterialNoDepthTest() { ReleaseLookShader(SpriteShaderNoDepth()); }

WorldMaterial::WorldMaterial() : NMaterial(kEnforce) { LoadLookShader(this, "world.fxo", WorldShader(), NHashedString("WorldTech")); }

WorldMaterial::~WorldMaterial() { ReleaseLookShader(WorldShader()); }

bool WorldMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kDiffuse("DiffuseMap", true);
    static NHashedString const kAtlas("SubpaletteAtlasMap", true);
    static NHashedString const kRcp("RcpSubPalAtlasDims", true);
    // Both textures are bound by name only. This class neither loads nor releases them, so they
    // have to be registered under these names elsewhere.
    static NHashedString const tiles("Texture_WorldTiles");
    static NHashedString const atlas("Texture_Subpalette_Atlas");
    if (InformMaskColor(mapping)) return true;
    if (mapping != nullptr && mapping->name == kDiffuse) {
        mapping->SetTexture(tiles);
        return true;
    }
    if (mapping != nullptr && mapping->name == kAtlas) {
        mapping->SetTexture(atlas);
        return true;
    }
    if (mapping != nullptr && mapping->name == kRcp) {
        // The shader takes a single float here, so only the x part of the scale is passed on.
        mapping->SetFloat(SubpaletteAtlasScale.x);
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

NMaterialInterface* NewWorldMaterial() { return new WorldMaterial(); }

QuenorSprite::QuenorSprite() : NMesh(kEnforce) {
    // The strides come from one row of each table, 12 bytes for a position and 8 for a texture
    // coordinate. The counts below, 2 streams, 4 vertices and 6 indices, must follow the tables if
    // those change.
    NVertStr const streams[2] = {NVertStr(kSpritePositions, sizeof(kSpritePositions[0]), SU_POSITION, false),
                                 NVertStr(kSpriteTexCoords, sizeof(kSpriteTexCoords[0]), SU_TEXCOORD0, false)};
    vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
    indexBuffer = new NIndexBuffer(kSpriteIndices, 6, false);
}

QuenorSprite::~QuenorSprite() { DeleteGeometry(); }
