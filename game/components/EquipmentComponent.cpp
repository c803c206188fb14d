// The equipment's data, definitions, saved state and the moves between slots, slotless set and inventory;
// the item lists and the status-screen listing are in EquipmentComponentLists.cpp.
#include "EquipmentComponent.h"

#include "ItemSaleData.h"
#include "NDataComponent.h"
#include "NEntity.h"

namespace {

// Shared by the reader, the writer, the item events and the owner's data. The location, list and
// item names are part of the saved form, so a changed string no longer matches existing saves.
struct EquipmentNames {
    NHashedString location{"Location"}, name{"Name"}, capacity{"Capacity"}, equipment{"Equipment"}, definition{"Definition"},
        slotless{"Slotless"}, unequipped{"Unequipped"}, defaults{"Defaults"}, event{"Event"}, hasSellback{"HasItemForSellback"},
        sellbackItem{"ItemForSellback"}, onEquipped{"OnEquipped"}, onUnequipped{"OnUnequipped"}, onAdded{"OnAddedToInventory"},
        onRemoved{"OnRemovedFromInventory"}, nullName{"NULL"};
};
EquipmentNames const& EquipmentComponentNames() {
    static EquipmentNames const names;
    return names;
}

// The empty name and "NULL" both mean: the item goes into no slot.
bool IsNoLocation(NHashedString location) { return location == NHashedString("") || location == EquipmentComponentNames().nullName; }

// Each "Definition" of the node's "Equipment" children, in order; one without the key gives the empty name.
template <class Use>
void ForEachDefinition(NDefFileNode const& list, Use use) {
    EquipmentNames const& n = EquipmentComponentNames();
    for (NDefFileNodeIter it(&list, n.equipment); it.IsValid(); it.Next()) use(it.Get()->GetKeyValue(n.definition));
}

// The counterpart of ForEachDefinition: one "Equipment" child with a "Definition" key per item,
// the same shape in slots, slotless set and inventory.
void WriteItem(NDefFileNode& list, NString const& item) {
    NDefFileNode entry;
    entry.name = EquipmentComponentNames().equipment;
    entry.SetKeyValueString(EquipmentComponentNames().definition, item);
    list.children.push(entry);
}

}  // namespace

EquipmentComponent::EquipmentComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}
EquipmentComponent::~EquipmentComponent() = default;

NHashedString EquipmentComponent::GetSerialDataTag() {
    static NHashedString const tag("Equipment");
    return tag;
}

// May run more than once on the same component, for the definition and then for the saved block.
// Locations replace the slot of the same name, while the slotless set, inventory and defaults are
// added to, which is why only the latter need clearing for a save. Slots the node does not mention
// keep what they had.
void EquipmentComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    EquipmentNames const& n = EquipmentComponentNames();
    // A saved block is the whole state at the time of the save: what the definition put into the slotless
    // set and the inventory is in it already (or was moved on since), so it replaces them rather than adding.
    bool const savedBlock = fromSave && !node.dummy;
    if (savedBlock) {
        Slotless.clear();
        Inventory.setSize(0);
    }
    for (NDefFileNodeIter it(&node, n.location); it.IsValid(); it.Next()) {
        NDefFileNode const* const location = it.Get();
        // A location needs both keys; with one missing it is skipped whole and an existing slot of
        // that name is left as it was.
        if (!location->keys.contains(n.name) || !location->keys.contains(n.capacity)) continue;
        EquipSlot& slot = Slots[location->GetKeyValue(n.name).ToHashedString(false)];
        slot.Capacity = location->GetKeyValue(n.capacity).ToInt();
        // The items are replaced together with the capacity. A saved location without items
        // therefore empties a slot that the definition had filled.
        slot.Items.setSize(0);
        for (NDefFileNodeIter item(location, n.equipment); item.IsValid(); item.Next()) {
            if (item.Get()->keys.contains(n.definition)) slot.Items.push(item.Get()->GetKeyValue(n.definition));
        }
    }
    for (NDefFileNodeIter it(&node, n.slotless); it.IsValid(); it.Next()) ForEachDefinition(*it.Get(), [this](NString const& item) { Slotless.insert(item); });
    for (NDefFileNodeIter it(&node, n.unequipped); it.IsValid(); it.Next()) ForEachDefinition(*it.Get(), [this](NString const& item) { Inventory.push(item); });
    for (NDefFileNodeIter it(&node, n.defaults); it.IsValid(); it.Next()) ForEachDefinition(*it.Get(), [this](NString const& item) { Defaults.push(item); });
}

