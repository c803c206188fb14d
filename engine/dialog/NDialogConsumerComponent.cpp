#include "NDialogConsumerComponent.h"

NDialogConsumerComponent::NDialogConsumerComponent(EEnforcement enforcement) : NSerialComponent(enforcement), provider() {}

void NDialogConsumerComponent::StartConversation(NHandle withProvider) { provider = withProvider; }

NDialogConsumerComponent::~NDialogConsumerComponent() {}

NHashedString NDialogConsumerComponent::GetSerialDataTag() {
    static NHashedString const StdTagDialogConsumer("DialogConsumer");
    return StdTagDialogConsumer;
}

void NDialogConsumerComponent::WriteSerialData(NDefFileNode&) {}
