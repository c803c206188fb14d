#pragma once
// An input device as the USB knows it: vendor and product id. Device translations are stored under
// it, and it is ordered (and stored in files) as one word, vendor id x 65,536 + product id.

#include <cstdint>

struct NDeviceIdentifier {
    uint16_t vendorId;
    uint16_t productId;

    NDeviceIdentifier() : vendorId(0), productId(0) {}
    NDeviceIdentifier(uint16_t vendor, uint16_t product) : vendorId(vendor), productId(product) {}

    uint32_t ToWord() const { return (static_cast<uint32_t>(vendorId) << 16) | productId; }  // vendor x 65,536 + product
    static NDeviceIdentifier FromWord(uint32_t word) { return NDeviceIdentifier(static_cast<uint16_t>(word >> 16), static_cast<uint16_t>(word & 0xffffu)); }

    bool operator<(NDeviceIdentifier const& o) const { return ToWord() < o.ToWord(); }
    bool operator==(NDeviceIdentifier const& o) const { return ToWord() == o.ToWord(); }
    bool operator!=(NDeviceIdentifier const& o) const { return ToWord() != o.ToWord(); }
};
