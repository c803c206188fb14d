#pragma once
// Localised text that its entity shows.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NLocProxyComponent : public NSerialComponent {
    N_DECLARE_RTTI(NLocProxyComponent, NSerialComponent)
public:
    explicit NLocProxyComponent(EEnforcement enforcement = kEnforce);
    ~NLocProxyComponent() override;

    NHashedString GetSerialDataTag() override;  // "LocProxy"
    void WriteSerialData(NDefFileNode& block) override;
};
