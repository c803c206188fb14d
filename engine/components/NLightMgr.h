#pragma once
// The entity that collects every live light for whatever draws or evaluates lighting. Lights find it
// under the name "Light Manager" among the application's named entities and join its list when they are
// built, leaving it when they are destroyed. The engine creates none: a game that lights its scenes
// registers one under that name before its lights are built.

#include "NEntity.h"
#include "NUtilVector.h"

class NLightComponent;

class NLightMgr : public NEntity {
    N_DECLARE_RTTI(NLightMgr, NEntity)
public:
    NUtilVector<NLightComponent*> Lights;  // live lights, each once, in the order they were built; not owned

    explicit NLightMgr(EEnforcement enforcement = kEnforce);
    ~NLightMgr() override;

    static NLightMgr* Find();  // the "Light Manager" named entity when it is an NLightMgr, else null
};
