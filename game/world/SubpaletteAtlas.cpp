/*
 * Turns pixel positions in the atlas into texture coordinates and looks them up by sub-palette
 * index. ReadSubpaletteDefinitions rebuilds the shared table and scale, and SubpaletteUV reads the
 * table, so a lookup before the first read gives (0, 0).
 */
#include "SubpaletteAtlas.h"

#include <cstdlib>

#include "MapRegion.h"
#include "NDefFileNode.h"
#include "WorldTile.h"

NUtilVector<NVec2> SubpaletteAtlasUVs;
NVec2 SubpaletteAtlasScale(0.0f, 0.0f);

void ReadSubpaletteDefinitions(NDefFileNode const& root) {
    static NHashedString const subpalettes("Subpalettes"), subpalette("Subpalette"), width("Width"), height("Height"), name("Name"), x("X"), y("Y");
    SubpaletteAtlasUVs.setSize(0);
    NDefFileNode const* const list = root.GetChildByName(subpalettes);
    if (list->dummy) return;
    NString const& w = list->GetKeyValue(width);
    NString const& h = list->GetKeyValue(height);
    // The scale is set before the entries because each is multiplied by it: with Width 256, X 64
    // becomes 0.25.
    if (w.length > 0) SubpaletteAtlasScale.x = 1.0f / std::strtof(w.text, nullptr);
    if (h.length > 0) SubpaletteAtlasScale.y = 1.0f / std::strtof(h.text, nullptr);
    for (NDefFileNodeIter it(list, subpalette); it.IsValid(); it.Next()) {
        NDefFileNode const* const entry = it.Get();
        NString const& nameValue = entry->GetKeyValue(name);
        NString const& xValue = entry->GetKeyValue(x);
        NString const& yValue = entry->GetKeyValue(y);
        // A skipped entry takes no index, so those after it move down by one.
        if (nameValue.length <= 0 || xValue.length <= 0 || yValue.length <= 0) continue;
        SubpaletteAtlasUVs.push(NVec2(std::strtof(xValue.text, nullptr) * SubpaletteAtlasScale.x, std::strtof(yValue.text, nullptr) * SubpaletteAtlasScale.y));
    }
}

NVec2 SubpaletteUV(int32_t subpalette, MapRegion const* region) {
    if (region != nullptr) {
        if (auto const* remapped = region->paletteRemap.find(subpalette)) subpalette = remapped->value;
    }
    // Tested after the remap, which may itself give 255 or an index outside the table.
    if (subpalette == WorldTile::kNoSubpalette || subpalette < 0 || static_cast<uint32_t>(subpalette) >= SubpaletteAtlasUVs.count) return NVec2(0.0f, 0.0f);
    return SubpaletteAtlasUVs[static_cast<uint32_t>(subpalette)];
}
