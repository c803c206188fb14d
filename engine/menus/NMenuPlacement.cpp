/*
 * Turns an anchor, a size and an alignment into a corner, and tests points against the resulting
 * rectangle, with y growing downwards.
 */
#include "NMenuPlacement.h"

#include <cmath>

void NMenuPlaceRect(int alignment, float anchorX, float anchorY, float width, float height, float& outLeft, float& outTop) {
    float x = anchorX - width * 0.5f;
    float y = anchorY - height * 0.5f;
    switch (alignment) {
    case 1: x = anchorX; y = anchorY; break;
    case 2: x = anchorX - width * 0.5f; y = anchorY; break;
    case 3: x = anchorX - width; y = anchorY; break;
    case 4: x = anchorX; y = anchorY - height * 0.5f; break;
    case 5: x = anchorX - width; y = anchorY - height * 0.5f; break;
    case 6: x = anchorX; y = anchorY - height; break;
    case 7: x = anchorX - width * 0.5f; y = anchorY - height; break;
    case 8: x = anchorX - width; y = anchorY - height; break;
    default: break;
    }
    // Floor goes towards minus infinity, also for negative positions: a piece 5 wide centred on
    // anchor 0 starts at -2.5 and so lands on -3.
    outLeft = std::floor(x);
    outTop = std::floor(y);
}

bool NMenuRectContains(float left, float top, float width, float height, NVec2 const& point) {
    return point.x >= left && point.x <= left + width && point.y >= top && point.y <= top + height;
}
