#include "CollisionDynamic.h"

#include <cmath>

#include "NAIComponent.h"
#include "NCollisionBox.h"
#include "NCollisionSpace.h"
#include "NComponent.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NSurfaceOverrideComponent.h"
#include "ResolveComponent.h"
#include "TileRules.h"
#include "TileTypes.h"
#include "World.h"

namespace {

constexpr float kCell = WorldRoom::kTileSize;
constexpr float kInset = 2.0f;  // how far a hazard's or water's face lies inside its cell (a water exit's outside)
// Cells more than this many beyond the current room are never built: bounds that large come from a fault.
constexpr double kMaxCellIndex = 1 << 14;

// A cell index of a coordinate, false for one that is not a number or lies impossibly far.
bool CellOf(float p, int32_t& cell) {
    if (!std::isfinite(p)) return false;
    double const c = std::floor(static_cast<double>(p) / kCell);
    if (c < -kMaxCellIndex || c > kMaxCellIndex) return false;
    cell = static_cast<int32_t>(c);
    return true;
}

int32_t CellKey(int32_t x, int32_t y) { return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) << 16)); }

NExpandedCollision Face(NVec3 const& a, NVec3 const& b, int code) {
    NExpandedCollision face = NExpandedCollision::MakeSegment(a, b);
    face.surface = GetTileTypeName(code);
    if (code == PM_XTT_Ice) {
        face.frictionOverride = true;
        face.friction = CollisionDynamic::kIceFriction;
    }
    return face;
}

// The face grown by a box's half extents: its ends reach one half extent beyond each end of the segment,
// and it moves out along its normal by a half extent (a water exit's in: the box's far side crosses it).
NExpandedCollision Expanded(NExpandedCollision face, NVec3 const& e) {
    NVec3 const a = face.GetPoint(0), b = face.GetPoint(1);
    NVec3 u = b - a;
    float const length = std::sqrt(u.x * u.x + u.y * u.y);
    u = length > 0.0f ? NVec3(u.x / length, u.y / length, 0.0f) : NVec3();
    NVec3 const n(u.y, -u.x, 0.0f);
    static NHashedString const waterExit = GetTileTypeName(PM_XTT_Water_Exit);
    float const k = face.surface == waterExit ? -1.0f : 1.0f;
    face.SetPoint(0, NVec3(a.x + (k * n.x - u.x) * e.x, a.y + (k * n.y - u.y) * e.y, a.z));
    face.SetPoint(1, NVec3(b.x + (k * n.x + u.x) * e.x, b.y + (k * n.y + u.y) * e.y, b.z));
    return face;
}

NEntity* OwnerEntity(NCollisionInterface* participant) {
    NCollisionInterfaceController* const controller = participant != nullptr ? participant->GetController() : nullptr;
    NRTTIBase* const owner = controller != nullptr ? controller->GetCollisionOwner() : nullptr;
    if (NEntity* const entity = Cast<NEntity>(owner)) return entity;
    NComponent* const component = Cast<NComponent>(owner);
    return component != nullptr ? component->owner : nullptr;
}

}  // namespace

CollisionDynamic::CollisionDynamic(World const* w, EEnforcement enforcement) : NCollisionInstance(enforcement), world(w) {
    hitByList.functions.push(&OnOtherHitMeFalse);
}

CollisionDynamic::~CollisionDynamic() { CellFaceCache.clear(); }

bool CollisionDynamic::OnOtherHitMeFalse(NCollisionInterface*, NCollisionInterface*, NCollisionResult const&) { return false; }

NAABB CollisionDynamic::GetLocalBounds() { return NAABB(NVec3(-10000.0f, -10000.0f, -10000.0f), NVec3(10000.0f, 10000.0f, 10000.0f)); }

TileCellFaces const& CollisionDynamic::CellFaces(int32_t x, int32_t y) {
    int32_t const key = CellKey(x, y);
    if (auto const* cached = CellFaceCache.find(key)) return cached->value;
    TileCellFaces& record = CellFaceCache[key];
    BuildCellFaces(x, y, record);
    return record;
}

