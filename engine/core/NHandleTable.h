#pragma once
// The global table behind NHandle: handle value to object, plus the links between saved entity GUIDs
// and handles, so that references in saved state keep their meaning whatever order entities are
// rebuilt in. Handle values are never given out twice within a run. No lock: one thread at a time.

#include <cstdint>

#include "NHandle.h"
#include "NUtilMap.h"

class NRTTIBase;

// The object registered under one handle value.
struct NHandleRecord {
    NRTTIBase* object;  // null while being released
    int32_t reserved;   // always 0

    NHandleRecord() : object(nullptr), reserved(0) {}
    explicit NHandleRecord(NRTTIBase* o) : object(o), reserved(0) {}
};

// GUID value meaning "no GUID" (all 32 bits set).
constexpr uint32_t kNoGUID = 0xFFFFFFFFu;

extern uint32_t gNextHandle;          // the next handle value to hand out; starts at 1, only ever grows
extern bool gHandleTableDestroyed;    // set at shutdown just before the table is deleted; handle operations then do nothing

class NHandleTable {
public:
    NUtilMap<NHandleRecord, unsigned int> records;       // handle value to object
    NUtilMap<unsigned int, unsigned int> guidToHandle;   // GUID to the handle kept or reserved for it
    NUtilMap<unsigned int, unsigned int> handleToGuid;   // the reverse

    static NHandleTable* GetInstance();   // created on first use; null once destroyed at shutdown
    static NHandleTable* PeekInstance();  // the table or null; never creates
    static void DestroyInstance();        // sets gHandleTableDestroyed, then deletes the table

    virtual ~NHandleTable();  // clears all three maps

    NHandle Allocate(NRTTIBase* object);   // records the object under a fresh value and returns it
    NRTTIBase* Resolve(unsigned int value) const;  // the recorded object, or null
    void Release(NHandle handle);          // forgets the record of the handle

    // Links GUID and handle both ways and returns the handle; with the null handle, reserves a fresh
    // value for the GUID (no object yet) and returns it. Null handle, and no change, when the GUID is
    // already linked.
    NHandle RegisterGUID(unsigned int guid, NHandle handle);
    NHandle GetHandleForGUID(unsigned int guid);              // the linked handle, reserving one when there is none
    unsigned int GetGUIDForHandle(NHandle handle) const;      // the linked GUID, or kNoGUID
    // When the object is not null and the GUID is linked: the object drops its own handle and takes
    // the one linked to the GUID; both links of the GUID are removed.
    void AdoptGUIDHandle(NRTTIBase* object, unsigned int guid);

private:
    // The objects of recently resolved values, by the value's low bits: the same few handles are resolved
    // over and over within a step (every contact of a sweep names its shape), and the map is a tree.
    // A line is cleared whenever its value's record goes or changes.
    struct RecentLine {
        unsigned int value = 0;  // 0: empty (no handle has the value 0)
        NRTTIBase* object = nullptr;
    };
    static constexpr unsigned int kRecentLines = 4096;
    mutable RecentLine recent[kRecentLines];
    void Forget(unsigned int value);  // clears the line of the value, when it holds it

    NHandleTable() {}
    NHandleTable(NHandleTable const&) = delete;
    NHandleTable& operator=(NHandleTable const&) = delete;

    unsigned int TakeNextValue();  // gNextHandle, then advances it past values still in use
};
