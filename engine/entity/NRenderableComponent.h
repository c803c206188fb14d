#pragma once
// Where an entity keeps the renderables that draw it, with one visibility switch for all of them. Only
// a hidden state is saved ("bPreservedVis"), so a visible component leaves no block.

#include "NSerialComponent.h"

class NRenderableComponent : public NSerialComponent {
    N_DECLARE_RTTI(NRenderableComponent, NSerialComponent)
public:
    bool visible;  // true at construction

    explicit NRenderableComponent(EEnforcement enforcement = kEnforce);
    ~NRenderableComponent() override;

    // The component's flag. Waits for the renderer: the renderables kept by name (set, get, detach,
    // destroy, material flush) join here, and each one's own flag follows this one.
    void SetVisible(bool show);
    bool IsAnyVisible() const { return visible; }

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // hands the read visibility on
    NHashedString GetSerialDataTag() override;  // "Renderable"
    void WriteSerialData(NDefFileNode& block) override;
};
