/*
 * Reads what an item's definition says about selling, listing and buying it. An item is known by
 * its definition name, and each question fetches the definition and walks its blocks again, so
 * nothing is cached here. A definition may hold several "Salable" blocks: single values and child
 * blocks come from the last one that gives them, classes are gathered from all of them, and
 * purchase rules must all agree.
 */
#include "ItemSaleData.h"

#include "GameServices.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NLogicCore.h"

namespace {

struct SaleNames {
    NHashedString salable{"Salable"};
    NHashedString baseValue{"BaseValue"};
    NHashedString location{"Location"};
    NHashedString listPriority{"ListPriority"};
    NHashedString equippable{"Equippable"};
    NHashedString consumable{"Consumable"};
    NHashedString className{"Class"};
    NHashedString name{"Name"};
    NHashedString desc{"Desc"};
    NHashedString icon{"Icon"};
    NHashedString section{"Section"};
    NHashedString text{"Text"};
    NHashedString title{"Title"};
    NHashedString article{"Article"};
    NHashedString rules{"Rules"};
    NHashedString canBuy{"CanBuy"};
    NHashedString condition{"Condition"};
};

// The keys are hashed once, at the first question, and shared from then on.
SaleNames const& SaleKeys() {
    static SaleNames const names;
    return names;
}

// The value of the key in the last "Salable" block that gives it; false when none does.
bool LastSaleKey(NString const& item, NHashedString const& key, NString& value) {
    bool found = false;
    for (NDefFileNodeIter it(&GetItemDefinition(item), SaleKeys().salable); it.IsValid(); it.Next()) {
        NDefFileNode const* const block = it.Get();
        // The last block wins key by key, not as a whole. If the first block gives BaseValue 100
        // and a second gives only Equippable, the value stays 100; if the second gives BaseValue
        // 50, it is 50.
        if (!block->keys.contains(key)) continue;
        value = block->GetKeyValue(key);
        found = true;
    }
    return found;
}

// A key that no block gives reads as false.
bool SaleBool(NString const& item, NHashedString const& key) {
    NString value;
    return LastSaleKey(item, key, value) && value.ToBool();
}

float SaleFloat(NString const& item, NHashedString const& key) {
    NString value;
    return LastSaleKey(item, key, value) ? value.ToFloat() : 0.0f;
}

// The "Section" and "Text" of a block as the game's localised string from its "Strings" file.
NString Localised(NDefFileNode const& block) {
    GameServices const& services = GetGameServices();
    // Without the game's link there is no text to look up, so titles and descriptions come out
    // empty.
    if (services.resolveLocSource == nullptr) return NString();
    return services.resolveLocSource("Strings", block.GetKeyValue(SaleKeys().section).ToHashedString(false), block.GetKeyValue(SaleKeys().text).ToHashedString(false));
}

// The last block of that name inside any "Salable" block that carries a key, or null.
NDefFileNode const* LastSaleChild(NString const& item, NHashedString const& child, NHashedString const& key) {
    NDefFileNode const* last = nullptr;
    for (NDefFileNodeIter it(&GetItemDefinition(item), SaleKeys().salable); it.IsValid(); it.Next()) {
        for (NDefFileNodeIter inner(it.Get(), child); inner.IsValid(); inner.Next()) {
            // Blocks without the key are passed over, so a later incomplete block does not hide an
            // earlier complete one, and callers can read the key from the result without testing
            // for it.
            if (inner.Get()->keys.contains(key)) last = inner.Get();
        }
    }
    return last;
}

}  // namespace

NDefFileNode const& GetItemDefinition(NString const& item) {
    // An empty name gets the dummy node in place of a null pointer, so callers can walk the result
    // like any definition.
    if (item.length <= 0) return *NDefFileNode::GetDummyNode();
    return *NDefMgr::GetInstance()->GetAliasedDefFile(item.ToHashedString(false));
}

bool IsItemSalable(NString const& item) { return SaleBool(item, SaleKeys().salable); }

