#pragma once
// A pass that binds a render target for its children.

#include "NRenderPass_Subpasses.h"

class NRenderTarget;

class NRenderPass_SetTarget : public NRenderPass_Subpasses {
    N_DECLARE_RTTI(NRenderPass_SetTarget, NRenderPass_Subpasses)
public:
    NRenderTarget* target;  // null: the window's back buffer

    NRenderPass_SetTarget(EEnforcement enforcement, NHashedString const& passName) : NRenderPass_Subpasses(enforcement, passName), target(nullptr) {}
    ~NRenderPass_SetTarget() override {}
};
