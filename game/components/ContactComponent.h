#pragma once
// One switch: while SuppressDamage is set, the entity does not hurt the player by touching it. The
// player's contact damage asks it; the "contact" command switches it ("enable" clears, "disable" sets),
// and the choice is saved. Does not tick. Main thread only.

#include "NSerialComponent.h"

class ContactComponent : public NSerialComponent {
    N_DECLARE_RTTI(ContactComponent, NSerialComponent)
public:
    bool SuppressDamage = false;

    explicit ContactComponent(EEnforcement enforcement = kEnforce);
    ~ContactComponent() override;

    // "SuppressDamage" (a boolean text) when present; then a saved "bSuppressContactDamage" overrides it.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;           // "Contact"
    void WriteSerialData(NDefFileNode& block) override;  // "bSuppressContactDamage"
};
