/*
 * Resolves handles through the existing table, never creating one; value 0 skips the table.
 */
#include "NHandle.h"

#include "NHandleTable.h"

NRTTIBase* NHandle::GetObject() const {
    if (value == 0) return nullptr;
    NHandleTable* const table = NHandleTable::PeekInstance();
    return table != nullptr ? table->Resolve(value) : nullptr;
}

NRTTIBase* NHandle::operator->() const { return GetObject(); }
