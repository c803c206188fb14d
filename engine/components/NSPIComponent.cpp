/*
 * Shader parameter queries go to the bound callback together with the owner entity, or to the base
 * informant while nothing is bound; the binding is tested at each query, so it may change at any
 * time.
 */
#include "NSPIComponent.h"

NSPIComponent::NSPIComponent(EEnforcement enforcement) : NSerialComponent(enforcement), NShaderParamInformant(), InformCallback() {}

NSPIComponent::~NSPIComponent() {}

bool NSPIComponent::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    if (InformCallback.functions.count == 0) return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
    return InformCallback(owner, mapping, passName, asker);
}

NHashedString NSPIComponent::GetSerialDataTag() {
    static NHashedString const StdTagSPI("SPI");
    return StdTagSPI;
}

void NSPIComponent::WriteSerialData(NDefFileNode&) {}
