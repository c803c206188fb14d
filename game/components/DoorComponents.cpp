/*
 * Finds the door a seeker overlaps, passes its use on to that door, and replaces door proxies with
 * real doors linked in pairs. UpdateTarget stores a handle from FindTarget; FrobTarget and
 * DrawPrompt resolve it anew, since the door may have gone in between. DoorProxyComponent and
 * TeleportHelperComponent both match a room cell against the world's doorPairs. The proxy gives
 * its own handle to the factory as context, and the helper needs a proxy as its context to learn
 * which room the door belongs to.
 */
#include "DoorComponents.h"

#include <cmath>

#include "GameServices.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NColor.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NFont.h"
#include "NGameplayHooks.h"
#include "NLocMgr.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"
#include "ResolveComponent.h"
#include "SessionCounters.h"
#include "TeleportComponent.h"
#include "World.h"
#include "WorldComponent.h"

namespace {

constexpr float kRoomWidth = 256.0f;
constexpr float kRoomHeight = 208.0f;
// Half of the room's width and height; DrawPrompt uses them to move from camera-centred offsets to
// view coordinates.
constexpr float kDoorViewHalfWidth = 128.0f;
constexpr float kDoorViewHalfHeight = 104.0f;

// Shared by every door search: one search at a time on the main thread.
NUtilVector<NCollisionResult>& SharedResults() {
    static NUtilVector<NCollisionResult> results;
    return results;
}

// The current place of the game's world: its map and room.
WorldLocation CurrentLocation() {
    NEntity* const world = GetGameWorldEntity();
    WorldComponent* const component = world != nullptr ? world->GetComponent<WorldComponent>() : nullptr;
    // Without a world the default location is returned, so callers need no null check.
    return component != nullptr ? component->CurLoc : WorldLocation();
}

RoomCell CellOf(NEntity* entity, WorldLocation const& here) {
    NSpatialComponent* const spatial = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
    // Without a position the entity counts as standing in the current room.
    if (spatial == nullptr) return RoomCell{here.RoomX, here.RoomY};
    return RoomOfPosition(spatial->Game_Curr.Position.x, spatial->Game_Curr.Position.y, here.RoomX, here.RoomY);
}

bool SameCell(RoomCell const& a, RoomCell const& b) { return a.x == b.x && a.y == b.y; }

NUtilVector<DoorPair> const* DoorPairs() {
    GameServices const& services = GetGameServices();
    World* const world = services.getWorld != nullptr ? services.getWorld() : nullptr;
    // Null when there is no world yet or no service to ask; callers then skip the pair lookup.
    return world != nullptr ? &world->doorPairs : nullptr;
}

}  // namespace

RoomCell RoomOfPosition(float x, float y, int32_t roomX, int32_t roomY) {
    // Floor, not a plain cast, keeps positions left of or above the origin in the neighbouring
    // room: x = -10 gives -1, where a cast would give 0. From room (2, 3), position (300, 100)
    // lies in room (3, 3).
    return RoomCell{roomX + static_cast<int32_t>(std::floor(x / kRoomWidth)), roomY + static_cast<int32_t>(std::floor(y / kRoomHeight))};
}

NHashedString DoorComponent::GetSerialDataTag() {
    static NHashedString const tag("Door");
    return tag;
}

NHandle DoorComponent::FindTarget() {
    if (owner == nullptr) return NHandle();
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    // The facing component is merely required to exist; its direction is not used in the search.
    if (collision == nullptr || spatial == nullptr || owner->GetComponent<NFacingComponent>() == nullptr) return NHandle();
    NHashedString name = SweepPrimitiveName;
    NCollisionInterface* const primitive = collision->GetPrimitive(name);
    if (primitive == nullptr) return NHandle();
    NUtilVector<NCollisionResult>& results = SharedResults();
    // The list is shared between searches, so it is emptied first to keep results[0] from being an
    // earlier search's hit.
    results.setSize(0);
    uint64_t const flags = 1;
    uint64_t const mask = FilterMask;
    if (!NCollisionSpace::GetInstance()->OverlapTest(results, primitive, spatial->Game_Curr.Position, &flags, &mask) || results.count == 0) return NHandle();
    NEntity* const candidate = ResolveComponent<NEntity>(results[0].other.GetObject());
    DoorComponent* const door = candidate != nullptr ? candidate->GetComponent<DoorComponent>() : nullptr;
    if (door == nullptr) return NHandle();
    // Both sides have a say: the seeker's hooks judge the door, then the door's own hooks judge
    // the seeker. One refusal ends the search, and no further overlap is tried.
    if (!CanTarget(candidate->GetHandle()) || !door->CanBeTargeted(owner->GetHandle())) return NHandle();
    return candidate->GetHandle();
}

