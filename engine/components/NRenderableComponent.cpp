/*
 * A map from names to renderable pointers is kept here, and most operations walk it and skip null
 * entries. The component's visible flag is separate from each renderable's own: SetVisible copies
 * it to those stored at that moment, while reading a definition changes the component's flag alone
 * until post-build hands it on. Entries leave the map in two ways, detached and left alive or
 * destroyed, and both take the renderable out of the render groups first.
 */
#include "NRenderableComponent.h"

#include "NRenderableInterface.h"
#include "NRenderer.h"

namespace {

NHashedString const& PreservedVisKey() {
    static NHashedString const key("bPreservedVis");
    return key;
}

// Groups exist only on a renderer that was made: nothing to take out of otherwise.
void RemoveFromGroups(NRenderableInterface* renderable) {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RemoveFromAllRenderGroups(renderable);
}

}  // namespace

NRenderableComponent::NRenderableComponent(EEnforcement enforcement) : NSerialComponent(enforcement), renderables(), visible(true) {}

NRenderableComponent::~NRenderableComponent() {
    DestroyRenderables();
    renderables.clear();
}

void NRenderableComponent::SetRenderable(NRenderableInterface* renderable, NHashedString name) {
    if (renderable == nullptr) {
        renderables.remove(name);
        return;
    }
    // The component's visible flag is not applied here; a renderable stored after post-build keeps
    // its own flag until the next SetVisible.
    renderables.insert(renderable, name);
}

NRenderableInterface* NRenderableComponent::GetRenderable(NHashedString name) const {
    NUtilMap<NRenderableInterface*, NHashedString>::Node const* const node = renderables.find(name);
    return node != nullptr ? node->value : nullptr;
}

NHashedString NRenderableComponent::GetRenderableName(NRenderableInterface* renderable) const {
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables);
         it.valid(); it.next()) {
        // A renderable stored under several names is reported under the first in key order.
        if (it.node->value == renderable) return it.node->key;
    }
    return NHashedString();
}

void NRenderableComponent::SetVisible(bool show) {
    visible = show;
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.valid(); it.next()) {
        if (it.node->value != nullptr) it.node->value->visible = show;
    }
}

bool NRenderableComponent::IsAnyVisible() const {
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables);
         it.valid(); it.next()) {
        if (it.node->value != nullptr && it.node->value->visible) return true;
    }
    return false;
}

void NRenderableComponent::FlushMaterialParams() {
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.valid(); it.next()) {
        if (it.node->value != nullptr) it.node->value->FlushMaterialParams();
    }
}

void NRenderableComponent::DetachRenderables() {
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.valid(); it.next()) {
        // The groups are left before the map is cleared, since afterwards this component no longer
        // knows the pointers. Whoever detaches must hold its own pointers and delete the
        // renderables.
        if (it.node->value != nullptr) RemoveFromGroups(it.node->value);
    }
    renderables.clear();
}

void NRenderableComponent::DestroyRenderables() {
    // Taken out of the map first: deleting one renderable must not walk a map that still names it.
    NUtilVector<NRenderableInterface*> owned;
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.valid(); it.next()) {
        // One renderable may be stored under two names; collecting each pointer once keeps it from
        // being deleted twice.
        if (it.node->value != nullptr) owned.pushUniqueElement(it.node->value);
    }
    renderables.clear();
    for (uint32_t i = 0; i < owned.count; ++i) {
        // The groups must let go of the renderable while it still exists, or they would keep a
        // dangling pointer.
        RemoveFromGroups(owned[i]);
        delete owned[i];
    }
}

NHashedString NRenderableComponent::GetSerialDataTag() {
    static NHashedString const StdTagRenderable("Renderable");
    return StdTagRenderable;
}

void NRenderableComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    ReadEZBool(node, PreservedVisKey(), visible);
}

// Renderables added while the entity was being built get the visibility read from the definition
// here.
void NRenderableComponent::PostBuildComponent(NHandle, bool) { SetVisible(visible); }

void NRenderableComponent::WriteSerialData(NDefFileNode& block) {
    if (!visible) WriteEZBool(block, PreservedVisKey(), false);
}
