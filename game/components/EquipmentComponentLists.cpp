// The equipment's item lists, their order, and the status screen's listing ("PlayerInventory") built from
// the templates of "InventoryList.ndd".
#include <algorithm>
#include <vector>

#include "DialogListingTemplates.h"
#include "EquipmentComponent.h"
#include "ItemSaleData.h"
#include "NDefMgr.h"
#include "NDialogProviderComponent.h"
#include "NEntity.h"
#include "NStringMgr.h"
#include "ResolveComponent.h"

namespace {

// Higher first: a primary weapon, then a secondary one, then everything else.
int LocationRank(NString const& item) {
    // The values matter only by their order, since CompareListEntries asks just which is greater.
    static NHashedString const primary("Primary"), secondary("Secondary");
    NHashedString const location = GetItemLocation(item);
    return location == primary ? 1000 : (location == secondary ? 100 : 0);
}

// The side that has the trait alone goes first; when both or neither have it, the next criterion
// decides.
int Order(bool aFirst, bool bFirst) { return aFirst == bFirst ? 0 : (aFirst ? -1 : 1); }
int Higher(float a, float b) { return a > b ? -1 : (b > a ? 1 : 0); }  // unordered values count as equal

}  // namespace

// Equipped items are not stacked: two copies in one slot give two rows of count 1, so each can be
// shown and handled on its own.
void EquipmentComponent::AddEquippedEntries(NUtilVector<ItemListEntry>& out) const {
    auto const add = [&out](NString const& item) {
        ItemListEntry entry;
        entry.Entity = item;
        entry.Count = 1;
        entry.Equipped = true;
        out.push(entry);
    };
    for (NUtilMap<EquipSlot, NHashedString>::Iter it(Slots); it.valid(); it.next()) {
        for (uint32_t i = 0; i < it.node->value.Items.count; ++i) add(it.node->value.Items[i]);
    }
    for (NUtilSetIter<NString> it(Slotless); it.valid(); it.next()) add(it.node->key);
}

void EquipmentComponent::AddInventoryEntries(NUtilVector<ItemListEntry>& out) const {
    // Stacking looks only at rows added from here on, so a held copy never raises the count of an
    // equipped row. With A equipped and A, B, A in the inventory, the rows are A (equipped), A
    // with count 2 and B with count 1.
    uint32_t const first = out.count;
    for (uint32_t i = 0; i < Inventory.count; ++i) {
        bool stacked = false;
        for (uint32_t k = first; k < out.count && !stacked; ++k) {
            if (out[k].Entity == Inventory[i]) {
                ++out[k].Count;
                stacked = true;
            }
        }
        if (stacked) continue;
        ItemListEntry entry;
        entry.Entity = Inventory[i];
        entry.Count = 1;
        out.push(entry);
    }
}

// Appends to the list and then sorts the whole of it, including rows the caller had put there
// before. The same holds for BuildSellList.
void EquipmentComponent::BuildInventoryList(NUtilVector<ItemListEntry>& out) const {
    AddEquippedEntries(out);
    AddInventoryEntries(out);
    SortListEntries(out, kOrderInventory);
}

void EquipmentComponent::BuildSellList(NUtilVector<ItemListEntry>& out) const {
    AddInventoryEntries(out);
    AddEquippedEntries(out);
    SortListEntries(out, kOrderSell);
}

// Goes through the criteria from strongest to weakest, each consulted only while the ones before
// it tie: the mode's own, equippable before not, primary before secondary before the rest, then
// base value. An unknown mode ties everything, which leaves a list in its order when sorted.
int EquipmentComponent::CompareListEntries(ItemListEntry const& a, ItemListEntry const& b, int mode) {
    if (mode != kOrderShop && mode != kOrderSell && mode != kOrderInventory) return 0;
    int order = 0;
    if (mode == kOrderShop) order = Higher(GetItemListPriority(a.Entity), GetItemListPriority(b.Entity));
    // The flags are negated to put held items first: a held and b equipped gives Order(true,
    // false), which is -1.
    if (mode == kOrderSell) order = Order(!a.Equipped, !b.Equipped);
    if (mode == kOrderInventory) order = Order(a.Equipped, b.Equipped);
    if (order == 0) order = Order(IsItemEquippable(a.Entity), IsItemEquippable(b.Entity));
    if (order == 0) order = Higher(static_cast<float>(LocationRank(a.Entity)), static_cast<float>(LocationRank(b.Entity)));
    if (order == 0) {
        float const va = GetItemBaseValue(a.Entity), vb = GetItemBaseValue(b.Entity);
        // The shop lists cheap items first, the other modes dear ones. For values 100 and 300
        // Higher gives 1, so b leads; the shop negates it to -1 and a leads.
        order = mode == kOrderShop ? -Higher(va, vb) : Higher(va, vb);
    }
    return order;
}

void EquipmentComponent::SortListEntries(NUtilVector<ItemListEntry>& entries, int mode) {
    // Sorted in a standard vector and copied back. Stability matters, because rows that tie on
    // every criterion keep the order in which they were added.
    std::vector<ItemListEntry> sorted(entries.data, entries.data + entries.count);
    std::stable_sort(sorted.begin(), sorted.end(), [mode](ItemListEntry const& a, ItemListEntry const& b) { return CompareListEntries(a, b, mode) < 0; });
    for (uint32_t i = 0; i < entries.count; ++i) entries[i] = sorted[i];
}

