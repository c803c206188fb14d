// What the game answers when the engine saves an entity, reaches a checkpoint or asks for one of the
// game's special entities: saved positions are kept relative to the entity's home cell, so that they do
// not depend on the room that was current at the save; entities made while playing are recorded in the
// world's dynamic-entity records, so that they come back when their room is entered again; world entities
// are saved last; a checkpoint save names the checkpoint as the place the next start goes to.

#include "QuenorGame.h"

#include "DynEntRecComponent.h"
#include "LayoutRegion.h"
#include "LootComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NLocMgr.h"
#include "NSpatialComponent.h"
#include "NSteamworks.h"
#include "ThreeSlot.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

// The anchor of the lower half of a room lies this far below the room's top. It is not half the room's
// 208 pixels: saved positions were made with it, so it stays.
constexpr float kLowerHalfAnchor = 96.0f;
constexpr float kRightHalfAnchor = 128.0f;

// The cell whose anchor the entity's position is kept relative to: its home cell while its room is
// loaded, else the current room's first cell (a run-time entity keeps its place in the room it was saved in).
RoomCell SaveCellOf(QuenorGame* game, unsigned int guid, WorldComponent const* world) {
    RoomCell cell = ToRoomCell(world != nullptr ? world->CurLoc.RoomX : 0, world != nullptr ? world->CurLoc.RoomY : 0, 0, 0);
    if (auto const* const home = game->SavedRoomCells.find(guid)) cell = home->value;
    return cell;
}

// Moves the body by the offset without interpolating from where it was.
void ShiftBody(NSpatialComponent* body, NVec3 const& offset) {
    body->Game_Curr.Position = body->Game_Curr.Position + offset;
    body->ResetInterpolation();
}

}  // namespace

bool QuenorGame::IsRunTimeGUID(unsigned int guid) { return guid >= kFirstRunTimeGUID; }

unsigned int QuenorGame::KeptSpawnGUID(unsigned int spawnPointGUID) {
    return spawnPointGUID <= 0x00FFFFFFu ? kFirstKeptSpawnGUID | spawnPointGUID : kNoGUID;
}

unsigned int QuenorGame::FoeSpawnGUID(unsigned int spawnPointGUID) {
    return spawnPointGUID <= 0x00FFFFFFu ? kFirstFoeSpawnGUID | spawnPointGUID : kNoGUID;
}

bool QuenorGame::IsFoeSpawnGUID(unsigned int guid) { return (guid & 0xFF000000u) == kFirstFoeSpawnGUID; }

NVec3 QuenorGame::HomeCellAnchor(RoomCell cell, int32_t roomX, int32_t roomY) {
    RoomAndOffset const split = SplitRoomCell(cell);
    float const x = static_cast<float>((split.roomX - roomX) * WorldRoom::kPixelWidth) + (split.offsetX == 1 ? kRightHalfAnchor : 0.0f);
    float const y = static_cast<float>((split.roomY - roomY) * WorldRoom::kPixelHeight) + (split.offsetY == 1 ? kLowerHalfAnchor : 0.0f);
    return NVec3(x, y, 0.0f);
}

void QuenorGame::OnPreSerializeEntity(NEntity* entity, bool saving) {
    if (entity == nullptr) return;
    NGUIDComponent* const guidComponent = entity->GetComponent<NGUIDComponent>();
    if (guidComponent == nullptr) return;
    // A permanently deleted entity is saved only as dead: where it was no longer matters.
    NDeleteComponent* const deletion = entity->GetComponent<NDeleteComponent>();
    if (deletion != nullptr && deletion->IsDead() && deletion->IsPermanent()) return;
    unsigned int const guid = guidComponent->GetGUID();
    WorldComponent* const world = GetWorldComponent();
    if (IsRunTimeGUID(guid)) {
        // Recorded in the room it is saved in, where it is built again the next time that room loads. A
        // foe goes with its region unrecorded, and so does a beaten foe's drop; saved while it lives (or
        // lies about), either is recorded for that save alone.
        bool const recorded = saving || !(IsFoeSpawnGUID(guid) || LootComponent::IsDropGUID(guid));
        if (recorded && world != nullptr && worldEntity != nullptr) {
            if (DynEntRecComponent* const records = worldEntity->GetComponent<DynEntRecComponent>()) {
                DynEntRecEntry entry;
                entry.defFiles = entity->defFiles;
                entry.guid = guid;
                entry.writeOnce = saving;
                records->AddRecord(world->CurLoc.Campaign, world->CurLoc.Map, world->CurLoc.RoomX, world->CurLoc.RoomY, entry);
            }
        }
        SavedRoomCells.remove(guid);
    }
    if (NSpatialComponent* const body = entity->GetComponent<NSpatialComponent>()) {
        RoomCell const cell = SaveCellOf(this, guid, world);
        NVec3 const anchor = HomeCellAnchor(cell, world != nullptr ? world->CurLoc.RoomX : 0, world != nullptr ? world->CurLoc.RoomY : 0);
        ShiftBody(body, NVec3(0.0f, 0.0f, 0.0f) - anchor);
    }
}

