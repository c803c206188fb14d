#pragma once
// The full-screen quad of a post pass drawn into a screen-relative target: rebuilt whenever the
// resolution changes. With nonVirtual set it follows the physical screen: under a quarter-turn "Tate"
// rotation the width and height are exchanged back. It may be built as a grid of small cells instead of two
// triangles, for a pass that works out a slowly varying term per vertex and lets it spread across the cells.

#include "NMesh.h"
#include "NResolutionSensitive.h"

class NResSensQuad : public NMesh, public NResolutionSensitive {
    N_DECLARE_RTTI(NResSensQuad, NMesh)
public:
    float scaleX, scaleY;
    bool nonVirtual;
    int builtWidth, builtHeight;  // the sizes of the last rebuild, after the Tate exchange
    int cellPixels;               // 0: two triangles; else cells about this many pixels wide and high
    int builtColumns, builtRows;  // the cells of the last rebuild (1 by 1 for two triangles)

    explicit NResSensQuad(EEnforcement enforcement);  // scale 1 x 1, not nonVirtual
    NResSensQuad(EEnforcement enforcement, bool nonVirtualQuad, float sx, float sy);
    ~NResSensQuad() override;  // frees its geometry

    void SetScale(float sx, float sy);       // then rebuilds at the current render resolution
    void SetCellPixels(int pixels);          // 0 or less: two triangles; then rebuilds
    void Rebuild(int width, int height);     // the quad again, from the scaled sizes
    void OnResolutionChanged(int width, int height) override { Rebuild(width, height); }
};