// With no hook bound the answer is yes, so a door or seeker without special conditions needs no
// setup.
bool DoorComponent::CanTarget(NHandle candidate) { return OnCanTarget.functions.count == 0 || OnCanTarget(owner, candidate); }

bool DoorComponent::CanBeTargeted(NHandle seeker) { return OnCanBeTargeted.functions.count == 0 || OnCanBeTargeted(owner, seeker); }

bool DoorComponent::FrobTarget() {
    // The handle names the door's entity, and the cast goes from there to its DoorComponent. A
    // door deleted since the last UpdateTarget gives null, so the press is reported as unused.
    DoorComponent* const door = CastRelated<DoorComponent>(CurrentTarget.GetObject());
    if (door == nullptr) return false;
    // Barred: the press is the door's all the same, so that no ladder beside it is taken hold of instead.
    if (!IsRoomShut()) door->Frob(owner != nullptr ? owner->GetHandle() : NHandle());
    return true;
}

bool DoorComponent::IsRoomShut() {
    NEntity* const world = GetGameWorldEntity();
    EventLockComponent* const lock = world != nullptr ? world->GetComponent<EventLockComponent>() : nullptr;
    // No world or no lock component means the room is open.
    return lock != nullptr && lock->IsLocked();
}

void DoorComponent::Frob(NHandle user) {
    if (OnUse.functions.count > 0) OnUse(owner, user);
    static NHashedString const onFrobbed("OnFrobbed");
    // Resolved after the use hooks have run, so a user that one of them removed reaches the event
    // as a null handle.
    NRTTIBase* const other = user.GetObject();
    FireEvent(onFrobbed, GetHandle(), other != nullptr ? other->GetHandle() : NHandle());
}

