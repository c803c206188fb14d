#pragma once
// The full-width translucent band behind the console text, and (as NMenuBackdrop) behind open menus: four
// coloured vertices from the window's top edge (y 0) to y 1, stretched to a height in pixels by its
// transform. Its owner gives it a material and frees the geometry and material before deleting it.

#include "NMatrix.h"
#include "NMesh.h"

class NConsoleBackdrop : public NMesh {
    N_DECLARE_RTTI(NConsoleBackdrop, NMesh)
public:
    NMatrix transform;  // answered as "wvpMat"; identity at first

    explicit NConsoleBackdrop(EEnforcement enforcement);

    // Makes the four vertices with these colours (R, G, B, A each), top edge first; false without a
    // renderer to hold them (nothing is made then).
    bool BuildGeometry(unsigned char const (&colors)[4][4]);
    void SetHeight(float h);  // transform = a scale by (1, -h, 0)
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
