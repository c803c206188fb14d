#include "CrawlComponent.h"

#include <cmath>

#include "CollisionDynamic.h"
#include "GameServices.h"
#include "NAnimComponent.h"
#include "NBasingComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionPoint.h"
#include "NCollisionSpace.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "TileTypes.h"
#include "World.h"

namespace {

NHashedString const& CrawlingKey() {
    static NHashedString const key("bCrawling");
    return key;
}
NHashedString const& SideKey() {
    static NHashedString const key("MySide");
    return key;
}
NHashedString const& DirectionKey() {
    static NHashedString const key("MyDirection");
    return key;
}
NHashedString const& SuppressKey() {
    static NHashedString const key("bSuppressInnerTurnsThisTick");
    return key;
}

// One sweep through the collision space against the tiles: the records it made (its contacts in the
// order met, then where the move ended), or null when it met nothing. The list is kept, so a warm crawler
// allocates nothing; it holds until the next sweep.
NUtilVector<NCollisionResult> const* SweepTiles(NCollisionInterface* shape, NVec3 const& from, NVec3 const& to) {
    static NUtilVector<NCollisionResult> results;
    results.setSize(0);
    results.checkDeallocate();
    uint64_t const flags = 0, mask = CrawlComponent::kSurfaceMask;
    if (NCollisionSpace::GetInstance()->Sweep(results, shape, from, to, &flags, &mask) || results.count == 0) return nullptr;
    return &results;
}

// True when the sweep met something, the first contact then in first.
bool SweepSurface(NCollisionInterface* shape, NVec3 const& from, NVec3 const& to, NCollisionResult& first) {
    NUtilVector<NCollisionResult> const* const results = SweepTiles(shape, from, to);
    if (results == nullptr) return false;
    first = (*results)[0];
    return true;
}

}  // namespace

CrawlComponent::CrawlComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

CrawlComponent::~CrawlComponent() = default;

NHashedString CrawlComponent::GetSerialDataTag() {
    static NHashedString const tag("Crawl");
    return tag;
}

NHashedString const& CrawlComponent::OuterTestName() {
    static NHashedString const name("OuterTest");
    return name;
}

NVec3 CrawlComponent::SurfaceDirection(int side) {
    switch (side) {
        case kSideUp: return NVec3(0.0f, 1.0f, 0.0f);
        case kSideRight: return NVec3(-1.0f, 0.0f, 0.0f);
        case kSideDown: return NVec3(0.0f, -1.0f, 0.0f);
        case kSideLeft: return NVec3(1.0f, 0.0f, 0.0f);
        default: return -WorldUpVector;
    }
}

NVec3 CrawlComponent::TravelDirection(int side, int direction) {
    NVec3 clockwise;
    switch (side) {
        case kSideUp: clockwise = NVec3(1.0f, 0.0f, 0.0f); break;
        case kSideRight: clockwise = NVec3(0.0f, 1.0f, 0.0f); break;
        case kSideDown: clockwise = NVec3(-1.0f, 0.0f, 0.0f); break;
        case kSideLeft: clockwise = NVec3(0.0f, -1.0f, 0.0f); break;
        default: clockwise = NVec3(1.0f, 0.0f, 0.0f); break;
    }
    return direction == 1 ? -clockwise : clockwise;
}

void CrawlComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const directionKey("Direction");
    if (node.keys.contains(directionKey)) {
        NString const& text = node.GetKeyValue(directionKey);
        if (text.EqualsNoCase("clockwise")) {
            MyDirection = 0;
        } else if (text.EqualsNoCase("counterclockwise")) {
            MyDirection = 1;
        }
    }
    ReadEZBool(node, CrawlingKey(), bCrawling);
    ReadEZInt(node, SideKey(), MySide);
    ReadEZInt(node, DirectionKey(), MyDirection);
    ReadEZBool(node, SuppressKey(), bSuppressInnerTurnsThisTick);
}

