#pragma once
// The base of every entity that updates itself: ticked by the tickable manager in the fixed game step
// (group 2) and once per frame (group 4) from construction to destruction, and asked for the shader
// parameters of its renderables. The player entities, the game's actors and the plain entity derive
// from it. Its informant part has no parent informant; each actor answers its renderables' parameters.

#include "NEntity.h"
#include "NShaderParamInformant.h"
#include "NTickableBase.h"

class NActorEntity : public NEntity, public NTickableGameFixed, public NShaderParamInformant {
    N_DECLARE_RTTI(NActorEntity, NEntity)
public:
    explicit NActorEntity(EEnforcement enforcement = kEnforce);  // registered for groups 2 and 4, priority 0
    ~NActorEntity() override;  // out of the tickable manager, then the components are deleted

    void Tick(uint8_t group, float timeStep) override = 0;
    void PostTick(uint8_t group, float timeStep) override = 0;
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override = 0;
};
