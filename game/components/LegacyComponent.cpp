/*
 * Stores copies of dialog nodes and, when a dialog tree asks for them, strings them into one
 * temporary collection that the dialog provider parses beneath the asking node.
 */
#include "LegacyComponent.h"

#include "NDefMgr.h"
#include "NDialogProviderComponent.h"
#include "NEntity.h"

LegacyComponent::LegacyComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

LegacyComponent::~LegacyComponent() { entries.free(); }

void LegacyComponent::AddEntry(NDefFileNode const& node) { entries.push(node); }

NHashedString LegacyComponent::GetSerialDataTag() {
    static NHashedString const tag("Legacy");
    return tag;
}

BaseNode* PlayerLegacyCallback(NDialogProviderComponent* provider, NHandle other, NDefFileNode const&, BaseNode* parent) {
    static NHashedString const collectionName("Collection");
    static NHashedString const fileName("Legacy.ndd");
    static NHashedString const endOfList("EndOfList");
    static NHashedString const empty("Empty");
    LegacyComponent* source = CastRelated<LegacyComponent>(provider);
    // The other entity is asked only when the provider's has no such component; one that is
    // present but empty still wins.
    if (source == nullptr) source = CastRelated<LegacyComponent>(other.GetObject());
    NDefFileNode collection;
    collection.name = collectionName;
    if (source != nullptr) {
        for (uint32_t i = 0; i < source->entries.count; ++i) collection.children.push(source->entries[i]);
    }
    NDefFileNode const& root = *NDefMgr::GetInstance()->GetDefFile(fileName);
    // Chosen before the closing nodes are appended, while the count still means entries alone: two
    // entries give those two and then the "EndOfList" children.
    NDefFileNode const& closing = *root.GetChildByName(collection.children.count > 0 ? endOfList : empty);
    for (uint32_t i = 0; i < closing.children.count; ++i) collection.children.push(closing.children[i]);
    return NDialogProviderComponent::ParseTreeNode(provider, collection, parent);
}
