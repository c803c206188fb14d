#pragma once
// A material drawn over a full-screen quad that samples an earlier target (post-processing). The
// renderer informs and draws the post materials in its list every frame.

#include "NMaterialInterface.h"

class NPostMaterial : public NMaterialInterface {
    N_DECLARE_RTTI(NPostMaterial, NMaterialInterface)
public:
    NHashedString source;  // name of the texture it samples

    explicit NPostMaterial(EEnforcement enforcement) : NMaterialInterface(enforcement) {}
    ~NPostMaterial() override {}
};
