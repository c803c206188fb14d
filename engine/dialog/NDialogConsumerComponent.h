#pragma once
// The side of a dialog that listens: the player's end of a conversation.
// Waits for the dialog subsystem: the dialog state and its saved form; the provider it listens to is
// kept now.

#include "NSerialComponent.h"

class NDialogConsumerComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDialogConsumerComponent, NSerialComponent)
public:
    NHandle provider;  // the provider of the running conversation; null: none

    explicit NDialogConsumerComponent(EEnforcement enforcement = kEnforce);
    ~NDialogConsumerComponent() override;

    void StartConversation(NHandle withProvider);

    NHashedString GetSerialDataTag() override;  // "DialogConsumer"
    void WriteSerialData(NDefFileNode& block) override;
};
