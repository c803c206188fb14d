#include "NLocProxyComponent.h"

NLocProxyComponent::NLocProxyComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NLocProxyComponent::~NLocProxyComponent() {}

NHashedString NLocProxyComponent::GetSerialDataTag() {
    static NHashedString const StdTagLocProxy("LocProxy");
    return StdTagLocProxy;
}

void NLocProxyComponent::WriteSerialData(NDefFileNode&) {}
