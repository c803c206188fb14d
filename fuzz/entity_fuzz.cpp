// Building an entity from definitions and restoring it from a saved package, on arbitrary input: the
// text before a line "----" is the definition file (in its XML form, which reads into the same trees as
// the binary form), the text after it the saved package of the entity's GUID. Every count, index and
// name read from either must be checked: no crash, no endless loop, no read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzEngine.h"
#include "FuzzEntityInput.h"
#include "NAIComponent.h"
#include "NAllegianceComponent.h"
#include "NAnimComponent.h"
#include "NAttachmentComponent.h"
#include "NBasingComponent.h"
#include "NCheckpointComponent.h"
#include "NFrobComponent.h"
#include "NPickupComponent.h"
#include "NRespawnComponent.h"
#include "NSpawnComponent.h"
#include "NBuiltInCommands.h"
#include "NLogicCore.h"
#include "NCameraComponent.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NDefinedComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NHandlerComponent.h"
#include "NInventoryComponent.h"
#include "NLifetimeComponent.h"
#include "NManaComponent.h"
#include "NSurfaceOverrideComponent.h"
#include "NWalkComponent.h"
#include "NRNGComponent.h"
#include "NScriptComponent.h"
#include "NSerialResource.h"
#include "NTimerComponent.h"

namespace {

constexpr unsigned int kFuzzGUID = 0x77;
// Step lengths a game could pass, and ones it never should.
float const kSteps[] = {1.0f / 60.0f, 0.0f, -1.0f, 1e30f, 3.5f};

// The animating, thinking, riding and spawning components: each stepped with every step length, the
// definitions' names played and run, and a respawn last, since it replaces every component.
void ExerciseGameplay(NEntity* entity) {
    if (NAnimComponent* const anim = entity->GetComponent<NAnimComponent>()) {
        for (uint32_t i = 0; i < anim->Sequences.count; ++i) anim->Play(anim->Sequences[i]->Name, true, -1.0f);
        for (float dt : kSteps) anim->Tick(kTickGroupFixedStep, dt);
        anim->ApplyFrameTransform();
        anim->ApplyFrameUVTransform();
    }
    if (NAIComponent* const ai = entity->GetComponent<NAIComponent>()) {
        ai->ChooseBehavior();
        for (float dt : kSteps) {
            ai->UpdateBehavior(dt);
            ai->PostTick(kTickGroupFixedStep, dt);
        }
        ai->Turn();
        ai->IsFacingPlayer();
    }
    if (NBasingComponent* const basing = entity->GetComponent<NBasingComponent>()) {
        basing->BaseOn(entity->GetHandle());  // never based on itself
        basing->MakeHardAttach();
        basing->Unbase(true);
    }
    if (NAttachmentComponent* const attachment = entity->GetComponent<NAttachmentComponent>()) attachment->FollowParent(kTickGroupFixedStep, 0.0f);
    if (NSpawnComponent* const spawn = entity->GetComponent<NSpawnComponent>()) {
        for (float dt : kSteps) spawn->Tick(kTickGroupFixedStep, dt);
        spawn->CanSpawn(2147483647);
        spawn->Spawn();
    }
    if (NFrobComponent* const frob = entity->GetComponent<NFrobComponent>()) {
        frob->UpdateFrobTarget();
        frob->FrobCurrentTarget();
        frob->Frob(entity->GetHandle());
    }
    if (NCheckpointComponent* const checkpoint = entity->GetComponent<NCheckpointComponent>()) checkpoint->TriggerCheckpoint(entity->GetHandle());
    if (NPickupComponent* const pickup = entity->GetComponent<NPickupComponent>()) {
        pickup->Throw(entity, 1e30f);
        pickup->Stow(entity);
    }
    if (NRespawnComponent* const respawn = entity->GetComponent<NRespawnComponent>()) respawn->Respawn();
}

void Exercise(NEntity* entity) {
    if (NTimerComponent* const timers = entity->GetComponent<NTimerComponent>()) {
        for (float dt : kSteps) timers->Tick(kTickGroupFixedStep, dt);
    }
    if (NLifetimeComponent* const lifetime = entity->GetComponent<NLifetimeComponent>()) {
        for (float dt : kSteps) {
            lifetime->Tick(kTickGroupFixedStep, dt);
            lifetime->PostTick(kTickGroupGameFrame, dt);
        }
    }
    if (NRNGComponent* const rng = entity->GetComponent<NRNGComponent>()) {
        rng->RandomGaussian(NHashedString("Loot"), 0.0f, 1.0f);
        rng->RandomUnitVector(NHashedString());
    }
    if (NScriptComponent* const script = entity->GetComponent<NScriptComponent>()) script->CallFunction(NString("Go"), entity->GetHandle(), NHandle());
    if (NDeleteComponent* const deletion = entity->GetComponent<NDeleteComponent>()) {
        deletion->FireEvent(NHashedString("OnHit"), entity->GetHandle(), NHandle());
        deletion->NotifyFollowersOfDeletion();
    }
    if (NDataComponent* const data = entity->GetComponent<NDataComponent>()) data->DivideDatum(NHashedString("Coins"), GenericData(int32_t(0)));
    if (NManaComponent* const mana = entity->GetComponent<NManaComponent>()) {
        for (float dt : kSteps) {
            mana->Damage(1, entity->GetHandle());
            mana->Tick(kTickGroupFixedStep, dt);
        }
        mana->Add(2147483647);
    }
    if (NWalkComponent* const walk = entity->GetComponent<NWalkComponent>()) {
        for (float dt : kSteps) walk->Step(NVec3(3.0f, 1e30f, 0.0f), dt);
        walk->GetStepWave();
    }
    if (NCameraComponent* const camera = entity->GetComponent<NCameraComponent>()) {
        for (float dt : kSteps) NCameraComponent::StepShake(dt * 1e6f);
        camera->GetViewProjectionMatrix();
    }
    if (NHandlerComponent* const handler = entity->GetComponent<NHandlerComponent>()) {
        handler->SetHandler(handler->GetHandler());
        handler->ResolveHandler();
    }
    if (NInventoryComponent* const inventory = entity->GetComponent<NInventoryComponent>()) {
        NUtilVector<NEntity*> hand;
        inventory->NextItem(hand);
        inventory->DescribeSlots();
    }
    if (NSurfaceOverrideComponent* const surfaces = entity->GetComponent<NSurfaceOverrideComponent>()) {
        NHashedString surface("PM_XTT_Ice");
        surfaces->ApplySurfaceOverride(surface);
    }
    if (NFacingComponent* const facing = entity->GetComponent<NFacingComponent>()) {
        facing->GetFacingScale();
        facing->FaceToward(entity->GetHandle());
    }
    if (NAllegianceComponent* const allegiance = entity->GetComponent<NAllegianceComponent>()) allegiance->IsEnemyOf(allegiance);
    ExerciseGameplay(entity);
    // Every condition the definition names, through the logic core and the engine's keywords.
    NUtilVector<NComponent*> components;
    entity->FillOutComponentList(components);
    for (uint32_t i = 0; i < components.count; ++i) {
        NDefinedComponent* const defined = Cast<NDefinedComponent>(components[i]);
        if (defined == nullptr) continue;
        for (NUtilMapIter<NDefFileNode, NHashedString> it(defined->events); it.valid(); it.next()) {
            for (uint32_t j = 0; j < it.node->value.children.count; ++j) NLogicCore::EvaluateCondition(it.node->value.children[j], entity->GetHandle(), NHandle());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    FuzzEngine::SetUp();
    FuzzEngine::BeginDigest();
    FuzzEntityInput const input(data, size);
    input.BuildSaveAndRebuild("fuzz.ndd", kFuzzGUID, [](NEntity* entity) {
        Exercise(entity);
        NLogicCore::ExecuteDeferredActions();
        // What the input made, told to the corpus replay: the entities alive and the components of this one.
        FuzzEngine::Mix(NEntityFactory::GetLiveEntityCount());
        NUtilVector<NComponent*> components;
        entity->FillOutComponentList(components);
        FuzzEngine::Mix(components.count);
    });
    FuzzEngine::EndInput();
    return 0;
}
