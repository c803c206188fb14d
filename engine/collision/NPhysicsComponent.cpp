// The physics component's constants, derived values and saved state; jumping and movement are in
// NPhysicsMotion.cpp, ground and wall contact in NPhysicsContact.cpp.
#include "NPhysicsComponent.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NFixedStepClock.h"
#include "NLogger.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

// Most jump heights a set keeps: a saved count beyond this is damaged data, not a character.
constexpr uint32_t kMaxJumpHeights = 64;
// Most inertia taps: each is a filter run every step.
constexpr int kMaxInertiaTaps = 64;
// Most jumps a character is given: far beyond any design, and it keeps the jump counting (a count less
// one, plus one, one count minus another) far from overflow.
constexpr int kMaxJumpCount = 1000;
// Leaving the ground with no jump left takes the count one below zero.
constexpr int kLowestJumpsRemaining = -1;

bool sLoggedRepairedConstants = false;
bool sLoggedRefusedSave = false;

// A value from a definition or a save that would carry a NaN or a division by zero into the motion.
bool RepairNonNegative(float& value, float neutral) {
    if (std::isfinite(value) && value >= 0.0f) return false;
    value = neutral;
    return true;
}

bool RepairFinite(float& value, float neutral) {
    if (std::isfinite(value)) return false;
    value = neutral;
    return true;
}

// Neutral values for constants that make no sense: no jump time or speed means no jump, no gravity and
// no movement (what a time or speed of 0 gives), a jump height that is not a length is a jump of 0, a
// short-jump fraction that is not positive is no short jump. True when something was replaced.
bool RepairConstants(NPhysicsConstants& c) {
    bool repaired = false;
    repaired |= RepairNonNegative(c.JumpTime, 0.0f);
    repaired |= RepairNonNegative(c.FootSpeed, 0.0f);
    for (uint32_t i = 0; i < c.JumpHeights.count; ++i) repaired |= RepairNonNegative(c.JumpHeights[i], 0.0f);
    if (!(std::isfinite(c.ShortJumpScalar) && c.ShortJumpScalar > 0.0f)) {
        c.ShortJumpScalar = 1.0f;
        repaired = true;
    }
    repaired |= RepairFinite(c.EffectsThreshold, 0.0f);
    repaired |= RepairFinite(c.MovingJumpDelta, 0.0f);
    repaired |= RepairNonNegative(c.FastFallGravMult, 1.0f);
    repaired |= RepairFinite(c.GroundFriction, 0.0f);
    repaired |= RepairFinite(c.AirFriction, 0.0f);
    repaired |= RepairFinite(c.MovementThreshold, -1.0f);
    return repaired;
}

// A saved field's key, the prefix and the name joined on the stack: a save and a restore name every
// constant twice over, and a heap text for each was most of the allocations of saving a mover.
struct Key {
    char text[96];
    Key(char const* prefix, char const* name) { std::snprintf(text, sizeof(text), "%s%s", prefix, name); }
    Key(char const* prefix, char const* name, uint32_t index) { std::snprintf(text, sizeof(text), "%s%s[%u]", prefix, name, index); }
};

}  // namespace