void QuenorGame::OnPostSerializeEntity(NEntity* entity) {
    if (entity == nullptr || entity->GetComponent<WorldComponent>() != nullptr) return;
    NSpatialComponent* const body = entity->GetComponent<NSpatialComponent>();
    NGUIDComponent* const guidComponent = entity->GetComponent<NGUIDComponent>();
    if (body == nullptr || guidComponent == nullptr) return;
    WorldComponent* const world = GetWorldComponent();
    RoomCell const cell = SaveCellOf(this, guidComponent->GetGUID(), world);
    ShiftBody(body, HomeCellAnchor(cell, world != nullptr ? world->CurLoc.RoomX : 0, world != nullptr ? world->CurLoc.RoomY : 0));
}

int QuenorGame::CompareEntitiesForSave(NEntity* a, NEntity* b) {
    if (a == nullptr || b == nullptr) return 0;
    // The world entity's records take in the run-time entities as they are saved, so it goes last.
    bool const worldA = Cast<WorldEntity>(a) != nullptr;
    bool const worldB = Cast<WorldEntity>(b) != nullptr;
    if (worldA && !worldB) return 1;
    if (worldB && !worldA) return -1;
    return 0;
}

void QuenorGame::OnCheckpoint(NHandle self, NHandle other, NString entry) {
    NBaseGame::OnCheckpoint(self, other, entry);
    WorldComponent* const world = GetWorldComponent();
    // The engine's checkpoint component reports with its own handle: the checkpoint is its entity.
    NEntity* const checkpoint = CastRelated<NEntity>(self.GetObject());
    // Only for the length of this save: the saved next location names the checkpoint, so that continuing
    // the save starts there.
    if (world != nullptr) world->NextLoc.Checkpoint = checkpoint != nullptr ? checkpoint->GetHandle() : NHandle();
    NEntityFactory::SaveAllEntities();
    if (world != nullptr) world->NextLoc.Checkpoint = NHandle();
}

NHandle QuenorGame::GetFallbackPlayerEntity() {
    // The save-select screen's character preview stands in for the player while that screen runs.
    if (ActiveThreeSlot == nullptr || ActiveThreeSlot->viewEntity == nullptr) return NHandle();
    return ActiveThreeSlot->viewEntity->GetHandle();
}

NHandle QuenorGame::GetAchievementsEntity() {
    NEntity* const sessionEvents = GetSessionEventEntity();
    return sessionEvents != nullptr ? sessionEvents->GetHandle() : NHandle();
}

NString QuenorGame::GetAdditionalDataForReset() {
    if (ActiveThreeSlot != nullptr) return NString();
    NLocMgr* const loc = NLocMgr::PeekInstance();
    if (loc == nullptr) return NString();
    // A game kept in the scratch profile (after a replay took the place of the player's, or in demo mode)
    // touches no save slot: its end counts in no slot's streak.
    if (CurrentProfile == NHashedString(ThreeSlot::kScratchProfile)) {
        return loc->GetString(NHashedString("QuenorMenus"), NHashedString("PauseMenu"), NHashedString("ScratchTerminationWarning"));
    }
    return loc->GetString(NHashedString("QuenorMenus"), NHashedString("PauseMenu"), NHashedString("TerminationWarning"));
}

void QuenorGame::InitAchievements() {
    // The achievement service is a stub; the call keeps the start-up's order for when it is not.
    NSteamworks::GetInstance()->UnlockAchievement("ACH_EXAMPLE");
}

void QuenorGame::CheckAchievement(NHashedString achievement) { NBaseGame::CheckAchievement(achievement); }