void CollisionDynamic::BuildCellFaces(int32_t x, int32_t y, TileCellFaces& record) const {
    if (world == nullptr) return;
    RoomCoord const room = world->GetCurrentRoom();
    RoomRect const& rect = world->currentRect;
    int32_t const rx = RoomCoordX(room), ry = RoomCoordY(room);
    auto const code = [&](int32_t dx, int32_t dy) { return static_cast<int>(world->GetTileTypeAt(rx, ry, x + dx, y + dy, rect)); };
    int const c = code(0, 0), up = code(0, -1), down = code(0, 1), left = code(-1, 0), right = code(1, 0);
    int const ul = code(-1, -1), ur = code(1, -1), dl = code(-1, 1), dr = code(1, 1);
    float const x0 = static_cast<float>(x) * kCell, y0 = static_cast<float>(y) * kCell, x1 = x0 + kCell, y1 = y0 + kCell;

    struct Side {
        int neighbour;
        NVec3 start, end, normal;
        int orientation;
        bool top;
    } const sides[4] = {
        {up, NVec3(x0, y0, 0), NVec3(x1, y0, 0), NVec3(0, -1, 0), kFaceHorizontal, true},
        {down, NVec3(x1, y1, 0), NVec3(x0, y1, 0), NVec3(0, 1, 0), kFaceHorizontal, false},
        {left, NVec3(x0, y1, 0), NVec3(x0, y0, 0), NVec3(-1, 0, 0), kFaceVertical, false},
        {right, NVec3(x1, y0, 0), NVec3(x1, y1, 0), NVec3(1, 0, 0), kFaceVertical, false},
    };
    for (Side const& side : sides) {
        if (!TileFaceWanted(c, side.neighbour, side.orientation)) continue;
        int const type = TileFaceType(c, side.neighbour);
        if ((type == PM_XTT_Ledge || type == PM_XTT_Ladder) && !side.top) continue;  // one-way: their tops only
        float inset = 0.0f;
        if (type == PM_XTT_Deadly || type == PM_XTT_Water || type == PM_XTT_Toxic || type == PM_XTT_VKill || type == PM_XTT_HKill) inset = -kInset;
        if (type == PM_XTT_Water_Exit) inset = kInset;
        NVec3 const shift = side.normal * inset;
        record.faces[record.count++] = Face(side.start + shift, side.end + shift, type);
    }

    // Corner segments from the four 2 by 2 blocks holding the cell: hint edges standing above a platform's
    // end where it drops into open space, and ladder floors across a shaft that passes a floor. place is
    // the cell's place in the block: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    struct Block {
        int tl, tr, bl, br, place;
    } const blocks[4] = {{ul, up, left, c, 3}, {up, ur, c, right, 2}, {left, c, dl, down, 1}, {c, right, down, dr, 0}};
    auto const floorLike = [](int t) { return t == PM_XTT_Solid || t == PM_XTT_Ledge || t == PM_XTT_Ladder; };
    auto const floorOrLedge = [](int t) { return t == PM_XTT_Solid || t == PM_XTT_Ledge; };
    static NHashedString const hintEdge = GetTileTypeName(PM_XTT_HintEdge), ladder = GetTileTypeName(PM_XTT_Ladder);
    for (Block const& b : blocks) {
        int segment = -1;  // 0 hint edge on the left side, 1 on the right side, 2 ladder floor on the top
        if (b.tl == PM_XTT_None && b.tr == PM_XTT_None && floorLike(b.bl) && b.br == PM_XTT_None) {
            if (b.place == 1) segment = 0;
        } else if (b.tl == PM_XTT_None && b.tr == PM_XTT_None && b.bl == PM_XTT_None && floorLike(b.br)) {
            if (b.place == 0) segment = 1;
        } else if (b.tl == PM_XTT_None && b.tr == PM_XTT_Ladder && floorOrLedge(b.bl) && b.br == PM_XTT_Ladder) {
            if (b.place == 3) segment = 2;
        } else if (b.tl == PM_XTT_Ladder && b.tr == PM_XTT_None && b.bl == PM_XTT_Ladder && floorOrLedge(b.br)) {
            if (b.place == 2) segment = 2;
        }
        if (segment < 0 || record.count >= TileCellFaces::kMaxFaces) continue;
        NExpandedCollision face;
        if (segment == 0) face = NExpandedCollision::MakeSegment(NVec3(x0, y1, 0), NVec3(x0, y0, 0));
        if (segment == 1) face = NExpandedCollision::MakeSegment(NVec3(x1, y0, 0), NVec3(x1, y1, 0));
        if (segment == 2) face = NExpandedCollision::MakeSegment(NVec3(x0, y0, 0), NVec3(x1, y0, 0));
        face.surface = segment == 2 ? ladder : hintEdge;
        record.faces[record.count++] = face;
    }
}

