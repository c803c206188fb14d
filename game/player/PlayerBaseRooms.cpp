// The player base's room exits: crossing the bounds of the current room area, holding the player at its
// sides, and starting the move to the room beyond.
#include <cmath>

#include "BGMusicComponent.h"
#include "Cam2DComponent.h"
#include "DoorTransitions.h"
#include "GameServices.h"
#include "CrouchComponent.h"
#include "NBasingComponent.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NBaseGame.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "PlayerBase.h"
#include "PlayerWorld.h"
#include "RoomTransition.h"
#include "SessionCounters.h"
#include "World.h"
#include "WorldComponent.h"

namespace {

constexpr float kRoomWidth = 256.0f;
constexpr float kRoomHeight = 208.0f;
constexpr float kBoundsInset = 0.01f;  // the previous position is taken this far inside the area

enum { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

bool Running(char const* name) {
    NSubroutineMgr* const subroutines = NSubroutineMgr::PeekInstance();
    return subroutines != nullptr && subroutines->IsSubroutineRunning(NHashedString(name));
}

// The link of one edge of a room, or a default link when the room does not exist.
RoomLink EdgeLink(World const& world, int32_t x, int32_t y, int edge) {
    WorldRoom const* const room = world.FindRoomOrNull(x, y);
    return room != nullptr ? room->links[edge] : RoomLink();
}

void Interpolate(NVec3& pos, NVec3& vel, NVec3 const& prevPos, NVec3 const& prevVel, float t) {
    pos = prevPos + (pos - prevPos) * t;
    vel = prevVel + (vel - prevVel) * t;
}

int32_t Floor(float v) { return static_cast<int32_t>(std::floor(v)); }

}  // namespace

// Left pressed against the side, he would stand in the foe that pushed him there, which walks on up to the
// side (no foe crosses it) and strikes again as each safe second ends: thrown back, he passes through it
// while the blow's safe second lasts and lands clear of it on the other side, as a touch leaves him
// anywhere else.
void PlayerBase::ThrowBackFromSide(NHealthComponent& health, float overshoot, float distance) {
    if (overshoot == 0.0f || !health.IsKnockedBack() || health.Health + health.Shield <= 0.0f) return;
    if ((overshoot > 0.0f) != (health.KnockbackSpeed > 0.0f)) return;
    // A push moves him while it is above the moving speed and loses its falloff's share of itself each
    // second: in all it carries him at least (speed - moving speed) / falloff.
    float const farEnough = health.KnockbackFalloff * distance + NHealthComponent::kKnockbackMoveSpeed;
    float const speed = std::fmax(std::fmax(std::fabs(health.KnockbackSpeed), kContactKnockback), farEnough);
    health.KnockbackSpeed = overshoot > 0.0f ? -speed : speed;
}

void PlayerBase::UpdateRoomExit() {
    if (Running("Door Transition") || Running("Level Complete Outro")) return;
    World* const world = GetPlayerWorld();
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    if (world == nullptr || spatial == nullptr) return;
    float const* const bounds = world->viewBounds;
    RoomCoord const room = world->GetCurrentRoom();
    int32_t const roomX = RoomCoordX(room), roomY = RoomCoordY(room);
    // Whether the player is held at the sides this step: it cannot act (dead, stunned or knocked back), or
    // the world entity's event lock closes the room (then with the body's half-width as margin).
    NHealthComponent* const health = GetComponent<NHealthComponent>();
    NEntity* const worldEntity = GetGameWorldEntity();
    EventLockComponent* const lock = worldEntity != nullptr ? worldEntity->GetComponent<EventLockComponent>() : nullptr;
    bool const eventLock = lock != nullptr && lock->IsLocked();
    bool const helpless = health != nullptr && (health->RemStunTime > 0.0f || health->Health + health->Shield <= 0.0f ||
                                                std::fabs(health->KnockbackSpeed) >= NHealthComponent::kKnockbackStopSpeed);
    bool const held = eventLock || helpless;
    NVec3 pos = spatial->Game_Curr.Position, vel = spatial->Game_Curr.Velocity;
    NVec3 const prevPos = spatial->Game_Prev.Position, prevVel = spatial->Game_Prev.Velocity;
    float const dx = pos.x - prevPos.x, dy = pos.y - prevPos.y;
    // The position is the body's centre. Standing on a floor in the top tile rows of a room at the top of
    // the area, the centre lies above the area while the feet stand in it: such a body goes up into the
    // room above only once its feet have left the area too.
    NCollisionComponent* const collision = GetComponent<NCollisionComponent>();
    NCollisionBox const* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
    NVec3 const half = box != nullptr ? box->halfExtents : NVec3();
    bool const startedAbove = prevPos.y < bounds[kTop];
    bool crossed = false, keepRow = false, crossedRow = false;
    RoomLink link;
    int32_t rx = 0, ry = 0;
    if (dx * dx + dy * dy > 0.0f) {
        rx = Floor(pos.x / kRoomWidth);
        ry = Floor(pos.y / kRoomHeight);
        if (dy != 0.0f) {
            bool const below = pos.y > bounds[kBottom];
            bool const above = !below && pos.y < bounds[kTop] && (!startedAbove || pos.y + half.y < bounds[kTop]);
            if (below || above) {
                int32_t const ex = roomX + rx, ey = roomY + ry + (below ? -1 : 1);
                link = EdgeLink(*world, ex, ey, below ? kBottom : kTop);
                bool const beyond = world->HasRoom(MakeRoomCoord(ex, ey + (below ? 1 : -1)));
                if (link.hasPoint || link.hasDestRoom || beyond) {
                    float const edge = below ? bounds[kBottom] : bounds[kTop];
                    if (above && startedAbove) {
                        // The whole step lies above the edge: it goes on from where it is, in the room above.
                        pos.y += kRoomHeight - edge;
                    } else {
                        Interpolate(pos, vel, prevPos, prevVel, (edge - prevPos.y) / dy);
                        pos.y = below ? 0.0f : kRoomHeight;
                    }
                    rx = Floor(pos.x / kRoomWidth);
                    crossed = crossedRow = true;
                }
            }
        }
        // A held player who crosses the top or bottom goes on into that room, and never sideways as well.
        if (dx != 0.0f && !(held && crossedRow)) {
            keepRow = !crossed && pos.y < bounds[kTop];
            bool const right = pos.x > bounds[kRight], left = !right && pos.x < bounds[kLeft];
            if (right || left) {
                link = EdgeLink(*world, roomX + rx + (right ? -1 : 1), roomY + ry + (keepRow ? 1 : 0), right ? kRight : kLeft);
                float const edge = right ? bounds[kRight] : bounds[kLeft];
                Interpolate(pos, vel, prevPos, prevVel, (edge - prevPos.x) / dx);
                ry = Floor(pos.y / kRoomHeight) + (keepRow ? 1 : 0);
                pos.x = right ? 0.0f : kRoomWidth;
                crossed = true;
            } else {
                keepRow = false;
            }
        }
    }
    // Held at the sides: a held player never leaves sideways. A crossing of the top edge is not held back:
    // held above a room that stays current, the player would hang out of sight with the camera on the
    // room below, and every later step would measure its crossing from above the edge.
    if (ry <= 0 && held && !crossedRow) {
        if (box != nullptr) {
            float const margin = NCollisionSpace::kMargin + (eventLock ? box->halfExtents.x : 0.0f);
            float& x = spatial->Game_Curr.Position.x;
            float const kept = std::fmin(std::fmax(x, bounds[kLeft] + margin), bounds[kRight] - margin);
            if (health != nullptr) ThrowBackFromSide(*health, x - kept);
            x = kept;
        }
        return;
    }
    if (!crossed || (rx == 0 && ry == 0)) return;
    NBasingComponent* const basing = GetComponent<NBasingComponent>();
    if (basing != nullptr && basing->BaseParent != nullptr) {
        // Carried over an edge by a platform: let go of it and stay in this room.
        basing->Unbase(true);
        spatial->Game_Curr = spatial->Game_Prev;
        return;
    }
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return;
    while (pos.x < 0.0f) pos.x += kRoomWidth;
    while (pos.x > kRoomWidth) pos.x -= kRoomWidth;
    if (!keepRow) {
        while (pos.y < 0.0f) pos.y += kRoomHeight;
        while (pos.y > kRoomHeight) pos.y -= kRoomHeight;
    }
    StartRoomMove(World::OffsetRoomCoords(roomX, roomY, rx, ry), rx, ry, pos, vel, link);
}

void PlayerBase::StartDoorTransition(NHashedString map, RoomCoord room, NHashedString entity) {
    LeaveRoomThroughDoor();
    static NHashedString const name("Door Transition");
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    subroutines->StopSubroutine(name);
    subroutines->AddSubroutine(new DoorTransition(map, room, entity), name, 0);
}

void PlayerBase::LeaveRoomThroughDoor() {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->DestroyGameEntities(false);
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>()) renderables->SetVisible(false);
}