void EquipmentComponent::WriteSerialData(NDefFileNode& block) {
    EquipmentNames const& n = EquipmentComponentNames();
    // Empty slots are written too. They carry the capacity, and without them a slot emptied in
    // play would get the definition's items back on restore.
    for (NUtilMap<EquipSlot, NHashedString>::Iter it(Slots); it.valid(); it.next()) {
        NDefFileNode location;
        location.name = n.location;
        location.SetKeyValueHashed(n.name, it.node->key);
        location.SetKeyValueInt(n.capacity, it.node->value.Capacity);
        for (uint32_t i = 0; i < it.node->value.Items.count; ++i) WriteItem(location, it.node->value.Items[i]);
        block.children.push(location);
    }
    NDefFileNode slotless;
    slotless.name = n.slotless;
    for (NUtilSetIter<NString> it(Slotless); it.valid(); it.next()) WriteItem(slotless, it.node->key);
    block.children.push(slotless);
    NDefFileNode unequipped;
    unequipped.name = n.unequipped;
    for (uint32_t i = 0; i < Inventory.count; ++i) WriteItem(unequipped, Inventory[i]);
    block.children.push(unequipped);
}

void EquipmentComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (restored) {
        // The saved block already says where each item is, so equipping the defaults again would
        // hand out second copies.
        Defaults.setSize(0);
        return;
    }
    NUtilVector<NString> const defaults = Defaults;  // an item's events may change the list
    for (uint32_t i = 0; i < defaults.count; ++i) {
        // Put into the inventory directly, so no "OnAddedToInventory" event runs for a default.
        // Equip then takes it out again, and one that finds no room in its slot stays in the
        // inventory.
        Inventory.push(defaults[i]);
        Equip(defaults[i]);
    }
}

// Runs each matching event of the item's definition in order, comparing names without case. The
// events can do anything, including destroying this component, so a caller that goes on to use
// members must first compare its own handle again.
void EquipmentComponent::RunItemEvent(NString const& item, NHashedString event) {
    EquipmentNames const& n = EquipmentComponentNames();
    NDefFileNode const definition = GetItemDefinition(item);  // a copy: the events may load other definitions
    // Taken before anything runs. Comparing the resolved handle with the this pointer reads no
    // member, so the test works even when the component is gone.
    NHandle const self = GetHandle();
    for (NDefFileNodeIter blocks(&definition, n.equipment); blocks.IsValid(); blocks.Next()) {
        for (NDefFileNodeIter it(blocks.Get(), n.event); it.IsValid(); it.Next()) {
            if (!it.Get()->GetKeyValue(n.name).EqualsNoCase(event)) continue;
            ExecuteNodeChildren(*it.Get(), self, self);
            if (self.GetObject() != this) return;  // the event took the equipment away
        }
    }
}

bool EquipmentComponent::GetReplacedItem(NString const& item, NString& replaced) const {
    replaced = NString();
    NHashedString const location = GetItemLocation(item);
    if (IsNoLocation(location)) {
        // A slotless item can only displace itself, when it is equipped already.
        if (!Slotless.contains(item)) return false;
        replaced = item;
        return true;
    }
    auto const* const slot = Slots.find(location);
    // Only a full slot displaces anything, and then its oldest item: with capacity 2 and items A
    // and B the answer is A, with A alone there is none. The count is widened to a signed type so
    // that it compares correctly with the signed capacity.
    if (slot == nullptr || slot->value.Items.count < 1 || static_cast<int64_t>(slot->value.Items.count) < slot->value.Capacity) return false;
    replaced = slot->value.Items[0];
    return true;
}