void CrawlComponent::WriteSerialData(NDefFileNode& block) {
    WriteEZBool(block, CrawlingKey(), bCrawling);
    WriteEZInt(block, SideKey(), MySide);
    WriteEZInt(block, DirectionKey(), MyDirection);
    WriteEZBool(block, SuppressKey(), bSuppressInnerTurnsThisTick);
}

void CrawlComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (owner == nullptr) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    if (spatial != nullptr) {
        // The crawler's contacts are its own: whatever was installed before is dropped.
        spatial->TouchCallbacks.setSize(0);
        spatial->TouchCallbacks.push(&ContactCallback);
    }
    if (spatial != nullptr && collision != nullptr) {
        NCollisionPoint* const probe = new NCollisionPoint(kEnforce);
        collision->SetPrimitive(probe, OuterTestName());
        probe->SetController(spatial);
        probe->SetCollisionFilterType(0);  // nothing else's sweep ever meets the probe
    }
    if (NPhysicsComponent* const physics = owner->GetComponent<NPhysicsComponent>()) {
        physics->bSuppressPhysics = bCrawling;
        physics->IsDownJumpingHooks.functions.pushUniqueElement(&PassesLedges);
    }
    if (!restored) {
        SetSide(MySide);
        return;
    }
    // A crawler built again from its saved state is where it was saved, clinging as it clung, or falling as
    // it fell: the snap that sets a new crawler on its face would search again from 4 pixels off, and could
    // catch a falling one on a floor it had not reached or move one its face had not held flush.
    if (bCrawling) PlaySideAnimation(MySide);
}

NVec3 CrawlComponent::GetHeading() {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial == nullptr) return NVec3();
    NVec3 const v = spatial->Game_Curr.Velocity;
    return v.x * v.x + v.y * v.y <= kStillSpeedSquared ? spatial->Game_Prev.Velocity : v;
}

void CrawlComponent::UpdateCrawl(float) {
    bSuppressInnerTurnsThisTick = false;
    if (owner == nullptr) return;
    NVec3 const travel = TravelDirection(MySide, MyDirection);
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    spatial->Game_Curr.Velocity = NVec3(travel.x * kCrawlSpeed, travel.y * kCrawlSpeed, travel.z);
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    if (collision == nullptr) return;
    NCollisionBox* const box = Cast<NCollisionBox>(collision->GetPrimaryPrimitive());
    NHashedString probeName = OuterTestName();
    NCollisionInterface* const probe = collision->GetPrimitive(probeName);
    if (box == nullptr || probe == nullptr) return;
    NVec3 const d = SurfaceDirection(MySide);
    float const reach = std::fabs(box->halfExtents.Dot(d));
    NVec3 const from = spatial->Game_Curr.Position;
    NCollisionResult first;
    if (!SweepSurface(probe, from, from + d * (2.0f * reach), first)) {
        TurnOuterCornerInRoomArea(from, travel, box->halfExtents);
        return;
    }
    // Hint tiles ask for a turn where the face itself goes on.
    int const type = TileTypeOfSurface(first.element.surface);
    if (type == PM_XTT_HintEdge || type == PM_XTT_HintWall) TurnOuterCornerInRoomArea(from, travel, box->halfExtents);
}

void CrawlComponent::TurnOuterCornerInRoomArea(NVec3 const& at, NVec3 const& travel, NVec3 const& half) {
    // Round the corner its body lies on the new face, from about where its centre is now to its whole
    // length further along the way it went.
    if (LeavesRoomArea(at + travel * std::fabs(half.Dot(travel)), travel)) {
        Reverse();
    } else {
        TurnOuterCorner();
    }
}

