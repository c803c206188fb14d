#pragma once
// Lets entities stand on (be based on) one another, as on moving platforms.
// Waits for the gameplay components: making and breaking the links, hard attachments, following the
// base's motion and the saved state. The links themselves are kept now, for those who ask along them
// (weak points, attachments).

#include "NSerialComponent.h"

class NBasingComponent : public NSerialComponent {
    N_DECLARE_RTTI(NBasingComponent, NSerialComponent)
public:
    bool isParent;                  // the entity accepts entities based on it; cleared when it is deleted
    NHandle base;                   // the object this entity is based on; null: none
    NUtilVector<NHandle> children;  // the objects based on this entity, in the order they were based

    explicit NBasingComponent(EEnforcement enforcement = kEnforce);
    ~NBasingComponent() override;

    void UnbaseChildren(bool force);  // every entity based on this one (hard attachments too when forced)
    void Unbase(bool force);          // this entity from its base

    NHashedString GetSerialDataTag() override;  // "Basing"
    void WriteSerialData(NDefFileNode& block) override;
};
