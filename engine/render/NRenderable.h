#pragma once
// A renderable template: it owns what is drawn (meshes, fonts and glyph sets derive from it) and counts
// the instances attached to it. The renderer draws a group member through its template's RenderWith.

#include "NCloneable.h"
#include "NRenderableInterface.h"
#include "NResource.h"

class NRenderer;
class NRenderableInst;

class NRenderable : public NRenderableInterface, public NResource, public NCloneable {
    N_DECLARE_RTTI(NRenderable, NRenderableInterface)
public:
    int instanceCount;  // instances currently attached

    explicit NRenderable(EEnforcement enforcement) : NRenderableInterface(enforcement), instanceCount(0) {}
    ~NRenderable() override {}

    NRenderable* GetTemplate() override { return this; }
    virtual void RenderWith(NRenderer* renderer, NRenderableInst* instance);  // draws nothing here
    NCloneable* Clone() override;  // a new template with default fields: visible, no material, no instances
    virtual void OnFirstInstanceAttached(NRenderableInst* instance);  // empty: where a template makes what instances need
    virtual void OnLastInstanceDetached(NRenderableInst* instance);   // empty
    void ReleaseDynamic() override {}
    void RenewDynamic() override {}
};