void CrawlComponent::AdjustForTurn(NVec3 const& turnDirectionUnscaled, bool inner) {
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NCollisionBox* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
    if (box == nullptr || spatial == nullptr) return;
    NVec3 const h = GetHeading();
    float n = 1.0f / h.Length();
    if (!std::isfinite(n)) n = 0.0f;
    NVec3 const u = h * n, e = turnDirectionUnscaled * n;
    NVec3 const half = box->halfExtents;
    NVec3& position = spatial->Game_Curr.Position;
    NVec3 const before = position;
    if (inner) {
        float const t = std::fabs(half.Dot(u)) - std::fabs(half.Dot(e));
        position += u * t + e * t;
        // A body longer the way it went than across steps on along its new way as it turns (into the face
        // it met, too, which the snap undoes). Where the face it turns onto is shorter than that step, in a
        // notch of the rock, the face across its new way stops it: carried into that tile, it would find no
        // face from inside it, let go and fall through the rock.
        if (t > 0.0f) {
            if (NUtilVector<NCollisionResult> const* const met = SweepTiles(box, before, before + e * t)) position = (*met)[met->count - 1].point + u * t;
        }
    } else {
        float const t = std::fabs(half.Dot(e));
        position += u * t + e * t;
        // Just past the corner, clear of the face it leaves.
        position += e * (2.0f * NCollisionSpace::kMargin);
    }
    HoldStepInRoomArea(before, position);
    spatial->ResetInterpolation();
}

void CrawlComponent::TurnOuterCorner() {
    if (owner == nullptr) return;
    int const side = MySide, sense = MyDirection;
    NVec3 const h = GetHeading();
    AdjustForTurn(sense == 0 ? NVec3(-h.y, h.x, h.z) : NVec3(h.y, -h.x, h.z), false);
    FinishTurn(sense == 0 ? side + 1 : side - 1);
}

void CrawlComponent::TurnInnerCorner() {
    if (owner == nullptr) return;
    int const side = MySide, sense = MyDirection;
    NVec3 const h = GetHeading();
    AdjustForTurn(sense == 0 ? NVec3(h.y, -h.x, h.z) : NVec3(-h.y, h.x, h.z), true);
    FinishTurn(sense == 0 ? side - 1 : side + 1);
}

void CrawlComponent::FinishTurn(int newSide) {
    if (NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr) {
        NVec3 const h = GetHeading();
        spatial->Game_Curr.Velocity = MyDirection == 0 ? NVec3(-h.y, h.x, h.z) : NVec3(h.y, -h.x, h.z);
    }
    if (newSide == 0) newSide = kSideLeft;
    if (newSide == 5) newSide = kSideUp;
    SetSide(newSide);
}

void CrawlComponent::SetSide(int side) {
    MySide = side;
    if (owner == nullptr) return;
    PlaySideAnimation(side);
    SnapToSurface(kSnapBackOff, kSnapReach);
}

void CrawlComponent::PlaySideAnimation(int side) {
    NAnimComponent* const anim = owner != nullptr ? owner->GetComponent<NAnimComponent>() : nullptr;
    if (anim == nullptr || side < kSideUp || side > kSideLeft) return;
    static NHashedString const names[4] = {NHashedString("Up"), NHashedString("Right"), NHashedString("Down"), NHashedString("Left")};
    anim->StopAll(true);
    anim->Play(names[side - 1], false, -1.0f);
}

void CrawlComponent::SnapToSurface(float backOff, float reach) {
    if (owner == nullptr) return;
    NVec3 const d = SurfaceDirection(MySide);
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    if (spatial == nullptr || collision == nullptr) {
        if (bCrawling) StopCrawling();
        return;
    }
    NVec3& position = spatial->Game_Curr.Position;
    position -= d * backOff;
    NCollisionInterface* const primitive = collision->GetPrimaryPrimitive();
    bool found = false;
    if (primitive != nullptr) {
        NCollisionResult first;
        // Once it has let go, a face it could hold only with its body further out across an edge of the
        // room area than it stood is none of its rooms' faces.
        if (SweepSurface(primitive, position, position + d * reach, first) &&
            (bCrawling || OutsideRoomArea(first.point) <= std::fmax(OutsideRoomArea(position + d * backOff), 0.0f) + NCollisionSpace::kMargin)) {
            position = first.point;
            found = true;
        } else {
            position += d * backOff;
        }
    }
    spatial->ResetInterpolation();
    if (!found && bCrawling) {
        StopCrawling();
    } else if (found && !bCrawling) {
        StartCrawling(false, false);
    }
}

