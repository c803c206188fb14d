#pragma once
// Draws its entity as a sprite of a sheet, through its sub-palettes.
// Waits for the render assets: the sprite, its renderable, sub-palettes and saved state.

#include "NSerialComponent.h"

class NSpriteComponent : public NSerialComponent {
    N_DECLARE_RTTI(NSpriteComponent, NSerialComponent)
public:
    explicit NSpriteComponent(EEnforcement enforcement = kEnforce);
    ~NSpriteComponent() override;

    NHashedString GetSerialDataTag() override;  // "Sprite"
    void WriteSerialData(NDefFileNode& block) override;
};