NPhysicsComponent::NPhysicsComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      BouncesRemaining(0),
      BounceDampening(1.0f),
      BounceThreshold(0.0f),
      LiveSetName(),
      bGrounded(false),
      bOldGrounded(false),
      bSliding(false),
      GroundNormal(WorldUpVector),
      bWallHugging(false),
      bOldWallHugging(false),
      WallHugNormal(),
      DownJumpTime(0.0f),
      WallGripTimer(kWallGripTime),
      MaxJumps(1),
      JumpsRemaining(1),
      GravityAlpha(1.0f),
      bCanWallJump(false),
      bCanDownJump(false),
      NUM_JUMPS(0),
      TERMINAL_VELOCITY(0.0f),
      MOVEMENT_SPEED(0.0f),
      THIS_JUMP_HEIGHT(0.0f),
      THIS_JUMP_UP(0.0f),
      THIS_JUMP_HEIGHT_SHORT(0.0f),
      THIS_JUMP_START_HEIGHT(0.0f),
      THIS_JUMP_START_TIME(-1.0f),
      THIS_JUMP_AIR_TIME(-1.0f),
      LATERAL_SPEED(0.0f),
      bReleasedJump(false),
      WallJumpNormal(),
      WallJumpForceTime(0.0f),
      bDoGraceJumpNextTick(false),
      MULTI_JUMP_HEIGHT_SUM(0.0f),
      SHORT_JUMP_SCALAR(1.0f),
      CANON_JUMP_TIME(0.0f),
      CANON_JUMP_HEIGHT(0.0f),
      CANON_JUMP_UP(0.0f),
      CANON_GRAV_DOWN(0.0f),
      CANON_GRAV_DOWN_SHORT(0.0f),
      CANON_MOVING_JUMP_DELTA(0.0f),
      CANON_GRAV_FASTFALL_MULT(1.0f),
      bEffectsReady_Land(false),
      bEffectsReady_Slide(false),
      EFFECTS_THRESHOLD(0.0f),
      WALLJUMP_VELOCITY(0.0f),
      WALLJUMP_FORCE_DURATION(kWallJumpForceDuration),
      bStickyWalking(false),
      StickyWalkingScalar(1.0f),
      bIgnoreStickyWalkingThisTick(false),
      bPhysicsDisabled(false),
      bLastPhysicsDisabled(false),
      bAllowRejump(false),
      bEffHasGroundFriction(false),
      EffGroundFriction(0.0f),
      bSuppressPhysics(false),
      bSuppressTerminalVelocity(false),
      bSkipInitialGrounding(false) {
    for (float& timer : JumpTimers) timer = -1.0f;
    CanWallHugHooks.defaultResult = false;
    CanDownJumpHooks.defaultResult = false;
    CanAirControlHooks.defaultResult = false;
    IsDownJumpingHooks.defaultResult = false;
    SetConstants(NPhysicsConstants(), true);
    InertiaTaps.setSize(0);
    InertiaTaps.push(NReferenceInertia());
}

NPhysicsComponent::~NPhysicsComponent() {
    InertiaTaps.free();
    ConstantSets.clear();
}

// Asked for many times in every step: straight from the owner, which is where the general look-up from a
// component ends after walking the class chains.
NSpatialComponent* NPhysicsComponent::Spatial() { return owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr; }

float NPhysicsComponent::GameTime() const { return NFixedStepClock::GameTime(); }

void NPhysicsComponent::SetConstants(NPhysicsConstants const& constants, bool alsoDefaults) {
    NPhysicsConstants c = constants;
    if (RepairConstants(c) && !sLoggedRepairedConstants) {
        sLoggedRepairedConstants = true;
        LogWarning("Physics constants with a jump time, jump height or speed that is negative or not a number were given neutral values");
    }
    MyConstants = c;
    if (alsoDefaults) DefConstants = c;
    NUM_JUMPS = static_cast<int>(c.JumpHeights.count);
    MULTI_JUMP_HEIGHT_SUM = 0.0f;
    for (uint32_t i = 0; i < c.JumpHeights.count; ++i) MULTI_JUMP_HEIGHT_SUM += c.JumpHeights[i];
    MOVEMENT_SPEED = c.FootSpeed;
    SHORT_JUMP_SCALAR = c.ShortJumpScalar;
    CANON_JUMP_TIME = c.JumpTime;
    float const H = c.JumpHeights.count > 0 ? c.JumpHeights[0] : 0.0f;
    float const T = c.JumpTime;
    CANON_JUMP_HEIGHT = H;
    if (T > 0.0f) {
        CANON_JUMP_UP = 2.0f * H / T;  // the take-off speed that reaches H after T seconds
        CANON_GRAV_DOWN = CANON_JUMP_UP / T;
    } else {
        CANON_JUMP_UP = 0.0f;
        CANON_GRAV_DOWN = 0.0f;
    }
    // Under this gravity a jump started at the full take-off speed reaches ShortJumpScalar of its height.
    CANON_GRAV_DOWN_SHORT = c.ShortJumpScalar > 0.0f ? CANON_GRAV_DOWN / c.ShortJumpScalar : 0.0f;
    // The speed of a fall from the summed height of all jumps.
    TERMINAL_VELOCITY = H > 0.0f ? static_cast<float>(std::sqrt(static_cast<double>(MULTI_JUMP_HEIGHT_SUM) / static_cast<double>(H)) * CANON_JUMP_UP) : 0.0f;
    EFFECTS_THRESHOLD = -(CANON_JUMP_UP * std::fabs(c.EffectsThreshold));
    WALLJUMP_VELOCITY = c.FootSpeed;
    WALLJUMP_FORCE_DURATION = kWallJumpForceDuration;
    CANON_GRAV_FASTFALL_MULT = c.FastFallGravMult;
    CANON_MOVING_JUMP_DELTA = c.MovingJumpDelta;
}

