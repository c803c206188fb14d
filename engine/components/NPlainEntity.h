#pragma once
// A ready-made actor for stand-alone scene objects (a mesh with its own material and the like): it
// carries a renderable, a camera and a spatial component and draws whatever renderables are attached
// to it at the spatial component's place. It does not own what is attached: destroying it takes the
// renderables out of every render group and leaves them to the code that attached them.

#include "NActorEntity.h"
#include "NMatrix.h"

class NMaterialInterface;
class NRenderableInterface;

class NPlainEntity : public NActorEntity {
    N_DECLARE_RTTI(NPlainEntity, NActorEntity)
public:
    NHashedString group;  // render group of the last renderable attached; "NULL" until then

    explicit NPlainEntity(EEnforcement enforcement = kEnforce);  // adds the three components; the game's camera
    ~NPlainEntity() override;  // detaches (never deletes) its renderables

    // Draws the renderable in the group (a material, when given, becomes its material) and stores it in
    // the renderable component as "__PLAIN_<n>", n counting every renderable attached in the run. A group
    // the renderer lacks leaves it undrawn but stored. The entity becomes the renderable's parent
    // informant, so what the renderable does not answer is asked here. Null does nothing.
    void AttachRenderable(NRenderableInterface* renderable, NMaterialInterface* material, NHashedString renderGroup);

    // What the entity answers for its renderables' shader parameters: "worldMat" is the spatial component's
    // world matrix (the identity without one), "wvpMat" that times the pass camera's view-projection;
    // every other name goes on to the entity's own parent informant (none by default: unanswered).
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    NMatrix GetWorldMatrix();
    NMatrix GetWorldViewProjectionMatrix(NHashedString passName);

    static int GetAttachedRenderableCount();  // the run-wide counter behind "__PLAIN_<n>"

    void Tick(uint8_t group, float timeStep) override;      // nothing
    void PostTick(uint8_t group, float timeStep) override;  // fixed step: integrates the spatial component
};