void CollisionDynamic::AppendCells(NUtilVector<NCollisionResult> const& contacts, NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                   NAABB const& bounds, bool expand) {
    int32_t cx0, cx1, cy0, cy1;
    if (!CellOf(bounds.min.x, cx0) || !CellOf(bounds.max.x, cx1) || !CellOf(bounds.min.y, cy0) || !CellOf(bounds.max.y, cy1)) return;
    NCollisionBox const* const box = expand ? Cast<NCollisionBox>(other) : nullptr;
    uint32_t const first = out.count;
    for (int32_t x = cx0 - 1; x <= cx1 + 1; ++x) {
        for (int32_t y = cy0 - 1; y <= cy1 + 1; ++y) {
            // Held only for this cell: building a later cell may move the cached records.
            TileCellFaces const& record = CellFaces(x, y);
            for (int i = 0; i < record.count; ++i) out.push(box != nullptr ? Expanded(record.faces[i], box->halfExtents) : record.faces[i]);
        }
    }
    if (contacts.count == 0) return;
    uint32_t kept = first;
    for (uint32_t i = first; i < out.count; ++i) {
        if (LeavesOutElement(contacts, out[i])) continue;
        if (kept != i) out[kept] = out[i];
        ++kept;
    }
    out.setSize(kept);
}

bool CollisionDynamic::LeavesOutElement(NUtilVector<NCollisionResult> const& contacts, NExpandedCollision const& element) {
    // A body already touching a water, toxic or water-exit face of this grid is not offered that face again.
    // This participant is alive, so a record with its handle's value is one of its own.
    uint32_t const self = GetHandle().GetValue();
    for (uint32_t c = 0; c < contacts.count; ++c) {
        NCollisionResult const& contact = contacts[c];
        if (self != 0 && contact.other.GetValue() == self && RetestNonBlocking(contact) && element == contact.element) return true;
    }
    return false;
}

bool CollisionDynamic::BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contacts, NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                               NCollisionInterface*, NAABB const& bounds) {
    AppendCells(contacts, out, other, bounds, true);
    return true;
}

bool CollisionDynamic::TestOverlapAt(NCollisionInterface* other, NVec3 const& position, NCollisionInterface*, NUtilVector<NCollisionResult>& results) {
    if (Cast<NCollisionBox>(other) == nullptr) return false;
    NAABB const grown = other->GetSweptBounds(position, position, NCollisionInterface::kBoundsWithMargin);
    NAABB const box = other->GetSweptBounds(position, position, 0);
    overlapFaces.setSize(0);
    AppendCells(results, overlapFaces, other, grown, false);
    bool added = false;
    constexpr float kStraight = 0.0001f;
    for (uint32_t i = 0; i < overlapFaces.count; ++i) {
        NExpandedCollision const& face = overlapFaces[i];
        NVec3 const a = face.GetPoint(0), b = face.GetPoint(1);
        float penetration = 0.0f;
        if (std::fabs(a.x - b.x) < kStraight) {
            if (a.x < box.min.x || a.x > box.max.x) continue;
            if ((a.y < box.min.y && b.y < box.min.y) || (a.y > box.max.y && b.y > box.max.y)) continue;
            float const t = (a.x - box.min.x) / (box.max.x - box.min.x);
            penetration = a.y > b.y ? 1.0f - t : t;
        } else if (std::fabs(a.y - b.y) < kStraight) {
            if (a.y < box.min.y || a.y > box.max.y) continue;
            if ((a.x < box.min.x && b.x < box.min.x) || (a.x > box.max.x && b.x > box.max.x)) continue;
            float const t = (a.y - box.min.y) / (box.max.y - box.min.y);
            penetration = b.x > a.x ? 1.0f - t : t;
        } else {
            continue;
        }
        NCollisionResult result;
        result.other = GetHandle();
        result.penetration = penetration;
        result.element = face;
        if (NSurfaceOverrideComponent* const surfaces = ResolveComponent<NSurfaceOverrideComponent>(other)) surfaces->ApplySurfaceOverride(result.element.surface);
        results.push(result);
        added = true;
    }
    overlapFaces.setSize(0);
    return added;
}