void CrawlComponent::StartCrawling(bool resetSide, bool searchSides) {
    if (owner == nullptr) return;
    if (!bCrawling) {
        bSuppressInnerTurnsThisTick = true;
        bCrawling = true;
        if (NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>()) {
            spatial->Game_Curr.Velocity = NVec3();
            spatial->Game_Curr.Acceleration = NVec3();
            spatial->ResetInterpolation();
        }
        if (NPhysicsComponent* const physics = owner->GetComponent<NPhysicsComponent>()) physics->bSuppressPhysics = true;
    }
    if (searchSides) {
        bool held = false;
        for (int side = kSideUp; side <= kSideLeft && !held; ++side) {
            SetSide(side);
            held = bCrawling;
        }
        if (!held || resetSide) SetSide(kSideUp);
    } else if (resetSide) {
        SetSide(kSideUp);
    }
}

void CrawlComponent::StopCrawling() {
    if (!bCrawling) return;
    bCrawling = false;
    MySide = kSideUp;
    if (owner == nullptr) return;
    if (NAnimComponent* const anim = owner->GetComponent<NAnimComponent>()) anim->StopAll(true);
    if (NPhysicsComponent* const physics = owner->GetComponent<NPhysicsComponent>()) physics->bSuppressPhysics = false;
}

void CrawlComponent::OnCollision(NCollisionResult const& result) {
    if (bSuppressInnerTurnsThisTick) return;
    switch (TileTypeOfSurface(result.element.surface)) {
        case PM_XTT_Solid:
        case PM_XTT_Ice:
        case PM_XTT_NoEffects:
        case PM_XTT_Soft:
        case PM_XTT_Hard:
            TurnInnerCorner();
            break;
        case PM_XTT_NoClimb:
        case PM_XTT_VoidSolid:
            Reverse();
            break;
        default:
            break;
    }
}

bool CrawlComponent::PassesLedges(NEntity* owner) {
    // A one-way ledge holds what comes down onto its top, and its top is no face of the wall the crawler
    // clings to: stopped there on the way down, it made no turn and stood on the face for good. Up or down
    // a wall's face it goes through the ledge, the way the ledge lets everything through from below.
    CrawlComponent const* const crawl = owner != nullptr ? owner->GetComponent<CrawlComponent>() : nullptr;
    return crawl != nullptr && crawl->bCrawling && (crawl->MySide == kSideRight || crawl->MySide == kSideLeft);
}

void CrawlComponent::ContactCallback(NEntity* owner, NCollisionResult const& result) {
    if (CrawlComponent* const crawl = owner != nullptr ? owner->GetComponent<CrawlComponent>() : nullptr) crawl->OnCollision(result);
}

void CrawlComponent::IntegrateCrawl(float step) {
    if (owner == nullptr) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    NBasingComponent const* const basing = owner->GetComponent<NBasingComponent>();
    if (basing != nullptr && basing->BaseParent != nullptr && basing->bHardAttached) return;
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(owner->GetComponent<NHealthComponent>());
    float const dt = health != nullptr && health->IsIncapacitated() ? 0.0f : step;
    if (LeavesRoomArea(spatial->Game_Curr.Position + spatial->Game_Curr.Velocity * dt, spatial->Game_Curr.Velocity)) Reverse();
    spatial->Integrate(dt);
}

bool CrawlComponent::RoomArea(float area[4], NVec3& half) const { return GetRoomAreaOfBody(owner, area, half); }

bool CrawlComponent::LeavesRoomArea(NVec3 const& next, NVec3 const& velocity) const {
    float area[4];  // top, bottom, left, right
    NVec3 half;
    if (!RoomArea(area, half)) return false;
    return (next.y - half.y < area[0] && velocity.y < 0.0f) || (next.y + half.y > area[1] && velocity.y > 0.0f) ||
           (next.x - half.x < area[2] && velocity.x < 0.0f) || (next.x + half.x > area[3] && velocity.x > 0.0f);
}

float CrawlComponent::OutsideRoomArea(NVec3 const& at) const {
    float area[4];  // top, bottom, left, right
    NVec3 half;
    if (!RoomArea(area, half)) return 0.0f;
    float const across = std::fmax(area[0] - (at.y - half.y), (at.y + half.y) - area[1]);
    return std::fmax(0.0f, std::fmax(across, std::fmax(area[2] - (at.x - half.x), (at.x + half.x) - area[3])));
}

