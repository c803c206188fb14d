#pragma once
// A named pass of the render path. An invisible pass, and everything below it, is skipped when the
// renderer walks the path.

#include "NHashedString.h"
#include "NRenderPathAsset.h"

class NRenderPass_Subpasses;

class NRenderPassInterface : public NRenderPathAsset {
    N_DECLARE_RTTI(NRenderPassInterface, NRenderPathAsset)
public:
    bool visible;                    // true at construction
    NRenderPass_Subpasses* parent;   // the pass this one is attached below, or null
    NHashedString name;              // fixed at construction

    NRenderPassInterface(EEnforcement enforcement, NHashedString const& passName)
        : NRenderPathAsset(enforcement), visible(true), parent(nullptr), name(passName) {}
    ~NRenderPassInterface() override {}
};
