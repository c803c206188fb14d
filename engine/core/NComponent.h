#pragma once
// The base of every component: a piece of an entity's behaviour or data, owned by that entity.

#include <cstdint>

#include "NRTTIBase.h"

class NEntity;

class NComponent : public NRTTIBase {
    N_DECLARE_RTTI(NComponent, NRTTIBase)
public:
    NEntity* owner;  // the entity holding the component; null until set
    int32_t order;   // sort key of CompareComponentOrder, ascending

    explicit NComponent(EEnforcement enforcement = kEnforce);
    ~NComponent() override;
    virtual void OnSetOwner();  // called right after owner is set; empty here

    void SetOwner(NEntity* entity);  // sets owner, then calls OnSetOwner
};

// Sort callback for NUtilVector<NComponent*>: a's order minus b's; 0 when either pointer or component is null.
int CompareComponentOrder(NComponent* const* a, NComponent* const* b, void* user);
