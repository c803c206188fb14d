/*
 * Stores three independent cheat switches, all off at construction, and moves them to and from
 * definition and save blocks. Nothing here acts on them.
 */
#include "NGodModeComponent.h"

#include "NDefFileNode.h"

namespace {

// Reading and writing share these key functions, so the names cannot drift apart; each key is
// built on first use.
NHashedString const& EnabledKey() {
    static NHashedString const key("bEnabled");
    return key;
}
NHashedString const& LivesKey() {
    static NHashedString const key("bInfiniteLivesEnabled");
    return key;
}
NHashedString const& GameOverKey() {
    static NHashedString const key("bNoGameOverEnabled");
    return key;
}

}  // namespace

NGodModeComponent::NGodModeComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), bEnabled(false), bInfiniteLivesEnabled(false), bNoGameOverEnabled(false) {}

NGodModeComponent::~NGodModeComponent() {}

void NGodModeComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    ReadEZBool(node, EnabledKey(), bEnabled);
    ReadEZBool(node, LivesKey(), bInfiniteLivesEnabled);
    ReadEZBool(node, GameOverKey(), bNoGameOverEnabled);
}

NHashedString NGodModeComponent::GetSerialDataTag() {
    static NHashedString const StdTagGodMode("GodMode");
    return StdTagGodMode;
}

void NGodModeComponent::WriteSerialData(NDefFileNode& block) {
    // All three are written even when false, so a save can record a switch that the definition
    // turns on as off.
    WriteEZBool(block, EnabledKey(), bEnabled);
    WriteEZBool(block, LivesKey(), bInfiniteLivesEnabled);
    WriteEZBool(block, GameOverKey(), bNoGameOverEnabled);
}
