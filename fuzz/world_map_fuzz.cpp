// The map-file reader on arbitrary bytes: a file is read whole or refused whole, never read past its end;
// an accepted map holds its tiles per chunk, writes back to bytes that read as the same map, and its
// chunks and regions go into a World (centred or cropped to 16 by 14, whatever the file's chunk size).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MapFile.h"
#include "World.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    MapFile map;
    if (!map.Read(data, size, nullptr)) return 0;
    for (MapFileChunk const& chunk : map.chunks) {
        if (chunk.tiles.size() != map.TileCount()) abort();
    }
    std::string bytes;
    map.Write(bytes);
    MapFile again;
    if (!again.Read(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), nullptr)) abort();
    std::string twice;
    again.Write(twice);
    if (twice != bytes) abort();
    World world;
    world.TakeMapFile(map);
    if (world.fileRegions.count != map.regions.size()) abort();
    return 0;
}
