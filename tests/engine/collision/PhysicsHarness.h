// A headless simulation harness for the physics: rooms drawn as text, standing in for the world's tile
// collision, and an actor built through the entity factory from a definition (spatial, collision and
// physics components, as the game builds them) whose fixed-step update drives the physics component in
// the order a game's actor does, from scripted control values. Steps are 1/60 s.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CollisionTestSupport.h"
#include "NActorEntity.h"
#include "NCollisionBox.h"
#include "NCollisionSpace.h"
#include "NFixedStepClock.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"
#include "engine/entity/EntityTestSupport.h"

namespace PhysicsHarness {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kTile = 8.0f;

// A room drawn as rows of text, one character per 8-unit tile, row 0 at the top (y grows downwards, up
// is -y): '#' solid, '=' a one-way platform (its top only, which blocks from above alone), '/' and '\'
// 45-degree slopes rising to the right and to the left, anything else empty. Against a moving box the
// tiles are grown by its half extents, as the engine's boxes grow themselves: walls, floors and
// platforms are offered as one-sided segments, slope surfaces as pairs of one-sided triangles standing
// across the plane of play. Sides shared by two solid tiles are left out.
class TextRoom : public NCollisionInstance {
public:
    std::vector<std::string> rows;
    TestController placement;  // at the origin: the room is in world space
    int elementsOffered = 0;   // over all expansions

    explicit TextRoom(std::vector<std::string> r) : rows(std::move(r)) {
        SetController(&placement);
        MakeBlocking(*this);
    }

    char At(int x, int y) const {
        if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[static_cast<size_t>(y)].size())) return '.';
        return rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }

    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface* counterpart,
                                 NCollisionInterface*, NAABB const& bounds) override {
        float ex = 0.0f, ey = 0.0f;
        if (NCollisionBox const* const box = Cast<NCollisionBox>(counterpart)) {
            ex = box->halfExtents.x;
            ey = box->halfExtents.y;
        }
        int const x0 = static_cast<int>(std::floor((bounds.min.x - ex) / kTile)) - 1, x1 = static_cast<int>(std::floor((bounds.max.x + ex) / kTile)) + 1;
        int const y0 = static_cast<int>(std::floor((bounds.min.y - ey) / kTile)) - 1, y1 = static_cast<int>(std::floor((bounds.max.y + ey) / kTile)) + 1;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) AddTile(out, x, y, ex, ey);
        }
        return true;
    }
    bool TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) override { return false; }
    NAABB GetLocalBounds() override { return NAABB(NVec3(-10000.0f, -10000.0f, -10000.0f), NVec3(10000.0f, 10000.0f, 10000.0f)); }

