#include "NRespawnComponent.h"

#include "NEntity.h"
#include "NEntityFactory.h"
#include "NTickableBase.h"

namespace {

// The rebuilds asked for while an action sentence ran. Registered while a tick pass runs, it gets its
// first update in that pass's post pass, when no component code is on the way; it goes with its work.
class DeferredRespawns : public NTickableGameFixed {
public:
    struct Request {
        NHandle entity;
        NUtilVector<NHashedString> files;
    };
    NUtilVector<Request*> requests;

    static DeferredRespawns* instance;

    ~DeferredRespawns() override {
        for (uint32_t i = 0; i < requests.count; ++i) delete requests[i];
        requests.free();
        if (instance == this) instance = nullptr;
    }
    void Tick(uint8_t group, float) override {
        if ((group & kTickGroupFixedStep) == 0) return;
        // Taken out first: a rebuild may ask for more, which then wait for the next runner.
        instance = nullptr;
        for (uint32_t i = 0; i < requests.count; ++i) {
            if (NEntity* const entity = CastRelated<NEntity>(requests[i]->entity.GetObject())) NRespawnComponent::RebuildEntity(entity, requests[i]->files);
        }
        delete this;
    }
    void PostTick(uint8_t, float) override {}
};

DeferredRespawns* DeferredRespawns::instance = nullptr;

}  // namespace

NRespawnComponent::NRespawnComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NRespawnComponent::~NRespawnComponent() { definitions.free(); }

void NRespawnComponent::Respawn() {
    if (owner == nullptr || definitions.count == 0) return;
    if (NDefinedComponent::GetRunningActionDepth() > 0) {
        if (DeferredRespawns::instance == nullptr) DeferredRespawns::instance = new DeferredRespawns();
        DeferredRespawns::Request* const request = new DeferredRespawns::Request();
        request->entity = owner->GetHandle();
        request->files.copyFrom(definitions);
        DeferredRespawns::instance->requests.push(request);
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
