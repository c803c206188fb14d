/*
 * Moves component state between memory and the save package, one block per component, found by its
 * serial tag. ReadFromPackage hands that block to the virtual ReadDefinition, and WriteToPackage
 * clears out old children before the virtual WriteSerialData fills it. The EZ helpers store simple
 * values as text keys in the block's "EZNode" child, each writer paired with a reader of the same
 * type. Entity references travel as GUID text, because a saved reference must still resolve after
 * its entity has been destroyed or rebuilt.
 */
#include "NSerialComponent.h"

#include <cstdarg>
#include <cstdio>

#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NHandleTable.h"
#include "NStringMgr.h"

namespace {

// The "EZNode" child of a block for reading, or null when there is none or it holds no keys.
NDefFileNode const* FindEZNode(NDefFileNode const& block) {
    // A dummy node counts as absent, just like null, so the readers need only one test.
    NDefFileNode const* const node = block.GetChildByName(NSerialComponent::EZNodeName());
    if (node == nullptr || node->dummy != 0 || node->keys.count == 0) return nullptr;
    return node;
}

// The result points into the block's own key map, so use it before the block changes. Null means
// the key is absent; a key with empty text is still found.
NString const* FindEZValue(NDefFileNode const& block, NHashedString key) {
    NDefFileNode const* const node = FindEZNode(block);
    if (node == nullptr) return nullptr;
    NUtilMap<NString, NHashedString>::Node* const found = node->keys.find(key);
    return found != nullptr ? &found->value : nullptr;
}

void SetEZText(NDefFileNode& block, NHashedString key, char const* text) {
    block.GetChildForOutput(NSerialComponent::EZNodeName()).SetKeyValueText(key, text);
}

// Numbers are formatted on the stack: a save writes one per field, and a pooled temporary text for each
// was one more allocation per field, kept until the frame's end. Four floats in "%f" fit with room to
// spare; a longer text still goes through the pool.
void SetEZFormatted(NDefFileNode& block, NHashedString key, char const* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // vsnprintf uses up args, so the pooled second pass needs its own copy, taken before the first
    // pass.
    va_copy(again, args);
    int const length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // A negative length is a formatting error and stores empty text. Otherwise length leaves out
    // the terminator, so 255 characters still fit the buffer and 256 go to the pool. The longest
    // finite float in "%f" takes 47 characters, so four with three spaces need 191.
    if (length < 0) SetEZText(block, key, "");
    else if (static_cast<size_t>(length) < sizeof(text)) SetEZText(block, key, text);
    else SetEZText(block, key, FormatTempStringV(format, again));
    va_end(again);
}

}  // namespace

NHashedString const& NSerialComponent::EZNodeName() {
    static NHashedString const name("EZNode");
    return name;
}

NSerialComponent::NSerialComponent(EEnforcement enforcement) : NDefinedComponent(enforcement) {}

NSerialComponent::~NSerialComponent() {}

void NSerialComponent::PostBuildComponent(NHandle, bool) {}

// Asks the GUID component related to this one. Without such a component the answer is false, even
// for kNoGUID; a component that holds kNoGUID does match kNoGUID.
bool NSerialComponent::MatchesGUID(unsigned int guid) {
    NGUIDComponent* const guidComponent = CastRelated<NGUIDComponent>(this);
    return guidComponent != nullptr && guidComponent->GetGUID() == guid;
}

bool NSerialComponent::PostDeleteRelevant() { return false; }

void NSerialComponent::ReadFromPackage(NSerialDataPackage const& package) {
    // The true marks the block as saved state, since the same ReadDefinition also serves
    // definition files.
    ReadDefinition(*package.GetChildByName(GetSerialDataTag()), true);
}

void NSerialComponent::WriteToPackage(NSerialDataPackage& package) {
    NHashedString const tag = GetSerialDataTag();
    NDefFileNode& block = package.GetChildForOutput(tag);
    // Plain keys of earlier saves stay until written again; children and strings are rewritten whole.
    if (block.children.count > 0 || package.strings.count > 0) {
        block.children.setSize(0);
        package.strings.setSize(0);
    }
    WriteSerialData(block);
    // A Renderable hidden in the last save and visible now has lost its EZNode child above and
    // writes nothing, so its whole block goes. A block that still has plain keys from an earlier
    // save stays.
    if (block.children.count == 0 && block.keys.count == 0) package.RemoveChildrenWithName(tag);
}

