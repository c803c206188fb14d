#include "TileAtlas.h"

#include <algorithm>
#include <unordered_map>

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
        if (w > 0 && h > 0 && image.bytesPerPixel == atlas.bytesPerPixel) {
            atlas.Blit(image, x, y, 0, 0, w, h, true);
        } else if (w > 0 && h > 0) {
            // An indexed sheet carries its own small palette: its indices mean nothing in another image,
            // so its pixels go over as the colours they stand for.
            int const right = std::min(x + w, side), bottom = std::min(y + h, atlas.height);
            for (int py = y; py < bottom; ++py)
                for (int px = x; px < right; ++px) atlas.SetPixel(px, py, image.GetPixel(px - x, py - y));
        }
        TileAtlasPlace place;
        place.x = x;
        place.y = y;
        places.push(place);
        rowHeight = std::max(rowHeight, h);
        x += w;
    }
    return fitted;
}

void ToConsoleColours(NBitmap& atlas, NBitmap const& console, NBitmap const& keyed, uint32_t mask) {
    if (atlas.bytesPerPixel < 3 || console.bytesPerPixel != 1 || console.palette == nullptr || keyed.palette == nullptr ||
        keyed.paletteCount != console.paletteCount) {
        return;
    }
    NBitmap nearest(console);
    std::unordered_map<uint32_t, uint32_t> seen;  // colour -> its console colour, the search done once a colour
    for (int y = 0; y < atlas.height; ++y) {
        for (int x = 0; x < atlas.width; ++x) {
            uint32_t const colour = atlas.GetPixel(x, y);
            if ((colour & 0xFFFFFFu) == (mask & 0xFFFFFFu)) continue;
            auto known = seen.find(colour);
            if (known == seen.end()) {
                nearest.SetPixel(0, 0, colour);
                uint8_t const* const entry = keyed.palette + 4 * static_cast<size_t>(nearest.pixels[0] % keyed.paletteCount);
                known = seen.emplace(colour, 0xFF000000u | entry[2] | (uint32_t(entry[1]) << 8) | (uint32_t(entry[0]) << 16)).first;
            }
            atlas.SetPixel(x, y, known->second);
        }
    }
}
