#pragma once
// Pops text up over its entity, on the popup backdrop.
// Waits for the menus and the rest of the entity layer: the popup text, backdrop and drawing.

#include "NSerialComponent.h"

class NPopupComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPopupComponent, NSerialComponent)
public:
    explicit NPopupComponent(EEnforcement enforcement = kEnforce);
    ~NPopupComponent() override;

    NHashedString GetSerialDataTag() override;  // "Popup"
    void WriteSerialData(NDefFileNode& block) override;
};