bool CollisionDynamic::IsSolidTileType(int type) {
    switch (type) {
        case PM_XTT_Solid:
        case PM_XTT_Ice:
        case PM_XTT_NoClimb:
        case PM_XTT_NoEffects:
        case PM_XTT_Soft:
        case PM_XTT_Hard:
        case PM_XTT_VoidSolid:
            return true;
        default:
            return false;
    }
}

bool CollisionDynamic::AnswerTileContact(NCollisionInterface* other, NCollisionResult const& contact, Answer answer) const {
    int const type = TileTypeOfSurface(contact.element.surface);
    // Rock stops everything, and so does a crumbling tile until it falls.
    if (IsSolidTileType(type)) return true;
    switch (type) {
        case PM_XTT_Crumbling:
            return true;
        case PM_XTT_Water:
        case PM_XTT_Water_Exit:
        case PM_XTT_Toxic:
        case PM_XTT_VKill:
        case PM_XTT_HKill:
            return answer == kPing;
        case PM_XTT_Ledge:
        case PM_XTT_Ladder: {
            // Ledges and ladder tops carry everything from above but a body jumping down through them.
            NPhysicsComponent* const physics = NSpatialComponent::PhysicsOf(other);
            return physics == nullptr || !physics->IsDownJumping();
        }
        case PM_XTT_Deadly: {
            // Spikes stop everything but the player, who is hurt by them; every contact with them counts.
            if (answer == kBlockResult) return true;
            NEntity* const entity = OwnerEntity(other);
            if (entity == nullptr) return false;
            World::Links const& links = World::GetLinks();
            return links.isPlayer == nullptr || !links.isPlayer(entity);
        }
        case PM_XTT_HintEdge: {
            // Walking enemies are held at a platform's end while on the ground; the player never is.
            // Enemies whose AI ignores hint walls walk past them.
            NAIComponent* const ai = ResolveComponent<NAIComponent>(other);
            NPhysicsComponent* const physics = NSpatialComponent::PhysicsOf(other);
            return ai != nullptr && physics != nullptr && !ai->IgnoresHintWalls() && !ai->IgnoresAllHintWalls() && (physics->bGrounded || physics->bOldGrounded);
        }
        case PM_XTT_HintWall: {
            // Enemies whose AI ignores every hint wall pass them.
            NAIComponent* const ai = ResolveComponent<NAIComponent>(other);
            return ai != nullptr && NSpatialComponent::PhysicsOf(other) != nullptr && !ai->IgnoresAllHintWalls();
        }
        default:
            return false;
    }
}

bool CollisionDynamic::PingsOther(NCollisionInterface* other, NCollisionResult const* contact) {
    return contact == nullptr || AnswerTileContact(other, *contact, kPing);
}

bool CollisionDynamic::BlocksOther(NCollisionInterface* other, NCollisionResult const* contact) {
    return contact == nullptr || AnswerTileContact(other, *contact, kBlock);
}

bool CollisionDynamic::BlocksOtherResult(NCollisionInterface* other, NCollisionResult const& contact) { return AnswerTileContact(other, contact, kBlockResult); }

bool CollisionDynamic::RetestNonBlocking(NCollisionResult const& contact) {
    int const type = TileTypeOfSurface(contact.element.surface);
    return type == PM_XTT_Water || type == PM_XTT_Toxic || type == PM_XTT_Water_Exit;
}
