#include "NBasingComponent.h"

#include <cmath>

#include "NBasingHooks.h"

#include "NCollisionSpace.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"

NBasingComponent::NBasingComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      BasedChildren(),
      BaseParent(nullptr),
      bHardAttached(false),
      HardAttachOffset(0.0f, 0.0f, 0.0f),
      CarriedCallbacks(),
      bCanBeParent(false),
      bCanBeChild(false),
      Impart(0.0f) {}

NBasingComponent::~NBasingComponent() {
    // No link outlives either entity: the children's plain pointers to this one go first. The owner's
    // component map no longer leads here while it is being destroyed, so a child's own Unbase would find
    // no basing component on its base and keep the link: each child is released here directly.
    while (BasedChildren.count > 0) {
        NEntity* const child = BasedChildren[0];
        NBasingComponent* const childBasing = child != nullptr ? child->GetComponent<NBasingComponent>() : nullptr;
        RemoveBasedChild(child);
        if (childBasing != nullptr && childBasing->BaseParent == owner) {
            childBasing->BaseParent = nullptr;
            childBasing->bHardAttached = false;
        }
    }
    Unbase(true);
    BasedChildren.free();
    CarriedCallbacks.free();
}

void NBasingComponent::BaseOn(NHandle target) {
    NRTTIBase* const object = target.GetObject();
    NBasingComponent* const other = CastRelated<NBasingComponent>(object);
    if (bHardAttached && BaseParent != nullptr) return;
    if (other == nullptr || other->owner == nullptr || owner == nullptr) return;
    NDeleteComponent* const deletion = other->owner->GetComponent<NDeleteComponent>();
    if (deletion != nullptr && deletion->IsDead()) return;
    NEntity* const base = other->owner;
    // An entity carrying itself would move by its own motion again and again.
    if (base == BaseParent || base == owner) return;
    if (BaseParent != nullptr) Unbase(true);
    // A release that the old base refused (it lost its basing component) leaves the link as it was.
    if (BaseParent != nullptr) return;
    BaseParent = base;
    other->AddBasedChild(owner);
}

void NBasingComponent::Unbase(bool force) {
    if (BaseParent == nullptr || (bHardAttached && !force)) return;
    NBasingComponent* const base = BaseParent->GetComponent<NBasingComponent>();
    if (base == nullptr) return;
    // "OnUnbased" runs while the link still stands.
    if (owner != nullptr) base->RemoveBasedChild(owner);
    BaseParent = nullptr;
    bHardAttached = false;
}

void NBasingComponent::UnbaseChildren(bool force) {
    // Each release takes its child out of the list (and events may change it): walk from the front
    // again until a whole pass releases nothing.
    bool released = true;
    while (released) {
        released = false;
        for (uint32_t i = 0; i < BasedChildren.count; ++i) {
            NEntity* const child = BasedChildren[i];
            NBasingComponent* const childBasing = child != nullptr ? child->GetComponent<NBasingComponent>() : nullptr;
            if (childBasing == nullptr || childBasing->BaseParent != owner) continue;
            uint32_t const before = BasedChildren.count;
            childBasing->Unbase(force);
            if (BasedChildren.count != before) {
                released = true;
                break;
            }
        }
    }
    // With force nothing stays: a child whose own component is gone or points elsewhere is dropped.
    if (force) {
        while (BasedChildren.count > 0) RemoveBasedChild(BasedChildren[0]);
    }
}

void NBasingComponent::AddBasedChild(NEntity* child) {
    static NHashedString const onBased("OnBased");
    if (child == nullptr || BasedChildren.contains(child)) return;
    BasedChildren.push(child);
    FireEvent(onBased, GetHandle(), child->GetHandle());
}

void NBasingComponent::RemoveBasedChild(NEntity* child) {
    static NHashedString const onUnbased("OnUnbased");
    int const index = BasedChildren.findFirst(child);
    if (index < 0) return;
    BasedChildren.erase(static_cast<uint32_t>(index), 1);
    FireEvent(onUnbased, GetHandle(), child != nullptr ? child->GetHandle() : NHandle());
}

void NBasingComponent::MakeHardAttach() {
    if (BaseParent == nullptr || owner == nullptr) return;
    bHardAttached = true;
    NSpatialComponent* const mine = owner->GetComponent<NSpatialComponent>();
    NSpatialComponent* const theirs = BaseParent->GetComponent<NSpatialComponent>();
    if (mine != nullptr && theirs != nullptr) HardAttachOffset = mine->Game_Curr.Position - theirs->Game_Curr.Position;
}

