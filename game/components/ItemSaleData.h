#pragma once
// An item's sale record, read straight from the item's entity definition by the item's definition name,
// with no item entity needed: the shop listings, the price rules, the named conditions and the equipment
// lists all ask here. Every "Salable" block of the definition is read in order and a key given in several
// of them takes its last value; a name without a definition answers every lookup with its default.
// Stateless; main thread only.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class NDefFileNode;

NDefFileNode const& GetItemDefinition(NString const& item);  // the definition's root, or the dummy node

bool IsItemSalable(NString const& item);      // "Salable", false by default: a vendor may list it
bool IsItemEquippable(NString const& item);   // "Equippable", false by default
bool IsItemConsumable(NString const& item);   // "Consumable", false by default: a bought one is not kept
float GetItemBaseValue(NString const& item);     // "BaseValue", 0 by default: every price starts from it
float GetItemListPriority(NString const& item);  // "ListPriority", 0 by default: higher lists earlier
NHashedString GetItemLocation(NString const& item);  // "Location", the equipment slot; the empty name by default
// Empties classes, then appends each "Class" block's "Name" once, in order of appearance.
void GetItemClasses(NString const& item, NUtilVector<NHashedString>& classes);
NString GetItemDescription(NString const& item);  // the "Desc" block's localised text, empty when none
NString GetItemIcon(NString const& item);         // the "Icon" block's "Name": an inline picture's text form
// The last "Title" block's localised text; with the article, a non-empty localised "Article" and a blank before it.
NString GetItemTitle(NString const& item, bool withArticle);
// Every "Rules"/"CanBuy" condition holds for the consumer (as self and other); a CanBuy without a
// condition fails. Stops at the first that fails; an item without rules can always be bought.
bool CanBuyItem(NString const& item, NHandle consumer);
