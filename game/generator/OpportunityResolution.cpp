#include "OpportunityResolution.h"

#include <cmath>

#include "NBaseGame.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NCore.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "SpawnPointFiles.h"
#include "WeightedPick.h"
#include "World.h"

namespace {

// Where the point's entity stands relative to the lowest point of the spawned entity's box: hanging
// things hug the ceiling the point is drawn against, everything else stands a little above its floor.
constexpr float kHangingOffset = 2.0f;
constexpr float kStandingOffset = 8.0f;
// The snap to the ground after the move: lifted this much, then swept down at most this far.
constexpr float kSnapLift = 4.0f;
constexpr float kSnapSweep = 12.0f;

// The game's content-path resolution; without a game the name stands as it is.
NHashedString ContentName(NString const& path) {
    NCore* const core = NCore::PeekInstance();
    NBaseGame* const game = core != nullptr ? dynamic_cast<NBaseGame*>(core) : nullptr;
    NString const resolved = game != nullptr ? game->ResolveContentPath(path) : path;
    return NHashedString(resolved.text);
}

// Whether a spawn point in this cell could be seen from outside the region or blocks a door.
bool OpensOutOfRegion(RoomCell cell, NMersenne const& generator, LayoutRegion const& region, NUtilVector<LayoutRegion> const& regions) {
    int const flags = GetCellFlags(cell, region, generator, regions);
    if (flags & CellFlags::Door) return true;
    if (cell.x == 2 * region.bounds.minX && (flags & CellFlags::OpenLeft)) return true;
    if (cell.x == 2 * region.bounds.maxX - 1 && (flags & CellFlags::OpenRight)) return true;
    if (cell.y == 2 * region.bounds.minY && (flags & (CellFlags::OpenTop | CellFlags::LedgeTop))) return true;
    if (cell.y == 2 * region.bounds.maxY - 1 && (flags & (CellFlags::OpenBottom | CellFlags::LedgeBottom))) return true;
    return false;
}

// Whether the half-room cell's row is one a player coming into the region from the side stands on: a cell
// at the region's left or right side that opens out of it, or lies under such an opening with nothing but
// open floors between (the player falls down to it).
bool IsArrivalRow(int32_t row, NMersenne const& generator, LayoutRegion const& region, NUtilVector<LayoutRegion> const& regions) {
    int32_t const sides[2] = {2 * region.bounds.minX, 2 * region.bounds.maxX - 1};
    int const openings[2] = {CellFlags::OpenLeft, CellFlags::OpenRight};
    for (int side = 0; side < 2; ++side) {
        // Up from the row through open floors: an opening there lands the player on this row.
        for (int32_t y = row; y >= 2 * region.bounds.minY; --y) {
            int const flags = GetCellFlags(RoomCell{sides[side], y}, region, generator, regions);
            if (y < row && (flags & CellFlags::OpenBottom) == 0) break;
            if (flags & openings[side]) return true;
        }
    }
    return false;
}

}  // namespace

void ResolveOpportunityRole(NUtilVector<OpportunitySpawn>& spawns, int32_t role, NMersenne& generator, NUtilVector<OpportunityTemplate> const& optionList,
                            NUtilVector<NHashedString> const& extraTemplates) {
    NUtilVector<WeightedEntry<OpportunityTemplate> > choices;
    for (uint32_t i = 0; i < optionList.count; ++i) {
        if (OpportunityRoleMatches(optionList[i].Role, role)) choices.push(WeightedEntry<OpportunityTemplate>(optionList[i], optionList[i].Weight));
    }
    if (choices.count == 0) return;
    WeightedEntry<OpportunityTemplate> const* const picked = PickWeighted(choices, generator);
    // Weights that sum to nothing choose nothing (the draw is made all the same).
    if (picked == nullptr) return;
    OpportunityTemplate const& chosen = picked->payload;
    NUtilVector<int32_t> usage;
    usage.setSize(chosen.Options.count);
    for (uint32_t i = 0; i < usage.count; ++i) usage[i] = 0;
    for (int32_t n = 0; n < chosen.Count; ++n) {
        if (chosen.Src.length <= 0 || chosen.Tags.count == 0) continue;
        OpportunitySpawn spawn;
        spawn.Templates.push(ContentName(chosen.Src));
        if (chosen.Options.count > 0) {
            int const i = generator.RandomInt(static_cast<int>(chosen.Options.count), 0);
            OpportunityOption const& option = chosen.Options[static_cast<uint32_t>(i)];
            if (usage[static_cast<uint32_t>(i)] < option.Limit || option.Limit <= 0) {
                ++usage[static_cast<uint32_t>(i)];
                spawn.Templates.push(ContentName(option.Src));
            }
        }
        for (uint32_t e = 0; e < extraTemplates.count; ++e) spawn.Templates.push(extraTemplates[e]);
        spawn.Tags = chosen.Tags;
        spawns.push(spawn);
    }
}

