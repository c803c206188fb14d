#include "FlyingComponent.h"

#include <algorithm>
#include <cmath>

#include "CollisionDynamic.h"
#include "GameServices.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NRNGComponent.h"
#include "NSpatialComponent.h"
#include "NUtilVector.h"
#include "TileTypes.h"
#include "World.h"

namespace {
// Every flyer alive, for a flyer to find another that moves as one with it.
NUtilVector<FlyingComponent*>& LiveFlyers() {
    static NUtilVector<FlyingComponent*> flyers;
    return flyers;
}

constexpr float kTile = static_cast<float>(WorldRoom::kTileSize);
// Rows looked at above and below a flyer for its open span: a room's height; beyond that the air counts as open.
constexpr int32_t kSpanRows = WorldRoom::kHeight;
// A body's side lying exactly on a cell's edge does not reach into the next cell.
constexpr float kEdgeInside = 1.0f / 64.0f;

// The row or column of a coordinate, saturated far beyond any room.
int32_t CellOf(float p) {
    double const cell = std::floor(static_cast<double>(p) / kTile);
    return static_cast<int32_t>(std::clamp(cell, -1048576.0, 1048576.0));
}

// Tiles a flyer's body cannot pass, whichever way it moves: rock, crumbling tiles until they fall, spikes.
bool StopsFlyer(int type) { return CollisionDynamic::IsSolidTileType(type) || type == PM_XTT_Crumbling || type == PM_XTT_Deadly; }

// Ledges and ladders carry what comes down onto their tops and let everything else through.
bool CarriesFromAbove(int type) { return type == PM_XTT_Ledge || type == PM_XTT_Ladder; }
}  // namespace

FlyingComponent::FlyingComponent(EEnforcement enforcement) : NSerialComponent(enforcement) { LiveFlyers().push(this); }

FlyingComponent::~FlyingComponent() { LiveFlyers().eraseElement(this); }

NHashedString FlyingComponent::GetSerialDataTag() {
    static NHashedString const tag("Flying");
    return tag;
}

namespace {
NHashedString const& NeedsInitKey() {
    static NHashedString const key("bNeedsPhaseShiftInit");
    return key;
}
NHashedString const& PhaseKey() {
    static NHashedString const key("PhaseShift");
    return key;
}
NHashedString const& ActiveKey() {
    static NHashedString const key("bActive");
    return key;
}
NHashedString const& LineKey() {
    static NHashedString const key("Line");
    return key;
}
NHashedString const& LineKnownKey() {
    static NHashedString const key("bLineKnown");
    return key;
}
NHashedString const& BobTimeKey() {
    static NHashedString const key("BobTime");
    return key;
}
NHashedString const& BobTimeKnownKey() {
    static NHashedString const key("bBobTimeKnown");
    return key;
}
}  // namespace

void FlyingComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const rng("RNG"), accRate("AccRate"), velCap("VelCap"), minDist("MinDist");
    if (node.keys.contains(rng)) RNG = node.GetKeyValue(rng).ToHashedString(false);
    auto const readFloat = [&](NHashedString const& key, float& field) {
        if (node.keys.contains(key)) field = node.GetKeyValue(key).ToFloat();
    };
    readFloat(accRate, AccRate);
    readFloat(velCap, VelCap);
    readFloat(minDist, MinDist);
    ReadEZBool(node, NeedsInitKey(), bNeedsPhaseShiftInit);
    ReadEZFloat(node, PhaseKey(), PhaseShift);
    ReadEZBool(node, ActiveKey(), bActive);
    ReadEZFloat(node, LineKey(), Line);
    ReadEZBool(node, LineKnownKey(), bLineKnown);
    // A damaged save's line is taken anew rather than send the flyer off to it.
    if (!std::isfinite(Line)) bLineKnown = false;
    ReadEZFloat(node, BobTimeKey(), BobTime);
    ReadEZBool(node, BobTimeKnownKey(), bBobTimeKnown);
    if (!std::isfinite(BobTime)) bBobTimeKnown = false;
    if (!bBobTimeKnown) BobTime = 0.0f;
}

void FlyingComponent::WriteSerialData(NDefFileNode& block) {
    // Saved before its first step, it has its level all the same, the height it was made at; taken later
    // from its saved place, which need not lie on its bob, the level would be off by as much.
    NSpatialComponent const* const spatial = bMadeAnew && !bLineKnown && owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    WriteEZBool(block, NeedsInitKey(), bNeedsPhaseShiftInit);
    WriteEZFloat(block, PhaseKey(), PhaseShift);
    WriteEZBool(block, ActiveKey(), bActive);
    WriteEZFloat(block, LineKey(), spatial != nullptr ? LineAtMadeHeight(spatial->Game_Curr.Position) : Line);
    WriteEZBool(block, LineKnownKey(), bLineKnown || spatial != nullptr);
    WriteEZFloat(block, BobTimeKey(), BobClock());
    WriteEZBool(block, BobTimeKnownKey(), true);
}

void FlyingComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (!bNeedsPhaseShiftInit) return;
    bNeedsPhaseShiftInit = false;
    // Made anew: its bob starts now, whatever the program's clock reads.
    BobTime = 0.0f;
    bBobTimeKnown = true;
    InitPhaseShift();
    // The owner's place now need not be the one it is made at: the generator stands it on its spawn point
    // after the build, where the shift just added is lost, and its first step took a level its bob's height
    // away from the spawn (one crow 33.0, 26.7 and 37.4 in three builds of its region). Its first step
    // tells a place set anew and adds the shift there.
    NSpatialComponent const* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial == nullptr) return;
    bMadeAnew = true;
    ShiftedTo = spatial->Game_Curr.Position;
    bLineKnown = false;
}

float FlyingComponent::BobAngle(float gameTime, float phase) { return kBobRate * gameTime + phase; }

float FlyingComponent::BobClock() const { return bBobTimeKnown ? BobTime : 0.0f; }

void FlyingComponent::InitPhaseShift() {
    bMadeAnew = false;
    FirstShift = 0.0f;
    if (owner == nullptr) return;
    NRNGComponent* const rng = owner->GetComponent<NRNGComponent>();
    if (rng == nullptr) return;
    PhaseShift = rng->RandomFloat(RNG) * kTwoPi;
    if (NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>()) {
        float const angle = BobAngle(BobClock(), PhaseShift);
        FirstShift = static_cast<float>(kBobHeight * std::sin(static_cast<double>(angle)));
        spatial->Game_Curr.Position.y += FirstShift;
        bLineKnown = false;  // taken again at the next step, from the place on the new bob
    }
}

bool FlyingComponent::PlacedAnew(NVec3 const& at) const { return at.x != ShiftedTo.x || at.y != ShiftedTo.y; }

float FlyingComponent::LineAtMadeHeight(NVec3 const& at) const {
    float const made = PlacedAnew(at) ? at.y : at.y - FirstShift;
    return LineInOpenAir(made, at.x, made);
}

void FlyingComponent::Tick(uint8_t group, float step) {
    if (group != kTickGroupFixedStep) return;
    // The bob's clock runs on through every step, the flyer active or not.
    BobTime = BobClock() + step;
    bBobTimeKnown = true;
    if (!bActive || owner == nullptr) return;
    NEntity* const player = GetGamePlayerEntity();
    NSpatialComponent* const playerSpatial = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (playerSpatial == nullptr || spatial == nullptr) return;
    double const time = static_cast<double>(kBobRate) * static_cast<double>(BobTime);
    double angle = time + static_cast<double>(PhaseShift);
    if (std::fabs(std::cos(angle)) >= kLeastTurnCosine && MovesAsOneWithAnother(*spatial)) {
        // Two flyers pressed into one wall at one height, in step, would stay drawn as one for as long as
        // the hero keeps them there. This one turns its bob back through the point it is at: where it is
        // and the line it bobs about stay, only its way up or down turns, and the two part.
        angle = static_cast<double>(kTwoPi) / 2.0 - angle;
        PhaseShift = static_cast<float>(std::fmod(angle - time, static_cast<double>(kTwoPi)));
        if (PhaseShift < 0.0f) PhaseShift += kTwoPi;
    }
    NFacingComponent* const facing = owner->GetComponent<NFacingComponent>();
    bool const facesRight = facing != nullptr && facing->facing == NFacingComponent::kRight;
    Steer(spatial->Game_Curr, playerSpatial->Game_Curr.Position, facesRight, angle, step);
    if (facing != nullptr) {
        int const wanted = spatial->Game_Curr.Velocity.x > 0.0f ? NFacingComponent::kRight : NFacingComponent::kLeft;
        if (facing->facing != wanted) {
            facing->facing = wanted;
            static NHashedString const onSetFacing("OnSetFacing");
            FireEvent(onSetFacing, GetHandle(), NHandle());
        }
    }
}