// Works in a fixed order: displace, take out of the inventory, place, record, run "OnEquipped".
// The displaced item goes to the inventory through Unequip, with its own events. The item need not
// be in the inventory, since the result of the removal is not used. A consumable is not removed
// from the inventory here.
void EquipmentComponent::Equip(NString const& item) {
    NHandle const self = GetHandle();
    bool const consumable = IsItemConsumable(item);
    NHashedString const location = GetItemLocation(item);
    NString replaced;
    // Asked before anything moves, because the answer is needed twice: to unequip the item now and
    // to record it in the owner's data below.
    bool const found = GetReplacedItem(item, replaced);
    if (found) {
        Unequip(replaced);
        if (self.GetObject() != this) return;
    }
    if (IsNoLocation(location)) {
        if (!consumable) {
            RemoveFromInventory(item);
            if (self.GetObject() != this) return;
            Slotless.insert(item);
        }
    } else {
        // Indexing adds a slot of capacity 0 for an unknown location. That has no room, so an
        // ordinary item stays where it was.
        EquipSlot& slot = Slots[location];
        // Judged after the displaced item has left. With capacity 2 and items A and B, A is gone
        // by now, one is less than two, and the new item joins B.
        bool const room = slot.Capacity == 1 || static_cast<int64_t>(slot.Items.count) < slot.Capacity;
        if (room) {
            // Copied because the removal below runs events, after which the reference to the slot
            // may no longer hold.
            int32_t const capacity = slot.Capacity;
            if (!consumable) {
                RemoveFromInventory(item);
                if (self.GetObject() != this) return;
            }
            EquipSlot& again = Slots[location];  // the removal's events may have changed the slots
            // A slot for one item is emptied before the push, so it ends with exactly this item
            // even if an event put another one in.
            if (capacity == 1) again.Items.setSize(0);
            again.Items.push(item);
        } else if (!consumable) {
            // With no room the item is not equipped: nothing is recorded and no "OnEquipped" runs.
            // A consumable passes on, as its event is what using it means.
            return;
        }
    }
    EquipmentNames const& n = EquipmentComponentNames();
    if (NDataComponent* const data = owner != nullptr ? owner->GetComponent<NDataComponent>() : nullptr) {
        data->CreateDatum(n.hasSellback);
        // Written on every equip that gets this far, with false when nothing was displaced, so an
        // earlier equip's answer does not linger. It comes before the event so that "OnEquipped"
        // can already read it.
        data->SetDatum(n.hasSellback, GenericData(found));
        data->CreateDatum(n.sellbackItem);
        data->SetDatum(n.sellbackItem, GenericData(replaced));
    }
    RunItemEvent(item, n.onEquipped);
}

// The event comes first, while the item is still in its place, and the slot is looked up only
// afterwards because the event may have changed it. If the item is then not found, nothing moves
// and the inventory gains no copy.
void EquipmentComponent::Unequip(NString const& item) {
    NHandle const self = GetHandle();
    RunItemEvent(item, EquipmentComponentNames().onUnequipped);
    if (self.GetObject() != this) return;
    NHashedString const location = GetItemLocation(item);
    if (IsNoLocation(location)) {
        if (!Slotless.contains(item)) return;
        Slotless.remove(item);
    } else {
        auto* const slot = Slots.find(location);
        int const index = slot != nullptr ? slot->value.Items.findFirst(item) : -1;
        if (index < 0) return;
        // One copy is erased, the oldest; further copies in the slot stay equipped.
        slot->value.Items.erase(static_cast<uint32_t>(index), 1);
    }
    AddToInventory(item);
}

void EquipmentComponent::AddToInventory(NString const& item) {
    // Added before the event, which therefore finds the item in the inventory already.
    Inventory.push(item);
    RunItemEvent(item, EquipmentComponentNames().onAdded);
}

int EquipmentComponent::RemoveFromInventory(NString const& item) {
    int const index = Inventory.findFirst(item);
    if (index < 0) return -1;
    // Only the first copy goes, and it is gone before the event runs. The returned index is its
    // place before the removal; the events may have changed the list since.
    Inventory.erase(static_cast<uint32_t>(index), 1);
    RunItemEvent(item, EquipmentComponentNames().onRemoved);
    return index;
}

bool EquipmentComponent::HasItem(NString const& item) const { return IsInInventory(item) || IsEquipped(item, nullptr); }

// Slots are searched before the slotless set. The location may be null when the caller does not
// need it, and is left unchanged when the item is not equipped.
bool EquipmentComponent::IsEquipped(NString const& item, NHashedString* location) const {
    for (NUtilMap<EquipSlot, NHashedString>::Iter it(Slots); it.valid(); it.next()) {
        if (!it.node->value.Items.contains(item)) continue;
        if (location != nullptr) *location = it.node->key;
        return true;
    }
    if (!Slotless.contains(item)) return false;
    if (location != nullptr) *location = NHashedString("");
    return true;
}

EquipSlot const& EquipmentComponent::GetSlot(NHashedString location) const {
    // Unlike indexing into Slots, asking for an unknown location adds nothing. The caller gets
    // capacity 0 and no items.
    static EquipSlot const none;
    auto const* const slot = Slots.find(location);
    return slot != nullptr ? slot->value : none;
}

int EquipmentComponent::CountInInventory(NString const& item) const {
    int count = 0;
    // Equipped copies are not counted, as they have left the inventory.
    for (uint32_t i = 0; i < Inventory.count; ++i) count += Inventory[i].EqualsNoCase(item) ? 1 : 0;
    return count;
}
