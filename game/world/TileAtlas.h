#pragma once
// The campaign's tile atlas: the palette images of a map's swatches packed into one square true-colour image,
// in list order, on shelves (rows as tall as their tallest image), from which the texture
// "Texture_WorldTiles" is made. Each swatch's UV origin is its image's place in the atlas.

#include <cstdint>
#include <vector>

#include "NBitmap.h"
#include "NUtilVector.h"

struct TileAtlasPlace {
    int x = 0;
    int y = 0;
};

// The side of the square atlas for images of that many pixels in all: the smallest power of two, from 1,
// whose square is not below the area.
int TileAtlasSide(int64_t area);
int64_t TileAtlasArea(std::vector<NBitmap> const& images);  // width x height summed
// The side of the atlas the images are packed into: the side for their area, raised to the smallest
// power of two that also holds the widest and the tallest image, so that a wide, flat sheet (12 by 2 cells)
// is never cut off at the atlas's edge with its tiles left outside the texture.
int TileAtlasSideFor(std::vector<NBitmap> const& images);

// Places the images on shelves in the atlas (already made) and copies each there, clipped to both images:
// an image of the atlas's pixel size as it is, one of another (an indexed sheet into a true-colour atlas)
// as the colours its pixels stand for; an image that does not fit is cut at the atlas's edge. An image that
// finds no room below the last shelf shows the "Dev Error" box and starts again at the top left, over what
// lies there. places gets one entry per image. False when any image found no room.
bool PackTileAtlas(std::vector<NBitmap> const& images, NBitmap& atlas, NUtilVector<TileAtlasPlace>& places);

// Turns every pixel of a true-colour atlas but the mask colour into the console colour nearest to it,
// drawn as the keyed palette shows that entry: console is an indexed image holding the console palette
// as read, keyed the same palette with the sub-palette entries made key colours (pure red, green and
// blue), so that the sheets' sub-palette greys take their tile's sub-palette colours when drawn.
void ToConsoleColours(NBitmap& atlas, NBitmap const& console, NBitmap const& keyed, uint32_t mask);
