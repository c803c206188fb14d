/*
 * Finds a sub-palette's position by walking the definition file's entries on each call, so the
 * result follows the order of the entries in that file.
 */
#include "SubpaletteLookup.h"

#include "NDefMgr.h"

int32_t FindSubpaletteIndex(NString const& name) {
    static NHashedString const file("QP_Subpalettes.ndd");
    static NHashedString const group("Subpalettes");
    static NHashedString const entry("Subpalette");
    static NHashedString const key("Name");
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(file);
    NDefFileNode const* const palettes = root->GetChildByName(group);
    int32_t index = 0;
    // The index advances for entries that do not match too, so a match on the third entry gives 2.
    for (NDefFileNodeIter it(palettes, entry); it.IsValid(); it.Next(), ++index) {
        if (it.Get()->GetKeyValue(key).EqualsNoCase(name)) return index;
    }
    // A caller cannot tell this result from a match on the first entry.
    return 0;
}
