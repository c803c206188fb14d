// World::LoadMap: the campaign's map file into the layout library and the file regions.
#include <cstdlib>
#include <string>

#include "MapFile.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NLogger.h"
#include "NMessageBox.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "World.h"

namespace {

constexpr uint32_t kExpectedWidth = LayoutChunk::kWidth;
constexpr uint32_t kExpectedHeight = LayoutChunk::kHeight;

// A map file's stored tile as the World holds it.
WorldTile TileFromFile(MapFileTile const& stored, MapFile const& file) {
    WorldTile tile(stored.column, stored.row, stored.kind, 0, 0);
    // Files before 3.2 carry no swatch for a tile, which then keeps the 0 given above.
    if (file.AtLeast(3, 2)) tile.swatch = stored.swatch;
    // A stored 255 means no sub-palette; the other values move up by one, so 0 becomes 1 and 254
    // becomes 255. Files before 4.3 keep the 0 from the constructor.
    if (file.AtLeast(4, 3)) tile.subpalette = stored.subpalette == 255 ? WorldTile::kNoSubpalette : stored.subpalette + 1;
    return tile;
}

// Counts the spawn-point tags of one placed instance into the chunk's counters.
void CountInstanceTags(LayoutChunk& chunk, uint32_t instanceID) {
    static NHashedString const entInst("EntInst"), templateKey("Template"), tagNode("Tag"), nameKey("Name");
    static char const* const spawnPoints[] = {"Op Spawn Point",    "Enemy Spawn Point",  "Chest Spawn Point", "Hanging Spawn Point",
                                              "Flying Spawn Point", "NPC Spawn Point", "Reward Spawn Point"};
    static char const* const tags[LayoutChunk::kTagCount] = {"Enemy", "Hanging", "Flying", "Chest", "NPC", "ChallengeReward"};
    World::Links const& links = World::GetLinks();
    NString const prefix = links.getFilePrefix != nullptr ? links.getFilePrefix() : NString();
    // The ID is padded to eight hex digits: instance 42 is looked for as "EntInst_0000002a.ndd"
    // behind the prefix.
    NString const fileName = FormatString("%sEntInst_%08x.ndd", prefix.text, instanceID);
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(NHashedString(fileName.text));
    // An absent file or node shows itself by its dummy flag, so each step down tests that before
    // going on, and an instance without a definition counts nothing.
    if (root->dummy) return;
    NDefFileNode const* const instance = root->GetChildByName(entInst);
    if (instance->dummy) return;
    NHashedString const templateName(instance->GetKeyValue(templateKey).text);
    bool spawnPoint = false;
    for (char const* name : spawnPoints) spawnPoint = spawnPoint || templateName == NHashedString(name);
    if (!spawnPoint) return;
    NDefFileNode const* const tagList = root->GetChildByName(tagNode);
    if (tagList->dummy) return;
    for (NDefFileNodeIter it(tagList, tagNode); it.IsValid(); it.Next()) {
        NHashedString const tag(it.Get()->GetKeyValue(nameKey).text);
        for (int i = 0; i < LayoutChunk::kTagCount; ++i) {
            // The position in tags is the counter's index, so "Chest" raises tagCounters[3];
            // reordering the names would shift the counts. An instance with several of these tags
            // raises several counters.
            if (tag == NHashedString(tags[i])) ++chunk.tagCounters[i];
        }
    }
}

// Adds in 64 bits and clamps, since signed 32-bit overflow is undefined: 2147483647 + 1 stays
// 2147483647.
int32_t SaturatedSum(int32_t a, int32_t b) {
    int64_t const sum = int64_t(a) + b;
    return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum));
}

}  // namespace

// Reads the file whole, lets MapFile parse and check it, and only then changes the World through
// TakeMapFile. False means no name, an unreadable file or a refused one.
bool World::LoadMap(char const* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return false;
    // TakeMapFile appends instances and regions and adds to the tag counters, so it has to start
    // from a cleared map. A load that fails after this point does not bring the previous map back;
    // an empty name returns earlier and leaves it in place.
    ClearMap();
    char* bytes = nullptr;
    int size = 0;
    if (!NStreamMgr::GetInstance()->ReadFile(fileName, &bytes, &size, NStreamMgr::kLookInSources, false)) {
        LogWarning(FormatString("The map file \"%s\" is missing or unreadable", fileName));
        return false;
    }
    MapFile file;
    std::string why;
    bool const sound = file.Read(reinterpret_cast<uint8_t const*>(bytes), static_cast<size_t>(size), &why);
    // Freed before the verdict is tested, so both outcomes release the buffer. The MapFile is used
    // afterwards and must therefore hold copies, not pointers into these bytes.
    delete[] bytes;
    if (!sound) {
        LogWarning(FormatString("The map file \"%s\" is refused: %s", fileName, why.c_str()));
        return false;
    }
    // Other dimensions only bring up a warning; the load goes on, and TakeMapFile crops or centres
    // the chunks.
    if (file.width != kExpectedWidth || file.height != kExpectedHeight) {
        NString const message = FormatString("Map dimensions mismatch.\nExpected (%d, %d), got (%d, %d).\nMay not load properly.", int(kExpectedWidth),
                                             int(kExpectedHeight), static_cast<int>(file.width), static_cast<int>(file.height));
        ShowMessageBox(message.text, "Warning", kMessageBoxWarning);
    }

    TakeMapFile(file);
    return true;
}

