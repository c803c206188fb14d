#pragma once
// The full-screen quad of a post pass drawn into a screen-relative target: rebuilt whenever the
// resolution changes. With nonVirtual set it follows the physical screen: under a quarter-turn "Tate"
// rotation the width and height are exchanged back.

#include "NMesh.h"
#include "NResolutionSensitive.h"

class NResSensQuad : public NMesh, public NResolutionSensitive {
    N_DECLARE_RTTI(NResSensQuad, NMesh)
public:
    float scaleX, scaleY;
    bool nonVirtual;
    int builtWidth, builtHeight;  // the sizes of the last rebuild, after the Tate exchange

    explicit NResSensQuad(EEnforcement enforcement);  // scale 1 x 1, not nonVirtual
    NResSensQuad(EEnforcement enforcement, bool nonVirtualQuad, float sx, float sy);
    ~NResSensQuad() override;  // frees its geometry

    void SetScale(float sx, float sy);       // then rebuilds at the current render resolution
    void Rebuild(int width, int height);     // the quad again, from the scaled sizes
    void OnResolutionChanged(int width, int height) override { Rebuild(width, height); }
};
