#pragma once
// Item entities that the owner has put away, up to a capacity, with one of them selected. Cycling puts
// the item in hand away and brings the next or previous one out; the pickup component of each item takes
// it out of play while it is stored and puts it back at the owner. The stored items belong to the
// inventory and are destroyed with it. Nothing is saved.
//
// Items are kept by handle, never by pointer: an item destroyed elsewhere (a logic command, the end of a
// room) simply drops out of the list instead of being used or destroyed a second time.

#include "NSerialComponent.h"

class NEntity;

class NInventoryComponent : public NSerialComponent {
    N_DECLARE_RTTI(NInventoryComponent, NSerialComponent)
public:
    int capacity;                // stored items up to which cycling passes through an empty hand; 4
    int selected;                // index of the selected stored item; -1 none (empty hand)
    NUtilVector<NHandle> items;  // stored item entities, in cycling order

    explicit NInventoryComponent(EEnforcement enforcement = kEnforce);
    ~NInventoryComponent() override;  // destroys every stored item still alive, once

    // held: the owner's held items; only its first entry (the item in hand) is read and the list is not
    // changed. The result is the number of stored items when no item comes out (nothing to say otherwise).
    int CycleItems(NUtilVector<NEntity*>& held, int direction);
    int NextItem(NUtilVector<NEntity*>& held) { return CycleItems(held, 1); }
    int PreviousItem(NUtilVector<NEntity*>& held) { return CycleItems(held, -1); }
    void ClearSelection() { selected = -1; }
    // One line per slot 0 to capacity - 1, each after a newline: "<i> [0x<handle>]" or "<i> [Empty]".
    NString DescribeSlots() const;
    int GetItemCount() const { return static_cast<int>(items.count); }
    NEntity* GetItem(int index) const;  // the live item at the index, or null

    NHashedString GetSerialDataTag() override;  // "Inventory"
    void WriteSerialData(NDefFileNode& block) override;  // nothing: the component never has a saved block

private:
    void DropVanishedItems();  // forgets items destroyed elsewhere, keeping the selection on its item
    int TakeOut(int index);    // the item at index leaves the list and is unstowed at the owner
};
