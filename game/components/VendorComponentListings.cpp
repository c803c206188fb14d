// The vendor's dialog listings: the shop's rows to buy or to sell ("VendorInventory", from the templates of
// "Vendor.ndd") and the healer's one priced choice ("HealerRestCostOption", from "Healer.ndd"). Every call
// builds from a fresh copy of the cached template, so no listing changes the definition or another row.
// Besides the item's and the price's tokens, "%coins" in a text is the coins the consumer holds as the
// listing is built, so that a refusal can say what the choice costs and what the player has.
#include "DialogListingTemplates.h"
#include "EquipmentComponent.h"
#include "ItemSaleData.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NDialogProviderComponent.h"
#include "NEntity.h"
#include "NStringMgr.h"
#include "ResolveComponent.h"
#include "VendorComponent.h"

namespace {

// A row's text and its right-aligned price fill this many characters.
constexpr int kRowWidth = 24;

// Names of template nodes, keys and files. The Buy, NoBuy, Sell, NoSell and NoSellWorthless nodes
// are the branches a shop row can lead to.
struct ListingNames {
    NHashedString collection{"Collection"}, listing{"Listing"}, option{"Option"}, description{"Description"}, buy{"Buy"}, noBuy{"NoBuy"},
        sell{"Sell"}, noSell{"NoSell"}, worthless{"NoSellWorthless"}, endOfList{"EndOfList"}, empty{"Empty"}, dialog{"Dialog"}, text{"Text"},
        noLoc{"NoLoc"}, action{"Action"}, expression{"Expression"}, list{"List"}, name{"Name"}, healing{"Healing"}, coins{"Coins"},
        vendorFile{"Vendor.ndd"}, healerFile{"Healer.ndd"};
};
ListingNames const& ListingComponentNames() {
    static ListingNames const names;
    return names;
}

// The format decides the width: "%04d" turns 25 into 0025 so that prices line up, while "%d"
// leaves it as 25 for running text.
NString Coin(char const* format, int value) { return NString(FormatTempString(format, value)).ParseInlineImages(); }

// A fresh localised copy of a template file (an empty tree when the file is missing).
NDefFileNode LocalisedTemplate(NHashedString file) {
    NDefFileNode root = *NDefMgr::GetInstance()->GetDefFile(file);
    // The copy takes over the source's dummy field as well, which is cleared because this tree is
    // filled in and used as an ordinary node.
    root.dummy = 0;
    LocalizeDialogTemplate(root);
    return root;
}

// Limits the bracketed tokens to the Text of Action and Expression nodes, where entity names and
// plain numbers are wanted and not display text.
void SubstituteActionTexts(NDefFileNode& tree, DialogTokenMap const& tokens) {
    NUtilVector<NHashedString> nodes, keys;
    nodes.push(ListingComponentNames().action);
    nodes.push(ListingComponentNames().expression);
    keys.push(ListingComponentNames().text);
    SubstituteInNamedNodeKeys(tree, nodes, keys, tokens);
}

// The row text padded so that the price ends the column: nothing between them when the text is too long.
NString PadToPrice(NString text, NString const& price) {
    // Counts characters and not bytes, since the multiplication sign in a row takes two bytes in
    // UTF-8. A text of 9 characters and a price of 5 get 10 spaces; a negative pad runs the loop
    // no times.
    int const pad = kRowWidth - text.CountCharacters() - price.CountCharacters();
    for (int i = 0; i < pad; ++i) text += " ";
    return text + price;
}

// A copy of the template's option node (an empty "Option" when the template has none).
NDefFileNode OptionOf(NDefFileNode const& holder, NString const& text) {
    NDefFileNode option = *holder.GetChildByName(ListingComponentNames().option);
    option.dummy = 0;
    // Named again because the template may have had no option node to copy the name from.
    option.name = ListingComponentNames().option;
    option.SetKeyValueString(ListingComponentNames().text, text);
    // The text was put together from localised parts and padded, so NoLoc is set along with it.
    option.SetKeyValueText(ListingComponentNames().noLoc, "true");
    return option;
}

// A consumer without data or without the "Coins" datum counts as having 0, which sends every row
// with a price to the NoBuy branch.
int CoinsOf(NHandle consumer) {
    NDataComponent* const data = ResolveComponent<NDataComponent>(consumer.GetObject());
    GenericData coins;
    return data != nullptr && data->GetDatum(ListingComponentNames().coins, coins) ? coins.GetInt() : 0;
}

}  // namespace

