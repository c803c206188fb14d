#pragma once
// How a renderable is drawn: for a render-pass name it yields the technique, and it answers the shader
// parameters of the "material" and "matinst" scopes. Materials come as templates (NMaterial, holding
// the techniques) and instances (NMaterialInst, sharing a template's techniques with parameters of
// their own).
//
// A material that is destroyed is taken off every renderable of the render groups and out of the
// renderer's post-material list, so nothing draws with freed memory.

#include "NCloneable.h"
#include "NRenderPathAsset.h"
#include "NShaderParamInformant.h"

class NMaterial;
class NMaterialInst;
struct NTechnique;

class NMaterialInterface : public NRenderPathAsset, public NShaderParamInformant, public NCloneable {
    N_DECLARE_RTTI(NMaterialInterface, NRenderPathAsset)
public:
    explicit NMaterialInterface(EEnforcement enforcement) : NRenderPathAsset(enforcement) {}
    ~NMaterialInterface() override;

    virtual NTechnique* GetTechniqueForPass(NHashedString pass) { (void)pass; return nullptr; }
    virtual void FlushParams() {}  // drops the texture records of the shaders it draws with
    // True while a draw with it would change no pixel (its whole output fully transparent and blended,
    // writing no depth): the renderer then leaves the draw out. False here.
    virtual bool DrawsNothing() { return false; }
    // True when its draws leave their pixels as the renderer's folded dimming would darken them: they
    // darken their own colour by NRenderer::foldedDimming and blend it over what lies under them (so over
    // what is darkened already), or write no colour at all. False here.
    virtual bool FoldsDimming() { return false; }
    virtual NMaterialInst* GetInstance() { return nullptr; }
    virtual NMaterial* GetTemplate() { return nullptr; }
    NCloneable* Clone() override { return new NMaterialInterface(kEnforce); }
};
