#pragma once
// Attaches entities to one another (and shares their sub-palettes).
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NAttachmentComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAttachmentComponent, NSerialComponent)
public:
    explicit NAttachmentComponent(EEnforcement enforcement = kEnforce);
    ~NAttachmentComponent() override;

    NHashedString GetSerialDataTag() override;  // "Attachment"
    void WriteSerialData(NDefFileNode& block) override;
};
