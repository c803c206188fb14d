/*
 * Turns the "Tag" children of a definition into the entity's set of hashed names, skipping
 * children without a "Name". Nothing is saved, so the set has to come from the definition each
 * time.
 */
#include "NTagComponent.h"

#include "NEntity.h"
#include "NGUIDComponent.h"
#include "NStringMgr.h"

NTagComponent::NTagComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NTagComponent::~NTagComponent() { tags.free(); }

NHashedString NTagComponent::GetSerialDataTag() {
    static NHashedString const StdTagTag("Tag");
    return StdTagTag;
}

void NTagComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const tagName("Tag"), nameKey("Name"), dynamicKey("Dynamic");
    for (NDefFileNodeIter it(&node, tagName); it.IsValid(); it.Next()) {
        NDefFileNode const* const child = it.Get();
        if (!child->keys.contains(nameKey)) continue;
        NString text = child->GetKeyValue(nameKey);
        if (child->keys.contains(dynamicKey) && child->GetKeyValue(dynamicKey).ToBool()) {
            // Without a GUID component the tag goes in plain, with no suffix.
            if (NGUIDComponent* const guidComponent = CastRelated<NGUIDComponent>(this)) {
                unsigned int const guid = guidComponent->GetGUID();
                // The two low GUID bytes are read as signed: GUID 0x1234FF05 gives -1 and 5, so
                // "Door" becomes "Door_DYN_-1_5".
                int const high = static_cast<int8_t>((guid >> 8) & 0xFFu);
                int const low = static_cast<int8_t>(guid & 0xFFu);
                text += FormatTempString("_DYN_%d_%d", high, low);
            }
        }
        tags.pushUniqueElement(NHashedString(text.text));
    }
}

void NTagComponent::WriteSerialData(NDefFileNode&) {}
