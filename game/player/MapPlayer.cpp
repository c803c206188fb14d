/*
 * On each fixed step that nothing blocks, the controls are read into one vector and handed to the
 * walker component, while touches go to the contact handler shared with the other player class.
 */
#include "MapPlayer.h"

#include <algorithm>

#include "NPlayerControllerComponent.h"
#include "OverworldComponent.h"
#include "NSpatialComponent.h"

MapPlayer::MapPlayer() = default;
MapPlayer::~MapPlayer() = default;

bool MapPlayer::IsPlayBlocked() { return IsTransitionRunning() || IsIntroSplashRunning() || IsStagingRunning() || AnyMenuOpen(); }

void MapPlayer::SetUpComponentHooks() {
    DriveMainCamera();
    if (NSpatialComponent* const spatial = GetComponent<NSpatialComponent>()) {
        // Emptying the list first keeps a repeated setup from running the handler twice per touch.
        spatial->TouchCallbacks.setSize(0);
        spatial->TouchCallbacks.push(&PlayerBase::OnSpatialContact);
    }
    // The walker talks to and enters what it meets through the same probe as the platforming player.
    AddFrobSweepPoint();
}

NVec3 MapPlayer::ReadDirection() {
    NPlayerControllerComponent* const in = GetComponent<NPlayerControllerComponent>();
    if (in == nullptr) return NVec3();
    static NHashedString const group("Overworld"), north("MoveNorth"), south("MoveSouth"), east("MoveEast"), west("MoveWest");
    // Opposite directions held fully cancel to 0. Each axis is clamped alone, so a full diagonal
    // gives (1, 1), longer than 1.
    float const x = std::min(std::max(in->GetControlValue(group, east) - in->GetControlValue(group, west), -1.0f), 1.0f);
    float const y = std::min(std::max(in->GetControlValue(group, south) - in->GetControlValue(group, north), -1.0f), 1.0f);
    return NVec3(x, y, 0.0f);
}

void MapPlayer::Tick(uint8_t group, float dt) {
    if (group != kTickGroupFixedStep || IsPlayBlocked()) return;
    NVec3 const direction = ReadDirection();
    // A zero direction is passed on too, so the walker still gets its step with no control held.
    if (OverworldComponent* const walker = GetComponent<OverworldComponent>()) walker->Step(dt, NVec2(direction.x, direction.y));
}