void NPhysicsComponent::SelectConstants(NHashedString name, bool alsoDefaults) {
    LiveSetName = name;
    SetConstants(ConstantSets[name], alsoDefaults);
}

void NPhysicsComponent::SetConstantsFromValues(float const* jumpHeights, int count, float footSpeed, float jumpTime, float shortJumpScalar,
                                               float effectsThreshold) {
    NPhysicsConstants c;
    for (int i = 0; jumpHeights != nullptr && i < count && static_cast<uint32_t>(i) < kMaxJumpHeights; ++i) c.JumpHeights.push(jumpHeights[i]);
    c.FootSpeed = footSpeed;
    c.JumpTime = jumpTime;
    c.ShortJumpScalar = shortJumpScalar;
    c.EffectsThreshold = effectsThreshold;
    SetConstants(c, false);
}

void NPhysicsComponent::SetInertiaTaps(int count, float minFriction, float maxFriction) {
    InertiaTaps.setSize(0);
    InertiaTaps.push(NReferenceInertia());
    if (!(minFriction > 0.0f && maxFriction > minFriction && count >= 2 && std::isfinite(maxFriction))) return;
    if (count > kMaxInertiaTaps) {
        LogWarning("Inertia taps limited to 64");
        count = kMaxInertiaTaps;
    }
    float const exponent = 1.0f / static_cast<float>(count - 1);
    float const ratio = static_cast<float>(std::pow(static_cast<double>(maxFriction / minFriction), static_cast<double>(exponent)));
    float friction = minFriction;
    for (int i = 0; i < count; ++i) {
        NReferenceInertia tap;
        tap.Friction = friction;
        InertiaTaps.push(tap);
        friction *= ratio;
    }
}

void NPhysicsComponent::KillInertia() {
    for (uint32_t i = 0; i < InertiaTaps.count; ++i) InertiaTaps[i].Velocity = NVec3();
}

void NPhysicsComponent::SetTimer(int index, float seconds) {
    if (index >= 0 && index < kJumpTimerCount) JumpTimers[index] = seconds;
}

bool NPhysicsComponent::IsDownJumping() {
    if (DownJumpTime > 0.0f) return true;
    return IsDownJumpingHooks(owner);
}

bool NPhysicsComponent::CanDownJumpFrom(NCollisionResult const& contact) {
    return CanDownJumpHooks.functions.count == 0 || CanDownJumpHooks(owner, contact);
}

bool NPhysicsComponent::CanWallHug(NCollisionResult const& contact) { return CanWallHugHooks.functions.count == 0 || CanWallHugHooks(owner, contact); }

int NPhysicsComponent::GetAirFrame(int frames) {
    NSpatialComponent* const spatial = Spatial();
    // Without a take-off speed there is no arc to place the frame on.
    if (spatial == nullptr || frames <= 0 || !(CANON_JUMP_UP > 0.0f)) return 0;
    float const v = spatial->Game_Curr.Velocity.Dot(WorldUpVector);
    float const f = (1.0f - v / CANON_JUMP_UP) * 0.5f * static_cast<float>(frames);
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(frames - 1)) return frames - 1;
    return static_cast<int>(f);
}

