/*
 * Frees an element with everything below it and looks up its children and attributes by name.
 * FindChild and FindAttribute share one resumable search, while the typed getters fetch the text
 * through GetAttribute and convert it only on a hit, so a missing name leaves the caller's default
 * in place.
 */
#include "NXMLTree.h"

#include <cstdlib>
#include <cstring>

#include "NTextUtils.h"

// Deleting a child runs this destructor again, so the recursion goes as deep as the tree.
NXMLTree::~NXMLTree() {
    for (uint32_t i = 0; i < attributes.count; ++i) delete attributes[i];
    for (uint32_t i = 0; i < children.count; ++i) delete children[i];
    attributes.free();
    children.free();
}

namespace {

// Shared by the child and attribute searches: items are pointers to objects with a `name`.
template <class T>
T* FindByName(NUtilVector<T*> const& items, NString const& wanted, int* index) {
    int const count = static_cast<int>(items.count);
    // A negative start counts as 0. Searching a, b, a for "a" from 0 yields item 0 and index 1,
    // then item 2 and index 3, then null with the index still 3.
    int start = index != nullptr ? *index : 0;
    if (start < 0) start = 0;
    for (int i = start; i < count; ++i) {
        if (strcmp(items[i]->name.text, wanted.text) == 0) {
            if (index != nullptr) *index = i + 1;
            return items[i];
        }
    }
    if (index != nullptr && *index < count) *index = count;
    return nullptr;
}

}  // namespace

NXMLTree* NXMLTree::FindChild(NString const& childName, int* index) const {
    return FindByName(children, childName, index);
}

NXMLAttribute* NXMLTree::FindAttribute(NString const& attributeName, int* index) const {
    return FindByName(attributes, attributeName, index);
}

bool NXMLTree::GetAttribute(char const* attributeName, NString& out) const {
    char const* const wanted = attributeName != nullptr ? attributeName : "";
    for (uint32_t i = 0; i < attributes.count; ++i) {
        if (strcmp(attributes[i]->name.text, wanted) == 0) {
            out = attributes[i]->value;
            return true;
        }
    }
    return false;
}

bool NXMLTree::GetAttributeHashed(char const* attributeName, NHashedString& out) const {
    NString value;
    if (!GetAttribute(attributeName, value)) return false;
    out = NHashedString(value.text, false);
    return true;
}

bool NXMLTree::GetAttributeInt(char const* attributeName, int& out) const {
    NString value;
    if (!GetAttribute(attributeName, value)) return false;
    // Text without a leading number gives 0 and still returns true; "12px" gives 12.
    out = atoi(value.text);
    return true;
}

bool NXMLTree::GetAttributeFloat(char const* attributeName, float& out) const {
    NString value;
    if (!GetAttribute(attributeName, value)) return false;
    out = static_cast<float>(atof(value.text));
    return true;
}

bool NXMLTree::GetAttributeBool(char const* attributeName, bool& out) const {
    NString value;
    if (!GetAttribute(attributeName, value)) return false;
    out = StringToBool(value.text);
    return true;
}
