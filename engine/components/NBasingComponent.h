#pragma once
// Lets entities stand on (be based on) one another, as on moving platforms.
// Waits for the gameplay components: the base and child links, hard attachments, following the base's
// motion and the saved state; until then nothing is ever based, so unbasing has nothing to undo.

#include "NSerialComponent.h"

class NBasingComponent : public NSerialComponent {
    N_DECLARE_RTTI(NBasingComponent, NSerialComponent)
public:
    bool isParent;  // the entity accepts entities based on it; cleared when it is deleted

    explicit NBasingComponent(EEnforcement enforcement = kEnforce);
    ~NBasingComponent() override;

    void UnbaseChildren(bool force);  // every entity based on this one (hard attachments too when forced)
    void Unbase(bool force);          // this entity from its base

    NHashedString GetSerialDataTag() override;  // "Basing"
    void WriteSerialData(NDefFileNode& block) override;
};
