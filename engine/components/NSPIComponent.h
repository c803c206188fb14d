#pragma once
// Lets an entity answer shader-parameter queries through a bound callback. It is at once a component and
// a shader-parameter informant: while no function is bound it behaves as a plain informant (the query
// goes to its parent); once one is, the bound functions answer and the parent is never asked. Nothing is
// read from definitions beyond event blocks, and nothing is saved.

#include "NDelegate.h"
#include "NSerialComponent.h"
#include "NShaderParamInformant.h"

class NEntity;
class NShaderParamMapping;

class NSPIComponent : public NSerialComponent, public NShaderParamInformant {
    N_DECLARE_RTTI(NSPIComponent, NSerialComponent)
public:
    // (owner entity, mapping, pass name, asker) -> answered; called in order, the last result counts.
    NDelegate<bool, NEntity*, NShaderParamMapping*, NHashedString, NShaderParamInformant*> InformCallback;

    explicit NSPIComponent(EEnforcement enforcement = kEnforce);
    ~NSPIComponent() override;

    // The bound functions' answer when any is bound, else the parent's (false without one).
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    NHashedString GetSerialDataTag() override;  // "SPI"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
