#include "NRespawnComponent.h"

#include "NEntity.h"
#include "NEntityFactory.h"

NRespawnComponent::NRespawnComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NRespawnComponent::~NRespawnComponent() { definitions.free(); }

void NRespawnComponent::Respawn() {
    if (owner == nullptr || definitions.count == 0) return;
    if (NDefinedComponent::GetRunningActionDepth() > 0) {
        // A sentence of some component of this entity may be running: the rebuild joins the deferred
        // sentences, which run when no component code is on the way.
        NString const again("respawn Self");
        NDefinedComponent::LogicHooks const& hooks = NDefinedComponent::GetLogicHooks();
        if (hooks.queueDeferredAction != nullptr) hooks.queueDeferredAction(again, GetHandle(), NHandle());
        return;
    }
    // This component is among the ones destroyed: nothing of it is touched from here on.
    NUtilVector<NHashedString> const files = definitions;
    RebuildEntity(owner, files);
}

void NRespawnComponent::RebuildEntity(NEntity* entity, NUtilVector<NHashedString> const& files) {
    if (entity == nullptr || files.count == 0) return;
    entity->DestroyAllComponents();
    BuildComponentsFromDefinitions(entity, files);
    NEntityFactory::FinishEntityCreation(entity, files, NHandle());
}

NHashedString NRespawnComponent::GetSerialDataTag() {
    static NHashedString const StdTagRespawn("Respawn");
    return StdTagRespawn;
}

void NRespawnComponent::WriteSerialData(NDefFileNode&) {}
