#pragma once
// The registry of glyph sets by glyph family ("xbox", "ps", "gen", "ui", or the game's own) and set name,
// and the user's choice of button pictures: an alias replacing a controller family by the chosen one.
// The registry never owns a set.

#include "NHashedString.h"
#include "NUtilMap.h"

class NGlyphSet;

class NGlyphSetMgr {
public:
    NUtilMap<NUtilMap<NGlyphSet*, NHashedString>, NHashedString> sets;  // family -> set name -> set
    NUtilMap<NHashedString, NHashedString> aliases;                      // family -> family used instead

    static NGlyphSetMgr* GetInstance();   // created empty on first use
    static NGlyphSetMgr* PeekInstance();  // or null
    static void DestroyInstance();        // the sets stay alive

    void RegisterGlyphSet(NGlyphSet* set, NHashedString family, NHashedString setName);  // replaces an earlier entry
    void UnregisterGlyphSet(NGlyphSet* set);  // every entry naming the set goes (a set being destroyed)
    NGlyphSet* FindGlyphSet(NHashedString family, NHashedString setName) const;  // or null; inserts nothing
    void SetFamilyAlias(NHashedString family, NHashedString target);
    void RemoveFamilyAlias(NHashedString family);
    void ResolveFamilyAlias(NHashedString& family) const;  // one step, not repeated

    // The set that draws an inline image of the family for a font with these set names: unless fixed, the
    // family follows the active controller and then the user's alias; a family the font names no set for
    // gets an entry with the default name (under which nothing is registered). Null: not drawn.
    static NGlyphSet* ResolveImageSet(NUtilMap<NHashedString, NHashedString>& fontSetNames, NHashedString family, bool fixedFamily);

    // The "GlyphSet" setting: empty or "NULL" removes the controller families' aliases, anything else
    // points all three at it.
    void ApplyGlyphSetChoice(NHashedString choice);

private:
    NGlyphSetMgr() {}
    static NGlyphSetMgr* instance;
};
