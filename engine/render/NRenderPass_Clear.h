#pragma once
// A pass that clears the current target's colour, depth or both.

#include "NColor.h"
#include "NRenderPass_Subpasses.h"

class NRenderPass_Clear : public NRenderPass_Subpasses {
    N_DECLARE_RTTI(NRenderPass_Clear, NRenderPass_Subpasses)
public:
    bool clearColor;  // false at construction
    bool clearDepth;  // false at construction
    NColor32 color;   // all four bytes 0 at construction
    float depth;      // 1.0 at construction

    NRenderPass_Clear(EEnforcement enforcement, NHashedString const& passName)
        : NRenderPass_Subpasses(enforcement, passName), clearColor(false), clearDepth(false), color(0, 0, 0, 0), depth(1.0f) {}
    ~NRenderPass_Clear() override {}
};
