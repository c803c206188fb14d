#pragma once
// Where an entity keeps the renderables that draw it, each under a name, with one visibility switch for
// all of them. The component owns its renderables and deletes them with itself; code that needs one to
// outlive the component detaches it first. Only a hidden state is saved ("bPreservedVis"), so a visible
// component leaves no block.

#include "NSerialComponent.h"

class NRenderableInterface;

class NRenderableComponent : public NSerialComponent {
    N_DECLARE_RTTI(NRenderableComponent, NSerialComponent)
public:
    NUtilMap<NRenderableInterface*, NHashedString> renderables;  // by name, walked in key order; owned
    bool visible;  // true at construction

    explicit NRenderableComponent(EEnforcement enforcement = kEnforce);
    ~NRenderableComponent() override;  // DestroyRenderables

    // Stores the renderable under the name; one stored there before is forgotten, not deleted. A null
    // renderable removes the entry.
    void SetRenderable(NRenderableInterface* renderable, NHashedString name);
    NRenderableInterface* GetRenderable(NHashedString name) const;  // null when none is stored there
    NHashedString GetRenderableName(NRenderableInterface* renderable) const;  // first entry holding it; "NULL" when none
    void SetVisible(bool show);  // the component's flag and every stored renderable's own flag
    bool IsAnyVisible() const;   // at least one stored renderable's own flag is set
    void FlushMaterialParams();  // each stored renderable's material flushes its parameters
    void DetachRenderables();   // out of every render group and forgotten, not deleted
    void DestroyRenderables();  // out of every render group, deleted and forgotten

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // hands the read visibility on
    NHashedString GetSerialDataTag() override;  // "Renderable"
    void WriteSerialData(NDefFileNode& block) override;
};