private:
    void Segment(NUtilVector<NExpandedCollision>& out, float ax, float ay, float bx, float by) {
        out.push(NExpandedCollision::MakeSegment(NVec3(ax, ay, 0.0f), NVec3(bx, by, 0.0f)));
        ++elementsOffered;
    }
    // The surface a -> b (blocking on the side (b - a) x +Z points to) as two triangles reaching far
    // above and below the plane of play.
    void Surface(NUtilVector<NExpandedCollision>& out, float ax, float ay, float bx, float by) {
        float const d = 1000.0f;
        out.push(NExpandedCollision::MakeTriangle(NVec3(ax, ay, -d), NVec3(bx, by, -d), NVec3(ax, ay, d)));
        out.push(NExpandedCollision::MakeTriangle(NVec3(bx, by, -d), NVec3(bx, by, d), NVec3(ax, ay, d)));
        elementsOffered += 2;
    }
    void AddTile(NUtilVector<NExpandedCollision>& out, int x, int y, float ex, float ey) {
        char const c = At(x, y);
        // Neighbours whose side towards this tile is solid over its whole height.
        bool const solidLeft = At(x - 1, y) == '#' || At(x - 1, y) == '/';
        bool const solidRight = At(x + 1, y) == '#' || At(x + 1, y) == '\\';
        float const l = static_cast<float>(x) * kTile, t = static_cast<float>(y) * kTile, r = l + kTile, b = t + kTile;
        if (c == '#') {
            // Corners walked so that every side's normal points out of the tile: top, right, bottom, left.
            if (At(x, y - 1) != '#') Segment(out, l - ex, t - ey, r + ex, t - ey);
            if (!solidRight) Segment(out, r + ex, t - ey, r + ex, b + ey);
            if (At(x, y + 1) != '#') Segment(out, r + ex, b + ey, l - ex, b + ey);
            if (!solidLeft) Segment(out, l - ex, b + ey, l - ex, t - ey);
        } else if (c == '=') {
            Segment(out, l - ex, t - ey, r + ex, t - ey);
        } else if (c == '/') {
            // Solid below the diagonal from bottom-left to top-right; a box meets it with its bottom-left corner.
            Segment(out, l - ex, b + ey, l - ex, b - ey);
            Segment(out, l - ex, b - ey, l + ex, b - ey);
            Surface(out, l + ex, b - ey, r + ex, t - ey);
            if (!solidRight) Segment(out, r + ex, t - ey, r + ex, b + ey);
            Segment(out, r + ex, b + ey, l - ex, b + ey);
        } else if (c == '\\') {
            if (!solidLeft) Segment(out, l - ex, b + ey, l - ex, t - ey);
            Surface(out, l - ex, t - ey, r - ex, b - ey);
            Segment(out, r - ex, b - ey, r + ex, b - ey);
            Segment(out, r + ex, b - ey, r + ex, b + ey);
            Segment(out, r + ex, b + ey, l - ex, b + ey);
        }
    }
};

// The control values of one step.
struct Controls {
    NVec3 move;               // direction, length up to 1
    bool jumpPressed = false; // the press (one step)
    bool jumpHeld = false;
    bool dropThrough = false;
};

inline Controls Move(float x) {
    Controls c;
    c.move = NVec3(x, 0.0f, 0.0f);
    return c;
}
inline Controls Jump(float x = 0.0f) {
    Controls c = Move(x);
    c.jumpPressed = true;
    c.jumpHeld = true;
    return c;
}
inline Controls Hold(float x = 0.0f) {
    Controls c = Move(x);
    c.jumpHeld = true;
    return c;
}

// An actor driven as a game's actors drive their physics: in the fixed-step tick the wall grip, the
// jump button, the movement input and the jump; in the post tick the wall-jump push, the integration,
// the falling-speed limit and the timers.
class HarnessActor : public NActorEntity {
    N_DECLARE_RTTI(HarnessActor, NActorEntity)
public:
    Controls controls;
    std::vector<int> jumps;  // jump numbers, from OnJumpHooks

    HarnessActor() : NActorEntity(kEnforce) {}
    // Draws nothing, so it answers no shader parameter.
    bool InformShaderParam(NShaderParamMapping*, NHashedString, NShaderParamInformant*) override { return false; }

    NPhysicsComponent* Physics() { return GetComponent<NPhysicsComponent>(); }
    NSpatialComponent* Spatial() { return GetComponent<NSpatialComponent>(); }

    void Tick(uint8_t group, float dt) override {
        if (group != kTickGroupFixedStep) return;
        NPhysicsComponent* const physics = Physics();
        if (physics == nullptr) return;
        NVec3 input = controls.move;
        physics->ApplyWallGrip(input.x, dt);
        physics->SetJumpHeld(controls.jumpHeld);
        physics->ApplyMovementInput(input, false, false, controls.dropThrough, false, dt);
        physics->ProcessJump(input, controls.jumpPressed, false);
    }
    void PostTick(uint8_t group, float dt) override {
        if (group != kTickGroupFixedStep) return;
        NPhysicsComponent* const physics = Physics();
        if (physics == nullptr) return;
        physics->ApplyWallJumpForce(dt);
        physics->IntegrateSpatial(dt);
        physics->ApplyTerminalVelocity();
        physics->UpdateTimers(dt);
    }
};

