#include "NSPIComponent.h"

NSPIComponent::NSPIComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NSPIComponent::~NSPIComponent() {}

NHashedString NSPIComponent::GetSerialDataTag() {
    static NHashedString const StdTagSPI("SPI");
    return StdTagSPI;
}

void NSPIComponent::WriteSerialData(NDefFileNode&) {}
