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
    CRTRefMaterial();   // "crtref.fxo" as "CRT Reference Shader", technique "CRTRefTech"; "crtref.bmp"
    ~CRTRefMaterial() override;
    // "CRTRefTex" ("CRT Reference Texture"), "Scroll" (0); others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // The picture's image callback: the picture is replaced by "ntsc.pal" when that reads as a BMP, and left
    // as it is otherwise.
    static void ReplaceWithNTSCPicture(NBitmap* image);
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
};
