// The level generation driver.

#include "LevelGenerator.h"

#include "CellLayout.h"
#include "ChunkPlacement.h"
#include "GameServices.h"
#include "LayoutRegion.h"
#include "NCore.h"
#include "NEntity.h"
#include "NLogger.h"
#include "NRNGComponent.h"
#include "NStringMgr.h"
#include "OpportunityTemplate.h"
#include "RegionChain.h"
#include "RegionDecoration.h"
#include "RegionKinds.h"
#include "SpawnFooting.h"
#include "TileStitching.h"
#include "World.h"

namespace {

// Opens the edge between a side room and the path room it hangs from, on both sides.
void OpenSideRoomExits(World& world, NUtilVector<LayoutRegion> const& regions) {
    for (uint32_t i = 0; i < regions.count; ++i) {
        LayoutRegion const& r = regions[i];
        if ((r.flags & LayoutRegion::SideRoom) == 0) continue;
        for (uint32_t e = 0; e < r.exits.count; ++e) {
            RegionExit const& exit = r.exits[e];
            // The starting values already describe an exit to the right, so that case only moves
            // nx, and the default case handles the remaining direction, down. An upward exit at
            // room (3, 5) pairs the upper edge of (3, 5) with the lower edge of (3, 4).
            int32_t nx = exit.x, ny = exit.y, edge = WorldRoom::kEdgeRight, across = WorldRoom::kEdgeLeft;
            switch (exit.dir) {
                case Direction::Right: nx += 1; break;
                case Direction::Up: ny -= 1; edge = WorldRoom::kEdgeUp; across = WorldRoom::kEdgeDown; break;
                case Direction::Left: nx -= 1; edge = WorldRoom::kEdgeLeft; across = WorldRoom::kEdgeRight; break;
                default: ny += 1; edge = WorldRoom::kEdgeDown; across = WorldRoom::kEdgeUp; break;
            }
            // Each room keeps its own link for the shared edge, so both are cleared; changing one
            // alone would leave the two rooms disagreeing about the passage.
            world.GetRoom(exit.x, exit.y).links[edge].kind = 0;
            world.GetRoom(nx, ny).links[across].kind = 0;
        }
    }
}

// Tallies the flag patterns of overlapping windows, one or two cells wide and high, over the
// regions that are not authored. The generator is only passed on as const for the flag lookup.
void CountCellPatterns(NUtilVector<LayoutRegion> const& regions, NMersenne const& generator, CellPatternCounts& counts) {
    for (uint32_t i = 0; i < regions.count; ++i) {
        LayoutRegion const& r = regions[i];
        if (r.IsAuthored()) continue;
        // Cells are half rooms and the upper bound is exclusive: rooms 3 up to 5 give cells 6 to
        // 9.
        for (int32_t cx = 2 * r.bounds.minX; cx < 2 * r.bounds.maxX; ++cx) {
            for (int32_t cy = 2 * r.bounds.minY; cy < 2 * r.bounds.maxY; ++cy) {
                for (int w = 1; w <= 2; ++w) {
                    for (int h = 1; h <= 2; ++h) {
                        // Tests the window's far corner, so a window that would reach past the
                        // region is not counted.
                        if (!r.ContainsCell(cx + w - 1, cy + h - 1)) continue;
                        CellPattern p;
                        p.width = w;
                        p.height = h;
                        for (int dx = 0; dx < w; ++dx) {
                            // The stride stays 2 whatever the window's size: a 1 by 2 window fills
                            // slots 0 and 1, a 2 by 1 window slots 0 and 2.
                            for (int dy = 0; dy < h; ++dy) p.flags[dx * 2 + dy] = GetCellFlags(RoomCell{cx + dx, cy + dy}, r, generator, regions);
                        }
                        counts[p] += 1;
                    }
                }
            }
        }
    }
}

// The end room's right edge leads out of the map, to the next campaign.
void MakeMapExit(World& world, CampaignMap const& map, RoomCell endRoom) {
    static NHashedString const unused("Unused");
    RoomLink& link = world.GetRoom(endRoom.x, endRoom.y).links[WorldRoom::kEdgeRight];
    link.hasDestRoom = true;
    link.destRoomX = 0;
    link.destRoomY = 0;
    link.hasDestMap = true;
    link.destMap = map.nextCampaignName;
    link.hasDestCheckpoint = true;
    link.destCheckpoint = unused;
    // Exactly one of these two flags is set, depending on whether the map is the final one.
    link.flags[2] = !map.final;
    link.flags[3] = map.final;
}

}  // namespace

