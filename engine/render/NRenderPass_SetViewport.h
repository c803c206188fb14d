#pragma once
// A pass that sets the viewport for its children.

#include "NRenderPass_Subpasses.h"

// X and W are fractions of the current target's width, Y and H of its height with Y from the top
// edge; MinZ and MaxZ the depth range. The default is the whole target and the full depth range.
struct NRenderViewport {
    float X = 0.0f;
    float Y = 0.0f;
    float W = 1.0f;
    float H = 1.0f;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};

class NRenderPass_SetViewport : public NRenderPass_Subpasses {
    N_DECLARE_RTTI(NRenderPass_SetViewport, NRenderPass_Subpasses)
public:
    NRenderViewport viewport;

    NRenderPass_SetViewport(EEnforcement enforcement, NHashedString const& passName) : NRenderPass_Subpasses(enforcement, passName) {}
    ~NRenderPass_SetViewport() override {}
};
