#pragma once
// The root of everything a render path holds: passes, groups, targets, renderables and materials.

#include "NRTTIBase.h"

class NRenderPathAsset : public NRTTIBase {
    N_DECLARE_RTTI(NRenderPathAsset, NRTTIBase)
public:
    explicit NRenderPathAsset(EEnforcement enforcement) : NRTTIBase(enforcement) {}
    ~NRenderPathAsset() override {}
};