NVec3 NBasingComponent::GetHardAttachOffset() const {
    NVec3 offset = HardAttachOffset;
    NFacingComponent* const facing = owner != nullptr ? owner->GetComponent<NFacingComponent>() : nullptr;
    if (facing != nullptr && facing->IsFlipped()) offset.x = -offset.x;
    return offset;
}

void NBasingComponent::NotifyCarried() {
    // The count is read again after each call: callbacks added meanwhile run too.
    for (uint32_t i = 0; i < CarriedCallbacks.count; ++i) {
        CarriedCallback const callback = CarriedCallbacks[i];
        if (callback != nullptr) callback(owner, BaseParent);
    }
}

void NBasingComponent::TryBaseOnContact(NBasingComponent* other, NCollisionResult const& contact) {
    if (other == nullptr) return;
    float const up = contact.normal.Dot(WorldUpVector);
    if (bCanBeChild && other->bCanBeParent && up > kBasingCosine) {
        BaseOn(other->GetHandle());
    } else if (other->bCanBeChild && bCanBeParent && -up > kBasingCosine) {
        other->BaseOn(GetHandle());
    }
}

void NBasingComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const roleKey("Role"), hardAttachKey("HardAttach"), impartKey("Impart");
    if (node.keys.contains(roleKey)) {
        NString const& role = node.GetKeyValue(roleKey);
        if (role.EqualsNoCase("parent")) {
            bCanBeParent = true;
        } else if (role.EqualsNoCase("child")) {
            bCanBeChild = true;
        } else if (role.EqualsNoCase("both") || role.EqualsNoCase("any") || role.EqualsNoCase("either")) {
            bCanBeParent = true;
            bCanBeChild = true;
        }
    }
    if (node.keys.contains(hardAttachKey)) bHardAttached = node.GetKeyValue(hardAttachKey).ToBool();
    if (node.keys.contains(impartKey)) {
        // A share that is not a number would make every jump from the base's velocity not a number.
        float const impart = node.GetKeyValue(impartKey).ToFloat();
        if (std::isfinite(impart)) Impart = impart;
    }
}

namespace {

NBasingComponent* BasingOf(NEntity* entity) { return entity != nullptr ? entity->GetComponent<NBasingComponent>() : nullptr; }

NEntity* GetBase(NEntity* entity, bool* hardAttached) {
    NBasingComponent* const basing = BasingOf(entity);
    if (hardAttached != nullptr) *hardAttached = basing != nullptr && basing->bHardAttached;
    return basing != nullptr ? basing->BaseParent : nullptr;
}

NEntity* GetBaseOfComponent(NComponent* component) {
    NBasingComponent* const basing = static_cast<NBasingComponent*>(component);  // found by the basing class name
    return basing != nullptr ? basing->BaseParent : nullptr;
}

void GetBasedChildren(NEntity* entity, NUtilVector<NHandle>& out) {
    NBasingComponent* const basing = BasingOf(entity);
    if (basing == nullptr) return;
    for (uint32_t i = 0; i < basing->BasedChildren.count; ++i) {
        if (basing->BasedChildren[i] != nullptr) out.push(basing->BasedChildren[i]->GetHandle());
    }
}

void Unbase(NEntity* entity, bool force) {
    if (NBasingComponent* const basing = BasingOf(entity)) basing->Unbase(force);
}

void TryBaseOnContact(NComponent* moverBasing, NComponent* otherBasing, NCollisionResult const& contact) {
    NBasingComponent* const mover = Cast<NBasingComponent>(moverBasing);
    if (mover != nullptr) mover->TryBaseOnContact(Cast<NBasingComponent>(otherBasing), contact);
}

void NotifyCarried(NEntity* child) {
    if (NBasingComponent* const basing = BasingOf(child)) basing->NotifyCarried();
}

float GetImpart(NEntity* base) {
    NBasingComponent* const basing = BasingOf(base);
    return basing != nullptr ? basing->Impart : 0.0f;
}

}  // namespace

void NBasingComponent::InstallCollisionHooks() {
    NBasingHooks::Set(NBasingHooks{&GetBase, &GetBasedChildren, &::Unbase, &::TryBaseOnContact, &::NotifyCarried, &GetImpart, &GetBaseOfComponent});
}

NHashedString NBasingComponent::GetSerialDataTag() {
    static NHashedString const StdTagBasing("Basing");
    return StdTagBasing;
}

void NBasingComponent::WriteSerialData(NDefFileNode&) {}
