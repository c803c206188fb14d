/*
 * Looks the manager up through the application's hook; without a hook the result is null.
 * Destroying it frees the list, not the lights.
 */
#include "NLightMgr.h"

#include "NEntityFactory.h"

NLightMgr::NLightMgr(EEnforcement enforcement) : NEntity(enforcement) {}

NLightMgr::~NLightMgr() { Lights.free(); }

NLightMgr* NLightMgr::Find() {
    static NHashedString const kName("Light Manager");
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    return Cast<NLightMgr>(hooks.findNamedEntity != nullptr ? hooks.findNamedEntity(kName) : nullptr);
}
