// Building an entity from definitions and restoring it from a saved package, on arbitrary input: the
// text before a line "----" is the definition file (in its XML form, which reads into the same trees as
// the binary form), the text after it the saved package of the entity's GUID. Every count, index and
// name read from either must be checked: no crash, no endless loop, no read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CreateEngineComponent.h"
#include "CreateEngineEntity.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NDefinedComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NLifetimeComponent.h"
#include "NRNGComponent.h"
#include "NScriptComponent.h"
#include "NSerialResource.h"
#include "NTimerComponent.h"

namespace {

constexpr unsigned int kFuzzGUID = 0x77;
// Step lengths a game could pass, and ones it never should.
float const kSteps[] = {1.0f / 60.0f, 0.0f, -1.0f, 1e30f, 3.5f};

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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool registered = false;
    if (!registered) {
        NEntityFactory::RegisterEntityCreator(&CreateEngineEntity);
        RegisterComponentCreator(&CreateEngineComponent);
        registered = true;
    }
    std::string const text(reinterpret_cast<char const*>(data), size);
    size_t const split = text.find("\n----\n");
    std::string const definition = text.substr(0, split);
    std::string const saved = split == std::string::npos ? std::string() : text.substr(split + 6);

    NHashedString const fileName("fuzz.ndd");
    NDefMgr* const defs = NDefMgr::GetInstance();
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(definition.c_str(), static_cast<int>(definition.size()));
    defs->files.insert(file, fileName);
    if (!saved.empty()) {
        NDefFile savedRoot;
        savedRoot.LoadXMLFromText(saved.c_str(), static_cast<int>(saved.size()));
        NSerialDataPackage package;
        package.children = savedRoot.children;
        NSerialResource::GetInstance()->SetPackage(kFuzzGUID, package, NHashedString());
    }

    NUtilVector<NHashedString> definitions;
    definitions.push(fileName);
    if (NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), kFuzzGUID)) {
        Exercise(entity);
        NEntityFactory::SaveEntity(entity);
        NEntityFactory::DestroyEntity(entity);
        // Restored from what it saved itself.
        if (NEntity* const again = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), kFuzzGUID)) Exercise(again);
    }
    NEntityFactory::DestroyAllEntities();
    NDefMgr::DestroyInstance();
    NSerialResource::DestroyInstance();
    return 0;
}
