/*
 * Attaches renderables to an actor and answers their matrix queries from its spatial component.
 * Attaching links each renderable to a render group, to this entity as informant and to the
 * renderable component. When a shader parameter is then asked for, the world matrix is computed
 * afresh, so it follows the position that the fixed step integrates.
 */
#include "NPlainEntity.h"

#include "NCamera.h"
#include "NCameraComponent.h"
#include "NEntityFactory.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"

namespace {
// Raised by each attachment and not lowered on destruction, so generated names do not repeat
// between entities.
int gPlainRenderableCounter = 0;  // shared by every plain entity of the run
}  // namespace

NPlainEntity::NPlainEntity(EEnforcement enforcement) : NActorEntity(enforcement), group() {
    AddComponent<NRenderableComponent>();
    NCameraComponent* const camera = AddComponent<NCameraComponent>();
    AddComponent<NSpatialComponent>();
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    // The hook is optional; without it the component holds a null camera. The matrices below do
    // not use this camera but ask for one by pass.
    camera->camera = hooks.getCamera != nullptr ? hooks.getCamera() : nullptr;
}

NPlainEntity::~NPlainEntity() {
    // Done here, while the renderable component still exists; the base class destructor runs
    // later.
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>()) renderables->DetachRenderables();
}

int NPlainEntity::GetAttachedRenderableCount() { return gPlainRenderableCounter; }

void NPlainEntity::AttachRenderable(NRenderableInterface* renderable, NMaterialInterface* material, NHashedString renderGroup) {
    if (renderable == nullptr) return;
    // Holds only the latest group; renderables attached earlier stay in the groups they were
    // given.
    group = renderGroup;
    if (material != nullptr) renderable->material = material;
    renderable->SetParentInformant(this);
    NRenderer::GetInstance()->AddToRenderGroup(renderable, renderGroup);
    NString const name = FormatString("__PLAIN_%d", gPlainRenderableCounter);
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>()) renderables->SetRenderable(renderable, NHashedString(name.text));
    // Raised after the name is built, so the first renderable is "__PLAIN_0" and the counter
    // equals the number attached so far.
    ++gPlainRenderableCounter;
}

NMatrix NPlainEntity::GetWorldMatrix() {
    NSpatialComponent* const spatial = GetComponent<NSpatialComponent>();
    return spatial != nullptr ? spatial->GetWorldMatrix() : NMatrix();
}

NMatrix NPlainEntity::GetWorldViewProjectionMatrix(NHashedString passName) {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    NCamera* const camera = hooks.getCameraForPass != nullptr ? hooks.getCameraForPass(passName) : nullptr;
    NMatrix const world = GetWorldMatrix();
    // Row-vector order: the world transform applies first, then the camera's. Without a camera for
    // the pass the world matrix alone is returned.
    return camera != nullptr ? world * camera->GetViewProjMatrix() : world;
}

bool NPlainEntity::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvp("wvpMat", true);
    static NHashedString const kWorld("worldMat", true);
    if (mapping->name == kWvp) {
        mapping->SetMatrix(GetWorldViewProjectionMatrix(passName));
        return true;
    }
    if (mapping->name == kWorld) {
        mapping->SetMatrix(GetWorldMatrix());
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

void NPlainEntity::Tick(uint8_t, float) {}

void NPlainEntity::PostTick(uint8_t groupMask, float timeStep) {
    // Calls for other tick groups are ignored, so the motion advances once per fixed step and not
    // again for each group.
    if ((groupMask & kTickGroupFixedStep) == 0) return;
    if (NSpatialComponent* const spatial = GetComponent<NSpatialComponent>()) spatial->Integrate(timeStep);
}
