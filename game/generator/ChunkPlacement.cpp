// Room placement from layout chunks.

#include "ChunkPlacement.h"

#include "ChunkConstraints.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "World.h"

namespace {

constexpr int kUpperCellRows = 12;  // the upper cell takes a chunk's first 12 rows, the lower one all 14

// Cell column, then cell row, to the library positions that may be anchored there.
typedef NUtilMap<NUtilMap<NUtilVector<RoomCell>, int>, int> CandidateMap;
// Cell column, then cell row, to the library position already stamped there.
typedef NUtilMap<NUtilMap<RoomCell, int>, int> PlacedMap;

bool Same(RoomCell a, RoomCell b) { return a.x == b.x && a.y == b.y; }

// Where member p of a structure lands when its member q is put on cell c. With c (10, 6), q (4, 2)
// and p (5, 2) the result is (11, 6).
RoomCell Offset(RoomCell c, RoomCell p, RoomCell q) {
    RoomCell t;
    t.x = c.x + (p.x - q.x);
    t.y = c.y + (p.y - q.y);
    return t;
}

bool Contains(NUtilVector<RoomCell> const& list, RoomCell c) {
    for (uint32_t i = 0; i < list.count; ++i) {
        if (Same(list[i], c)) return true;
    }
    return false;
}

// Serves both as a membership test and to find the index to erase; -1 when absent.
int IndexOf(NUtilVector<RoomCell> const& list, RoomCell c) {
    for (uint32_t i = 0; i < list.count; ++i) {
        if (Same(list[i], c)) return static_cast<int>(i);
    }
    return -1;
}

// Returns a reference into the library or to the static empty chunk, never to a temporary, because
// PlaceRegionChunks keeps the address.
LayoutChunk const& ChunkAt(World const& world, RoomCell p) {
    static LayoutChunk const empty;  // a structure member the library lacks stamps nothing
    NUtilMap<NUtilMap<LayoutChunk, int>, int>::Node const* column = world.chunks.find(p.x);
    if (column == nullptr) return empty;
    NUtilMap<LayoutChunk, int>::Node const* chunk = column->value.find(p.y);
    return chunk != nullptr ? chunk->value : empty;
}

// The fixed areas take their chunks only from the map-file region their campaign map names.
bool FitsFixedArea(World const& world, LayoutRegion const& region, CampaignMap const& map, RoomCell q) {
    int32_t index = -1;
    bool const found = FindRegionIndexAt(world, q.x, q.y, index);
    int32_t wanted = 0;
    switch (region.kind) {
        case RegionKind::Intro: wanted = map.introRegion; break;
        case RegionKind::Middle: wanted = map.middleRegion; break;
        case RegionKind::Outro: wanted = map.outroRegion; break;
        case RegionKind::Miniboss: wanted = map.minibossRegion; break;
        case RegionKind::Boss: wanted = map.bossRegion; break;
        default: return true;
    }
    // A position outside the map-file regions is refused whatever the wanted index holds.
    return found && index == wanted;
}

void StampChunk(WorldRoom& room, LayoutChunk const& chunk, RoomCell t) {
    RoomAndOffset const r = SplitRoomCell(t);
    // An upper cell writes room rows 0 to 11 and drops the chunk's last two; a lower cell writes
    // rows 12 to 25. The two therefore never overwrite each other, and stamping order does not
    // matter for tiles.
    int const rows = r.offsetY == 0 ? kUpperCellRows : LayoutChunk::kHeight;
    int const top = r.offsetY == 0 ? 0 : kUpperCellRows;
    for (int layer = 0; layer < LayoutChunk::kLayers; ++layer) {
        for (int x = 0; x < LayoutChunk::kWidth; ++x) {
            for (int y = 0; y < rows; ++y) room.Tile(layer, r.offsetX * LayoutChunk::kWidth + x, top + y) = chunk.Tile(layer, x, y);
        }
    }
    // Instances are appended, since up to four cells share one room; each records its own cell.
    for (uint32_t i = 0; i < chunk.instances.count; ++i) {
        RoomEntityInstance instance;
        instance.instanceID = chunk.instances[i].instanceID;
        instance.guid = MakeStampedGUID(i, t);
        instance.cell = t;
        room.instances.push(instance);
    }
}

// The structure must not be empty, as its first member seeds the bounds; the caller has already
// added the drawn chunk.
void CountFootprint(World const& world, NUtilVector<RoomCell> const& structure, CellPatternCounts& counts) {
    int32_t minX = structure[0].x, maxX = minX, minY = structure[0].y, maxY = minY;
    for (uint32_t i = 1; i < structure.count; ++i) {
        if (structure[i].x < minX) minX = structure[i].x;
        if (structure[i].x > maxX) maxX = structure[i].x;
        if (structure[i].y < minY) minY = structure[i].y;
        if (structure[i].y > maxY) maxY = structure[i].y;
    }
    CellPattern pattern;
    pattern.width = maxX - minX + 1;
    pattern.height = maxY - minY + 1;
    // The pattern has four slots, so a larger footprint would index past them and is left
    // uncounted.
    if (pattern.width > 2 || pattern.height > 2) return;
    for (uint32_t i = 0; i < structure.count; ++i) {
        // Column by column: the top cell of the second column goes to slot 2.
        pattern.flags[(structure[i].x - minX) * 2 + (structure[i].y - minY)] = GetChunkCellFlags(ChunkAt(world, structure[i]));
    }
    counts[pattern] += 1;
}

}  // namespace