void NPhysicsComponent::OnSetOwner() { PrepareJump(0); }

void NPhysicsComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const constantsName("Constants"), nameKey("Name"), clearJumpsName("ClearJumps"), jumpName("Jump"), heightKey("Height"),
        footSpeedKey("FootSpeed"), jumpTimeKey("JumpTime"), shortKey("ShortJumpScalar"), effectsKey("EffectsThreshold"), movingKey("MovingJumpDelta"),
        fastFallKey("FastFallGravMult"), movementKey("MovementThreshold"), groundFrictionKey("GroundFriction"), airFrictionKey("AirFriction"),
        defaultKey("Default"), inertiaName("Inertia"), minKey("MinFriction"), maxKey("MaxFriction"), tapsKey("NumTaps"), bounceName("Bounce"),
        remainingKey("Remaining"), dampeningKey("Dampening"), thresholdKey("Threshold"), suppressPhysicsKey("SuppressPhysics"), suppressKey("Suppress"),
        suppressTerminalKey("SuppressTerminal");

    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        if (!(child.name == constantsName)) continue;
        NHashedString const name = child.keys.contains(nameKey) ? child.GetKeyValue(nameKey).ToHashedString(false) : NHashedString();
        NPhysicsConstants& set = ConstantSets[name];
        for (uint32_t k = 0; k < child.children.count; ++k) {
            NDefFileNode const& entry = child.children[k];
            if (entry.name == clearJumpsName) set.JumpHeights.setSize(0);
            if (entry.name == jumpName && entry.keys.contains(heightKey) && set.JumpHeights.count < kMaxJumpHeights) {
                set.JumpHeights.push(entry.GetKeyValue(heightKey).ToFloat());
            }
        }
        auto readFloat = [&child](NHashedString const& key, float& value) {
            if (child.keys.contains(key)) value = child.GetKeyValue(key).ToFloat();
        };
        readFloat(footSpeedKey, set.FootSpeed);
        readFloat(jumpTimeKey, set.JumpTime);
        readFloat(shortKey, set.ShortJumpScalar);
        readFloat(effectsKey, set.EffectsThreshold);
        readFloat(movingKey, set.MovingJumpDelta);
        readFloat(fastFallKey, set.FastFallGravMult);
        readFloat(movementKey, set.MovementThreshold);
        if (child.keys.contains(groundFrictionKey)) {
            set.GroundFriction = child.GetKeyValue(groundFrictionKey).ToFloat();
            set.bHasGroundFriction = set.GroundFriction >= 0.0f;
        }
        if (child.keys.contains(airFrictionKey)) {
            set.AirFriction = child.GetKeyValue(airFrictionKey).ToFloat();
            set.bHasAirFriction = set.AirFriction >= 0.0f;
        }
        // "MovingJumpScalar" and "KillInertiaOnHitWall" are accepted and mean nothing.
        if (name == LiveSetName || child.GetKeyValue(defaultKey).ToBool()) {
            LiveSetName = name;
            SetConstants(set, true);
        }
    }

    NDefFileNode const* const inertia = node.GetChildByName(inertiaName);
    if (inertia->keys.contains(minKey) && inertia->keys.contains(maxKey) && inertia->keys.contains(tapsKey)) {
        SetInertiaTaps(inertia->GetKeyValue(tapsKey).ToInt(), inertia->GetKeyValue(minKey).ToFloat(), inertia->GetKeyValue(maxKey).ToFloat());
    }
    NDefFileNode const* const bounce = node.GetChildByName(bounceName);
    if (bounce->keys.contains(remainingKey)) BouncesRemaining = bounce->GetKeyValue(remainingKey).ToInt();
    if (bounce->keys.contains(dampeningKey)) BounceDampening = bounce->GetKeyValue(dampeningKey).ToFloat();
    if (bounce->keys.contains(thresholdKey)) BounceThreshold = bounce->GetKeyValue(thresholdKey).ToFloat();
    if (node.keys.contains(suppressPhysicsKey)) bSuppressPhysics = node.GetKeyValue(suppressPhysicsKey).ToBool();
    if (node.keys.contains(suppressKey)) bSuppressPhysics = node.GetKeyValue(suppressKey).ToBool();
    if (node.keys.contains(suppressTerminalKey)) bSuppressTerminalVelocity = node.GetKeyValue(suppressTerminalKey).ToBool();

    ReadSavedState(node);
}

