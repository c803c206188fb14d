/*
 * Ties an object's lifetime to its record in the handle table, and ends the is-a chain that the
 * derived classes' StaticIsA calls walk down.
 */
#include "NRTTIBase.h"

#include "NHandleTable.h"

NRTTIBase::NRTTIBase(EEnforcement) : handle() {
    NHandleTable* const table = NHandleTable::GetInstance();
    // Without a table the handle keeps its default value, and the destructor's identity test
    // decides later whether there is a record to release.
    if (table != nullptr) handle = table->Allocate(this);
}

NHashedString NRTTIBase::GetClassName() const { return StaticGetClassName(); }

bool NRTTIBase::IsA(NHashedString name) const { return StaticIsA(name); }

NRTTIBase::~NRTTIBase() {
    NHandleTable* const table = NHandleTable::PeekInstance();
    // Release only our own record: after an adoption the value may already name another object.
    if (table != nullptr && table->Resolve(handle.value) == this) table->Release(handle);
}

NHashedString NRTTIBase::StaticGetClassName() {
    static NHashedString const NRTTIBaseString("NRTTIBase");
    return NRTTIBaseString;
}

bool NRTTIBase::StaticIsA(NHashedString name) {
    return name == StaticGetClassName() || name == NEnforcer::StaticGetClassName();
}
