/*
 * Records a deletion request as flags and hides the owner's renderable; nothing is destroyed here.
 */
#include "NDeleteComponent.h"

#include "NEntity.h"
#include "NRenderableComponent.h"

NDeleteComponent::NDeleteComponent() : allowDeletion(true), dead(false), permanent(false) {}

void NDeleteComponent::MarkDeleted(bool permanentDeletion) {
    // The first call decides: MarkDeleted(false) and then MarkDeleted(true) leaves permanent
    // false.
    if (dead || !allowDeletion) return;
    dead = true;
    permanent = permanentDeletion;
    if (owner == nullptr) return;
    if (NRenderableComponent* const renderable = owner->GetComponent<NRenderableComponent>()) renderable->SetVisible(false);
}

void NDeleteComponent::Detach() {}