void DoorComponent::DrawPrompt() {
    NEntity* const target = CastRelated<NEntity>(CurrentTarget.GetObject());
    NCameraComponent* const view = owner != nullptr ? owner->GetComponent<NCameraComponent>() : nullptr;
    NSpatialComponent* const at = target != nullptr ? target->GetComponent<NSpatialComponent>() : nullptr;
    if (view == nullptr || view->camera == nullptr || at == nullptr) return;
    NVec3 const t = at->Render_Curr.Position;
    NVec3 const c = view->camera->GetPosition();
    // Adding 0.5 before the floor rounds to whole view units, which keeps the text from landing
    // between them. A door 40 right of the camera and 10 along y gives x = 40 + 128 = 168 and y =
    // 10 + 104 - 24 = 90.
    float const x = std::floor(t.x - c.x + kDoorViewHalfWidth + 0.5f);
    float const y = std::floor(t.y - c.y + kDoorViewHalfHeight - kPromptRise + 0.5f);
    static NHashedString const group("Gameplay"), control("Enter");
    PromptText.group = group;
    PromptText.control = control;
    // While the room's foes hold it shut the door says so in place of the key that would open it.
    NLocMgr const* const loc = IsRoomShut() ? NLocMgr::PeekInstance() : nullptr;
    // The control's text also serves when the room is shut but no localisation manager exists.
    NString const text = loc != nullptr ? loc->GetString(NHashedString("QK_Strings"), NHashedString("Doors"), NHashedString("Barred")) : PromptText.GetString(nullptr);
    NFont* const font = NGameplayHooks::DefaultInGameFont();
    if (font == nullptr || text.length <= 0) return;
    // Measured on a copy: the layout may write line breaks into the text it is given.
    NString measured = text;
    float w = 0.0f, h = 0.0f;
    font->LayoutString(measured.text, measured.length, &w, &h, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // Centres the text on the anchor. At anchor (168, 90), a text 41 wide and 8 high gets left 147
    // and top 86; the drop then puts its top at 118.
    float const top = std::floor(y - 0.5f * h), left = std::floor(x - 0.5f * w);
    NColor32 const color = NColor32::FromPacked(kPromptColor);
    font->QueueShadowedString(text.text, text.length, color, color, false, left, top + kPromptDrop, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

NHashedString DoorProxyComponent::GetSerialDataTag() {
    static NHashedString const tag("DoorProxy");
    return tag;
}

void DoorProxyComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (owner == nullptr) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    // Copied out now, because the new door must take this place after it is built.
    NVec3 const at = spatial != nullptr ? spatial->Game_Curr.Position : NVec3();
    // The owner is still read for its room cell below, so this relies on the entity outliving the
    // call.
    if (NDeleteComponent* const deletion = owner->GetComponent<NDeleteComponent>()) deletion->MarkDeleted(true);
    RoomCell const cell = CellOf(owner, CurrentLocation());
    NHashedString door;
    if (NUtilVector<DoorPair> const* const pairs = DoorPairs()) {
        for (uint32_t i = 0; i < pairs->count; ++i) {
            // The search does not stop at a match, so the last pair touching this room decides.
            // Side A belongs to room A and side B to room B; a side called "Oak" selects
            // "QK_Oak.ndd".
            DoorPair const& pair = (*pairs)[i];
            if (SameCell(pair.roomA, cell)) door = NHashedString(FormatString("QK_%s.ndd", pair.sideA.GetString()).text);
            else if (SameCell(pair.roomB, cell)) door = NHashedString(FormatString("QK_%s.ndd", pair.sideB.GetString()).text);
        }
    }
    NUtilVector<NHashedString> definitions;
    definitions.push(door);
    definitions.push(NHashedString("QK_Assigned GUID.ndd"));
    // The proxy's handle is the context because the door is not yet at its final place while it is
    // being built, so its own position could name the wrong room.
    NEntity* const built = NEntityFactory::BuildEntity<NEntity>(definitions, GetHandle(), kNoGUID);
    if (built == nullptr) return;
    World::Links const& links = World::GetLinks();
    if (links.addGameEntity != nullptr) links.addGameEntity(built);
    if (NSpatialComponent* const placed = built->GetComponent<NSpatialComponent>()) {
        // Just x and y are taken over; z stays as the door's definition set it.
        placed->Game_Curr.Position.x = at.x;
        placed->Game_Curr.Position.y = at.y;
        // The door was built where its own definition puts it: its last step's and drawn places go with it.
        // A door never moves, so nothing else would bring them here, and the Enter prompt is drawn at the
        // drawn place (blended between the two steps): it stood at the room's corner or swayed with the
        // frame's share of a step.
        placed->ResetInterpolation();
    }
}

NHashedString TeleportHelperComponent::GetSerialDataTag() {
    static NHashedString const tag("TeleportHelper");
    return tag;
}

void TeleportHelperComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (owner == nullptr) return;
    // Both components are requested before the context is checked, so a door built without a proxy
    // still asks for them, but gets no destination or name here.
    TeleportComponent* const teleport = owner->TryAddComponent<TeleportComponent>();
    NNameComponent* const naming = owner->TryAddComponent<NNameComponent>();
    WorldLocation const here = CurrentLocation();
    NRTTIBase* const proxyObject = context.GetObject();
    DoorProxyComponent* const proxy = Cast<DoorProxyComponent>(proxyObject);
    if (proxy == nullptr) return;
    // The cell comes from the proxy's owner, not from this door, whose position is set after the
    // build.
    RoomCell const cell = CellOf(proxy->owner, here);
    RoomCell destination;
    NHashedString own, partner;
    if (NUtilVector<DoorPair> const* const pairs = DoorPairs()) {
        for (uint32_t i = 0; i < pairs->count; ++i) {
            DoorPair const& pair = (*pairs)[i];
            // Both doors of a pair build their names from the pair's index, which is how they find
            // each other without meeting. The list must therefore keep its order until both are
            // built. For pair 4 seen from room B, this door is "_AUTO_DOOR_4_SideB", its partner
            // "_AUTO_DOOR_4_SideA", and the destination room A.
            int const number = static_cast<int>(i);
            if (SameCell(pair.roomA, cell)) {
                destination = pair.roomB;
                own = NHashedString(FormatString("_AUTO_DOOR_%d_SideA", number).text);
                partner = NHashedString(FormatString("_AUTO_DOOR_%d_SideB", number).text);
            } else if (SameCell(pair.roomB, cell)) {
                destination = pair.roomA;
                own = NHashedString(FormatString("_AUTO_DOOR_%d_SideB", number).text);
                partner = NHashedString(FormatString("_AUTO_DOOR_%d_SideA", number).text);
            }
        }
    }
    // The destination is on the current map, so paired doors lead between rooms of one map.
    teleport->SetDestination(here.Map, MakeRoomCoord(destination.x, destination.y), partner, true, NHashedString());
    // Must equal the partner name that the door on the other side computes, or the way back would
    // look for a door that does not exist.
    naming->name = own;
}