inline NEntity* CreateHarnessActor(NHashedString className) {
    return className == HarnessActor::StaticGetClassName() ? new HarnessActor() : nullptr;
}

inline float& Now() {
    static float now = 0.0f;
    return now;
}
inline float ClockTime() { return Now(); }
inline float ClockStep() { return kStep; }
inline float ClockFraction() { return 1.0f; }

inline void RecordJump(NEntity* owner, int n) {
    if (HarnessActor* const actor = Cast<HarnessActor>(owner)) actor->jumps.push_back(n);
}

// The physics of the scenarios: one jump of 32 units reaching its apex in 0.5 s (take-off 2H/T = 128
// units a second, gravity 2H/T^2 = 256), half height when released at once, 60 units a second on foot.
constexpr float kHeight = 32.0f;
constexpr float kJumpTime = 0.5f;
constexpr float kFootSpeed = 60.0f;
constexpr float kShortScalar = 0.5f;
constexpr float kHalfWidth = 4.0f;
constexpr float kHalfHeight = 8.0f;

class Simulation : public EntityTest::Fixture {
protected:
    std::unique_ptr<TextRoom> room;
    HarnessActor* actor = nullptr;
    int definitions = 0;

    void SetUp() override {
        EntityTest::Fixture::SetUp();
        NEntityFactory::RegisterEntityCreator(&CreateHarnessActor);
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
        Now() = 0.0f;
        NFixedStepClock::Set(NFixedStepClock{&ClockTime, &ClockStep, &ClockFraction});
    }
    void TearDown() override {
        EntityTest::Fixture::TearDown();
        room.reset();
        NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
    }

    void Room(std::vector<std::string> rows) { room.reset(new TextRoom(std::move(rows))); }

    // The actor at (x, y) with the scenarios' constants; `ez` is extra "EZNode" presets (attributes),
    // `components` more component blocks of its definition.
    HarnessActor* Spawn(float x, float y, std::string const& ez = "", std::string const& constants = "", std::string const& components = "") {
        std::string const name = "actor" + std::to_string(definitions++) + ".ndd";
        std::string xml = "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>";
        xml += "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" + std::to_string(kHalfWidth) + "\" Y=\"" +
               std::to_string(kHalfHeight) + "\"/></Extents></Primitive></Collision>";
        xml += "<Physics>";
        xml += constants.empty() ? "<Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"60\" JumpTime=\"0.5\" ShortJumpScalar=\"0.5\"><Jump Height=\"32\"/></Constants>"
                                 : constants;
        xml += "<Event Name=\"OnLand\"><Action Text=\"landed\"/></Event><Event Name=\"OnUnground\"><Action Text=\"ungrounded\"/></Event>";
        xml += "<Event Name=\"OnHitWall\"><Action Text=\"wall\"/></Event><Event Name=\"OnSpawnGrounded\"><Action Text=\"spawned\"/></Event>";
        if (!ez.empty()) xml += "<EZNode " + ez + "/>";
        xml += "</Physics>" + components;
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        NEntity* const entity = NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), HarnessActor::StaticGetClassName(), NHandle(), kNoGUID);
        actor = Cast<HarnessActor>(entity);
        if (actor != nullptr) actor->Physics()->OnJumpHooks.functions.push(&RecordJump);
        return actor;
    }

    void Step(Controls const& c) {
        Now() += kStep;
        actor->controls = c;
        NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, kStep);
    }
    void Steps(int n, Controls const& c) {
        for (int i = 0; i < n; ++i) Step(c);
    }

    NVec3 Position() { return actor->Spatial()->Game_Curr.Position; }
    NVec3 Velocity() { return actor->Spatial()->Game_Curr.Velocity; }
    NPhysicsComponent* Physics() { return actor->Physics(); }

    static int Count(char const* sentence) {
        int n = 0;
        for (std::string const& s : EntityTest::Ran()) n += s == sentence ? 1 : 0;
        return n;
    }
};

}  // namespace PhysicsHarness
