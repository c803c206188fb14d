#pragma once
// A weak reference to an engine object: one 32-bit value looked up in the handle table. It owns
// nothing, so copying or dropping one never touches the table, even after the table is gone.

#include <cstdint>

class NRTTIBase;

class NHandle {
public:
    uint32_t value;  // 0 is the null handle

    NHandle() : value(0) {}
    explicit NHandle(uint32_t raw) : value(raw) {}

    uint32_t GetValue() const { return value; }
    NRTTIBase* GetObject() const;   // the live object under the value, or null (destroyed, never handed out, null handle)
    NRTTIBase* operator->() const;  // GetObject(); null when the object is gone, so test before use

    // Equal when both resolve to the same object: handles of destroyed objects equal the null handle.
    bool operator==(NHandle const& other) const { return GetObject() == other.GetObject(); }
    bool operator!=(NHandle const& other) const { return !(*this == other); }
};