void PlayerBase::StartRoomMove(RoomCoord destination, int32_t stepX, int32_t stepY, NVec3 position, NVec3 velocity, RoomLink const& link) {
    World* const world = GetPlayerWorld();
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    if (world == nullptr || spatial == nullptr) return;
    RoomCoord const current = world->GetCurrentRoom();
    int32_t const curX = RoomCoordX(current), curY = RoomCoordY(current);
    if (link.hasDestMap && link.hasDestRoom && link.hasDestCheckpoint) {
        // The third and fourth flags close the level with one of the two level-complete sequences.
        if (link.flags[2] || link.flags[3]) {
            LeaveRoomThroughDoor();
            if (BGMusicComponent* const music = GetComponent<BGMusicComponent>()) {
                music->SetEnabled(false);
                music->SetTune(NString());
                music->SetOverrideTune(NString(), false);
            }
            PlayerGameLinks const& links = GetPlayerGameLinks();
            if (links.startLevelComplete != nullptr) {
                links.startLevelComplete(link.destMap, link.flags[2] ? 0 : 1);
                return;
            }
            // Without the game's link (a bare player library) the exit is passed as a door.
        }
        StartDoorTransition(link.destMap, link.DestRoom(), link.destCheckpoint);
        return;
    }
    if (TransitionComponent* const transition = GetComponent<TransitionComponent>()) transition->SavedPosition = spatial->Game_Prev.Position;
    Cam2DComponent* const camera = GetComponent<Cam2DComponent>();
    if (camera != nullptr) camera->bExtendedCamera = link.kind == RoomLink::kExtendCamera;
    bool const instant = link.hasDestMap;
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    if (instant) {
        if (NBaseGame* const game = NBaseGame::GetInstance()) game->DestroyGameEntities(false);
        static NHashedString const instantName("Instant Transition");
        subroutines->StopSubroutine(instantName);
        subroutines->DeferSubroutine(new InstantTransition(link.destMap, link.DestRoom(), link.destCheckpoint), instantName, 0);
    }
    RoomCoord target = destination;
    int32_t warpX = 0, warpY = 0;
    if (link.hasDestRoom) {
        target = link.DestRoom();
        if (link.kind == RoomLink::kExtendCamera) {
            warpX = link.destRoomX - (stepX + curX);
            warpY = link.destRoomY - (stepY + curY);
        }
    }
    NVec3 const previous = spatial->Game_Prev.Position;
    float const* const b = world->viewBounds;
    int32_t const fx = static_cast<int32_t>(std::floor(std::fmin(std::fmax(previous.x, b[kLeft] + kBoundsInset), b[kRight] - kBoundsInset) / kRoomWidth));
    int32_t const fy = static_cast<int32_t>(std::floor(std::fmin(std::fmax(previous.y, b[kTop] + kBoundsInset), b[kBottom] - kBoundsInset) / kRoomHeight));
    spatial->Game_Curr.Position = NVec3(position.x, position.y, 0.0f);
    spatial->Game_Curr.Velocity = velocity;
    spatial->ResetInterpolation();
    PlayerGameLinks const& links = GetPlayerGameLinks();
    NCamera* const mainCamera = links.getMainCamera != nullptr ? links.getMainCamera() : nullptr;
    if (target != current && !instant) {
        NCamera* const second = links.getSecondCamera != nullptr ? links.getSecondCamera() : nullptr;
        if (second != nullptr && mainCamera != nullptr) second->SetPosition(mainCamera->GetPosition());
        if (links.beginRoomScroll != nullptr) links.beginRoomScroll(target);
    }
    if (link.hasDestCheckpoint) MoveToNamedEntity(link.destCheckpoint);
    int32_t const ax = curX + warpX + fx, ay = curY + warpY + fy;
    if (link.kind == RoomLink::kSnapCamera && camera != nullptr) camera->SnapToFocus();
    int32_t const targetX = RoomCoordX(target), targetY = RoomCoordY(target);
    NVec3 const shift(targetX == ax ? static_cast<float>(curX - targetX) * kRoomWidth : 0.0f,
                      targetY == ay ? static_cast<float>(curY - targetY) * kRoomHeight : 0.0f, 0.0f);
    if (mainCamera != nullptr) mainCamera->SetPosition(mainCamera->GetPosition() + shift);
    if (instant) return;
    static NHashedString const roomTransition("Room Transition");
    subroutines->StopSubroutine(roomTransition);
    subroutines->AddSubroutine(new Transition(link.kind, targetX - ax, targetY - ay, shift), roomTransition, 0);
}

