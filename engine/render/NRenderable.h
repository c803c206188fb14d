#pragma once
// A renderable template: it owns what is drawn (meshes, fonts and glyph sets derive from it) and counts
// the instances attached to it. The renderer draws a group member through its template's RenderWith.
// A template outlives its instances: its owner destroys or re-templates them first.

#include "NRenderableInterface.h"
#include "NResource.h"

class NRenderer;
class NRenderableInst;

class NRenderable : public NRenderableInterface, public NResource {
    N_DECLARE_RTTI(NRenderable, NRenderableInterface)
public:
    int instanceCount;  // instances currently attached

    explicit NRenderable(EEnforcement enforcement) : NRenderableInterface(enforcement), instanceCount(0) {}
    ~NRenderable() override {}

    NRenderable* GetTemplate() override { return this; }
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;  // draws nothing here
    NCloneable* Clone() override;  // a new template with default fields: visible, no material, no instances
    virtual void OnFirstInstanceAttached(NRenderableInst* instance);  // empty: where a template makes what instances need
    virtual void OnLastInstanceDetached(NRenderableInst* instance);   // empty
    virtual bool QueuesNothing() { return false; }  // true while its next draw would issue nothing (a text queue left empty)
    void ReleaseDynamic() override {}
    void RenewDynamic() override {}

    NRenderableInst* CreateInstance();  // a new visible instance without own material; the caller owns it
    void AttachInstance(NRenderableInst* instance);  // the first attach runs OnFirstInstanceAttached first
    void DetachInstance(NRenderableInst* instance);  // the last detach runs OnLastInstanceDetached
};