// Gathers the rows, gives each a filled-in copy of the template, hangs the fitting branch below it
// and ends the collection with the closing nodes before parsing it under the parent. A list name
// that is neither "buy" nor "sell" leaves no rows, so the Empty nodes are all that is parsed.
BaseNode* VendorComponent::BuildShopListing(NDialogProviderComponent* provider, NHandle consumer, NDefFileNode const& callback, BaseNode* parent) {
    ListingNames const& n = ListingComponentNames();
    VendorComponent* const vendor = provider != nullptr ? ResolveComponent<VendorComponent>(provider) : nullptr;
    EquipmentComponent* const equipment = ResolveComponent<EquipmentComponent>(consumer.GetObject());
    int const coins = CoinsOf(consumer);
    NDefFileNode const root = LocalisedTemplate(n.vendorFile);

    NString const& listName = callback.GetChildByName(n.list)->GetKeyValue(n.name);
    NUtilVector<ItemListEntry> rows;
    int mode = 0;
    if (listName.EqualsNoCase("buy") && vendor != nullptr) {
        mode = kModeBuy;
        // A copy, so sorting it for display leaves the vendor's stock in definition order.
        rows = vendor->stock;
        EquipmentComponent::SortListEntries(rows, EquipmentComponent::kOrderShop);
    } else if (listName.EqualsNoCase("sell")) {
        mode = kModeSell;
        // A consumer who carries nothing has nothing to sell.
        if (equipment != nullptr) equipment->BuildSellList(rows);
    }
    // Selling works without a vendor: the default rates are all 1, so items go for their base
    // value.
    VendorRateTable const noRates;
    VendorRateTable const& table = vendor != nullptr ? vendor->rates : noRates;

    NDefFileNode collection;
    collection.name = n.collection;
    for (uint32_t r = 0; r < rows.count; ++r) {
        ItemListEntry const row = rows[r];
        NString const& item = row.Entity;
        // A count of 0 is sold out and gets no row; a negative count is unlimited and passes.
        if (row.Count == 0 || !IsItemSalable(item) || !CanBuyItem(item, consumer)) continue;
        NString old;
        if (equipment != nullptr) equipment->GetReplacedItem(item, old);
        int const price = GetItemPrice(item, mode, table, consumer);
        // What the consumer's present item would bring when sold, or 0 when the new one replaces
        // nothing.
        int const oldPrice = old.length > 0 ? GetItemPrice(old, kModeSell, table, consumer) : 0;
        NString const costAligned = Coin("<img>hud:coin<img>%04d", price);

        // Substitution overwrites the tokens, so each row starts again from the untouched root.
        NDefFileNode copy = root;
        // Kept apart because the same item appears in different forms: actions get its entity name
        // and plain digits, texts its title and a price with the coin image, and icon keys its
        // icon. In insert the replacement comes first and the token second.
        DialogTokenMap actions, texts, icons;
        actions.insert(item, NString("[ItemEntName]"));
        actions.insert(NString(FormatTempString("%d", price)), NString("[ActItemCost]"));
        actions.insert(old, NString("[OldItemEntName]"));
        actions.insert(NString(FormatTempString("%d", oldPrice)), NString("[ActOldItemCost]"));
        actions.insert(NString(FormatTempString("%d", row.Count)), NString("[ItemCount]"));
        texts.insert(GetItemDescription(item), NString("%desc"));
        texts.insert(GetItemTitle(item, false), NString("%item"));
        texts.insert(GetItemTitle(item, true), NString("%artitem"));
        texts.insert(costAligned, NString("%costalgn"));
        texts.insert(Coin("<img>hud:coin<img>%d", price), NString("%costcmpt"));
        // Multiplied in 64 bits, because 5000 copies at 999999 come to 4999995000, more than a
        // 32-bit int holds. The result is then held to kMaxPrice before it is narrowed.
        int64_t const all = static_cast<int64_t>(price) * row.Count;
        texts.insert(Coin("<img>hud:coin<img>%d", static_cast<int>(all < -kMaxPrice ? -kMaxPrice : (all > kMaxPrice ? kMaxPrice : all))), NString("%costall"));
        texts.insert(GetItemTitle(old, false), NString("%olditem"));
        texts.insert(GetItemTitle(old, true), NString("%artolditem"));
        texts.insert(Coin("<img>hud:coin<img>%04d", oldPrice), NString("%oldcostalgn"));
        texts.insert(Coin("<img>hud:coin<img>%d", oldPrice), NString("%oldcostcmpt"));
        texts.insert(Coin("<img>hud:coin<img>%d", coins), NString("%coins"));
        icons.insert(GetItemIcon(item), NString("%icon"));
        SubstituteActionTexts(copy, actions);
        SubstituteInDialogText(copy, texts);
        SubstituteInIconKeys(copy, icons);

        // Looked up after the substitutions, so the description copied into the branch and the
        // option already has its tokens filled in.
        NDefFileNode const* const descriptions = copy.GetChildByName(n.description);
        bool const hasDescription = descriptions->children.count > 0;  // a template without one gives rows without
        NHashedString branchName;
        // Exact money is enough: 50 coins buy at a price of 50, while 49 lead to NoBuy. When
        // selling, an equipped item is refused first, whatever its value, and then one without a
        // base value.
        if (mode == kModeBuy) branchName = coins < price ? n.noBuy : n.buy;
        else branchName = row.Equipped ? n.noSell : (GetItemBaseValue(item) > 0.0f ? n.sell : n.worthless);
        NDefFileNode branch = *copy.GetChildByName(branchName);
        if (hasDescription) AppendToNodesNamed(branch, n.dialog, descriptions->children[0]);

        NString text = GetItemTitle(item, false);
        // An equipped row shows the image in place of a count, and an unlimited one shows neither.
        // Three copies of an unequipped item end in a multiplication sign and 3.
        if (row.Equipped) text = (text + " <img>hud:equipped<img>").ParseInlineImages();
        else if (row.Count >= 0) text += NString(FormatTempString(" \xC3\x97%d", row.Count));
        NDefFileNode option = OptionOf(*copy.GetChildByName(n.listing), PadToPrice(text, costAligned));
        // The description goes in ahead of the branch's children, and the parser receives them in
        // that order.
        if (hasDescription) option.children.push(descriptions->children[0]);
        for (uint32_t i = 0; i < branch.children.count; ++i) option.children.push(branch.children[i]);
        collection.children.push(option);
    }
    // Decided by the rows actually added and not by the stock, so a list whose items were all
    // skipped also ends in Empty. The nodes come from root, which has had no row's tokens put into
    // it.
    NDefFileNode const* const tail = root.GetChildByName(collection.children.count > 0 ? n.endOfList : n.empty);
    for (uint32_t i = 0; i < tail->children.count; ++i) collection.children.push(tail->children[i]);
    return NDialogProviderComponent::ParseTreeNode(provider, collection, parent);
}