namespace {

bool AssignFromFiles(OpportunitySpawn& spawn, NUtilVector<uint32_t>& usedSpawnPoints, NMersenne& generator, LayoutRegion const& region,
                     NUtilVector<LayoutRegion> const& regions, int32_t mode, World const& world, SpawnPointFiles& files) {
    NUtilVector<RoomEntityInstance> candidates;
    for (int32_t x = region.bounds.minX; x < region.bounds.maxX; ++x) {
        for (int32_t y = region.bounds.minY; y < region.bounds.maxY; ++y) {
            WorldRoom const* const room = world.FindRoomOrNull(x, y);
            if (room == nullptr) continue;
            for (uint32_t i = 0; i < room->instances.count; ++i) {
                RoomEntityInstance const& instance = room->instances[i];
                if (files.IsSpawnPointFor(instance, spawn)) candidates.push(instance);
            }
        }
    }
    // An arena's foe never stands where the player comes in: the room loader builds nothing in the cell the
    // player has just entered, so a boss placed there would never come to life and its arena never close.
    bool const arena = region.kind == RegionKind::Boss || region.kind == RegionKind::Miniboss;
    bool const avoidOpenings = mode == kOpportunityRegular || arena;
    for (uint32_t i = candidates.count; i > 0; --i) {
        RoomEntityInstance const& instance = candidates[i - 1];
        bool const used = usedSpawnPoints.contains(instance.guid);
        if (used || (avoidOpenings && OpensOutOfRegion(instance.cell, generator, region, regions))) candidates.erase(i - 1, 1);
    }
    // An arena's foe stands on a floor (not over a shaft) of the row the player comes in on, walking in or
    // dropping from the side's opening, where the player meets it face to face: not on another floor whose
    // only way up is a ladder climbed into the foe's reach and its shots. When no point is left so, any
    // point will do. This is a first choice by the cells' flags; once the map's tiles are final, the foe is
    // stood where the tiles show the player comes to rest (StandSpawnsWhereTheyAreMet).
    if (arena) {
        NUtilVector<RoomEntityInstance> level;
        for (uint32_t i = 0; i < candidates.count; ++i) {
            RoomCell const cell = candidates[i].cell;
            bool const floored = (GetCellFlags(cell, region, generator, regions) & CellFlags::OpenBottom) == 0;
            // Nor in a side column, where the player lands as he comes in: it waits a few strides away.
            bool const inside = cell.x != 2 * region.bounds.minX && cell.x != 2 * region.bounds.maxX - 1;
            if (floored && inside && IsArrivalRow(cell.y, generator, region, regions)) level.push(candidates[i]);
        }
        if (level.count > 0) candidates = level;
    }
    RoomEntityInstance const* const point = PickRandomElement(candidates, &generator);
    if (point == nullptr) return false;
    spawn.SpawnPointGUID = point->guid;
    usedSpawnPoints.push(point->guid);
    return true;
}

}  // namespace

bool AssignSpawnPoint(OpportunitySpawn& spawn, NUtilVector<uint32_t>& usedSpawnPoints, NMersenne& generator, LayoutRegion const& region,
                      NUtilVector<LayoutRegion> const& regions, int32_t mode, World const& world) {
    SpawnPointFiles files;
    return AssignFromFiles(spawn, usedSpawnPoints, generator, region, regions, mode, world, files);
}

