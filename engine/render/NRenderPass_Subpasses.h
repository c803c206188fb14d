#pragma once
// A plain pass: an ordered list of child passes, visited in order. It refers to its children; the
// renderer owns every pass.

#include "NRenderPassInterface.h"
#include "NUtilVector.h"

class NRenderPass_Subpasses : public NRenderPassInterface {
    N_DECLARE_RTTI(NRenderPass_Subpasses, NRenderPassInterface)
public:
    NUtilVector<NRenderPassInterface*> subpasses;  // visited in list order; not owned
    bool anchored;                                  // inserted into an existing pass by a render-path file

    NRenderPass_Subpasses(EEnforcement enforcement, NHashedString const& passName)
        : NRenderPassInterface(enforcement, passName), anchored(false) {}
    ~NRenderPass_Subpasses() override {}
};
