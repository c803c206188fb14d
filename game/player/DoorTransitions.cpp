/*
 * Moves the player to a named room, either behind a fade or at once. For the fade, Init clears the
 * darkness, and each Update runs the base timer and hands the elapsed time to ApplyProgress, which
 * loads the room and sets the fade level. Deinit repeats that step at full length before the
 * held-back entities are built, since those belong to the room just loaded. The instant move does
 * its whole work in Deinit.
 */
#include "DoorTransitions.h"

#include <algorithm>

#include "NEntity.h"
#include "NLogicCore.h"
#include "NRenderableComponent.h"
#include "NSubPalMgr.h"
#include "PlayerWorld.h"
#include "WorldComponent.h"

namespace {

// The primary room load of the destination: early-build entities only, and a reload even of the room
// the player is in.
void Travel(NHashedString map, RoomCoord room, NHashedString checkpoint) {
    PlayerGameLinks const& links = GetPlayerGameLinks();
    if (links.loadPrimaryRoom == nullptr) return;
    TravelRequest request;
    request.bEarlyBuildOnly = true;
    request.bForceRoomReload = true;
    links.loadPrimaryRoom(NString(map), room, checkpoint, request);
}

void SetFade(float level) {
    if (NSubPalMgr* const palettes = NSubPalMgr::PeekInstance()) palettes->SetFadeLevel(level);
}

// The spare tile meshes hide and the room's held-back entities are built.
void FinishRoom() {
    PlayerGameLinks const& links = GetPlayerGameLinks();
    if (links.endRoomScroll != nullptr) links.endRoomScroll();
}

}  // namespace

DoorTransition::DoorTransition(NHashedString map, RoomCoord room, NHashedString checkpoint)
    : DestMap(map), DestRoom(room), DestCheckpoint(checkpoint) {
    timeLimit = -1.0f;
}

DoorTransition::~DoorTransition() = default;

void DoorTransition::Init() {
    timeLimit = kLength;
    NTimedSubroutine::Init();
    SetFade(0.0f);
}

bool DoorTransition::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    ApplyProgress(elapsedTime);
    return running;
}

void DoorTransition::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    // An abandoned door also leaves the fade level and the player's visibility as they are.
    if (Abandoned) return;
    // Stopped at 0.5 s, LastTime is still below 0.775, so this call loads the room; after a full
    // run LastTime is past it and nothing loads twice.
    ApplyProgress(kLength);
    SetFade(0.0f);
    FinishRoom();
    // The player base hid the player when the door was entered.
    NLogicCore::GameHooks const& hooks = NLogicCore::GetGameHooks();
    NEntity* const player = hooks.getPlayerEntity != nullptr ? Cast<NEntity>(hooks.getPlayerEntity().GetObject()) : nullptr;
    NRenderableComponent* const renderables = player != nullptr ? player->GetComponent<NRenderableComponent>() : nullptr;
    if (renderables != nullptr) renderables->SetVisible(true);
}

float DoorTransition::FadeLevelAt(float t) {
    // Between the two ramps the level stays 1. At 0.325 s it is 0.325 / 0.65 = 0.5, and at 1.225 s
    // it is 1 - 0.325 / 0.65 = 0.5 again.
    float level = 1.0f;
    if (t < kFadeOutEnd) level = t / kFadeOutEnd;
    else if (t >= kFadeInStart) level = 1.0f - (t - kFadeInStart) / kFadeInLength;
    return std::min(std::max(level, 0.0f), 1.0f);
}

void DoorTransition::ApplyProgress(float t) {
    if (LastTime < kTravelTime && t >= kTravelTime) Travel(DestMap, DestRoom, DestCheckpoint);
    SetFade(FadeLevelAt(t));
    LastTime = t;
}

InstantTransition::InstantTransition(NHashedString map, RoomCoord room, NHashedString checkpoint)
    : DestMap(map), DestRoom(room), DestCheckpoint(checkpoint) {
    timeLimit = -1.0f;
}

InstantTransition::~InstantTransition() = default;

void InstantTransition::Init() {
    timeLimit = 0.0f;
    NTimedSubroutine::Init();
}

void InstantTransition::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    Travel(DestMap, DestRoom, DestCheckpoint);
    FinishRoom();
}
