#pragma once
// A developer's aid for tuning the simulated television: an entity that draws a fixed reference picture
// over the whole console picture ("Debug Background Group"), so the television's picture can be compared
// with it. The console command "crtref" shows and hides it.

#include "NEntity.h"
#include "NMaterial.h"
#include "NMesh.h"

class NBitmap;

class CRTRefMaterial : public NMaterial {
    N_DECLARE_RTTI(CRTRefMaterial, NMaterial)
public:
    CRTRefMaterial();   // "crtref.fxo" as "CRT Reference Shader", technique "CRTRefTech"
    ~CRTRefMaterial() override;
    // Reads "crtref.bmp" as "CRT Reference Texture" the first time it is called. Only a console command
    // shows the picture, so the game does not decode it at every start.
    void LoadPicture();
    bool HasPicture() const { return pictureLoaded; }
    // "CRTRefTex" ("CRT Reference Texture"), "Scroll" (0); others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // The picture's image callback: the picture is replaced by "ntsc.pal" when that reads as a BMP, and left
    // as it is otherwise.
    static void ReplaceWithNTSCPicture(NBitmap* image);

private:
    bool pictureLoaded;
};

// The quad over the whole viewport (positions already in clip space), with its own material.
class CRTRefQuad : public NMesh {
    N_DECLARE_RTTI(CRTRefQuad, NMesh)
public:
    CRTRefQuad();
    ~CRTRefQuad() override;
};

class CRTRef : public NEntity {
    N_DECLARE_RTTI(CRTRef, NEntity)
public:
    explicit CRTRef(EEnforcement enforcement = kEnforce);  // a renderable component holding a quad in "Debug Background Group"
    ~CRTRef() override;
    // The quad's material, null when the quad is gone.
    CRTRefMaterial* Material();
    // To be called before the quad is first shown: it is made without its picture.
    void LoadPicture();
};
