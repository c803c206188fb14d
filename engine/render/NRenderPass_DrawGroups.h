#pragma once
// A pass that draws its render groups in list order. Its subpasses are never visited.

#include "NRenderPass_Subpasses.h"

class NRenderGroup;

class NRenderPass_DrawGroups : public NRenderPass_Subpasses {
    N_DECLARE_RTTI(NRenderPass_DrawGroups, NRenderPass_Subpasses)
public:
    NUtilVector<NRenderGroup*> groups;  // each at most once; not owned

    NRenderPass_DrawGroups(EEnforcement enforcement, NHashedString const& passName) : NRenderPass_Subpasses(enforcement, passName) {}
    ~NRenderPass_DrawGroups() override {}
};
