#include "NDefFileNode.h"

#include <cstdio>

namespace {

// Room for "%f" of any float: the largest finite one takes 39 digits, a sign, a point and six decimals.
constexpr int kFloatTextSize = 64;
// Room for "%d" of any int.
constexpr int kIntTextSize = 16;

NString const& EmptyValue() {
    static NString const empty;
    return empty;
}

}  // namespace

NDefFileNode* NDefFileNode::GetChildByName(NHashedString const& childName, int start) const {
    if (start < 0) start = 0;
    for (uint32_t i = static_cast<uint32_t>(start); i < children.count; ++i) {
        if (children.data[i].name == childName) return &children.data[i];
    }
    return GetDummyNode();
}

NString const& NDefFileNode::GetKeyValue(NHashedString const& key) const {
    auto const* const n = keys.find(key);
    return n != nullptr ? n->value : EmptyValue();
}

NDefFileNode& NDefFileNode::GetChildForOutput(NHashedString const& childName) {
    for (uint32_t i = 0; i < children.count; ++i) {
        if (children.data[i].name == childName) return children.data[i];
    }
    NDefFileNode child;
    child.name = childName;
    children.push(child);
    return children.data[children.count - 1];
}

NUtilVector<NDefFileNode> NDefFileNode::GetAllChildrenByName(NHashedString const& childName) const {
    NUtilVector<NDefFileNode> result;
    for (uint32_t i = 0; i < children.count; ++i) {
        if (children.data[i].name == childName) result.push(children.data[i]);
    }
    return result;
}

int NDefFileNode::RemoveChildrenWithName(NHashedString const& childName) {
    // One pass that moves each kept child down once, rather than one erase (and one shift of every
    // later subtree) per removed child.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < children.count; ++i) {
        if (children.data[i].name == childName) continue;
        if (kept != i) children.data[kept] = children.data[i];
        ++kept;
    }
    int const removed = static_cast<int>(children.count - kept);
    if (removed > 0) children.erase(kept, static_cast<uint32_t>(removed));
    return removed;
}

NDefFileNode* NDefFileNode::GetDummyNode() {
    static NDefFileNode dummyNode;
    dummyNode.dummy = 1;
    // Lookups hand the dummy out as a writable node; whatever a caller wrote into it must not reach
    // the next lookup that misses.
    if (dummyNode.keys.count != 0) dummyNode.keys.clear();
    if (dummyNode.children.count != 0) dummyNode.children.free();
    return &dummyNode;
}

NDefFileNode* NDefFileNode::GetEmptyNode() {
    static NDefFileNode emptyNode;
    return &emptyNode;
}

void NDefFileNode::SetKeyValueInt(NHashedString const& key, int value) {
    char text[kIntTextSize];
    snprintf(text, sizeof(text), "%d", value);
    keys.insert(NString(text), key);
}

void NDefFileNode::SetKeyValueFloat(NHashedString const& key, float value) {
    char text[kFloatTextSize];
    snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    keys.insert(NString(text), key);
}

void NDefFileNode::SetKeyValueBool(NHashedString const& key, bool value) {
    keys.insert(NString(value ? "true" : "false"), key);
}

void NDefFileNode::SetKeyValueHashed(NHashedString const& key, NHashedString const& value) {
    keys.insert(NString(value), key);
}

// The text is copied once, straight into the key's slot: a saved component writes a key per field, and
// a temporary string copied again into the map doubled the allocations of every save.
void NDefFileNode::SetKeyValueString(NHashedString const& key, NString const& value) {
    keys[key] = value;
}

void NDefFileNode::SetKeyValueText(NHashedString const& key, char const* value) {
    keys[key] = value;
}

void NDefFile::ClearContent() {
    keys.clear();
    children.free();
    arena.reset();
}

NDefFileNode* NDefFileNodeIter::Get() const {
    if (node == nullptr) return NDefFileNode::GetDummyNode();
    return node->GetChildByName(name, index);
}

bool NDefFileNodeIter::IsValid() const {
    return Get()->dummy == 0;
}

void NDefFileNodeIter::Next() {
    if (node == nullptr) return;
    int const count = static_cast<int>(node->children.count);
    for (int i = index < 0 ? 0 : index; i < count; ++i) {
        if (node->children.data[i].name == name) {
            index = i + 1;
            return;
        }
    }
    index = count + 1;
}
