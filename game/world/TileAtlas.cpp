#include "TileAtlas.h"

#include <algorithm>

#include "NMessageBox.h"

int TileAtlasSide(int64_t area) {
    int64_t side = 1;
    while (side * side < area) side *= 2;
    // Past the largest image the atlas can be, the side no longer matters: the atlas cannot be made.
    return side > NBitmap::kMaxSide ? NBitmap::kMaxSide * 2 : static_cast<int>(side);
}

int64_t TileAtlasArea(std::vector<NBitmap> const& images) {
    int64_t area = 0;
    for (NBitmap const& image : images) area += static_cast<int64_t>(image.width) * image.height;
    return area;
}

int TileAtlasSideFor(std::vector<NBitmap> const& images) {
    int side = TileAtlasSide(TileAtlasArea(images));
    for (NBitmap const& image : images) {
        int64_t const longest = image.width > image.height ? image.width : image.height;
        if (longest > side) side = TileAtlasSide(longest * longest);
    }
    return side;
}

bool PackTileAtlas(std::vector<NBitmap> const& images, NBitmap& atlas, NUtilVector<TileAtlasPlace>& places) {
    places.setSize(0);
    int const side = atlas.width;
    int x = 0, y = 0, rowHeight = 0;
    bool fitted = true;
    for (NBitmap const& image : images) {
        int const w = image.width, h = image.height;
        if (x + w > side) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
            if (y + h > side) {
                ShowMessageBox("Dev Error: Texture atlas out of space.", "Dev Error", kMessageBoxError);
                fitted = false;
                y = 0;
            }
        }
        // Clipped: an image wider or taller than the room left is cut at the atlas's edge, never written past it.
        if (w > 0 && h > 0) atlas.Blit(image, x, y, 0, 0, w, h, true);
        TileAtlasPlace place;
        place.x = x;
        place.y = y;
        places.push(place);
        rowHeight = std::max(rowHeight, h);
        x += w;
    }
    return fitted;
}