// The saved keys, in the order they are written; ReadSavedState takes them in the same order.
void NPhysicsComponent::VisitSavedState(SavedStateVisitor& visitor) {
    visitor.Int("BouncesRemaining", BouncesRemaining, INT_MIN, INT_MAX);  // negative: unlimited
    visitor.Float("BounceDampening", BounceDampening);
    visitor.Float("BounceThreshold", BounceThreshold);
    visitor.Constants("MyConstants.", MyConstants);
    visitor.Constants("DefConstants.", DefConstants);
    visitor.Bool("bGrounded", bGrounded);
    visitor.Bool("bOldGrounded", bOldGrounded);
    visitor.Bool("bSliding", bSliding);
    visitor.Vec3("GroundNormal", GroundNormal);
    visitor.Bool("bWallHugging", bWallHugging);
    visitor.Bool("bOldWallHugging", bOldWallHugging);
    visitor.Vec3("WallHugNormal", WallHugNormal);
    visitor.Float("DownJumpTime", DownJumpTime);
    visitor.Float("WallGripTimer", WallGripTimer);
    visitor.Int("MaxJumps", MaxJumps, 0, kMaxJumpCount);
    visitor.Int("JumpsRemaining", JumpsRemaining, kLowestJumpsRemaining, kMaxJumpCount);
    visitor.Float("GravityAlpha", GravityAlpha);
    visitor.Bool("bCanWallJump", bCanWallJump);
    visitor.Bool("bCanDownJump", bCanDownJump);
    visitor.Int("NUM_JUMPS", NUM_JUMPS, 0, static_cast<int>(kMaxJumpHeights));
    visitor.Float("TERMINAL_VELOCITY", TERMINAL_VELOCITY);
    visitor.Float("MOVEMENT_SPEED", MOVEMENT_SPEED);
    visitor.Float("THIS_JUMP_HEIGHT", THIS_JUMP_HEIGHT);
    visitor.Float("THIS_JUMP_UP", THIS_JUMP_UP);
    visitor.Float("THIS_JUMP_HEIGHT_SHORT", THIS_JUMP_HEIGHT_SHORT);
    visitor.Float("THIS_JUMP_START_HEIGHT", THIS_JUMP_START_HEIGHT);
    visitor.Float("THIS_JUMP_START_TIME", THIS_JUMP_START_TIME);
    visitor.Float("THIS_JUMP_AIR_TIME", THIS_JUMP_AIR_TIME);
    visitor.Float("LATERAL_SPEED", LATERAL_SPEED);
    visitor.Bool("bReleasedJump", bReleasedJump);
    visitor.Vec3("WallJumpNormal", WallJumpNormal);
    visitor.Float("WallJumpForceTime", WallJumpForceTime);
    visitor.Bool("bDoGraceJumpNextTick", bDoGraceJumpNextTick);
    visitor.Float("MULTI_JUMP_HEIGHT_SUM", MULTI_JUMP_HEIGHT_SUM);
    visitor.Float("SHORT_JUMP_SCALAR", SHORT_JUMP_SCALAR);
    visitor.Float("CANON_JUMP_TIME", CANON_JUMP_TIME);
    visitor.Float("CANON_JUMP_HEIGHT", CANON_JUMP_HEIGHT);
    visitor.Float("CANON_JUMP_UP", CANON_JUMP_UP);
    visitor.Float("CANON_GRAV_DOWN", CANON_GRAV_DOWN);
    visitor.Float("CANON_GRAV_DOWN_SHORT", CANON_GRAV_DOWN_SHORT);
    visitor.Float("CANON_MOVING_JUMP_DELTA", CANON_MOVING_JUMP_DELTA);
    visitor.Float("CANON_GRAV_FASTFALL_MULT", CANON_GRAV_FASTFALL_MULT);
    visitor.Bool("bEffectsReady_Land", bEffectsReady_Land);
    visitor.Bool("bEffectsReady_Slide", bEffectsReady_Slide);
    visitor.Float("EFFECTS_THRESHOLD", EFFECTS_THRESHOLD);
    visitor.Float("WALLJUMP_VELOCITY", WALLJUMP_VELOCITY);
    visitor.Float("WALLJUMP_FORCE_DURATION", WALLJUMP_FORCE_DURATION);
    visitor.Bool("bStickyWalking", bStickyWalking);
    visitor.Float("StickyWalkingScalar", StickyWalkingScalar);
    visitor.Bool("bIgnoreStickyWalkingThisTick", bIgnoreStickyWalkingThisTick);
    visitor.Bool("bPhysicsDisabled", bPhysicsDisabled);
    visitor.Bool("bLastPhysicsDisabled", bLastPhysicsDisabled);
    visitor.Bool("bAllowRejump", bAllowRejump);
    visitor.Bool("bEffHasGroundFriction", bEffHasGroundFriction);
    visitor.Float("EffGroundFriction", EffGroundFriction);
    visitor.Bool("bSuppressPhysics", bSuppressPhysics);
    visitor.Bool("bSuppressTerminalVelocity", bSuppressTerminalVelocity);
    visitor.Bool("bSkipInitialGrounding", bSkipInitialGrounding);
    visitor.Name("LiveSetName", LiveSetName);
}

