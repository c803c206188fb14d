/*
 * Builds a quad in scaled render pixels and builds it again whenever the scale or resolution
 * changes.
 */
#include "NResSensQuad.h"

#include "NRendererHost.h"
#include "NResSensTarget.h"

NResSensQuad::NResSensQuad(EEnforcement enforcement) : NResSensQuad(enforcement, false, 1.0f, 1.0f) {}

NResSensQuad::NResSensQuad(EEnforcement enforcement, bool nonVirtualQuad, float sx, float sy)
    : NMesh(enforcement), scaleX(sx), scaleY(sy), nonVirtual(nonVirtualQuad), builtWidth(0), builtHeight(0) {
    Rebuild(NRendererHost::RenderWidth(), NRendererHost::RenderHeight());
}

NResSensQuad::~NResSensQuad() { DeleteGeometry(); }

void NResSensQuad::SetScale(float sx, float sy) {
    // Both scales are stored first because Rebuild reads them.
    scaleX = sx;
    scaleY = sy;
    Rebuild(NRendererHost::RenderWidth(), NRendererHost::RenderHeight());
}

void NResSensQuad::Rebuild(int width, int height) {
    DeleteGeometry();
    // Only the lowest bit of the setting counts, so odd values exchange the sides. At 1920 x 1080
    // and scale 0.5, the quad becomes 540 x 960.
    if (nonVirtual && (NRendererHost::ConfigInt("Video", "Tate") & 1) != 0) {
        int const swap = width;
        width = height;
        height = swap;
    }
    builtWidth = NResSensTarget::ScaledSize(width, scaleX);
    builtHeight = NResSensTarget::ScaledSize(height, scaleY);
    CreateQuad(static_cast<float>(builtWidth), static_cast<float>(builtHeight), false);
}
