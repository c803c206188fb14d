#pragma once
// One unit quad (0 to 1 in x and y) shared by every menu piece of a kind, the widgets' highlights or the
// underlay panels: made by the first piece that can draw, one hidden instance per piece in the kind's
// render group, freed with its material when the last piece goes.

#include "NHashedString.h"

class NMaterialInterface;
class NMesh;
class NRenderableInst;
class NShaderParamInformant;

class NMenuSharedQuad {
public:
    // Makes the quad with the material (owned from then on), its instances going into the group.
    void Make(NMaterialInterface* material, NHashedString groupName);
    // A new hidden instance that asks the piece for its parameters, in the group; null without a quad.
    NRenderableInst* AddInstance(NShaderParamInformant* piece);
    void RemoveInstance(NRenderableInst*& instance);  // out of the group and deleted; null afterwards
    void Release();                                   // the quad and its material go
    NMesh* GetMesh() const { return mesh; }
    // Deletes a menu mesh with the material it owns (its geometry freed first); nothing for null.
    static void DeleteWithMaterial(NMesh* mesh);

private:
    NMesh* mesh = nullptr;
    NHashedString group;
};