namespace {

// A set's keys under the prefix, in the order they are written: the scalars, then the jump-height count
// (which writer and reader each handle their own way), then one key per jump height.
void VisitConstantScalars(NPhysicsComponent::SavedStateVisitor& v, char const* prefix, NPhysicsConstants& c) {
    v.Float(Key(prefix, "FootSpeed").text, c.FootSpeed);
    v.Float(Key(prefix, "JumpTime").text, c.JumpTime);
    v.Float(Key(prefix, "ShortJumpScalar").text, c.ShortJumpScalar);
    v.Float(Key(prefix, "EffectsThreshold").text, c.EffectsThreshold);
    v.Float(Key(prefix, "MovingJumpDelta").text, c.MovingJumpDelta);
    v.Float(Key(prefix, "FastFallGravMult").text, c.FastFallGravMult);
    v.Bool(Key(prefix, "bHasGroundFriction").text, c.bHasGroundFriction);
    v.Float(Key(prefix, "GroundFriction").text, c.GroundFriction);
    v.Bool(Key(prefix, "bHasAirFriction").text, c.bHasAirFriction);
    v.Float(Key(prefix, "AirFriction").text, c.AirFriction);
    v.Float(Key(prefix, "MovementThreshold").text, c.MovementThreshold);
}

void VisitJumpHeights(NPhysicsComponent::SavedStateVisitor& v, char const* prefix, NPhysicsConstants& c) {
    for (uint32_t i = 0; i < c.JumpHeights.count; ++i) {
        v.Float(Key(prefix, "JumpHeights", i).text, c.JumpHeights[i]);
    }
}

class StateWriter : public NPhysicsComponent::SavedStateVisitor {
public:
    explicit StateWriter(NDefFileNode& b) : block(b) {}
    void Int(char const* key, int& v, int, int) override { NSerialComponent::WriteEZInt(block, NHashedString(key), v); }
    void Float(char const* key, float& v) override { NSerialComponent::WriteEZFloat(block, NHashedString(key), v); }
    void Bool(char const* key, bool& v) override { NSerialComponent::WriteEZBool(block, NHashedString(key), v); }
    void Vec3(char const* key, NVec3& v) override { NSerialComponent::WriteEZVec3(block, NHashedString(key), v); }
    void Name(char const* key, NHashedString& v) override { NSerialComponent::WriteEZHashedString(block, NHashedString(key), v); }
    void Constants(char const* prefix, NPhysicsConstants& c) override {
        VisitConstantScalars(*this, prefix, c);
        int size = static_cast<int>(c.JumpHeights.count);
        Int(Key(prefix, "JumpHeights.size").text, size, 0, static_cast<int>(kMaxJumpHeights));
        VisitJumpHeights(*this, prefix, c);
    }

private:
    NDefFileNode& block;
};

// Each key present replaces the value; a float that is not finite, or a count outside its range (jump
// heights beyond what a set can hold among them), is refused (the value stays) and noted.
class StateReader : public NPhysicsComponent::SavedStateVisitor {
public:
    explicit StateReader(NDefFileNode const& b) : block(b) {}
    bool refused = false;
    void Int(char const* key, int& v, int lowest, int highest) override { ReadCount(key, v, lowest, highest); }
    void Float(char const* key, float& v) override {
        float read = v;
        if (!NSerialComponent::ReadEZFloat(block, NHashedString(key), read)) return;
        if (std::isfinite(read)) v = read;
        else refused = true;
    }
    void Bool(char const* key, bool& v) override { NSerialComponent::ReadEZBool(block, NHashedString(key), v); }
    void Vec3(char const* key, NVec3& v) override {
        NVec3 read = v;
        if (!NSerialComponent::ReadEZVec3(block, NHashedString(key), read)) return;
        if (std::isfinite(read.x) && std::isfinite(read.y) && std::isfinite(read.z)) v = read;
        else refused = true;
    }
    void Name(char const* key, NHashedString& v) override { NSerialComponent::ReadEZHashedString(block, NHashedString(key), v); }
    void Constants(char const* prefix, NPhysicsConstants& c) override {
        VisitConstantScalars(*this, prefix, c);
        int size = -1;
        if (!ReadCount(Key(prefix, "JumpHeights.size").text, size, 0, static_cast<int>(kMaxJumpHeights))) return;
        uint32_t const kept = c.JumpHeights.count;
        c.JumpHeights.setSize(static_cast<uint32_t>(size));
        for (uint32_t i = kept; i < c.JumpHeights.count; ++i) c.JumpHeights[i] = 0.0f;
        VisitJumpHeights(*this, prefix, c);
    }

private:
    NDefFileNode const& block;