bool ResolveRegionOpportunities(NUtilVector<OpportunitySpawn>& spawns, NUtilVector<uint32_t>& usedSpawnPoints, NMersenne& generator,
                                LayoutRegion const& region, NUtilVector<LayoutRegion> const& regions, int32_t mode,
                                NUtilVector<OpportunityTemplate> const& optionList, NUtilVector<NHashedString> const& extraTemplates, World const& world) {
    NUtilVector<int32_t> roles;
    if (mode == kOpportunitySingle) {
        roles.push(kRoleNone);
    } else if (mode == kOpportunityRegular) {
        if (region.stage == 2) {
            roles.push(kRolePrimary);
            roles.push(kRoleSecondary);
            roles.push(generator.RandomInt(2, 0) == 0 ? kRolePrimary : kRoleSecondary);
        } else if (region.stage == 1) {
            roles.push(kRolePrimary);
        } else if (region.stage == 0) {
            roles.push(kRolePrimary);
            roles.push(kRoleSecondary);
        }
    }
    NUtilVector<OpportunitySpawn> local;
    for (uint32_t i = 0; i < roles.count; ++i) ResolveOpportunityRole(local, roles[i], generator, optionList, extraTemplates);
    bool result = true;
    SpawnPointFiles files;
    for (uint32_t i = 0; i < local.count;) {
        if (AssignFromFiles(local[i], usedSpawnPoints, generator, region, regions, mode, world, files)) {
            ++i;
            continue;
        }
        local.erase(i, 1);
        if (local.count == 0) result = false;
    }
    for (uint32_t i = 0; i < local.count; ++i) spawns.push(local[i]);
    return result;
}

void SpawnOpportunityEntities(NUtilVector<OpportunitySpawn> const& spawns) {
    static NHashedString const hanging("Hanging");
    World::Links const& links = World::GetLinks();
    for (uint32_t s = 0; s < spawns.count; ++s) {
        OpportunitySpawn const& spawn = spawns[s];
        NHandle point;
        if (NEntity* const pointEntity = NEntityFactory::FindEntityByGUID(spawn.SpawnPointGUID)) point = pointEntity->handle;
        if (spawn.Templates.count == 0 || spawn.Tags.count == 0) continue;
        NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(spawn.Templates, NHandle(), spawn.EntityGUID);
        if (entity == nullptr) continue;
        if (links.addGameEntity != nullptr) links.addGameEntity(entity);
        NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
        NEntity* const pointEntity = Cast<NEntity>(point.GetObject());
        if (spatial == nullptr || pointEntity == nullptr) continue;
        NSpatialComponent* const pointSpatial = pointEntity->GetComponent<NSpatialComponent>();
        // Only a point that can be marked taken, and is not yet, is stood on: two spawns never share one.
        NDeleteComponent* const pointDelete = pointEntity->GetComponent<NDeleteComponent>();
        if (pointSpatial == nullptr || pointDelete == nullptr || pointDelete->dead) continue;
        spatial->Game_Curr.Position.x = pointSpatial->Game_Curr.Position.x + spawn.OffsetX;
        spatial->Game_Curr.Position.y = pointSpatial->Game_Curr.Position.y + spawn.OffsetY;
        spatial->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
        spatial->ResetInterpolation();
        float const offset = spawn.Tags[0] == hanging ? kHangingOffset : kStandingOffset;
        NCollisionComponent* const collision = entity->GetComponent<NCollisionComponent>();
        NCollisionBox* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
        if (box != nullptr) {
            float h = std::fabs(box->halfExtents.Dot(WorldUpVector));
            if (std::isnan(h)) h = 0.0f;
            spatial->Game_Curr.Position = spatial->Game_Curr.Position + WorldUpVector * (h - offset);
            spatial->ResetInterpolation();
        }
        // An entity without physics has no ground to snap to; it stays where the point put it.
        if (NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>()) physics->SnapToGround(kSnapLift, kSnapSweep);
        NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
        NFacingComponent* const pointFacing = pointEntity->GetComponent<NFacingComponent>();
        if (facing != nullptr && pointFacing != nullptr) facing->facing = pointFacing->facing;
        pointDelete->MarkDeleted(true);
    }
}
