#pragma once
// How a renderable is drawn: the shader technique per pass and the parameters handed to it. Shaders,
// techniques and parameters join it with the shader system.

#include "NRenderPathAsset.h"

class NMaterialInterface : public NRenderPathAsset {
    N_DECLARE_RTTI(NMaterialInterface, NRenderPathAsset)
public:
    explicit NMaterialInterface(EEnforcement enforcement) : NRenderPathAsset(enforcement) {}
    ~NMaterialInterface() override {}
};
