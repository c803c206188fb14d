/*
 * Maps handle values to objects and lets a GUID hold a value before its object exists. Allocate
 * records an object under a new value, and Resolve finds it, first in a fixed array of recent
 * answers and then in the map. AdoptGUIDHandle later moves a rebuilt object onto the value linked
 * to its GUID, so handles given out earlier begin to resolve to it. Code that changes a record
 * must also call Forget for its value, or Resolve may return a stale pointer.
 */
#include "NHandleTable.h"

#include "NRTTIBase.h"

uint32_t gNextHandle = 1;
bool gHandleTableDestroyed = false;

namespace {

NHandleTable* sHandleTable = nullptr;

}  // namespace

NHandleTable* NHandleTable::GetInstance() {
    // Tested first, so a call during or after destruction gets null instead of building a second
    // table.
    if (gHandleTableDestroyed) return nullptr;
    if (sHandleTable == nullptr) sHandleTable = new NHandleTable();
    return sHandleTable;
}

NHandleTable* NHandleTable::PeekInstance() { return gHandleTableDestroyed ? nullptr : sHandleTable; }

void NHandleTable::DestroyInstance() {
    gHandleTableDestroyed = true;
    delete sHandleTable;
    sHandleTable = nullptr;
}

NHandleTable::~NHandleTable() {
    records.clear();
    guidToHandle.clear();
    handleToGuid.clear();
}

unsigned int NHandleTable::TakeNextValue() {
    // This value was chosen by the previous call (1 at the start); the loop below picks the one
    // for the next call. After 0xFFFFFFFF the counter wraps to 0, which is skipped, and stops at 1
    // or the first unused value above it.
    unsigned int const value = gNextHandle;
    // Only after the counter wraps (four billion handles) could a value be in use: never give out the
    // null value nor one that still names an object or a GUID link.
    do {
        ++gNextHandle;
    } while (gNextHandle == 0 || records.contains(gNextHandle) || handleToGuid.contains(gNextHandle));
    return value;
}

NHandle NHandleTable::Allocate(NRTTIBase* object) {
    unsigned int const value = TakeNextValue();
    Forget(value);
    records.insert(NHandleRecord(object), value);
    return NHandle(value);
}

NRTTIBase* NHandleTable::Resolve(unsigned int value) const {
    RecentLine& line = recent[value % kRecentLines];
    if (value != 0 && line.value == value) return line.object;
    NUtilMap<NHandleRecord, unsigned int>::Node const* const node = records.find(value);
    NRTTIBase* const object = node != nullptr ? node->value.object : nullptr;
    // Only what the map holds is kept: a value with no record may yet be given one (a GUID's reserved handle).
    if (object != nullptr && value != 0) {
        line.value = value;
        line.object = object;
    }
    return object;
}

void NHandleTable::Forget(unsigned int value) {
    RecentLine& line = recent[value % kRecentLines];
    if (line.value == value) line = RecentLine();
}

void NHandleTable::Release(NHandle handle) {
    Forget(handle.value);
    NUtilMap<NHandleRecord, unsigned int>::Node* const node = records.find(handle.value);
    if (node == nullptr) return;
    node->value.object = nullptr;
    records.remove(handle.value);
}

NHandle NHandleTable::RegisterGUID(unsigned int guid, NHandle handle) {
    if (guidToHandle.contains(guid)) return NHandle();
    if (handle.value == 0) handle = NHandle(TakeNextValue());
    guidToHandle.insert(handle.value, guid);
    handleToGuid.insert(guid, handle.value);
    return handle;
}

NHandle NHandleTable::GetHandleForGUID(unsigned int guid) {
    NUtilMap<unsigned int, unsigned int>::Node const* const node = guidToHandle.find(guid);
    if (node != nullptr) return NHandle(node->value);
    return RegisterGUID(guid, NHandle());
}

unsigned int NHandleTable::GetGUIDForHandle(NHandle handle) const {
    NUtilMap<unsigned int, unsigned int>::Node const* const node = handleToGuid.find(handle.value);
    return node != nullptr ? node->value : kNoGUID;
}

void NHandleTable::AdoptGUIDHandle(NRTTIBase* object, unsigned int guid) {
    if (object == nullptr) return;
    NUtilMap<unsigned int, unsigned int>::Node const* const node = guidToHandle.find(guid);
    if (node == nullptr) return;
    unsigned int const adopted = node->value;
    // Must come before object->handle is overwritten, while the old value is still known; handles
    // holding it resolve to null from here on.
    Release(object->handle);
    object->handle = NHandle(adopted);
    Forget(adopted);
    records.insert(NHandleRecord(object), adopted);
    guidToHandle.remove(guid);
    handleToGuid.remove(adopted);
}