// Builds a single row. Unlike the shop, it picks no branch by what the consumer can pay; the cost
// is put into the template's Action and Expression texts, and the coins held into its dialog text.
BaseNode* VendorComponent::BuildHealerOption(NDialogProviderComponent* provider, NHandle consumer, NDefFileNode const&, BaseNode* parent) {
    ListingNames const& n = ListingComponentNames();
    VendorComponent* const vendor = provider != nullptr ? ResolveComponent<VendorComponent>(provider) : nullptr;
    NDefFileNode copy = LocalisedTemplate(n.healerFile);
    NDefFileNode collection;
    collection.name = n.collection;
    // Priced in buy mode with the vendor's own rates; without a vendor the cost is 0.
    int const cost = vendor != nullptr ? vendor->GetHealCost(kModeBuy, vendor->rates, consumer) : 0;
    NString const costAligned = Coin("<img>hud:coin<img>%04d", cost);
    DialogTokenMap actions, texts;
    actions.insert(NString(FormatTempString("%d", cost)), NString("[ActHealCost]"));
    texts.insert(costAligned, NString("%costalgn"));
    texts.insert(Coin("<img>hud:coin<img>%d", cost), NString("%costcmpt"));
    texts.insert(Coin("<img>hud:coin<img>%d", CoinsOf(consumer)), NString("%coins"));
    SubstituteActionTexts(copy, actions);
    SubstituteInDialogText(copy, texts);
    // Points into copy, so it is fetched after the substitutions and shows the final text.
    NDefFileNode const* const option = copy.GetChildByName(n.healing)->GetChildByName(n.option);
    NDefFileNode row = *option;
    row.dummy = 0;
    row.name = n.option;
    // Keeps the template's own wording, padded so that the price ends the column. The text is read
    // from option and written to row, so the source is not changed while it is in use.
    row.SetKeyValueString(n.text, PadToPrice(option->GetKeyValue(n.text), costAligned));
    row.SetKeyValueText(n.noLoc, "true");
    collection.children.push(row);
    return NDialogProviderComponent::ParseTreeNode(provider, collection, parent);
}
