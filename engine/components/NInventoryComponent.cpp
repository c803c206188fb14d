/*
 * Keeps put-away items as handles and cycles them through the owner's hand. A step first forgets
 * items that no longer resolve, then stores the item in hand at the selected position, moves the
 * selection by the direction and takes out the item it lands on. While an item is out, the
 * selection stays at the gap it left, so the next step can put it back in its place.
 */
#include "NInventoryComponent.h"

#include "NEntity.h"
#include "NEntityFactory.h"
#include "NPickupComponent.h"
#include "NStringMgr.h"

NInventoryComponent::NInventoryComponent(EEnforcement enforcement) : NSerialComponent(enforcement), capacity(4), selected(-1), items() {}

NInventoryComponent::~NInventoryComponent() {
    // The list is emptied before any item is destroyed: destroying one may destroy others (and this
    // component's own entity may be among the dying), so nothing is read from it afterwards.
    NUtilVector<NHandle> stored;
    stored.copyFrom(items);
    items.setSize(0);
    for (uint32_t i = 0; i < stored.count; ++i) {
        // A handle is resolved only when its turn comes, so an item that went with an earlier one
        // gives null and is not destroyed twice.
        NEntity* const item = Cast<NEntity>(stored[i].GetObject());
        if (item != nullptr && item != owner) NEntityFactory::DestroyEntity(item);
    }
}

NEntity* NInventoryComponent::GetItem(int index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= items.count) return nullptr;
    return Cast<NEntity>(items[index].GetObject());
}

void NInventoryComponent::DropVanishedItems() {
    // Going backwards, an erase shifts only entries already checked. With selected 3 and entry 1
    // gone, the selection becomes 2 and still names the same entry.
    for (uint32_t i = items.count; i-- > 0;) {
        if (Cast<NEntity>(items[i].GetObject()) != nullptr) continue;
        items.erase(i, 1);
        if (selected > static_cast<int>(i)) --selected;
        else if (selected == static_cast<int>(i)) selected = -1;
    }
}

// The index must lie inside the list. The item is resolved before its handle is erased, and the
// result is the count left: 2 after taking one of 3.
int NInventoryComponent::TakeOut(int index) {
    NEntity* const item = Cast<NEntity>(items[index].GetObject());
    items.erase(static_cast<uint32_t>(index), 1);
    if (NPickupComponent* const pickup = CastRelated<NPickupComponent>(item)) pickup->Hold(owner);
    return static_cast<int>(items.count);
}

int NInventoryComponent::CycleItems(NUtilVector<NEntity*>& held, int direction) {
    DropVanishedItems();
    NEntity* const inHand = held.count > 0 ? held[0] : nullptr;
    bool putAway = false;
    // An item in hand that is already stored (or is the owner) would be listed twice: it stays in hand.
    if (inHand != nullptr && inHand != owner && !items.contains(inHand->GetHandle())) {
        if (NPickupComponent* const pickup = CastRelated<NPickupComponent>(inHand)) pickup->Stow(owner);
        NHandle const handle = inHand->GetHandle();
        if (selected >= 0) {
            // A selection past the end, as after the list has shrunk, stores the item last.
            uint32_t const at = static_cast<uint32_t>(selected) < items.count ? static_cast<uint32_t>(selected) : items.count;
            items.insert(handle, at);
        } else if (direction < 1) {
            items.insert(handle, 0);
        } else {
            items.push(handle);
        }
        putAway = true;
        if (selected == -1 && static_cast<int>(items.count) > capacity) selected = direction < 1 ? static_cast<int>(items.count) - 1 : 0;
    }
    int const n = static_cast<int>(items.count);
    if (n == 0) return 0;
    if (selected == -1) {
        if (putAway) return n;
        selected = direction > 0 ? 0 : n - 1;
        return TakeOut(selected);
    }
    selected += direction;
    if (selected < 0) {
        if (n <= capacity) {
            selected = -1;
            return n;
        }
        selected = n - 1;
        return TakeOut(selected);
    }
    // Up to the capacity the cycle stops at an empty hand between its ends: with 3 items and
    // capacity 4, a step on from index 2 gives -1. With 5 items it goes from index 4 straight to
    // 0.
    if (selected >= n) {
        if (n > capacity) {
            selected = 0;
            return TakeOut(selected);
        }
        selected = -1;
        return n;
    }
    return TakeOut(selected);
}

NString NInventoryComponent::DescribeSlots() const {
    NString text;
    for (int i = 0; i < capacity; ++i) {
        if (static_cast<uint32_t>(i) < items.count) text += FormatString("\n%d [0x%08x]", i, items[i].GetValue());
        else text += FormatString("\n%d [Empty]", i);
    }
    return text;
}

NHashedString NInventoryComponent::GetSerialDataTag() {
    static NHashedString const StdTagInventory("Inventory");
    return StdTagInventory;
}

void NInventoryComponent::WriteSerialData(NDefFileNode&) {}
