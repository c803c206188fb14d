/*
 * Carries one visibility flag through definition and save blocks; a block without the key leaves
 * the flag as it was.
 */
#include "NRenderableComponent.h"

namespace {
NHashedString const& PreservedVisKey() {
    static NHashedString const key("bPreservedVis");
    return key;
}
}  // namespace

NRenderableComponent::NRenderableComponent(EEnforcement enforcement) : NSerialComponent(enforcement), visible(true) {}

NRenderableComponent::~NRenderableComponent() {}

void NRenderableComponent::SetVisible(bool show) { visible = show; }

NHashedString NRenderableComponent::GetSerialDataTag() {
    static NHashedString const StdTagRenderable("Renderable");
    return StdTagRenderable;
}

void NRenderableComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    ReadEZBool(node, PreservedVisKey(), visible);
}

void NRenderableComponent::PostBuildComponent(NHandle, bool) { SetVisible(visible); }

void NRenderableComponent::WriteSerialData(NDefFileNode& block) {
    // An old false cannot linger once the component is visible: it lives in the EZNode child,
    // which WriteToPackage empties before calling this.
    if (!visible) WriteEZBool(block, PreservedVisKey(), false);
}
