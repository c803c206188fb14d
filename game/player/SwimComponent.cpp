/*
 * Merges water from the owner's tile and water from the whole room into one in-water state. The
 * setters and the tile lookup store their source's flags and call Reevaluate, which acts only when
 * the merged state flips: it swaps the physics constants, may play a splash and applies toxic
 * damage at once. PostTick then repeats the toxic damage on fixed steps.
 */
#include "SwimComponent.h"

#include <cmath>

#include "PlayerWorld.h"
#include "DamageInstance.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NStreamingAudio_NMS.h"
#include "TileTypes.h"
#include "World.h"

SwimComponent::SwimComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}
SwimComponent::~SwimComponent() = default;

NHashedString SwimComponent::GetSerialDataTag() {
    static NHashedString const tag("Swim");
    return tag;
}

void SwimComponent::SetTileWaterState(bool inWater, bool toxic, bool splash, bool entering) {
    bTileWater = inWater;
    bTileToxic = inWater && toxic;
    Reevaluate(splash, entering);
}

void SwimComponent::SetRoomWaterState(bool underwater, bool toxic) {
    bRoomUnderwater = underwater;
    bRoomToxic = underwater && toxic;
    Reevaluate(false, false);
}

void SwimComponent::UpdateFromCurrentTile() {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    World const* const world = GetPlayerWorld();
    if (spatial != nullptr && world != nullptr) {
        NVec3 const p = spatial->Game_Curr.Position;
        RoomCoord const room = world->GetCurrentRoom();
        // Tiles are 8 units wide and high: x = 100 gives 12.5, so column 12. Without a spatial
        // component or a world the tile flags keep their last values.
        uint8_t const type = world->GetTileTypeAt(RoomCoordX(room), RoomCoordY(room), static_cast<int32_t>(p.x * 0.125f),
                                                  static_cast<int32_t>(p.y * 0.125f), world->currentRect);
        bTileWater = type == PM_XTT_Water || type == PM_XTT_Toxic;
        bTileToxic = type == PM_XTT_Toxic;
    }
    Reevaluate(false, false);
}

// Clears only the two sources; bInWater and the physics constants hold until the next Reevaluate.
void SwimComponent::ClearWaterState() {
    bTileWater = false;
    bRoomUnderwater = false;
}

void SwimComponent::Reevaluate(bool splash, bool entering) {
    bool const now = bTileWater || bRoomUnderwater;
    // Passing from tile water to room water while either flag stays set is no change, so there is
    // no splash and no new physics. A change of toxicity alone is picked up by PostTick.
    if (now == bInWater) return;
    bInWater = now;
    ApplyWaterPhysics();
    if (splash) PlaySplash(entering);
    ApplyToxicDamage();
}

void SwimComponent::PlaySplash(bool entering) {
    // One splash at a time: a second crossing while the first still sounds stays quiet.
    static NHashedString const name("SplashAudio");
    PlayGameTune(NString(entering ? "splash.nm2" : "splashup.nm2"), name, NStreamingAudio_NMS::kKindSound, false);
}

void SwimComponent::ApplyWaterPhysics() {
    NPhysicsComponent* const physics = owner != nullptr ? owner->GetComponent<NPhysicsComponent>() : nullptr;
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    if (physics == nullptr || spatial == nullptr) return;
    float const v = spatial->Game_Curr.Velocity.y;
    float const before = physics->TERMINAL_VELOCITY;
    // Always from the definition's constants, so entering and leaving never compound.
    NPhysicsConstants constants = physics->DefConstants;
    if (bInWater) {
        constants.FootSpeed *= kWaterFootSpeedScale;
        constants.JumpTime *= kWaterJumpTimeScale;
    }
    physics->SetConstants(constants, false);
    float const after = physics->TERMINAL_VELOCITY;
    // Keeps the same share of the terminal velocity across the change: 150 under a limit of 200
    // becomes 75 under a limit of 100. The old limit must be read before SetConstants, and a zero
    // limit leaves the velocity alone.
    spatial->Game_Curr.Velocity.y = std::fabs(after) > 0.0f && std::fabs(before) > 0.0f ? v * after / before : v;
}

void SwimComponent::ApplyToxicDamage() {
    if (!bInWater || !(bTileToxic || bRoomToxic) || owner == nullptr) return;
    NHealthComponent* const health = owner->GetComponent<NHealthComponent>();
    if (health == nullptr) return;
    static NHashedString const toxic("Toxic");
    NEntity* const world = World::GetLinks().getWorldEntity != nullptr ? World::GetLinks().getWorldEntity() : nullptr;
    DamageInstance damage;
    // The world entity counts as the source of the damage, or a null handle when there is none.
    damage.Instigator = damage.Causer = world != nullptr ? world->GetHandle() : NHandle();
    damage.Target = owner->GetHandle();
    damage.Damage = kToxicDamage;
    damage.Type = toxic;
    health->ApplyDamage(damage);
}

void SwimComponent::PostTick(uint8_t group, float dt) {
    // Asks for damage on every fixed step spent in toxic water; no interval between hits is kept
    // here.
    if (group == kTickGroupFixedStep && dt > 0.0f) ApplyToxicDamage();
}
