#pragma once
// One row of an item listing: a vendor's stock, the equipment's sell list and the status-screen list.

#include <cstdint>

#include "NString.h"

struct ItemListEntry {
    NString Entity;         // the item's entity definition name
    int32_t Count = 0;      // copies; -1 unlimited (vendor stock), 0 sold out
    bool Equipped = false;  // sell and status lists: the item is equipped
    bool Changed = false;   // vendor stock: the count differs from the definition's
};
