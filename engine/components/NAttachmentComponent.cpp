#include "NAttachmentComponent.h"

NAttachmentComponent::NAttachmentComponent(EEnforcement enforcement) : NSerialComponent(enforcement), basingParent() {}



NAttachmentComponent::~NAttachmentComponent() {}

NHashedString NAttachmentComponent::GetSerialDataTag() {
    static NHashedString const StdTagAttachment("Attachment");
    return StdTagAttachment;
}

void NAttachmentComponent::WriteSerialData(NDefFileNode&) {}