void FlyingComponent::Steer(SpatialState& state, NVec3 const& quarry, bool facesRight, double angle, float step) {
    NVec3& velocity = state.Velocity;
    NVec3& acceleration = state.Acceleration;
    NVec3 const& at = state.Position;
    float const dx = quarry.x - at.x;
    // Within MinDist the acceleration is kept, so the flyer overshoots and swings back around the player.
    // A flyer that has no pull yet there (one that starts beside the player) would hang still for ever:
    // it takes up a course instead, on along its travel, else toward the player, else the way it faces.
    // Turned back by a wall, it keeps on away for MinDist from there, whatever the pull.
    bool const turned = TurnedWay != 0.0f && std::fabs(at.x - TurnedAt) < MinDist;
    if (!turned) TurnedWay = 0.0f;
    if (turned) {
        acceleration.x = TurnedWay * AccRate;
    } else if (std::fabs(dx) > MinDist) {
        acceleration.x = dx > 0.0f ? AccRate : -AccRate;
    } else if (acceleration.x == 0.0f) {
        bool const right = velocity.x != 0.0f ? velocity.x > 0.0f : (dx != 0.0f ? dx > 0.0f : facesRight);
        acceleration.x = right ? AccRate : -AccRate;
    }
    float const sign = velocity.x > 0.0f ? 1.0f : (velocity.x < 0.0f ? -1.0f : 0.0f);
    velocity.x = sign * std::min(std::fabs(velocity.x), VelCap);
    velocity.y = static_cast<float>(std::cos(angle) * kBobRate * kBobHeight);
    acceleration.y = static_cast<float>(std::sin(angle) * -kBobRate * kBobRate * kBobHeight);
    // The flyer keeps its own level, the line its bob swings about, taken where it first flies. A bob cut
    // short by a tile leaves it off its bob; it comes back to it rather than carry the cut on as a new
    // level (a drone under a ceiling drifted for good above every floor the hero could swing from). Taken
    // plainly, the line of a flyer that starts by a ceiling or a floor lay inside the tile, and the flyer
    // lay flat against it for most of its bob (a boss flat on its arena's floor, below a standing swing): it
    // is moved into the open air, clear of the tiles by the bob.
    float const bob = static_cast<float>(std::sin(angle)) * kBobHeight;
    if (!bLineKnown && bMadeAnew) {
        // Its first step: the height it was made at is its level, and its place is the one on its bob that its
        // shift gave. A level moved into the open air moves the place with it: shifted from where it was made,
        // a flyer made by a floor or a ceiling would start inside the tile.
        Line = LineAtMadeHeight(at);
        state.Position.y = Line + FirstShift;
    } else if (!bLineKnown) {
        Line = LineInOpenAir(at.y - bob, at.x, at.y - bob);
    }
    bLineKnown = true;
    bMadeAnew = false;
    float lineSpeed = 0.0f;
    if (bComesToPlayerHeight) {
        float const off = LineInOpenAir(quarry.y - kHeightAim, at.x, Line) - Line;
        if (std::fabs(off) > 1.0f) lineSpeed = off > 0.0f ? kHeightFollowSpeed : -kHeightFollowSpeed;
        Line += lineSpeed * step;
    }
    float const back = std::clamp((Line + bob - at.y) * kLineReturnRate, -kLineReturnSpeed, kLineReturnSpeed);
    velocity.y += lineSpeed + back;
}

bool FlyingComponent::OpenSpan(float x, float about, NVec3 const& half, float& top, float& bottom) {
    GameServices const& services = GetGameServices();
    World* const world = services.getWorld != nullptr ? services.getWorld() : nullptr;
    if (world == nullptr || !std::isfinite(x) || !std::isfinite(about)) return false;
    RoomCoord const room = world->GetCurrentRoom();
    int32_t const roomX = RoomCoordX(room), roomY = RoomCoordY(room);
    int32_t const first = CellOf(x - half.x + kEdgeInside), last = std::max(first, CellOf(x + half.x - kEdgeInside));
    auto const type = [&](int32_t column, int32_t row) { return static_cast<int>(world->GetTileTypeAt(roomX, roomY, column, row, world->currentRect)); };
    // A row the body cannot be in; below the flyer, a row whose tops carry it as a floor too.
    auto const stops = [&](int32_t row, bool below) {
        for (int32_t column = first; column <= last; ++column) {
            int const t = type(column, row);
            if (StopsFlyer(t)) return true;
            if (below && CarriesFromAbove(t) && type(column, row - 1) != t) return true;
        }
        return false;
    };
    int32_t const middle = CellOf(about);
    int32_t open = middle;
    if (stops(middle, false)) {
        // Inside tiles: the nearest open row, the one above where the place lies in the upper half of its row.
        bool const upperHalf = about - static_cast<float>(middle) * kTile < 0.5f * kTile;
        bool found = false;
        for (int32_t d = 1; d <= kSpanRows && !found; ++d) {
            bool const up = !stops(middle - d, false), down = !stops(middle + d, false);
            found = up || down;
            open = up && (!down || upperHalf) ? middle - d : middle + d;
        }
        if (!found) return false;
    }
    int32_t topRow = open, bottomRow = open;
    while (topRow > open - kSpanRows && !stops(topRow - 1, false)) --topRow;
    while (bottomRow < open + kSpanRows && !stops(bottomRow + 1, true)) ++bottomRow;
    top = static_cast<float>(topRow) * kTile;
    bottom = static_cast<float>(bottomRow + 1) * kTile;
    return true;
}

