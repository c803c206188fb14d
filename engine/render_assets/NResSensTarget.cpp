/*
 * Sizes a render target from the current render resolution at construction, and recomputes that
 * size when the resolution changes.
 */
#include "NResSensTarget.h"

#include "NRendererHost.h"

// A side of 1366 at scale 0.25 gives 341.5, which becomes 341. NResSensQuad sizes its sides
// through this same function, so a quad and a target of equal scale agree to the pixel.
int NResSensTarget::ScaledSize(int screen, float scale) { return static_cast<int>(static_cast<float>(screen) * scale); }

NResSensTarget::NResSensTarget(EEnforcement enforcement, NHashedString const& name, int format, bool mips, bool depthStencil)
    : NResSensTarget(enforcement, name, format, mips, depthStencil, 1.0f, 1.0f) {}

NResSensTarget::NResSensTarget(EEnforcement enforcement, NHashedString const& name, int format, bool mips, bool depthStencil, float sx, float sy)
    : NRenderTarget(enforcement), scaleX(sx), scaleY(sy) {
    // Screen-sized targets are the largest: their memory is taken when a frame first uses them.
    createOnFirstUse = true;
    Reinitialise(name, ScaledSize(NRendererHost::RenderWidth(), sx), ScaledSize(NRendererHost::RenderHeight(), sy), format, mips, depthStencil);
}

NResSensTarget::~NResSensTarget() {}

void NResSensTarget::OnResolutionChanged(int w, int h) {
    width = ScaledSize(w, scaleX);
    height = ScaledSize(h, scaleY);
}

bool NResSensTarget::GetScreenScale(float& sx, float& sy) const {
    sx = scaleX;
    sy = scaleY;
    return true;
}