void CrawlComponent::HoldStepInRoomArea(NVec3 const& from, NVec3& to) const {
    float area[4];  // top, bottom, left, right
    NVec3 half;
    if (RoomArea(area, half)) ::HoldStepInRoomArea(area, half, from, to);
}

void CrawlComponent::KeepFallInRoomArea() {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    float area[4];  // top, bottom, left, right
    NVec3 half;
    if (spatial == nullptr || bCrawling || !RoomArea(area, half)) return;
    NVec3& at = spatial->Game_Curr.Position;
    NVec3& velocity = spatial->Game_Curr.Velocity;
    float const previous = spatial->Game_Prev.Position.x;
    // The sides stop it as a wall would: where the step crossed into the side's reach, or where it was.
    float const left = area[2] + half.x + NCollisionSpace::kMargin, right = area[3] - half.x - NCollisionSpace::kMargin;
    if (at.x > right && velocity.x >= 0.0f) {
        at.x = std::fmax(right, std::fmin(previous, at.x));
        velocity.x = 0.0f;
    } else if (at.x < left && velocity.x <= 0.0f) {
        at.x = std::fmin(left, std::fmax(previous, at.x));
        velocity.x = 0.0f;
    }
    // Through the bottom it falls out of the rooms it lives in, out of the hero's sight and reach for good.
    if (at.y > area[1]) {
        if (NDeleteComponent* const deletion = owner->GetComponent<NDeleteComponent>()) deletion->MarkDeleted(true);
    }
}

bool CrawlComponent::HoldOneWayFloorOverFall() {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    World const* const world = GetGameServices().getWorld != nullptr ? GetGameServices().getWorld() : nullptr;
    float area[4];  // top, bottom, left, right
    NVec3 half;
    if (spatial == nullptr || world == nullptr || bCrawling || !RoomArea(area, half)) return false;
    constexpr float kTile = static_cast<float>(WorldRoom::kTileSize);
    constexpr float kFeetReach = 1.0f;  // feet resting on a tile's top stand this near it, less the margin
    NVec3 const at = spatial->Game_Curr.Position;
    int32_t const first = static_cast<int32_t>(std::floor((at.x - half.x) / kTile));
    int32_t const last = static_cast<int32_t>(std::ceil((at.x + half.x) / kTile)) - 1;
    int32_t const floorRow = static_cast<int32_t>(std::floor((at.y + half.y + kFeetReach) / kTile));
    int32_t const bottomRow = static_cast<int32_t>(std::ceil(area[1] / kTile));
    RoomCoord const room = world->GetCurrentRoom();
    // Whether any tile of the row under the body's width is of a kind.
    auto const rowHolds = [&](int32_t row, bool (*kind)(int)) {
        for (int32_t column = first; column <= last; ++column) {
            if (kind(world->GetTileTypeAt(RoomCoordX(room), RoomCoordY(room), column, row, world->currentRect))) return true;
        }
        return false;
    };
    // What stops a falling crawler for good: rock, a crumbling tile, spikes. It drops through the one-way
    // floors below as well, and sinks through water.
    auto const bears = [](int type) { return CollisionDynamic::IsSolidTileType(type) || type == PM_XTT_Crumbling || type == PM_XTT_Deadly; };
    auto const oneWay = [](int type) { return type == PM_XTT_Ladder || type == PM_XTT_Ledge; };
    if (!rowHolds(floorRow, oneWay) || rowHolds(floorRow, bears)) return false;
    for (int32_t row = floorRow + 1; row < bottomRow; ++row) {
        if (rowHolds(row, bears)) return false;
    }
    SetSide(kSideUp);
    return bCrawling;
}

void CrawlComponent::Reverse() {
    MyDirection = (MyDirection + 1) % 2;
    if (NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr) {
        spatial->Game_Curr.Velocity = -spatial->Game_Curr.Velocity;
    }
}