    // The count's leading decimal number (none reads as 0) when it lies in lowest..highest; true when read.
    // The number is taken wide, so that one too large for an int is refused rather than wrapped.
    bool ReadCount(char const* key, int& v, int lowest, int highest) {
        NString text;
        if (!NSerialComponent::ReadEZString(block, NHashedString(key), text)) return false;
        long long const read = std::strtoll(text.Trim().text, nullptr, 10);
        if (read < lowest || read > highest) {
            refused = true;
            return false;
        }
        v = static_cast<int>(read);
        return true;
    }
};

}  // namespace

void NPhysicsComponent::ReadSavedState(NDefFileNode const& node) {
    // A block without saved values (every definition, most saves of other components) has nothing to
    // take: the hundred keys need not be named and looked up one by one.
    NDefFileNode const* const saved = node.GetChildByName(EZNodeName());
    if (saved == nullptr || saved->dummy != 0 || saved->keys.count == 0) return;
    StateReader reader(node);
    VisitSavedState(reader);
    if (reader.refused && !sLoggedRefusedSave) {
        sLoggedRefusedSave = true;
        LogWarning("Saved physics state with values that are not numbers, or counts out of range: those values were kept as they were");
    }
}

void NPhysicsComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (bSuppressPhysics || bSkipInitialGrounding) return;
    SnapToGround(kSpawnLift, kSpawnDrop);
    bSkipInitialGrounding = true;
}

NHashedString NPhysicsComponent::GetSerialDataTag() {
    static NHashedString const StdTagPhysics("Physics");
    return StdTagPhysics;
}

void NPhysicsComponent::WriteSerialData(NDefFileNode& block) {
    StateWriter writer(block);
    VisitSavedState(writer);
}
