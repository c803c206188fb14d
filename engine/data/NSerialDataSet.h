#pragma once
// A named set of entity packages by GUID inside the save-data store, with the counter from which the
// store hands out GUIDs for entities that have none of their own.

#include "NSerialDataPackage.h"
#include "NUtilMap.h"

class NSerialDataSet {
public:
    // The first GUID the store hands out; lower values are fixed GUIDs that definitions and the game assign.
    static constexpr unsigned int kFirstAllocatedGUID = 0xC0000000u;
    static constexpr unsigned int kNoGUID = 0xFFFFFFFFu;  // an entity without a GUID; never handed out

    unsigned int nextGUID;                                    // where AllocateGUID looks first
    NUtilMap<NSerialDataPackage, unsigned int> packages;     // by entity GUID

    NSerialDataSet() : nextGUID(kFirstAllocatedGUID) {}
};