void World::TakeMapFile(MapFile const& file) {
    // A wider or taller chunk is centred: the file's middle 16 by 14 tiles are kept.
    int64_t const offsetX = (int64_t(file.width) - kExpectedWidth) / 2;
    // Taken in signed 64 bits because a smaller chunk gives a negative offset. A file width of 20
    // gives offset 2, keeping file columns 2 to 17; a width of 12 gives -2, so its columns land at
    // 2 to 13 and the chunk's outer columns are skipped below.
    int64_t const offsetY = (int64_t(file.height) - kExpectedHeight) / 2;
    // Layers beyond those a chunk holds are dropped; when the file has fewer, the remaining layers
    // are not written.
    uint32_t const keptLayers = file.layers < LayoutChunk::kLayers ? file.layers : LayoutChunk::kLayers;
    for (MapFileChunk const& stored : file.chunks) {
        LayoutChunk& chunk = chunks[stored.x][stored.y];
        for (MapFileInstance const& instance : stored.instances) {
            RoomEntityInstance placed;
            placed.instanceID = instance.id;
            chunk.instances.push(placed);
            CountInstanceTags(chunk, instance.id);
        }
        for (int y = 0; y < LayoutChunk::kHeight; ++y) {
            int64_t const fy = y + offsetY;
            if (fy < 0 || fy >= file.height) continue;
            for (int x = 0; x < LayoutChunk::kWidth; ++x) {
                int64_t const fx = x + offsetX;
                if (fx < 0 || fx >= file.width) continue;
                for (uint32_t layer = 0; layer < keptLayers; ++layer) {
                    chunk.Tile(static_cast<int>(layer), x, y) = TileFromFile(stored.tiles[file.Index(uint32_t(fx), uint32_t(fy), layer)], file);
                }
            }
        }
        if (file.AtLeast(5, 0)) {
            for (int i = 0; i < LayoutChunk::kChunkBytes; ++i) chunk.bytes[i] = stored.bytes[i];
        }
    }

    static NHashedString const bossRoom("BossRoom"), miniBossRoom("MiniBossRoom"), narrative("Narrative"), crumble("Crumble"), revive("Revive");
    for (MapFileRegion const& stored : file.regions) {
        MapRegion region;
        // The maximum is exclusive: x 3 with width 4 gives 3 to 7, covering rooms 3 to 6. The sums
        // saturate, so a huge stored width cannot wrap round to a negative edge.
        region.bounds = RoomRect(stored.x, stored.y, SaturatedSum(stored.x, stored.width), SaturatedSum(stored.y, stored.height));
        if (file.AtLeast(3, 1)) {
            region.hasColor = stored.hasColor != 0;
            // The top byte of the stored colour goes last: 0x80FF4020 is passed as 0xFF, 0x40,
            // 0x20, 0x80.
            region.color = NColor32(static_cast<uint8_t>(stored.color >> 16), static_cast<uint8_t>(stored.color >> 8), static_cast<uint8_t>(stored.color),
                                    static_cast<uint8_t>(stored.color >> 24));
            region.propertiesText = NString(stored.properties.c_str(), static_cast<int>(stored.properties.size()));
            if (!stored.properties.empty()) {
                NDefFile properties;
                properties.LoadXMLFromText(stored.properties.c_str(), static_cast<int>(stored.properties.size()));
                region.properties = properties;
            }
            // The region is pushed only at the end of this pass, so the present count is the index
            // it will get. Nothing may be added to fileRegions in between, or the lists below
            // would point at the wrong region.
            int const index = static_cast<int>(fileRegions.count);
            if (!region.properties.GetChildByName(bossRoom)->dummy) bossRoomRegions.push(index);
            if (!region.properties.GetChildByName(miniBossRoom)->dummy) miniBossRoomRegions.push(index);
            if (!region.properties.GetChildByName(narrative)->dummy) narrativeRegions.push(index);
            NDefFileNode const* const crumbleNode = region.properties.GetChildByName(crumble);
            NString const& delay = crumbleNode->GetKeyValue(revive);
            // Without a delay text the region keeps its default. strtof takes the leading number,
            // so "2.5s" gives 2.5, and text without a number gives 0.
            if (!crumbleNode->dummy && delay.length > 0) region.reviveDelay = std::strtof(delay.text, nullptr);
        }
        fileRegions.push(region);
    }
}
