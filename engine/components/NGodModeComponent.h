#pragma once
// Makes its entity immune to damage while set, and can spare it the loss of lives and the game over.
// Waits for the gameplay components: the behaviour of the three switches and the saved state. The
// switches themselves are here: definitions set them and the game's cheats flip them.

#include "NSerialComponent.h"

class NGodModeComponent : public NSerialComponent {
    N_DECLARE_RTTI(NGodModeComponent, NSerialComponent)
public:
    bool bEnabled;               // "bEnabled": damage is ignored
    bool bInfiniteLivesEnabled;  // "bInfiniteLivesEnabled": dying costs no life
    bool bNoGameOverEnabled;     // "bNoGameOverEnabled": running out of lives ends no game

    explicit NGodModeComponent(EEnforcement enforcement = kEnforce);  // all three switches off
    ~NGodModeComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // the three switches, when given
    NHashedString GetSerialDataTag() override;  // "GodMode"
    void WriteSerialData(NDefFileNode& block) override;
};
