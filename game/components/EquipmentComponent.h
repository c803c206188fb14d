#pragma once
// What an entity (the player) carries: one slot per named location, each with a capacity; equipped items
// without a location; and the inventory of items carried but not equipped. Equipping and unequipping move
// items between these and run the item's own "Equipment" events; an equip that displaces an item records
// it in the owner's data ("HasItemForSellback", "ItemForSellback") for the shop. Everything but the
// defaults is saved, and the saved block is the whole truth on restore. Also the item lists of the status
// screen and the shop (EquipmentComponentLists.cpp). Main thread only.

#include "ItemListEntry.h"
#include "NDelegate.h"
#include "NSerialComponent.h"
#include "NUtilMap.h"
#include "NUtilSet.h"
#include "NUtilVector.h"

class BaseNode;
class NDialogProviderComponent;

// The items held at one location, oldest first, and how many it takes.
struct EquipSlot {
    int32_t Capacity = 0;
    NUtilVector<NString> Items;
};

class EquipmentComponent : public NSerialComponent {
    N_DECLARE_RTTI(EquipmentComponent, NSerialComponent)
public:
    // Item orders of CompareListEntries.
    enum { kOrderShop = 1, kOrderSell = 2, kOrderInventory = 3 };

    NUtilMap<EquipSlot, NHashedString> Slots;  // by location
    NUtilSet<NString> Slotless;                // equipped without a location
    NUtilVector<NString> Inventory;            // one entry per copy, in the order added
    NUtilVector<NString> Defaults;             // equipped on a fresh build; never saved

    explicit EquipmentComponent(EEnforcement enforcement = kEnforce);
    ~EquipmentComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // defaults equipped on a fresh build
    NHashedString GetSerialDataTag() override;  // "Equipment"
    void WriteSerialData(NDefFileNode& block) override;

    void Equip(NString const& item);
    void Unequip(NString const& item);
    void AddToInventory(NString const& item);
    int RemoveFromInventory(NString const& item);  // the index it was found at, or -1 (nothing happens)
    bool HasItem(NString const& item) const;
    bool IsEquipped(NString const& item, NHashedString* location) const;
    bool IsInInventory(NString const& item) const { return Inventory.contains(item); }
    EquipSlot const& GetSlot(NHashedString location) const;  // a shared empty record for an unknown location
    bool GetReplacedItem(NString const& item, NString& replaced) const;  // which item equipping it would displace
    int CountInInventory(NString const& item) const;  // ignoring case

    void BuildInventoryList(NUtilVector<ItemListEntry>& out) const;  // equipped first (status screen)
    void BuildSellList(NUtilVector<ItemListEntry>& out) const;       // held first (the shop buys from it)
    static int CompareListEntries(ItemListEntry const& a, ItemListEntry const& b, int mode);  // -1: a first
    static void SortListEntries(NUtilVector<ItemListEntry>& entries, int mode);               // stable

    // The "PlayerInventory" dialog callback: the status screen's rows built from "InventoryList.ndd".
    static BaseNode* BuildInventoryListing(NDialogProviderComponent* provider, NHandle other, NDefFileNode const& callback, BaseNode* parent);

private:
    void RunItemEvent(NString const& item, NHashedString event);
    void AddEquippedEntries(NUtilVector<ItemListEntry>& out) const;
    void AddInventoryEntries(NUtilVector<ItemListEntry>& out) const;
};
