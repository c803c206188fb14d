#include "ItemSaleData.h"

#include "GameServices.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NLogicCore.h"

namespace {

struct Names {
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

Names const& N() {
    static Names const names;
    return names;
}

// The value of the key in the last "Salable" block that gives it; false when none does.
bool LastSaleKey(NString const& item, NHashedString const& key, NString& value) {
    bool found = false;
    for (NDefFileNodeIter it(&GetItemDefinition(item), N().salable); it.IsValid(); it.Next()) {
        NDefFileNode const* const block = it.Get();
        if (!block->keys.contains(key)) continue;
        value = block->GetKeyValue(key);
        found = true;
    }
    return found;
}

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
    if (services.resolveLocSource == nullptr) return NString();
    return services.resolveLocSource("Strings", block.GetKeyValue(N().section).ToHashedString(false), block.GetKeyValue(N().text).ToHashedString(false));
}

// The last block of that name inside any "Salable" block that carries a key, or null.
NDefFileNode const* LastSaleChild(NString const& item, NHashedString const& child, NHashedString const& key) {
    NDefFileNode const* last = nullptr;
    for (NDefFileNodeIter it(&GetItemDefinition(item), N().salable); it.IsValid(); it.Next()) {
        for (NDefFileNodeIter inner(it.Get(), child); inner.IsValid(); inner.Next()) {
            if (inner.Get()->keys.contains(key)) last = inner.Get();
        }
    }
    return last;
}

}  // namespace

NDefFileNode const& GetItemDefinition(NString const& item) {
    if (item.length <= 0) return *NDefFileNode::GetDummyNode();
    return *NDefMgr::GetInstance()->GetAliasedDefFile(item.ToHashedString(false));
}

bool IsItemSalable(NString const& item) { return SaleBool(item, N().salable); }

bool IsItemEquippable(NString const& item) { return SaleBool(item, N().equippable); }

bool IsItemConsumable(NString const& item) { return SaleBool(item, N().consumable); }

float GetItemBaseValue(NString const& item) { return SaleFloat(item, N().baseValue); }

float GetItemListPriority(NString const& item) { return SaleFloat(item, N().listPriority); }

NHashedString GetItemLocation(NString const& item) {
    NString value;
    if (!LastSaleKey(item, N().location, value)) return gEmptyHashedString;
    return NHashedString(value.text);
}

void GetItemClasses(NString const& item, NUtilVector<NHashedString>& classes) {
    classes.setSize(0);
    for (NDefFileNodeIter it(&GetItemDefinition(item), N().salable); it.IsValid(); it.Next()) {
        for (NDefFileNodeIter entry(it.Get(), N().className); entry.IsValid(); entry.Next()) {
            if (!entry.Get()->keys.contains(N().name)) continue;
            classes.pushUniqueElement(entry.Get()->GetKeyValue(N().name).ToHashedString(false));
        }
    }
}

NString GetItemDescription(NString const& item) {
    NDefFileNode const* const desc = LastSaleChild(item, N().desc, N().text);
    return desc != nullptr ? Localised(*desc) : NString();
}

NString GetItemIcon(NString const& item) {
    NDefFileNode const* const icon = LastSaleChild(item, N().icon, N().name);
    return icon != nullptr ? icon->GetKeyValue(N().name) : NString();
}

NString GetItemTitle(NString const& item, bool withArticle) {
    NString title;
    for (NDefFileNodeIter it(&GetItemDefinition(item), N().title); it.IsValid(); it.Next()) {
        NDefFileNode const* const block = it.Get();
        if (!block->keys.contains(N().text)) continue;
        title = Localised(*block);
        if (!withArticle) continue;
        NString const article = Localised(*block->GetChildByName(N().article));
        if (article.length > 0) title = article + " " + title;
    }
    return title;
}

bool CanBuyItem(NString const& item, NHandle consumer) {
    for (NDefFileNodeIter sale(&GetItemDefinition(item), N().salable); sale.IsValid(); sale.Next()) {
        for (NDefFileNodeIter rules(sale.Get(), N().rules); rules.IsValid(); rules.Next()) {
            for (NDefFileNodeIter canBuy(rules.Get(), N().canBuy); canBuy.IsValid(); canBuy.Next()) {
                NDefFileNode const* const condition = canBuy.Get()->GetChildByName(N().condition);
                if (condition->dummy != 0) return false;
                if (!NLogicCore::EvaluateConditionNode(*condition, consumer, consumer)) return false;
            }
        }
    }
    return true;
}