void NSerialComponent::WriteEZInt(NDefFileNode& block, NHashedString key, int value) { SetEZFormatted(block, key, "%d", value); }
// "%f" keeps six decimals: 0.1234567 is saved as "0.123457", and 0.0000001 as "0.000000", which
// loads as zero. The vector writers round the same way.
void NSerialComponent::WriteEZFloat(NDefFileNode& block, NHashedString key, float value) { SetEZFormatted(block, key, "%f", value); }
void NSerialComponent::WriteEZBool(NDefFileNode& block, NHashedString key, bool value) { SetEZText(block, key, value ? "true" : "false"); }
void NSerialComponent::WriteEZString(NDefFileNode& block, NHashedString key, NString const& value) {
    block.GetChildForOutput(EZNodeName()).SetKeyValueString(key, value);
}
void NSerialComponent::WriteEZHashedString(NDefFileNode& block, NHashedString key, NHashedString value) {
    block.GetChildForOutput(EZNodeName()).SetKeyValueHashed(key, value);
}
// The GUID is saved rather than the handle's own value; HandleToEZText and EZTextToHandle must
// stay inverse to each other.
void NSerialComponent::WriteEZHandle(NDefFileNode& block, NHashedString key, NHandle value) {
    block.GetChildForOutput(EZNodeName()).SetKeyValueString(key, HandleToEZText(value));
}
void NSerialComponent::WriteEZVec2(NDefFileNode& block, NHashedString key, NVec2 const& value) {
    SetEZFormatted(block, key, "%f %f", value.x, value.y);
}
void NSerialComponent::WriteEZVec3(NDefFileNode& block, NHashedString key, NVec3 const& value) {
    SetEZFormatted(block, key, "%f %f %f", value.x, value.y, value.z);
}
void NSerialComponent::WriteEZVec4(NDefFileNode& block, NHashedString key, NVec4 const& value) {
    SetEZFormatted(block, key, "%f %f %f %f", value.x, value.y, value.z, value.w);
}

// Like the other EZ readers, returns false and leaves value alone when the key is missing, so a
// default set by the caller stands. True says only that the key was there, not that its text was a
// valid number.
bool NSerialComponent::ReadEZInt(NDefFileNode const& block, NHashedString key, int& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    value = text->ToInt();
    return true;
}

bool NSerialComponent::ReadEZFloat(NDefFileNode const& block, NHashedString key, float& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    value = text->ToFloat();
    return true;
}

bool NSerialComponent::ReadEZBool(NDefFileNode const& block, NHashedString key, bool& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    value = text->ToBool();
    return true;
}

bool NSerialComponent::ReadEZString(NDefFileNode const& block, NHashedString key, NString& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    value = *text;
    return true;
}

bool NSerialComponent::ReadEZHashedString(NDefFileNode const& block, NHashedString key, NHashedString& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    value = text->ToHashedString(false);
    return true;
}

bool NSerialComponent::ReadEZHandle(NDefFileNode const& block, NHashedString key, NHandle& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    value = EZTextToHandle(*text);
    return true;
}

bool NSerialComponent::ReadEZVec2(NDefFileNode const& block, NHashedString key, NVec2& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    // The two-part text goes through the four-part parser, and only x and y are kept.
    NVec4 const v = text->ToVec4();
    value = NVec2(v.x, v.y);
    return true;
}

bool NSerialComponent::ReadEZVec3(NDefFileNode const& block, NHashedString key, NVec3& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    NVec4 const v = text->ToVec4();
    value = NVec3(v.x, v.y, v.z);
    return true;
}

bool NSerialComponent::ReadEZVec4(NDefFileNode const& block, NHashedString key, NVec4& value) {
    NString const* const text = FindEZValue(block, key);
    if (text == nullptr) return false;
    value = text->ToVec4();
    return true;
}

// A GUID component's answer is final, even when it is kNoGUID. Only without one is the handle
// table asked, which still knows the GUID linked to the handle when the entity was destroyed.
NString NSerialComponent::HandleToEZText(NHandle handle) {
    NGUIDComponent* const guidComponent = CastRelated<NGUIDComponent>(handle.GetObject());
    unsigned int id = kNoGUID;
    if (guidComponent != nullptr) {
        id = guidComponent->GetGUID();
    } else if (NHandleTable* const table = NHandleTable::GetInstance()) {
        id = table->GetGUIDForHandle(handle);
    }
    // Eight hex digits, padded with zeros: GUID 0x1a2b becomes "00001a2b", which ToHexUInt turns
    // back into 0x1a2b.
    return NString(FormatTempString("%08x", id));
}

NHandle NSerialComponent::EZTextToHandle(NString const& text) {
    unsigned int const id = text.ToHexUInt();
    // This test must come before the search, because FindEntityByGUID answers kNoGUID with an
    // entity recorded without a GUID, and an empty reference would then point at it.
    if (id == kNoGUID) return NHandle();
    // A live entity gives its own current handle; the table serves only GUIDs that no live entity
    // holds.
    if (NEntity* const entity = NEntityFactory::FindEntityByGUID(id)) return entity->GetHandle();
    NHandleTable* const table = NHandleTable::GetInstance();
    return table != nullptr ? table->GetHandleForGUID(id) : NHandle();
}
