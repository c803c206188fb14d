#include "NGodModeComponent.h"

#include "NDefFileNode.h"

NGodModeComponent::NGodModeComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), bEnabled(false), bInfiniteLivesEnabled(false), bNoGameOverEnabled(false) {}

NGodModeComponent::~NGodModeComponent() {}

void NGodModeComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const enabledKey("bEnabled"), livesKey("bInfiniteLivesEnabled"), gameOverKey("bNoGameOverEnabled");
    if (node.keys.contains(enabledKey)) bEnabled = node.GetKeyValue(enabledKey).ToBool();
    if (node.keys.contains(livesKey)) bInfiniteLivesEnabled = node.GetKeyValue(livesKey).ToBool();
    if (node.keys.contains(gameOverKey)) bNoGameOverEnabled = node.GetKeyValue(gameOverKey).ToBool();
}

NHashedString NGodModeComponent::GetSerialDataTag() {
    static NHashedString const StdTagGodMode("GodMode");
    return StdTagGodMode;
}

void NGodModeComponent::WriteSerialData(NDefFileNode&) {}
