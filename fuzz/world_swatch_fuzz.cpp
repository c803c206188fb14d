// The three swatch-file readers on arbitrary bytes (the first byte chooses the reader): a file is read
// whole or refused whole, never read past its end; an accepted one writes back to the same bytes it was
// read from, goes into a swatch, and the swatch's look-ups of any cell, animation or custom tile stay
// inside what it holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SwatchFiles.h"
#include "TileRules.h"
#include "World.h"

namespace {

template <class File>
bool RoundTrips(File const& file, uint8_t const* data, size_t size) {
    std::string bytes;
    file.Write(bytes);
    // The readers stop at the last field: the written file is the read one without what trailed it.
    return bytes.size() <= size && bytes.compare(0, bytes.size(), reinterpret_cast<char const*>(data), bytes.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    uint8_t const kind = data[0] % 3;
    ++data;
    --size;
    WorldSwatch swatch;
    if (kind == 0) {
        SwatchCollisionFile file;
        if (!file.Read(data, size, nullptr)) return 0;
        if (!RoundTrips(file, data, size)) abort();
        World::TakeSwatchCollision(file, swatch);
        for (int32_t c : {0, 1, 7, -1, INT32_MAX}) {
            for (int32_t r : {0, 1, 5, -1, INT32_MAX}) {
                uint8_t const type = swatch.CollisionType(c, r);
                if (type != 0 && (c < 0 || r < 0 || uint64_t(c) * swatch.countA + uint64_t(r) >= swatch.collision.count)) abort();
            }
        }
    } else if (kind == 1) {
        SwatchCustomFile file;
        if (!file.Read(data, size, nullptr)) return 0;
        if (!RoundTrips(file, data, size)) abort();
        World::TakeSwatchCustomTiles(file, swatch);
        for (uint32_t i = 0; i < swatch.customTiles.count; ++i) {
            for (int32_t mode : {kCustomTileForDrawing, kCustomTileForCollision, 5}) {
                SwatchCell cell;
                ResolveCustomTileCell(swatch.customTiles[i], mode, cell);
            }
        }
    } else {
        SwatchAnimationFile file;
        if (!file.Read(data, size, nullptr)) return 0;
        if (!RoundTrips(file, data, size)) abort();
        World::TakeSwatchAnimations(file, swatch);
        if (swatch.animations.count != file.animations.size()) abort();
    }
    return 0;
}
