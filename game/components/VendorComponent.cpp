// The vendor's stock, rates, prices and saved stock changes; its listings are in VendorComponentListings.cpp.
#include "VendorComponent.h"

#include <cmath>

#include "ItemSaleData.h"
#include "NDataComponent.h"
#include "NDialogProviderComponent.h"
#include "NEntity.h"
#include "ResolveComponent.h"

namespace {

struct VendorNames {
    NHashedString traits{"Traits"}, rate{"Rate"}, type{"Type"}, specifier{"Specifier"}, buyRate{"BuyRate"}, sellRate{"SellRate"},
        inventory{"Inventory"}, item{"Item"}, entity{"Entity"}, stock{"Stock"}, deltas{"StockDeltas"}, delta{"StockDelta"}, healRate{"HealRate"},
        vendorInventory{"VendorInventory"}, healerOption{"HealerRestCostOption"};
};
// The names are built on the first call, not during static initialisation, and are then shared by
// reading, saving and pricing.
VendorNames const& VendorComponentNames() {
    static VendorNames const names;
    return names;
}

// The scratch list of rates the price functions share; emptied at each call and never shrunk.
NUtilVector<VendorRate>& ScratchRates() {
    static NUtilVector<VendorRate> list;
    return list;
}

// Ignores case, unlike StockOf and RemoveOneFromStock, which need the exact name. The result
// points into the vector itself, so a caller can change the entry in place.
ItemListEntry* FindNoCase(NUtilVector<ItemListEntry>& stock, NString const& item) {
    for (uint32_t i = 0; i < stock.count; ++i) {
        if (stock[i].Entity.EqualsNoCase(item)) return &stock[i];
    }
    return nullptr;
}

// A rate needs its type and both factors or it is skipped whole; the other types need a specifier
// as well. A later "global" rate replaces an earlier one.
void ReadRate(VendorRateTable& rates, NDefFileNode const& rate) {
    VendorNames const& n = VendorComponentNames();
    if (!rate.keys.contains(n.type) || !rate.keys.contains(n.buyRate) || !rate.keys.contains(n.sellRate)) return;
    NString const& type = rate.GetKeyValue(n.type);
    VendorRate value;
    value.BuyRate = rate.GetKeyValue(n.buyRate).ToFloat();
    value.SellRate = rate.GetKeyValue(n.sellRate).ToFloat();
    if (type.EqualsNoCase("global")) {
        rates.Global = value;
        return;
    }
    if (!rate.keys.contains(n.specifier)) return;
    // Made with the same ToHashedString(false) call that GetItemPrice uses for its lookup; the two
    // must stay alike or item rates would not be found.
    NHashedString const specifier = rate.GetKeyValue(n.specifier).ToHashedString(false);
    if (type.EqualsNoCase("item")) rates.ItemRates.insert(value, specifier);
    else if (type.EqualsNoCase("class")) rates.ClassRates.insert(value, specifier);
    else if (type.EqualsNoCase("dynamic")) rates.DynamicRates.insert(value, specifier);
}

}  // namespace

VendorComponent::VendorComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}
VendorComponent::~VendorComponent() = default;

NHashedString VendorComponent::GetSerialDataTag() {
    static NHashedString const tag("Vendor");
    return tag;
}

void VendorComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    VendorNames const& n = VendorComponentNames();
    for (NDefFileNodeIter traits(&node, n.traits); traits.IsValid(); traits.Next()) {
        for (NDefFileNodeIter it(traits.Get(), n.rate); it.IsValid(); it.Next()) ReadRate(rates, *it.Get());
    }
    // Inventory is read before the deltas, because a delta can change only an entry that already
    // exists.
    for (NDefFileNodeIter lists(&node, n.inventory); lists.IsValid(); lists.Next()) {
        for (NDefFileNodeIter it(lists.Get(), n.item); it.IsValid(); it.Next()) {
            NDefFileNode const* const item = it.Get();
            if (!item->keys.contains(n.entity) || !item->keys.contains(n.stock)) continue;
            NString const& name = item->GetKeyValue(n.entity);
            int const count = item->GetKeyValue(n.stock).ToInt();
            if (ItemListEntry* const existing = FindNoCase(stock, name)) {
                // Repeated items merge into one entry: 2 potions in one list and 3 in another
                // become a single entry of 5.
                existing->Count += count;
            } else {
                ItemListEntry entry;
                entry.Entity = name;
                entry.Count = count;
                stock.push(entry);
            }
        }
    }
    for (NDefFileNodeIter lists(&node, n.deltas); lists.IsValid(); lists.Next()) {
        for (NDefFileNodeIter it(lists.Get(), n.delta); it.IsValid(); it.Next()) {
            NDefFileNode const* const delta = it.Get();
            if (!delta->keys.contains(n.entity) || !delta->keys.contains(n.stock)) continue;
            ItemListEntry* const entry = FindNoCase(stock, delta->GetKeyValue(n.entity));
            // A saved change for an item the definition no longer stocks is dropped.
            if (entry == nullptr) continue;
            // Despite its name, a delta holds the count that was left and not a difference, so it
            // replaces the count: stock of 5 with a saved 3 becomes 3.
            entry->Count = delta->GetKeyValue(n.stock).ToInt();
            // Marked again on loading, so the next save writes this count too; otherwise the
            // change would be lost after one load.
            entry->Changed = true;
        }
    }
}

void VendorComponent::WriteSerialData(NDefFileNode& block) {
    VendorNames const& n = VendorComponentNames();
    NDefFileNode deltas;
    deltas.name = n.deltas;
    for (uint32_t i = 0; i < stock.count; ++i) {
        // Untouched entries are left out, so they take their count from the definition at the next
        // load. With no changes at all, no StockDeltas block is written.
        if (!stock[i].Changed) continue;
        NDefFileNode delta;
        delta.name = n.delta;
        delta.SetKeyValueString(n.entity, stock[i].Entity);
        delta.SetKeyValueInt(n.stock, stock[i].Count);
        deltas.children.push(delta);
    }
    if (deltas.children.count > 0) block.children.push(deltas);
}

void VendorComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    NDialogProviderComponent* const provider = ResolveComponent<NDialogProviderComponent>(this);
    if (provider == nullptr) return;
    VendorNames const& n = VendorComponentNames();
    NDialogProviderComponent::Callback& shop = provider->callbacks[n.vendorInventory];
    // Emptied first, so these callbacks replace whatever was registered under the name and a
    // second build does not list the shop twice.
    shop.functions.setSize(0);
    shop.functions.push(&VendorComponent::BuildShopListing);
    NDialogProviderComponent::Callback& healer = provider->callbacks[n.healerOption];
    healer.functions.setSize(0);
    healer.functions.push(&VendorComponent::BuildHealerOption);
}

// Adds one rate for each dynamic entry whose datum the consumer has. The datum is the exponent: a
// BuyRate of 0.9 with a datum of 2 gives 0.81, and a datum of 0 gives 1, which changes nothing. A
// consumer without a data component gets no dynamic rates.
void VendorComponent::AddDynamicRates(VendorRateTable const& rates, NHandle consumer, NUtilVector<VendorRate>& list) {
    NDataComponent* const data = ResolveComponent<NDataComponent>(consumer.GetObject());
    if (data == nullptr) return;
    for (NUtilMap<VendorRate, NHashedString>::Iter it(rates.DynamicRates); it.valid(); it.next()) {
        GenericData value;
        if (!data->GetDatum(it.node->key, value)) continue;
        double const v = value.GetFloat();
        VendorRate rate;
        rate.BuyRate = static_cast<float>(std::pow(static_cast<double>(it.node->value.BuyRate), v));
        rate.SellRate = static_cast<float>(std::pow(static_cast<double>(it.node->value.SellRate), v));
        list.push(rate);
    }
}

