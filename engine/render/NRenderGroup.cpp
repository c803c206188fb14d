/*
 * Keeps a group's list of renderable pointers free of duplicates; adding a present one leaves the
 * count unchanged, and removal deletes no renderable.
 */
#include "NRenderGroup.h"

NRenderGroup::NRenderGroup(EEnforcement enforcement, NHashedString const& groupName)
    : NRenderPathAsset(enforcement), visible(true), sorted(true), name(groupName) {}

NRenderGroup::~NRenderGroup() {}

int NRenderGroup::Add(NRenderableInterface* renderable) {
    renderables.pushUniqueElement(renderable);
    return static_cast<int>(renderables.count);
}

void NRenderGroup::Remove(NRenderableInterface* renderable) { renderables.eraseElement(renderable); }
