/*
 * Translates tile type numbers to hashed names and back. The way back builds its names through
 * GetTileTypeName on its first call and reuses them afterwards. The types are listed twice, so a
 * new one must go into both lists to translate in both directions.
 */
#include "TileTypes.h"

namespace {

struct TileTypeName {
    int type;
    char const* name;
};

// Found by searching, not by index, because the numbers have gaps, such as 15 to 128.
TileTypeName const kTileTypeNames[] = {
    {PM_XTT_None, "PM_XTT_None"},           {PM_XTT_Solid, "PM_XTT_Solid"},         {PM_XTT_Deadly, "PM_XTT_Deadly"},
    {PM_XTT_Ledge, "PM_XTT_Ledge"},         {PM_XTT_Water, "PM_XTT_Water"},         {PM_XTT_Ice, "PM_XTT_Ice"},
    {PM_XTT_Toxic, "PM_XTT_Toxic"},         {PM_XTT_NoClimb, "PM_XTT_NoClimb"},     {PM_XTT_NoEffects, "PM_XTT_NoEffects"},
    {PM_XTT_Ladder, "PM_XTT_Ladder"},       {PM_XTT_Soft, "PM_XTT_Soft"},           {PM_XTT_Hard, "PM_XTT_Hard"},
    {PM_XTT_VKill, "PM_XTT_VKill"},         {PM_XTT_HKill, "PM_XTT_HKill"},         {PM_XTT_Crumbling, "PM_XTT_Crumbling"},
    {PM_XTT_Quantum, "PM_XTT_Quantum"},     {PM_XTT_Reserved, "PM_XTT_Reserved"},   {PM_XTT_Water_Exit, "PM_XTT_Water_Exit"},
    {PM_XTT_HintEdge, "PM_XTT_HintEdge"},   {PM_XTT_HintWall, "PM_XTT_HintWall"},   {PM_XTT_VoidSolid, "PM_XTT_VoidSolid"},
    {PM_XTT_Custom, "PM_XTT_Custom"},
};

}  // namespace

NHashedString GetTileTypeName(int type) {
    for (TileTypeName const& entry : kTileTypeNames) {
        if (entry.type == type) return NHashedString(entry.name);
    }
    return NHashedString();
}

int TileTypeOfSurface(NHashedString surface) {
    // A code here without a row in kTileTypeNames would take the default name, and a default
    // surface would then match it.
    static int const codes[] = {PM_XTT_None,      PM_XTT_Solid,    PM_XTT_Deadly,   PM_XTT_Ledge,      PM_XTT_Water,    PM_XTT_Ice,
                                PM_XTT_Toxic,     PM_XTT_NoClimb,  PM_XTT_NoEffects, PM_XTT_Ladder,    PM_XTT_Soft,     PM_XTT_Hard,
                                PM_XTT_VKill,     PM_XTT_HKill,    PM_XTT_Crumbling, PM_XTT_Quantum,   PM_XTT_Reserved, PM_XTT_Water_Exit,
                                PM_XTT_HintEdge,  PM_XTT_HintWall, PM_XTT_VoidSolid, PM_XTT_Custom};
    static NHashedString names[sizeof codes / sizeof codes[0]];
    static bool named = false;
    if (!named) {
        for (size_t i = 0; i < sizeof codes / sizeof codes[0]; ++i) names[i] = GetTileTypeName(codes[i]);
        named = true;
    }
    for (size_t i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
        // Position and code differ past the gap: "PM_XTT_Reserved" matches at index 16 and gives
        // 128.
        if (names[i] == surface) return codes[i];
    }
    // Keep the result in an int: cut to a uint8_t, -1 becomes 255, which is PM_XTT_Custom.
    return -1;
}
