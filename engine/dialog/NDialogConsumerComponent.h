#pragma once
// The side of a dialog that listens: the player's end of a conversation.
// Waits for the dialog subsystem: the dialog state and its saved form.

#include "NSerialComponent.h"

class NDialogConsumerComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDialogConsumerComponent, NSerialComponent)
public:
    explicit NDialogConsumerComponent(EEnforcement enforcement = kEnforce);
    ~NDialogConsumerComponent() override;

    NHashedString GetSerialDataTag() override;  // "DialogConsumer"
    void WriteSerialData(NDefFileNode& block) override;
};
