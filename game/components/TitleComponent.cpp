/*
 * Turns stored string keys into localised text at the moment a caller asks for it. ReadDefinition
 * fills the keys from a definition node, and the getters pass them on: two through the game
 * services' resolveLocSource function with "Strings" as the source, one through NLocMgr with a
 * file the caller names. Both routes give an empty string when their service is absent.
 */
#include "TitleComponent.h"

#include "GameServices.h"
#include "NLocMgr.h"

namespace {

NString GameString(NHashedString section, NHashedString key) {
    GameServices const& services = GetGameServices();
    return services.resolveLocSource != nullptr ? services.resolveLocSource("Strings", section, key) : NString();
}

}  // namespace

TitleComponent::TitleComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), Text(gEmptyHashedString), Section(gEmptyHashedString), ArchetypeText(gEmptyHashedString) {}

TitleComponent::~TitleComponent() {}

void TitleComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const textKey("Text");
    static NHashedString const sectionKey("Section");
    static NHashedString const archetypeName("Archetype");
    // A key missing from the node leaves its field as it was, so a second read can replace one key
    // and keep the others.
    if (node.keys.contains(textKey)) Text = NHashedString(node.GetKeyValue(textKey).text);
    if (node.keys.contains(sectionKey)) Section = NHashedString(node.GetKeyValue(sectionKey).text);
    NDefFileNode const* const archetype = node.GetChildByName(archetypeName);
    if (archetype->keys.contains(textKey)) ArchetypeText = NHashedString(archetype->GetKeyValue(textKey).text);
}

NString TitleComponent::GetTitleText() { return GameString(Section, Text); }

NString TitleComponent::GetArchetypeText() { return GameString(Section, ArchetypeText); }

NString TitleComponent::GetTitleTextFromFile(NHashedString file) {
    NLocMgr* const loc = NLocMgr::GetInstance();
    return loc != nullptr ? loc->GetString(file, Section, Text) : NString();
}

NHashedString TitleComponent::GetSerialDataTag() {
    static NHashedString const tag("Title");
    return tag;
}