bool IsItemEquippable(NString const& item) { return SaleBool(item, SaleKeys().equippable); }

bool IsItemConsumable(NString const& item) { return SaleBool(item, SaleKeys().consumable); }

float GetItemBaseValue(NString const& item) { return SaleFloat(item, SaleKeys().baseValue); }

float GetItemListPriority(NString const& item) { return SaleFloat(item, SaleKeys().listPriority); }

NHashedString GetItemLocation(NString const& item) {
    NString value;
    // A location that no block gives is answered with the shared empty name.
    if (!LastSaleKey(item, SaleKeys().location, value)) return gEmptyHashedString;
    return NHashedString(value.text);
}

void GetItemClasses(NString const& item, NUtilVector<NHashedString>& classes) {
    // The caller's list is emptied first, so it holds this item's classes alone, even when there
    // are none.
    classes.setSize(0);
    for (NDefFileNodeIter it(&GetItemDefinition(item), SaleKeys().salable); it.IsValid(); it.Next()) {
        for (NDefFileNodeIter entry(it.Get(), SaleKeys().className); entry.IsValid(); entry.Next()) {
            if (!entry.Get()->keys.contains(SaleKeys().name)) continue;
            // Classes add up over all blocks, and one that is named twice is listed once.
            classes.pushUniqueElement(entry.Get()->GetKeyValue(SaleKeys().name).ToHashedString(false));
        }
    }
}

NString GetItemDescription(NString const& item) {
    // A description block counts only if it has a "Text" key; its section and text are then
    // localised.
    NDefFileNode const* const desc = LastSaleChild(item, SaleKeys().desc, SaleKeys().text);
    return desc != nullptr ? Localised(*desc) : NString();
}

NString GetItemIcon(NString const& item) {
    NDefFileNode const* const icon = LastSaleChild(item, SaleKeys().icon, SaleKeys().name);
    // The icon's name is returned as the definition writes it, without localisation.
    return icon != nullptr ? icon->GetKeyValue(SaleKeys().name) : NString();
}

NString GetItemTitle(NString const& item, bool withArticle) {
    NString title;
    // Title blocks are looked for directly in the definition, not inside "Salable". The last one
    // with a "Text" key decides, and each such block replaces the title found before it, article
    // included.
    for (NDefFileNodeIter it(&GetItemDefinition(item), SaleKeys().title); it.IsValid(); it.Next()) {
        NDefFileNode const* const block = it.Get();
        if (!block->keys.contains(SaleKeys().text)) continue;
        title = Localised(*block);
        if (!withArticle) continue;
        NString const article = Localised(*block->GetChildByName(SaleKeys().article));
        // Article "the" and title "Key" give "the Key". An empty article adds nothing, so no stray
        // space leads the title.
        if (article.length > 0) title = article + " " + title;
    }
    return title;
}

// Every "CanBuy" in every "Rules" block must hold, and the first failure ends the search. An item
// without such rules can be bought by anyone.
bool CanBuyItem(NString const& item, NHandle consumer) {
    for (NDefFileNodeIter sale(&GetItemDefinition(item), SaleKeys().salable); sale.IsValid(); sale.Next()) {
        for (NDefFileNodeIter rules(sale.Get(), SaleKeys().rules); rules.IsValid(); rules.Next()) {
            for (NDefFileNodeIter canBuy(rules.Get(), SaleKeys().canBuy); canBuy.IsValid(); canBuy.Next()) {
                NDefFileNode const* const condition = canBuy.Get()->GetChildByName(SaleKeys().condition);
                // A "CanBuy" without a "Condition" child refuses the purchase; the missing child
                // is recognised by its dummy mark.
                if (condition->dummy != 0) return false;
                // The consumer stands for both self and other, so a condition may use either to
                // mean the buyer.
                if (!NLogicCore::EvaluateConditionNode(*condition, consumer, consumer)) return false;
            }
        }
    }
    return true;
}
