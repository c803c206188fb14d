#pragma once
// Something a render group draws, with the material it is drawn with. A renderable is either a template
// (NRenderable: it owns what is drawn) or an instance of one (NRenderableInst: it draws its template's
// geometry with its own material, visibility and parameters). A bare interface is neither: it has no
// template, so the renderer never draws it.
//
// A renderable takes itself out of every render group when it is destroyed, so no group keeps a
// pointer to freed memory.

#include "NCloneable.h"
#include "NRenderPathAsset.h"
#include "NShaderParamInformant.h"

class NMaterialInterface;
class NRenderable;
class NRenderableInst;
class NRenderer;

class NRenderableInterface : public NRenderPathAsset, public NShaderParamInformant, public NCloneable {
    N_DECLARE_RTTI(NRenderableInterface, NRenderPathAsset)
public:
    bool visible;                  // true at construction
    NMaterialInterface* material;  // not owned; several renderables may share one

    explicit NRenderableInterface(EEnforcement enforcement) : NRenderPathAsset(enforcement), visible(true), material(nullptr) {}
    ~NRenderableInterface() override;  // leaves every render group

    virtual NMaterialInterface* GetMaterial() const { return material; }  // null when it has none
    virtual NRenderableInst* GetInstance() { return nullptr; }           // only an instance is one
    virtual NRenderable* GetTemplate() { return nullptr; }               // a bare interface has none
    virtual void RenderWith(NRenderer* renderer, NRenderableInst* instance);  // draws nothing here
    NCloneable* Clone() override;  // a new interface with the same visible flag and material

    void SetMaterial(NMaterialInterface* m) { material = m; }
    void SetVisible(bool show) { visible = show; }
    bool IsVisible() const { return visible; }
    void FlushMaterialParams();  // the material's FlushParams, when there is one
};