// Multiplies the side of each rate that fits the mode, so the order of the list does not matter.
// An unknown mode gives 1 and leaves the base value unscaled.
float VendorComponent::PriceFactor(int mode, NUtilVector<VendorRate> const& list) {
    float factor = 1.0f;
    if (mode != kModeBuy && mode != kModeSell) return factor;
    for (uint32_t i = 0; i < list.count; ++i) factor *= mode == kModeBuy ? list[i].BuyRate : list[i].SellRate;
    return factor;
}

int VendorComponent::RoundPrice(float factor, float base) {
    // Written as a negated test so that a base that is not a number also costs 0.
    if (!(base > 0.0f)) return 0;
    float const rounded = std::floor(factor * base + 0.5f);
    // A price past the cap (rates from data multiply freely) is the cap; one that is no number too.
    if (!(rounded < static_cast<float>(kMaxPrice))) return kMaxPrice;
    int const price = static_cast<int>(rounded);
    // Something with a value is never free: a factor of 0.25 on a base of 1 rounds to 0 and is
    // raised to 1.
    return price < 1 ? 1 : price;
}

// Rates stack: the global one, the item's own, one for each matching class and the consumer's
// dynamic ones are all multiplied together. With a base of 10, a global BuyRate of 1.5 and
// SellRate of 0.5, and no other rates, buying costs 15 and selling pays 5.
int VendorComponent::GetItemPrice(NString const& item, int mode, VendorRateTable const& rates, NHandle consumer) {
    float const base = GetItemBaseValue(item);
    NUtilVector<VendorRate>& list = ScratchRates();
    list.count = 0;
    list.push(rates.Global);
    if (auto const* const itemRate = rates.ItemRates.find(item.ToHashedString(false))) list.push(itemRate->value);
    NUtilVector<NHashedString> classes;
    GetItemClasses(item, classes);
    for (uint32_t i = 0; i < classes.count; ++i) {
        if (auto const* const classRate = rates.ClassRates.find(classes[i])) list.push(classRate->value);
    }
    AddDynamicRates(rates, consumer, list);
    // Worked out before the nested call below, which empties and refills the same scratch list.
    int const price = RoundPrice(PriceFactor(mode, list), base);
    if (mode != kModeSell) return price;
    // The nested call asks for the buying price and returns at the test above, so the recursion
    // goes one level deep. A SellRate of 2 against a BuyRate of 1.5 would pay 20 for a base of 10,
    // but is held to 15.
    int const buying = GetItemPrice(item, kModeBuy, rates, consumer);
    return price < buying ? price : buying;
}

// The base is the "HealRate" datum of the vendor's own entity, while the dynamic rates look at the
// consumer's data. Item and class rates play no part. Without the datum the heal costs 0.
int VendorComponent::GetHealCost(int mode, VendorRateTable const& table, NHandle consumer) const {
    float heal = 0.0f;
    if (NDataComponent* const data = owner != nullptr ? owner->GetComponent<NDataComponent>() : nullptr) {
        GenericData value;
        if (data->GetDatum(VendorComponentNames().healRate, value)) heal = value.GetFloat();
    }
    NUtilVector<VendorRate>& list = ScratchRates();
    list.count = 0;
    list.push(table.Global);
    AddDynamicRates(table, consumer, list);
    return RoundPrice(PriceFactor(mode, list), heal);
}

void VendorComponent::RemoveOneFromStock(NString const& item) {
    for (uint32_t i = 0; i < stock.count; ++i) {
        // Skips sold-out entries and negative counts, so an unlimited entry of -1 stays at -1 and
        // is not marked as changed.
        if (stock[i].Entity != item || stock[i].Count <= 0) continue;
        --stock[i].Count;
        stock[i].Changed = true;
    }
}

int VendorComponent::StockOf(NString const& item) const {
    for (uint32_t i = 0; i < stock.count; ++i) {
        if (stock[i].Entity == item) return stock[i].Count;
    }
    return 0;
}
