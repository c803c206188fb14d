#pragma once
// The game's generic actor: enemies, pickups and scenery that move by themselves. Each fixed step it
// drives the entity's platformer physics from what its AI wants (nothing while the AI sleeps or the
// entity is stunned), or leaves a crawling or flying entity to its crawl or flying component, and then
// integrates the entity's motion. Everything else the entity does lives in its components; the class
// keeps only links to the components its ticks ask for (found by name again only when the entity's
// components change). It acts only in the fixed game step, never in the per-frame pass.

#include "NActorEntity.h"

class QuenorEntity : public NActorEntity {
    N_DECLARE_RTTI(QuenorEntity, NActorEntity)
public:
    explicit QuenorEntity(EEnforcement enforcement = kEnforce);
    ~QuenorEntity() override;

    void Tick(uint8_t group, float dt) override;      // the movement intent into the physics
    void PostTick(uint8_t group, float dt) override;  // knockback, then the motion of the step
    // Passed on to the informant chained to this one; false when there is none.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

private:
    // GetComponent<T> through the link: every foe asks for the same few components twice a step.
    template <class T>
    T* Linked(NComponentLink& link) {
        return Cast<T>(link.Get(this, T::StaticGetClassName()));
    }
    NComponentLink physicsLink, crawlLink, aiLink, healthLink, flyingLink, spatialLink;
};
