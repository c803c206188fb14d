/*
 * Stores named teleport destinations and, separately, eases a walking input toward a target.
 * Reading, setting and querying destinations all go through GetDestination, so they share one map
 * in which a name comes into being on first use. The walk needs Start to arm its timer; each Step
 * then uses the time left for both the busy flag and the strength of the pull before running it
 * down.
 */
#include "TeleportComponent.h"

#include <cmath>

namespace {

struct TeleportKeys {
    NHashedString name{"Name"}, map{"Map"}, entity{"Entity"}, mapX{"MapX"}, mapY{"MapY"}, wipe{"Wipe"}, destination{"Destination"};
};

TeleportKeys const& TeleportComponentKeys() {
    static TeleportKeys const keys;
    return keys;
}

}  // namespace

void TeleportComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    ReadDestination(node);
    for (uint32_t i = 0; i < node.children.count; ++i) {
        if (node.children[i].name == TeleportComponentKeys().destination) ReadDestination(node.children[i]);
    }
}

void TeleportComponent::ReadDestination(NDefFileNode const& node) {
    TeleportKeys const& k = TeleportComponentKeys();
    NHashedString const name = node.keys.contains(k.name) ? node.GetKeyValue(k.name).ToHashedString(false) : NHashedString();
    // The look-up sits inside each test because it would create the entry: a node with none of
    // these keys adds no destination.
    if (node.keys.contains(k.map)) GetDestination(name).Map = node.GetKeyValue(k.map).ToHashedString(false);
    if (node.keys.contains(k.entity)) GetDestination(name).Entity = node.GetKeyValue(k.entity).ToHashedString(false);
    // The room counts as a pair; "MapX" without "MapY" changes neither.
    if (node.keys.contains(k.mapX) && node.keys.contains(k.mapY)) {
        TeleportDestination& destination = GetDestination(name);
        destination.MapX = node.GetKeyValue(k.mapX).ToInt();
        destination.MapY = node.GetKeyValue(k.mapY).ToInt();
    }
    if (node.keys.contains(k.wipe)) GetDestination(name).Wipe = node.GetKeyValue(k.wipe).EqualsNoCase("true");
}

NHashedString TeleportComponent::GetSerialDataTag() {
    static NHashedString const tag("Teleport");
    return tag;
}

void TeleportComponent::WriteSerialData(NDefFileNode& block) {
    TeleportKeys const& k = TeleportComponentKeys();
    for (NUtilMap<TeleportDestination, NHashedString>::Iter it(Destinations); it.valid(); it.next()) {
        NDefFileNode entry;
        entry.name = k.destination;
        // The unnamed destination is written without "Name", which ReadDestination turns back into
        // the default name.
        if (!(it.node->key == NHashedString())) entry.SetKeyValueHashed(k.name, it.node->key);
        TeleportDestination const& d = it.node->value;
        entry.SetKeyValueHashed(k.map, d.Map);
        entry.SetKeyValueHashed(k.entity, d.Entity);
        entry.SetKeyValueInt(k.mapX, d.MapX);
        entry.SetKeyValueInt(k.mapY, d.MapY);
        entry.SetKeyValueBool(k.wipe, d.Wipe);
        block.children.push(entry);
    }
}

TeleportDestination& TeleportComponent::GetDestination(NHashedString name) { return Destinations[name]; }

// Not const, since the look-up may add an entry; an unknown name gives room 0, 0.
RoomCoord TeleportComponent::GetDestinationRoom(NHashedString name) {
    TeleportDestination const& d = GetDestination(name);
    return MakeRoomCoord(d.MapX, d.MapY);
}

void TeleportComponent::SetDestination(NHashedString map, RoomCoord room, NHashedString entity, bool wipe, NHashedString name) {
    TeleportDestination& d = GetDestination(name);
    d.Map = map;
    d.MapX = RoomCoordX(room);
    d.MapY = RoomCoordY(room);
    d.Entity = entity;
    d.Wipe = wipe;
}

NHashedString TeleportEntryComponent::GetSerialDataTag() {
    static NHashedString const tag("TeleportEntry");
    return tag;
}

// A call during a walk starts it over with the full time and the new target.
void TeleportEntryComponent::Start(float targetX, float targetY) {
    Target[0] = targetX;
    Target[1] = targetY;
    Remaining = kWalkTime;
}

void TeleportEntryComponent::Step(bool& busy, float& input, float dt) {
    // Only ever raises the flag, so a true set by the caller survives. It is tested before dt is
    // taken off.
    busy = busy || Remaining - kBusyMargin > 0.0f;
    // Stops an idle walk and keeps a negative number out of the square root.
    if (!(Remaining >= 0.0f)) return;
    float const pull = std::sqrt(Remaining / kWalkTime);
    Remaining -= dt;
    // With 0.3 s left the pull is 1 and the input lands on the target; with 0.075 s left it is
    // sqrt(0.25) = 0.5, so an input of 0 and a target of 1 give 0.5.
    input += pull * (Target[0] - input);
}
