#pragma once
// Rebuilds its entity in place from the definition files the entity was built from (the entity
// factory copies them in at every build): every component is replaced, the saved state is restored by
// GUID, and the entity object and its handle stay. Asked for while an action sentence runs (some
// component of the entity may be running it), the rebuild is queued as the deferred sentence
// "respawn Self", which runs when no component code is on the way.

#include "NSerialComponent.h"

class NRespawnComponent : public NSerialComponent {
    N_DECLARE_RTTI(NRespawnComponent, NSerialComponent)
public:
    NUtilVector<NHashedString> definitions;  // the entity's definition files, template first

    explicit NRespawnComponent(EEnforcement enforcement = kEnforce);
    ~NRespawnComponent() override;

    void Respawn();  // nothing without an owner or definitions

    // The rebuild itself: every component of the entity destroyed, then built again from the files.
    static void RebuildEntity(NEntity* entity, NUtilVector<NHashedString> const& files);

    NHashedString GetSerialDataTag() override;  // "Respawn"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