float FlyingComponent::LineInOpenSpan(float wanted, float top, float bottom, float halfY) {
    float const highest = top + halfY + kBobHeight, lowest = bottom - halfY - kBobHeight;
    if (highest > lowest) return 0.5f * (top + bottom);
    return std::clamp(wanted, highest, lowest);
}

float FlyingComponent::LineInOpenAir(float wanted, float x, float about) const {
    NVec3 const half = GetHalfExtentsOfBody(owner);
    float top = 0.0f, bottom = 0.0f;
    return OpenSpan(x, about, half, top, bottom) ? LineInOpenSpan(wanted, top, bottom, half.y) : wanted;
}

void FlyingComponent::TurnBackIfCut(float from, float planned, float made, NVec3& velocity, NVec3& acceleration) {
    // Held short of its step's end by a wall or the room area's edge, it turns back as it does at the far
    // end of its swing, rather than press on there while the hero stands within its reach or beyond the
    // wall (a drone and a crow pressed against a wall for minutes while the hero stood beyond it). A slide
    // along a floor or a ceiling keeps its way across: only a step cut by more than half counts.
    float const plannedMove = planned - from, madeMove = made - from;
    if (plannedMove < 0.0f && madeMove > 0.5f * plannedMove) {
        velocity.x = std::fmax(velocity.x, 0.0f);
        TurnedWay = 1.0f;
    } else if (plannedMove > 0.0f && madeMove < 0.5f * plannedMove) {
        velocity.x = std::fmin(velocity.x, 0.0f);
        TurnedWay = -1.0f;
    } else {
        return;
    }
    acceleration.x = TurnedWay * AccRate;
    TurnedAt = made;
}

bool FlyingComponent::MovesAsOneWithAnother(NSpatialComponent const& spatial) const {
    NVec3 const& at = spatial.Game_Curr.Position;
    for (uint32_t i = 0; i < LiveFlyers().count; ++i) {
        FlyingComponent const* const other = LiveFlyers()[i];
        if (other == this || !other->bActive || other->owner == nullptr) continue;
        NSpatialComponent const* const theirs = other->owner->GetComponent<NSpatialComponent>();
        if (theirs == nullptr) continue;
        NVec3 const& there = theirs->Game_Curr.Position;
        if (std::fabs(there.x - at.x) >= kOneSpot || std::fabs(there.y - at.y) >= kOneSpot) continue;
        if (std::fabs(theirs->Game_Curr.Velocity.x - spatial.Game_Curr.Velocity.x) >= kOneSpeed) continue;
        float apart = std::fmod(std::fabs(other->PhaseShift - PhaseShift), kTwoPi);
        if (std::fmin(apart, kTwoPi - apart) < kInStep) return true;
    }
    return false;
}

void FlyingComponent::Fly(NSpatialComponent& spatial, float dt) {
    // Where the spatial component's step would carry the owner in open air (its own sum, old velocity and
    // old acceleration), to tell a step that a wall cut short.
    NVec3 const planned = spatial.Game_Curr.Position + (spatial.Game_Curr.Velocity * dt + spatial.Game_Prev.Acceleration * (dt * dt * 0.5f));
    spatial.Integrate(dt);
    if (!bActive || owner == nullptr) return;
    NVec3 const from = spatial.Game_Prev.Position, to = spatial.Game_Curr.Position;
    NVec3 held = to;
    float area[4];  // top, bottom, left, right
    NVec3 half;
    if (GetRoomAreaOfBody(owner, area, half)) HoldStepInRoomArea(area, half, from, held);
    TurnBackIfCut(from.x, planned.x, held.x, spatial.Game_Curr.Velocity, spatial.Game_Curr.Acceleration);
    if (held.x != to.x || held.y != to.y) spatial.TranslateWithChildren(held - to);
}
