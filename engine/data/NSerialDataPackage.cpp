/*
 * Builds, tests and exchanges entity packages, and supplies the node name and the empty package
 * that others share.
 */
#include "NSerialDataPackage.h"

#include <utility>

namespace {

// The allocation lengths and the locked and borrowed flags move together with the data pointer, so
// they go on describing the buffer they belong to.
template <class T> void SwapVectors(NUtilVector<T>& a, NUtilVector<T>& b) {
    std::swap(a.count, b.count);
    std::swap(a.allocLength, b.allocLength);
    std::swap(a.minAllocLength, b.minAllocLength);
    std::swap(a.locked, b.locked);
    std::swap(a.borrowed, b.borrowed);
    std::swap(a.data, b.data);
}

}  // namespace

NSerialDataPackage::NSerialDataPackage() { name = GetPackageNodeName(); }

bool NSerialDataPackage::IsEmpty() const { return keys.count == 0 && children.count == 0 && strings.count == 0; }

void NSerialDataPackage::Swap(NSerialDataPackage& other) {
    std::swap(dummy, other.dummy);
    std::swap(name, other.name);
    // Exchanging count and root hands over the whole key tree.
    std::swap(keys.count, other.keys.count);
    std::swap(keys.root, other.keys.root);
    SwapVectors(children, other.children);
    SwapVectors(strings, other.strings);
}

NHashedString NSerialDataPackage::GetPackageNodeName() {
    static NHashedString const packageName("KVPs");
    return packageName;
}

NSerialDataPackage const& NSerialDataPackage::GetEmptyPackage() {
    static NSerialDataPackage const empty;
    return empty;
}
