/*
 * Counts each bullet stream down in fixed steps and builds a bullet entity whenever a timer runs
 * out. The definition fills the list of streams, Tick tests the hold once for the whole turret
 * before any timer moves, and Fire turns one stream's settings into a moving entity. The timers
 * and the spent flag in the list are the only state carried from step to step.
 */
#include "BulletComponent.h"

#include <cmath>
#include <limits>

#include "GameServices.h"
#include "GenericData.h"
#include "NCamera.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGameplayHooks.h"
#include "NSpatialComponent.h"
#include "ViewBounds.h"

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
}

BulletComponent::BulletComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

BulletComponent::~BulletComponent() { streams.free(); }

NHashedString BulletComponent::GetSerialDataTag() {
    static NHashedString const tag("Bullet");
    return tag;
}

NHashedString const& BulletComponent::BulletDefinition() {
    static NHashedString const name("Bullet.ndd");
    return name;
}

void BulletComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const stream("Stream"), rate("Rate"), phase("Phase"), speed("Speed"), angle("Angle"), gravity("Gravity"),
        bounces("Bounces");
    // Streams are appended, so a second read would add to those already there. The timer starts at
    // the phase, and a phase of 0 fires on the first step that is not held.
    for (NDefFileNodeIter it(&node, stream); it.IsValid(); it.Next()) {
        NDefFileNode const& child = *it.Get();
        BulletStream s;
        s.Rate = child.GetKeyValue(rate).ToFloat();
        s.Phase = child.GetKeyValue(phase).ToFloat();
        s.Speed = child.GetKeyValue(speed).ToFloat();
        s.Angle = child.GetKeyValue(angle).ToFloat();
        s.Gravity = child.GetKeyValue(gravity).ToFloat();
        s.Bounces = child.GetKeyValue(bounces).ToInt();
        s.Timer = s.Phase;
        streams.push(s);
    }
}

void BulletComponent::Tick(uint8_t group, float step) {
    if (group != kTickGroupFixedStep || owner == nullptr || streams.count == 0) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    if (HoldsFire(spatial->Game_Curr.Position)) return;
    float const x = spatial->Game_Curr.Position.x, y = spatial->Game_Curr.Position.y;
    for (uint32_t i = 0; i < streams.count; ++i) {
        BulletStream& s = streams[i];
        if (s.bSpent) continue;
        s.Timer -= step;
        while (s.Timer <= 0.0f) {
            // A period of zero or less (or not a number) would fire without end within one step: such a
            // stream fires the one shot its phase asks for and then stays silent.
            if (!(s.Rate > 0.0f)) {
                s.bSpent = true;
                Fire(s, x, y);
                break;
            }
            // Adding the period, rather than setting the timer to it, keeps the overshoot, so the
            // average rate stays exact. With Rate 0.04 and a step of 0.1, a timer at 0.05 falls to
            // -0.05, then goes to -0.01 and 0.03: two shots in one step, both from the same
            // position.
            s.Timer += s.Rate;
            Fire(s, x, y);
        }
    }
}

bool BulletComponent::HoldsFire(NVec3 const& position) {
    GameServices const& services = GetGameServices();
    if (services.bossIntroHoldsFire != nullptr && services.bossIntroHoldsFire()) return true;
    // The view the steps keep, not the drawn camera, which follows the hero between steps as frames fall.
    ViewRect view;
    if (!StepViewRect(0.0f, view)) return false;
    return position.x < view.left || position.x > view.right || position.y < view.top || position.y > view.bottom;
}

void BulletComponent::Fire(BulletStream const& stream, float x, float y) {
    NEntity* const bullet = NEntityFactory::BuildEntity<NEntity>(BulletDefinition(), NHandle(), kNoGUID);
    // The timer has already moved on, so a bullet that cannot be built is a lost shot and is not
    // retried.
    if (bullet == nullptr) return;
    NSpatialComponent* const spatial = bullet->TryAddComponent<NSpatialComponent>();
    NDataComponent* const data = bullet->TryAddComponent<NDataComponent>();
    static NHashedString const bounces("Bounces");
    data->CreateDatum(bounces);
    data->SetDatum(bounces, GenericData(static_cast<int32_t>(stream.Bounces)));
    spatial->Game_Curr.Position.x = x;
    spatial->Game_Curr.Position.y = y;
    float const a = stream.Angle * kDegreesToRadians;
    float const c = static_cast<float>(std::cos(static_cast<double>(a))), s = static_cast<float>(std::sin(static_cast<double>(a)));
    NVec3& v = spatial->Game_Curr.Velocity;
    // Screen y grows downward, hence the minus: angle 90 at speed 200 gives about (0, -200),
    // straight up.
    v = NVec3(c * stream.Speed, -s * stream.Speed, v.z * stream.Speed);
    spatial->Game_Curr.Acceleration.y = stream.Gravity;
    spatial->ResetInterpolation();
    // The bullet joins the game last, once its datum, position and motion are all written.
    NGameplayHooks::AddGameEntity(bullet);
}