uint32_t MakeStampedGUID(uint32_t instance, RoomCell cell) {
    // Instance 1 at cell (3, 5) gives 0x010305. Only the low 8 bits of each part are kept, so
    // column -1 becomes 0xFF and column 256 reads as 0.
    return ((instance & 0xFFu) << 16) | ((static_cast<uint32_t>(cell.x) & 0xFFu) << 8) | (static_cast<uint32_t>(cell.y) & 0xFFu);
}

// Clears the region's old rooms, lists for each cell the chunks whose openings and structure fit
// the empty region, then fills cells in random order until none is open. On false the rooms
// stamped so far stay in the world and placedChunks keeps its additions; it is appended to, not
// reset here.
bool PlaceRegionChunks(World& world, LayoutRegion const& region, CampaignMap const& map, NMersenne& generator, NUtilVector<LayoutRegion> const& regions,
                       GenerationStats const* stats, GenerationTarget* target, ChunkCatalogue const& catalogue, CellPatternCounts& footprintCounts,
                       NUtilVector<LayoutChunk const*>& placedChunks) {
    RoomRect const& b = region.bounds;
    // The rooms are about to be removed, so a target chunk recorded in this region no longer
    // counts as placed and may be found again.
    if (target != nullptr && target->found && b.Contains(target->foundRoom.x, target->foundRoom.y)) target->found = false;

    for (int32_t x = b.minX; x < b.maxX; ++x) {
        NUtilMap<NUtilMap<WorldRoom, int>, int>::Node* column = world.rooms.find(x);
        if (column == nullptr) continue;
        for (int32_t y = b.minY; y < b.maxY; ++y) column->value.remove(y);
        // Drops a column left without rooms; the column pointer must not be used after this.
        if (column->value.count == 0) world.rooms.remove(x);
    }

    CandidateMap candidates;
    NUtilVector<RoomCell> openCells;
    NUtilVector<RoomCell> structure;
    for (int32_t x = b.minX; x < b.maxX; ++x) {
        for (int32_t y = b.minY; y < b.maxY; ++y) {
            // The order in which cells and candidates are listed decides what a random draw picks,
            // so changing these loops changes the result for the same generator state.
            for (int ox = 0; ox < 2; ++ox) {
                for (int oy = 0; oy < 2; ++oy) {
                    RoomCell const cell = ToRoomCell(x, y, ox, oy);
                    NUtilVector<RoomCell>& list = candidates[cell.x][cell.y];
                    NUtilMap<NUtilVector<RoomCell>, int>::Node const* entry = catalogue.find(GetCellFlags(cell, region, generator, regions));
                    if (entry != nullptr) {
                        for (uint32_t i = 0; i < entry->value.count; ++i) {
                            RoomCell const q = entry->value[i];
                            // The whole structure must fit: every other chunk of it on a cell of this region
                            // whose flags it matches.
                            structure.setSize(0);
                            CollectRegionRooms(world, q.x, q.y, structure);
                            bool fits = true;
                            for (uint32_t s = 0; s < structure.count && fits; ++s) {
                                RoomCell const other = Offset(cell, structure[s], q);
                                if (!region.ContainsCell(other.x, other.y)) {
                                    fits = false;
                                    break;
                                }
                                NUtilMap<NUtilVector<RoomCell>, int>::Node const* there = catalogue.find(GetCellFlags(other, region, generator, regions));
                                if (there != nullptr && !Contains(there->value, structure[s])) fits = false;
                            }
                            if (!FitsFixedArea(world, region, map, q)) fits = false;
                            if (fits) list.push(q);
                        }
                    }
                    // Queued even when its own list is empty, because a structure anchored on
                    // another cell may still cover it.
                    openCells.push(cell);
                }
            }
        }
    }

    // Local to this call, so repeats are tracked within the region and not across regions.
    PlacedMap placed;
    NUtilVector<RoomCell> fresh, used;
    while (openCells.count > 0) {
        RoomCell const c = openCells[static_cast<uint32_t>(generator.RandomInt(static_cast<int>(openCells.count), 0))];
        NUtilVector<RoomCell> const& list = candidates[c.x][c.y];
        fresh.setSize(0);
        used.setSize(0);
        // Splits the candidates by whether this region already contains them, so that a chunk is
        // repeated only once no unused one can be placed.
        for (uint32_t i = 0; i < list.count; ++i) {
            bool isUsed = false;
            for (NUtilMapIter<NUtilMap<RoomCell, int>, int> column(placed); column.valid() && !isUsed; column.next()) {
                for (NUtilMapIter<RoomCell, int> entry(column.node->value); entry.valid(); entry.next()) {
                    if (Same(entry.node->value, list[i])) {
                        isUsed = true;
                        break;
                    }
                }
            }
            (isUsed ? used : fresh).push(list[i]);
        }
        for (;;) {
            // Chosen anew on each turn: when rejections have emptied fresh, the draw moves on to
            // used.
            NUtilVector<RoomCell>& d = fresh.count > 0 ? fresh : used;
            if (d.count == 0) {
                LogWarning(FormatTempString("Level generation: no layout chunk fits cell (%d, %d) of the region at room (%d, %d).", c.x, c.y, b.minX, b.minY));
                return false;
            }
            uint32_t const pick = static_cast<uint32_t>(generator.RandomInt(static_cast<int>(d.count), 0));
            RoomCell const q = d[pick];
            structure.setSize(0);
            CollectRegionRooms(world, q.x, q.y, structure);
            // The drawn chunk joins its structure, so that its own cell is checked, counted and
            // stamped with the rest.
            structure.push(q);
            bool fits = true;
            // The candidate lists were made against the empty region; structures placed since may
            // have taken some of these cells.
            for (uint32_t s = 0; s < structure.count && fits; ++s) fits = IndexOf(openCells, Offset(c, structure[s], q)) >= 0;
            if (fits) fits = CanPlaceChunkInRegion(world, region, map, target, regions, generator, c, q.x, q.y, GetRegionPropertiesAt(world, q.x, q.y));
            if (!fits) {
                // A rejected candidate is not drawn again for this cell, so the loop ends after at
                // most fresh.count + used.count rejections.
                d.erase(pick, 1);
                continue;
            }
            if (stats != nullptr) CountFootprint(world, structure, footprintCounts);
            for (uint32_t s = 0; s < structure.count; ++s) {
                RoomCell const p = structure[s];
                RoomCell const t = Offset(c, p, q);
                // The first placement wins. The region's corner room is recorded, not the room
                // holding the chunk, which is enough for the bounds test at the top of this
                // function.
                if (target != nullptr && !target->found && p.x == target->chunkX && p.y == target->chunkY && target->mapName == map.campaignName) {
                    target->found = true;
                    target->foundRoom.x = b.minX;
                    target->foundRoom.y = b.minY;
                }
                placed[t.x][t.y] = p;
                int const open = IndexOf(openCells, t);
                // All target cells were open when checked, so a miss here means that the structure
                // listed the same position twice.
                if (open < 0) continue;
                RoomAndOffset const r = SplitRoomCell(t);
                LayoutChunk const& chunk = ChunkAt(world, p);
                // A borrowed pointer into the world's chunk library, valid only while the
                // library's entries stay in place.
                placedChunks.push(&chunk);
                StampChunk(world.GetRoom(r.roomX, r.roomY), chunk, t);
                // The drawn cell is among those erased, so each pass of the outer loop that places
                // a structure leaves fewer open cells and the loop ends.
                openCells.erase(static_cast<uint32_t>(open), 1);
            }
            break;
        }
    }
    return true;
}
