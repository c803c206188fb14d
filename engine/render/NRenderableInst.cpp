/*
 * Ties an instance to its template: construction, re-templating and destruction all go through
 * SetTemplate, which keeps the template's count right.
 */
#include "NRenderableInst.h"

#include "NRenderable.h"

NRenderableInst::NRenderableInst(EEnforcement enforcement, NRenderable* renderableTemplate)
    : NRenderableInterface(enforcement), templateRenderable(nullptr) {
    SetTemplate(renderableTemplate);
}

NRenderableInst::~NRenderableInst() { SetTemplate(nullptr); }

NMaterialInterface* NRenderableInst::GetMaterial() const {
    if (material != nullptr) return material;
    return templateRenderable != nullptr ? templateRenderable->GetMaterial() : nullptr;
}

NCloneable* NRenderableInst::Clone() { return new NRenderableInst(kEnforce, templateRenderable); }

void NRenderableInst::SetTemplate(NRenderable* renderableTemplate) {
    if (templateRenderable != nullptr) {
        NRenderable* const old = templateRenderable;
        // Cleared before the detach, so OnLastInstanceDetached sees no template. Setting the same
        // template again on its only instance runs both hooks.
        templateRenderable = nullptr;
        old->DetachInstance(this);
    }
    if (renderableTemplate != nullptr) renderableTemplate->AttachInstance(this);
}
