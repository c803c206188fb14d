#pragma once
// Where a menu piece of a given size stands: widgets and underlay panels are placed the same way, from an
// anchor point and one of nine alignments, in menu units.

#include "NVec2.h"

// The top-left corner, floored to whole units, of a width by height rectangle placed at the anchor with the
// alignment (0 centre, 1 top left, 2 top centre, 3 top right, 4 centre left, 5 centre right, 6-8 bottom left,
// centre, right; any other value centres).
void NMenuPlaceRect(int alignment, float anchorX, float anchorY, float width, float height, float& outLeft, float& outTop);

// True when the point lies inside the rectangle, its edges included.
bool NMenuRectContains(float left, float top, float width, float height, NVec2 const& point);
