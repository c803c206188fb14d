#pragma once
// An instance of a material template: the template's techniques, its own parameters (scope "matinst").

#include "NMaterialInterface.h"

class NMaterialInst : public NMaterialInterface {
    N_DECLARE_RTTI(NMaterialInst, NMaterialInterface)
public:
    NMaterial* templateMaterial;  // not owned; may be null

    NMaterialInst(EEnforcement enforcement, NMaterial* materialTemplate);
    ~NMaterialInst() override;  // detaches from the template

    NTechnique* GetTechniqueForPass(NHashedString pass) override;  // the template's; null without one
    void FlushParams() override;                                    // the template's; nothing without one
    bool DrawsNothing() override;                                   // the template's; false without one
    bool FoldsDimming() override;                                   // the template's; false without one
    NMaterialInst* GetInstance() override { return this; }
    NMaterial* GetTemplate() override { return templateMaterial; }
    NCloneable* Clone() override;  // a new instance of the same template

    void SetTemplate(NMaterial* materialTemplate);  // detach, then attach to the new one (if not null)
};