bool GenerateMapLayout(CampaignMap& map, GenerationStats* stats, GenerationTarget* target) {
    static NHashedString const nondet("nondet");
    GameServices const& links = GetGameServices();
    World* const world = links.getWorld != nullptr ? links.getWorld() : nullptr;
    NEntity* const entity = links.getNamedEntity != nullptr ? links.getNamedEntity(NString("Proc Gen Entity")) : nullptr;
    NRNGComponent* const rng = entity != nullptr ? entity->GetComponent<NRNGComponent>() : nullptr;
    NMersenne* const generator = rng != nullptr ? rng->GetGenerator(nondet) : nullptr;
    // A missing entity, component or generator each ends as a null generator, so this one test
    // covers the whole chain of lookups.
    if (world == nullptr || generator == nullptr) {
        LogWarning("Level generation failed: no world or no generation entity with a random-number component.");
        return false;
    }
    return GenerateMapLayout(*world, map, *generator, stats, target);
}

bool GenerateMapLayout(World& world, CampaignMap& map, NMersenne& generator, GenerationStats* stats, GenerationTarget* target) {
    NCore* const core = NCore::PeekInstance();
    if (core != nullptr && core->DoLogging()) {
        unsigned int seed = 0, regenerations = 0, index = 0;
        generator.GetState(seed, regenerations, index);
        LogLine(FormatTempString("#### Generation seed is 0x%08x.", seed));
    }
    // Regions are appended below as they succeed, so those of an earlier generation must go first.
    world.activeRegions.setSize(0);

    NUtilVector<LayoutRegion> regions;
    NUtilVector<DoorPair> doorPairs;
    RoomCell endRoom;
    if (!BuildRegionChain(map, regions, doorPairs, generator, endRoom)) return false;
    AssignSideRoomKinds(regions, doorPairs, generator);
    world.doorPairs = doorPairs;

    // The catalogue and the option lists are built once, since every region and every attempt
    // reads the same ones.
    ChunkCatalogue catalogue;
    BuildChunkCatalogue(world, catalogue);
    OpportunityLists optionLists;
    ReadOpportunityLists(optionLists, map.campaignName);

    // Cell layout reads this snapshot, taken before any region is laid out, while the loop changes
    // the elements of regions itself. Placement and opportunities get the live list instead.
    NUtilVector<LayoutRegion> const regionsCopy = regions;
    CellPatternCounts footprints;
    NUtilVector<LayoutChunk const*> placedChunks;  // in the World's layout library, which generation leaves alone
    NUtilVector<uint32_t> usedSpawnPoints;  // shared by all regions of the map
    for (uint32_t i = 0; i < regions.count; ++i) {
        LayoutRegion& region = regions[i];
        bool placed = false;
        // Each continue below abandons the layout and starts the next attempt. The generator is
        // not rewound, so a retry draws from further along the random stream instead of repeating
        // the failed layout.
        for (int attempt = 0; attempt < kMaxRegionAttempts && !placed; ++attempt) {
            LayOutRegionCells(region, doorPairs, generator, regionsCopy);
            // Emptied for each attempt, or the spawn point check would count chunks of a rejected
            // layout.
            placedChunks.setSize(0);
            if (!PlaceRegionChunks(world, region, map, generator, regions, stats, target, catalogue, footprints, placedChunks)) continue;
            if (!RegionHasRequiredSpawnPoints(region, placedChunks)) continue;
            MapRegion mapRegion = MakeMapRegion(region, generator, map);
            ApplyRegionPalettes(mapRegion, region, map, generator);
            if (!GiveRegionOpportunities(mapRegion, usedSpawnPoints, generator, region, regions, optionLists, map, world)) continue;
            // Reached only after placement, the spawn point check and the opportunities have all
            // succeeded, so a rejected attempt never adds a map region.
            world.activeRegions.push(mapRegion);
            placed = true;
        }
        if (!placed) {
            LogWarning(FormatTempString("Level generation failed: the region at room (%d, %d) found no chunks in %d layouts.", region.bounds.minX,
                                        region.bounds.minY, kMaxRegionAttempts));
            return false;
        }
    }

    OpenSideRoomExits(world, regions);
    // The start room moves only when placement found the wanted chunk; otherwise the map keeps the
    // one it has.
    if (target != nullptr && target->found) map.startRoom = MakeRoomCoord(target->foundRoom.x, target->foundRoom.y);
    // Runs once all regions have their final cells, and adds one entry to each list per map that
    // gets this far.
    if (stats != nullptr) {
        CellPatternCounts patterns;
        CountCellPatterns(regions, generator, patterns);
        stats->cellPatternCounts.push(patterns);
        stats->chunkFootprintCounts.push(footprints);
    }
    MakeMapExit(world, map, endRoom);
    // The result is held back rather than returned at once: the later passes still run when
    // placeholders remain, and the caller then gets false.
    bool const resolved = ResolvePlaceholderTiles(world, regions, generator);
    RepairRegionSeams(world, regions);
    CarveEdgePassages(world, regions, generator);
    DecorateRegions(world, regions, generator);
    // Comes last because it judges where the player comes to rest by the tiles, which the passes
    // above may still change.
    StandSpawnsWhereTheyAreMet(world, regions, map);
    if (!resolved) LogWarning("Level generation failed: placeholder tiles were left unresolved.");
    return resolved;
}
