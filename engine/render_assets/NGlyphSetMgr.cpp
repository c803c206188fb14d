/*
 * Keeps plain pointers to glyph sets in a map of maps and picks the one that draws an inline
 * image. A lookup goes in steps: the input handler may change the family, one alias may replace
 * it, the font's own map gives the set name, and the registry gives the set. Registrations and
 * aliases live in the single instance, so destroying it loses both, and a set has to be
 * unregistered before it is deleted.
 */
#include "NGlyphSetMgr.h"

#include "NInputHandler.h"

NGlyphSetMgr* NGlyphSetMgr::instance = nullptr;

NGlyphSetMgr* NGlyphSetMgr::GetInstance() {
    if (instance == nullptr) instance = new NGlyphSetMgr();
    return instance;
}

NGlyphSetMgr* NGlyphSetMgr::PeekInstance() { return instance; }

void NGlyphSetMgr::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

void NGlyphSetMgr::RegisterGlyphSet(NGlyphSet* set, NHashedString family, NHashedString setName) {
    auto* node = sets.find(family);
    if (node == nullptr) {
        // The set has to go into the map held by the node, not into this temporary, hence the
        // second lookup.
        sets.insert(NUtilMap<NGlyphSet*, NHashedString>(), family);
        node = sets.find(family);
    }
    node->value.insert(set, setName);
}

void NGlyphSetMgr::UnregisterGlyphSet(NGlyphSet* set) {
    for (NUtilMapIter<NUtilMap<NGlyphSet*, NHashedString>, NHashedString> family(sets); family.valid(); family.next()) {
        NUtilMap<NGlyphSet*, NHashedString>& names = family.node->value;
        // A removal takes away the node the iterator stands on, so it ends the pass and a new one
        // starts. A set registered under two names in a family takes three passes.
        for (;;) {
            bool removed = false;
            for (NUtilMapIter<NGlyphSet*, NHashedString> entry(names); entry.valid(); entry.next()) {
                if (entry.node->value == set) {
                    names.remove(entry.node->key);
                    removed = true;
                    break;
                }
            }
            if (!removed) break;
        }
    }
}

NGlyphSet* NGlyphSetMgr::FindGlyphSet(NHashedString family, NHashedString setName) const {
    auto* const names = const_cast<NUtilMap<NUtilMap<NGlyphSet*, NHashedString>, NHashedString>&>(sets).find(family);
    if (names == nullptr) return nullptr;
    auto* const entry = names->value.find(setName);
    return entry != nullptr ? entry->value : nullptr;
}

void NGlyphSetMgr::SetFamilyAlias(NHashedString family, NHashedString target) { aliases.insert(target, family); }

void NGlyphSetMgr::RemoveFamilyAlias(NHashedString family) {
    if (aliases.find(family) != nullptr) aliases.remove(family);
}

void NGlyphSetMgr::ResolveFamilyAlias(NHashedString& family) const {
    auto* const node = const_cast<NUtilMap<NHashedString, NHashedString>&>(aliases).find(family);
    if (node != nullptr) family = node->value;
}

NGlyphSet* NGlyphSetMgr::ResolveImageSet(NUtilMap<NHashedString, NHashedString>& fontSetNames, NHashedString family, bool fixedFamily) {
    if (!fixedFamily) {
        // The controller's family comes first and the alias second, so the alias is looked up
        // under the controller's family, not the one written in the text.
        if (NInputHandler* const input = NInputHandler::PeekInstance()) input->ResolveGlyphFamily(family);
        if (instance != nullptr) instance->ResolveFamilyAlias(family);
    }
    auto* node = fontSetNames.find(family);
    if (node == nullptr) {
        fontSetNames.insert(NHashedString(), family);
        return nullptr;
    }
    return instance != nullptr ? instance->FindGlyphSet(family, node->value) : nullptr;
}

void NGlyphSetMgr::ApplyGlyphSetChoice(NHashedString choice) {
    // The choice "ps" also maps "ps" to itself, which ends there because an alias is followed one
    // step. "ui" is not listed, so this setting leaves it alone.
    static NHashedString const families[3] = {NHashedString("xbox"), NHashedString("gen"), NHashedString("ps")};
    bool const none = choice == gEmptyHashedString || choice == gNullHashedString || choice == NHashedString("");
    for (NHashedString const& family : families) {
        if (none) RemoveFamilyAlias(family);
        else SetFamilyAlias(family, choice);
    }
}
