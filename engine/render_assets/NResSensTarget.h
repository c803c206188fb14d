#pragma once
// A render target sized as a fraction of the screen (the application's render resolution). A resolution
// change only updates its size; the renderer reset that follows makes its GL objects again at that size
// under the same name.

#include "NRenderTarget.h"
#include "NResolutionSensitive.h"

class NResSensTarget : public NRenderTarget, public NResolutionSensitive {
    N_DECLARE_RTTI(NResSensTarget, NRenderTarget)
public:
    float scaleX, scaleY;  // fractions of the screen's width and height

    NResSensTarget(EEnforcement enforcement, NHashedString const& name, int format, bool mips, bool depthStencil);  // scale 1 x 1
    NResSensTarget(EEnforcement enforcement, NHashedString const& name, int format, bool mips, bool depthStencil, float sx, float sy);
    ~NResSensTarget() override;

    void OnResolutionChanged(int width, int height) override;  // width = trunc(width x scaleX), height likewise
    bool GetScreenScale(float& sx, float& sy) const override;  // the two fractions

    // Pixels of a fraction of a screen side: the single-precision product truncated toward zero.
    static int ScaledSize(int screen, float scale);
};
