#pragma once
// An instance of a renderable template: it draws the template's geometry, and may carry its own
// material, visibility and shader parameters (scope "rendinst").

#include "NRenderableInterface.h"

class NRenderable;

class NRenderableInst : public NRenderableInterface {
    N_DECLARE_RTTI(NRenderableInst, NRenderableInterface)
public:
    NRenderable* templateRenderable;  // not owned; may be null

    NRenderableInst(EEnforcement enforcement, NRenderable* renderableTemplate);
    ~NRenderableInst() override;  // detaches from the template

    NMaterialInterface* GetMaterial() const override;  // its own material, else the template's; null with neither
    NRenderableInst* GetInstance() override { return this; }
    NRenderable* GetTemplate() override { return templateRenderable; }
    NCloneable* Clone() override;  // a visible instance of the same template, without own material

    // Detaches from the current template (if any), then attaches to the new one (if not null).
    void SetTemplate(NRenderable* renderableTemplate);
};