void PlayerBase::MoveToNamedEntity(NHashedString name) {
    NBaseGame* const game = NBaseGame::GetInstance();
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    if (game == nullptr || spatial == nullptr) return;
    for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
        NEntity* const entity = game->gameEntities[i];
        NNameComponent* const named = entity != nullptr ? entity->GetComponent<NNameComponent>() : nullptr;
        NSpatialComponent* const at = named != nullptr && named->name == name ? entity->GetComponent<NSpatialComponent>() : nullptr;
        if (at == nullptr) continue;
        spatial->Game_Curr.Position = NVec3(at->Game_Curr.Position.x, at->Game_Curr.Position.y, 0.0f);
        spatial->ResetInterpolation();
        SnapToFloor(kEntryLift, kEntryDrop);
    }
}

NVec3 PlayerBase::GetRoomCameraCorrection(NVec3 camera, bool useStored, bool enabled) {
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    NVec3 p = spatial != nullptr ? spatial->Game_Curr.Position : NVec3();
    if (useStored) {
        if (TransitionComponent* const transition = GetComponent<TransitionComponent>()) p = transition->SavedPosition;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return NVec3();
    while (p.x < 0.0f) {
        p.x += kRoomWidth;
        camera.x += kRoomWidth;
    }
    while (p.x > kRoomWidth) {
        p.x -= kRoomWidth;
        camera.x -= kRoomWidth;
    }
    while (p.y < 0.0f) {
        p.y += kRoomHeight;
        camera.y += kRoomHeight;
    }
    while (p.y > kRoomHeight) {
        p.y -= kRoomHeight;
        camera.y -= kRoomHeight;
    }
    return enabled ? NVec3(kRoomWidth * 0.5f - camera.x, kRoomHeight * 0.5f - camera.y, camera.z) : NVec3();
}
