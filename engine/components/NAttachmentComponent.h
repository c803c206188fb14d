#pragma once
// Attaches entities to one another (and shares their sub-palettes).
// Waits for the gameplay components: attaching, following and the shared sub-palettes; the basing parent
// is kept now.

#include "NSerialComponent.h"

class NAttachmentComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAttachmentComponent, NSerialComponent)
public:
    NHandle basingParent;  // the entity it is attached to

    explicit NAttachmentComponent(EEnforcement enforcement = kEnforce);
    ~NAttachmentComponent() override;

    NHandle GetBasingParent() const { return basingParent; }

    NHashedString GetSerialDataTag() override;  // "Attachment"
    void WriteSerialData(NDefFileNode& block) override;
};
