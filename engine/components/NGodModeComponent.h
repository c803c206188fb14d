#pragma once
// Three cheat switches of the player entity: invulnerability (honoured by the health component's damage
// application), infinite lives and no game over (read by the game's staged sequences). The developer
// console flips them. They are read from, and saved to, the "EZNode" child of the component's block.

#include "NSerialComponent.h"

class NGodModeComponent : public NSerialComponent {
    N_DECLARE_RTTI(NGodModeComponent, NSerialComponent)
public:
    bool bEnabled;               // "bEnabled": damage to the owner is not taken unless it is forced
    bool bInfiniteLivesEnabled;  // "bInfiniteLivesEnabled": dying costs no life
    bool bNoGameOverEnabled;     // "bNoGameOverEnabled": running out of lives ends no game

    explicit NGodModeComponent(EEnforcement enforcement = kEnforce);  // all three switches off
    ~NGodModeComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // each switch its block gives; the others kept
    NHashedString GetSerialDataTag() override;  // "GodMode"
    void WriteSerialData(NDefFileNode& block) override;  // all three, "true" or "false"
};