BaseNode* EquipmentComponent::BuildInventoryListing(NDialogProviderComponent* provider, NHandle other, NDefFileNode const&, BaseNode* parent) {
    static NHashedString const collectionName("Collection"), listingName("Listing"), optionName("Option"), descriptionName("Description"),
        equipName("Equip"), unequipName("Unequip"), generalName("General"), endName("EndOfList"), emptyName("Empty"), dialogName("Dialog"),
        textKey("Text"), noLocKey("NoLoc"), actionName("Action"), expressionName("Expression"), fileName("InventoryList.ndd");
    // The provider's own equipment is preferred, and the other party's is used only when the
    // provider has none.
    EquipmentComponent* equipment = provider != nullptr ? ResolveComponent<EquipmentComponent>(provider) : nullptr;
    if (equipment == nullptr) equipment = ResolveComponent<EquipmentComponent>(other.GetObject());

    NDefFileNode collection;
    collection.name = collectionName;
    // A copy, because localizing changes the nodes and the definition manager's own tree must stay
    // as loaded.
    NDefFileNode root = *NDefMgr::GetInstance()->GetDefFile(fileName);
    root.dummy = 0;
    LocalizeDialogTemplate(root);

    NUtilVector<ItemListEntry> rows;
    // Without equipment there is nothing to list: the listing is its "Empty" part.
    if (equipment != nullptr) equipment->BuildInventoryList(rows);
    NUtilVector<NHashedString> nodeNames, keyNames;
    nodeNames.push(actionName);
    nodeNames.push(expressionName);
    keyNames.push(textKey);
    for (uint32_t r = 0; r < rows.count; ++r) {
        ItemListEntry const& row = rows[r];
        NString const& item = row.Entity;
        // An item that cannot be sold gets no row at all, even when it is equipped.
        if (!IsItemSalable(item)) continue;
        NString const title = GetItemTitle(item, false);
        // Each row starts from a fresh copy of the localized template. Substituting in the root
        // itself would use up the placeholders on the first row.
        NDefFileNode copy = root;
        DialogTokenMap keys, texts, icons;
        // The value comes first and the token second. Three maps are kept because three passes use
        // them: the entity name for the "Text" of "Action" and "Expression" nodes, names and
        // descriptions for the dialog text, and the icon for the icon keys.
        keys.insert(item, NString("[ItemEntName]"));
        texts.insert(item, NString("[ItemEntName]"));
        texts.insert(GetItemDescription(item), NString("%desc"));
        texts.insert(title, NString("%item"));
        texts.insert(GetItemTitle(item, true), NString("%artitem"));
        icons.insert(GetItemIcon(item), NString("%icon"));
        SubstituteInNamedNodeKeys(copy, nodeNames, keyNames, keys);
        SubstituteInDialogText(copy, texts);
        SubstituteInIconKeys(copy, icons);

        // A template without a description block gives rows without a description.
        NDefFileNode const* const descriptions = copy.GetChildByName(descriptionName);
        bool const hasDescription = descriptions->children.count > 0;
        // Only the first child of the description block is used, taken after the substitution so
        // that it already speaks of this item.
        NDefFileNode const description = hasDescription ? descriptions->children[0] : NDefFileNode();
        // Equippable is asked first, so an item that cannot be equipped gets the general branch
        // whatever its row says. An equipped item offers to be unequipped, a held one to be
        // equipped.
        NHashedString const branchName = !IsItemEquippable(item) ? generalName : (row.Equipped ? unequipName : equipName);
        NDefFileNode branch = *copy.GetChildByName(branchName);
        // The description goes into the branch's dialogs as well as the option below, so it is
        // still there once the player has chosen the row.
        if (hasDescription) AppendToNodesNamed(branch, dialogName, description);

        NString label = title;
        // An equipped row shows the marker in place of a count. A held row shows its count even
        // for a single copy, since stacking starts at 1.
        if (row.Equipped) {
            label = (label + " <img>hud:equipped<img>").ParseInlineImages();
        } else if (row.Count >= 0) {
            label += NString(FormatTempString(" \xC3\x97%d", row.Count));
        }
        // Taken from the row's copy rather than the root, so its tokens are filled in. The text is
        // then overwritten with the finished label.
        NDefFileNode option = *copy.GetChildByName(listingName)->GetChildByName(optionName);
        option.dummy = 0;
        option.name = optionName;
        option.SetKeyValueString(textKey, label);
        option.SetKeyValueText(noLocKey, "true");
        if (hasDescription) option.children.push(description);
        // Added after the description, so the option's children begin with the description when
        // there is one.
        for (uint32_t i = 0; i < branch.children.count; ++i) option.children.push(branch.children[i]);
        collection.children.push(option);
    }
    // The options actually made are counted, not the rows: an inventory holding only items that
    // cannot be sold also ends in the "Empty" part. The root will do here, as this part belongs to
    // no single item.
    NDefFileNode const* const tail = root.GetChildByName(collection.children.count > 0 ? endName : emptyName);
    for (uint32_t i = 0; i < tail->children.count; ++i) collection.children.push(tail->children[i]);
    return NDialogProviderComponent::ParseTreeNode(provider, collection, parent);
}
