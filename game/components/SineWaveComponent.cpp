/*
 * Steers an owner across the screen at a constant horizontal speed while it swings up and down on
 * a sine. A tick writes velocity and acceleration, not position, so the path comes from
 * integrating them from the start point. The build picks that start: an owner placed by the room
 * stays where it stands and gets only its phase, while a spawned one is put beyond a side edge at
 * a drawn height, facing inward. WaveTime is the shared state, set by the build and advanced by
 * each fixed step without a stun.
 */
#include "SineWaveComponent.h"

#include <algorithm>
#include <cmath>

#include "GameServices.h"
#include "NCamera.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NRNGComponent.h"
#include "NSpatialComponent.h"
#include "NSpawnComponent.h"
#include "ResolveComponent.h"
#include "World.h"

namespace {

// The current room area (top, bottom, left, right) in pixels from the room's top-left corner.
bool RoomAreaBounds(float bounds[4]) {
    // The game's hook has precedence over the world's view bounds. With neither hook nor world the
    // array keeps what the caller put in it.
    GameServices const& services = GetGameServices();
    if (services.getRoomAreaBounds != nullptr) return services.getRoomAreaBounds(bounds);
    World* const world = services.getWorld != nullptr ? services.getWorld() : nullptr;
    if (world == nullptr) return false;
    for (int i = 0; i < 4; ++i) bounds[i] = world->viewBounds[i];
    return true;
}

NCamera* ComponentCamera() {
    GameServices const& services = GetGameServices();
    if (services.getCamera != nullptr) return services.getCamera();
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    return hooks.getDefaultCameraForComponents != nullptr ? hooks.getDefaultCameraForComponents() : nullptr;
}

}  // namespace

SineWaveComponent::SineWaveComponent(EEnforcement enforcement) : NSerialComponent(enforcement) { SetPriority(kTickPriority); }

SineWaveComponent::~SineWaveComponent() = default;

NHashedString SineWaveComponent::GetSerialDataTag() {
    static NHashedString const tag("SineWave");
    return tag;
}

void SineWaveComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const xSpeed("XSpeed"), waveMag("WaveMag"), waveFreq("WaveFreq"), wavePhase("WavePhase"), nearY("StartNearPlayerY"),
        nearRange("NearPlayerYRange"), nearOffset("NearPlayerYOffset"), camera("UseCameraBounds");
    auto const readFloat = [&](NHashedString const& key, float& field) {
        if (node.keys.contains(key)) field = node.GetKeyValue(key).ToFloat();
    };
    auto const readBool = [&](NHashedString const& key, bool& field) {
        if (node.keys.contains(key)) field = node.GetKeyValue(key).ToBool();
    };
    readFloat(xSpeed, XSpeed);
    readFloat(waveMag, WaveMag);
    readFloat(waveFreq, WaveFreq);
    readFloat(wavePhase, WavePhase);
    readBool(nearY, StartNearPlayerY);
    readFloat(nearRange, NearPlayerYRange);
    readFloat(nearOffset, NearPlayerYOffset);
    readBool(camera, UseCameraBounds);
}

// WaveFreq is used as a wavelength in pixels, so the faster the owner flies, the faster it swings.
// With WaveFreq 128 and a speed of 64 the result is pi radians per second: one full wave in 2
// seconds, which is 128 pixels of flight. A wavelength so small that the division overflows also
// gives 0, a flat flight.
float SineWaveComponent::AngularFrequency(float vx) const {
    // A wavelength of 0 is no wave at all; dividing by it would fill the motion with infinities.
    if (WaveFreq == 0.0f) return 0.0f;
    float const w = (kTwoPi / WaveFreq) * std::fabs(vx);
    return std::isfinite(w) ? w : 0.0f;
}

void SineWaveComponent::Tick(uint8_t group, float step) {
    if (group != kTickGroupFixedStep || owner == nullptr) return;
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(owner->GetComponent<NHealthComponent>());
    bool const stunned = health != nullptr && health->RemStunTime > 0.0f;
    // The wave's clock stands still during a stun, so the swing resumes at the phase where it
    // stopped.
    if (!stunned) WaveTime += step;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    float vx = XSpeed;
    if (NFacingComponent const* const facing = owner->GetComponent<NFacingComponent>()) {
        // The facing decides the direction and the sign of XSpeed is overwritten to match, so
        // turning the owner turns its flight at the next step. Without a facing component XSpeed
        // keeps its own sign.
        vx = facing->facing == NFacingComponent::kLeft ? -std::fabs(XSpeed) : std::fabs(XSpeed);
        XSpeed = vx;
    }
    float const w = AngularFrequency(vx);
    NVec3& velocity = spatial->Game_Curr.Velocity;
    NVec3& acceleration = spatial->Game_Curr.Acceleration;
    if (stunned) {
        // Both are cleared, since an acceleration left over would set the stunned owner moving
        // again during integration.
        velocity = NVec3();
        acceleration = NVec3();
        return;
    }
    // WaveMag is the full height from crest to trough, hence the half. The height follows a *
    // sin(angle), and the lines below are its first and second derivatives. With WaveMag 32 and w
    // = pi, angle 0 gives a vertical speed of about 50.3 and no acceleration; a quarter wave later
    // the speed is 0 and the acceleration about -157.9.
    float const a = WaveMag * 0.5f;
    double const angle = static_cast<double>(WaveTime * w);
    velocity.x = vx;
    acceleration.x = 0.0f;
    velocity.y = static_cast<float>(std::cos(angle) * a * w);
    acceleration.y = -static_cast<float>(std::sin(angle) * a * w * w);
}

void SineWaveComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (owner == nullptr) return;
    NSpawnComponent* const spawner = ResolveComponent<NSpawnComponent>(context.GetObject());
    if (spawner == nullptr) {
        // Placed by the room: the wave starts at its phase (radians), which needs a wave that moves at all.
        float const w = AngularFrequency(XSpeed);
        // Divided by w because the tick multiplies by it again: a phase of pi at w = pi starts the
        // clock at 1 second.
        WaveTime = w > 0.0f ? WavePhase / w : 0.0f;
        return;
    }
    {
        NRNGComponent* const rng = spawner->owner != nullptr ? spawner->owner->GetComponent<NRNGComponent>() : nullptr;
        NHashedString const stream = spawner->RNG;
        int coin = 0;
        WaveTime = 0.0f;
        if (rng != nullptr) {
            // Side, clock and height are drawn from the spawner's own stream in this order;
            // changing the order or adding a draw would change what a given seed produces.
            // WavePhase plays no part for a spawned owner.
            coin = rng->RandomInt(2, 0, stream);
            WaveTime = rng->RandomFloat(stream) * kTwoPi;
        }
        float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        NCamera* const camera = UseCameraBounds ? ComponentCamera() : nullptr;
        if (UseCameraBounds) {
            if (camera != nullptr) {
                NVec4 const b = camera->GetOrthoBounds();
                bounds[0] = b.x;
                bounds[1] = b.y;
                bounds[2] = b.z;
                bounds[3] = b.w;
            }
        } else {
            RoomAreaBounds(bounds);
        }
        float const top = bounds[0], bottom = bounds[1], left = bounds[2], right = bounds[3];
        NEntity* const player = GetGamePlayerEntity();
        NSpatialComponent* const playerSpatial = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
        bool fromRight = coin == 1;
        // A player close to a side edge overrides the coin, so the owner enters from the far side
        // and not on top of him. The left edge is tested first and wins in an area narrow enough
        // for both to apply.
        if (playerSpatial != nullptr && playerSpatial->Game_Curr.Position.x < left + kPlayerNearEdge) {
            fromRight = true;
        } else if (playerSpatial != nullptr && playerSpatial->Game_Curr.Position.x > right - kPlayerNearEdge) {
            fromRight = false;
        }
        NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
        NFacingComponent* const facing = owner->GetComponent<NFacingComponent>();
        if (spatial != nullptr && facing != nullptr) {
            if (fromRight) {
                facing->facing = NFacingComponent::kLeft;
                XSpeed = -std::fabs(XSpeed);
                StartX = right + kEntryMargin;
            } else {
                facing->facing = NFacingComponent::kRight;
                XSpeed = std::fabs(XSpeed);
                StartX = left - kEntryMargin;
            }
            // Holds only until the Tick at the end of the build, which writes the signed speed and
            // the wave's slope.
            spatial->Game_Curr.Velocity = NVec3(std::fabs(XSpeed), 0.0f, 0.0f);
            // Without a generator the height falls in the middle of the band.
            float const c = rng != nullptr ? rng->RandomFloatInclusive(stream) : 0.5f;
            float lo = top, hi = bottom;
            if (StartNearPlayerY) {
                float const m = player != nullptr && playerSpatial != nullptr ? playerSpatial->Game_Curr.Position.y : (top + bottom) * 0.5f;
                lo = m - NearPlayerYRange * 0.5f + NearPlayerYOffset;
                hi = m + NearPlayerYRange * 0.5f + NearPlayerYOffset;
            }
            // Keeps the start height half a wave away from top and bottom. With top 0, bottom 240,
            // WaveMag 40 and a player at 30 with range 60 and no offset, the band 0 to 60 becomes
            // 20 to 60, and a draw of 0.5 starts the owner at 40.
            lo = std::max(lo, top + WaveMag * 0.5f);
            hi = std::min(hi, bottom - WaveMag * 0.5f);
            StartY = c * (hi - lo) + lo;
            spatial->Game_Curr.Position = NVec3(StartX, StartY, spatial->Game_Curr.Position.z);
        }
    }
    // A step of 0 leaves the clock alone but fills in velocity and acceleration, so the first
    // integration already follows the wave.
    Tick(kTickGroupFixedStep, 0.0f);
    PostTick(kTickGroupFixedStep, 0.0f);
    // The owner has just jumped to its start; without the reset it could be drawn sliding there
    // from where it was created.
    if (NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>()) spatial->ResetInterpolation();
}
