#pragma once
// What the game's commands share: reading a sentence's words only while it has them, and the pieces of
// the game that commands reach without belonging to this library (the items, the effect synthesizer),
// installed by the game as links.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class NEntity;

namespace GameActionWords {

// Word i of the sentence, or null when the sentence is shorter: no command reads past its end.
inline NString const* Word(NUtilVector<NString> const& words, uint32_t i) { return i < words.count ? &words[i] : nullptr; }
inline bool Is(NUtilVector<NString> const& words, uint32_t i, char const* keyword) {
    NString const* const word = Word(words, i);
    return word != nullptr && word->EqualsNoCase(keyword);
}
NEntity* Player();  // the game's player entity, or null

}  // namespace GameActionWords

// The items and vendors as the trade commands and the player's attacks reach them; tests put their own
// in their place. Each member may be null: a command whose link is missing does nothing of what that
// link would do.
struct GameItemLinks {
    int (*countInInventory)(NEntity* holder, NString const& item) = nullptr;
    void (*addToInventory)(NEntity* holder, NString const& item) = nullptr;
    void (*removeFromInventory)(NEntity* holder, NString const& item) = nullptr;
    bool (*isConsumable)(NString const& item) = nullptr;
    int (*stockOf)(NEntity* vendor, NString const& item) = nullptr;  // copies in stock; negative: the vendor sells none
    void (*takeFromStock)(NEntity* vendor, NString const& item) = nullptr;
    void (*equip)(NEntity* holder, NString const& item) = nullptr;
    void (*unequip)(NEntity* holder, NString const& item) = nullptr;
    // The definition name of the first item in an equipment slot ("Primary", "Secondary"); empty: none.
    NString (*firstInSlot)(NEntity* holder, NHashedString slot) = nullptr;
};
// The links the game plays with, and the start of every run: the holder's EquipmentComponent and the
// vendor's VendorComponent.
GameItemLinks ComponentGameItemLinks();
void SetGameItemLinks(GameItemLinks const& links);
GameItemLinks const& GetGameItemLinks();
