#include "NCameraComponent.h"

#include <cmath>
#include <cstdlib>

#include "NCamera.h"
#include "NEntityFactory.h"
#include "NRenderer.h"
#include "NTableSine.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kRandScale = 1.0f / 2147483648.0f;  // rand() is 0 to 2^31 - 1
constexpr float kLeastAppliedStrength = 0.5f;

NCameraShakeState const kShakeAtStart = {0.0f, 3.0f, 1.0f, 1.0f, 0.0f, NCameraComponent::kDefaultStepInterval, -1.0f, 0.0f, 0.0f, 0.0f};

NCameraShakeState gShake = kShakeAtStart;

float ScreenShakeSetting() {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    return hooks.getScreenShake != nullptr ? hooks.getScreenShake() : 0.0f;
}

}  // namespace

NCameraComponent::NCameraComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NTickableGameFixed(), camera(nullptr), adaptable(false) {}

NCameraComponent::~NCameraComponent() {}

NCameraShakeState& NCameraComponent::GetShakeState() { return gShake; }

void NCameraComponent::ResetShakeState() { gShake = kShakeAtStart; }

void NCameraComponent::StartShake(float strength, float decay, float amplitudeX, float amplitudeY) {
    gShake.strength = strength;
    gShake.decay = decay;
    gShake.amplitudeX = amplitudeX;
    gShake.amplitudeY = amplitudeY;
    gShake.depthFactor = 0.0f;
    gShake.stepInterval = kDefaultStepInterval;
}

void NCameraComponent::StepShake(float now) {
    if (!std::isfinite(now)) return;
    // An interval that cannot be counted off would never let the loop end: one step then stands for all.
    bool const countable = std::isfinite(gShake.stepInterval) && gShake.stepInterval > 0.0f;
    int steps = 0;
    while (now > gShake.lastStepTime + (countable ? gShake.stepInterval : 0.0f)) {
        float const dt = now - gShake.lastStepTime;
        float const before = gShake.lastStepTime;
        gShake.lastStepTime = countable ? gShake.lastStepTime + gShake.stepInterval : now;
        float decayed = dt * gShake.decay;
        if (!(decayed > 0.0f)) decayed = 0.0f;  // also a decay that is not a number
        if (decayed > 1.0f) decayed = 1.0f;
        gShake.strength = gShake.strength - decayed * gShake.strength;
        if (!(gShake.strength >= kLeastAppliedStrength)) gShake.strength = 0.0f;
        float const angle = static_cast<float>(std::rand()) * kRandScale * kTwoPi;
        gShake.offsetX = TableCosine(angle) * gShake.amplitudeX;
        gShake.offsetY = TableSine(angle) * gShake.amplitudeY;
        gShake.offsetZ = gShake.offsetZ * gShake.depthFactor;
        // The step time no longer moves (too large for the interval), or the tick has run its share.
        if (gShake.lastStepTime <= before || ++steps >= kMaxShakeStepsPerTick) {
            gShake.lastStepTime = now;
            break;
        }
    }
}

NMatrix NCameraComponent::GetViewProjectionMatrix() const {
    if (camera == nullptr) return NMatrix();
    if (adaptable) {
        float width = 1.0f, height = 1.0f;
        if (NRenderer* const renderer = NRenderer::PeekInstance()) {
            width = static_cast<float>(renderer->targetWidth) * renderer->viewport.W;
            height = static_cast<float>(renderer->targetHeight) * renderer->viewport.H;
        }
        // A viewport without area (no renderer yet) maps as one pixel rather than dividing by zero.
        if (!(width > 0.0f)) width = 1.0f;
        if (!(height > 0.0f)) height = 1.0f;
        float depth = camera->farPlane - camera->nearPlane;
        if (depth == 0.0f) depth = 1.0f;
        return NMatrix(NVec4(2.0f / width, 0.0f, 0.0f, 0.0f), NVec4(0.0f, -2.0f / height, 0.0f, 0.0f), NVec4(0.0f, 0.0f, 1.0f / depth, 0.0f),
                       NVec4(-1.0f, 1.0f, 0.5f, 1.0f));
    }
    if (gShake.strength >= kLeastAppliedStrength) {
        float const k = gShake.strength * ScreenShakeSetting();
        NMatrix const shake = NMatrix::MakeTranslation(NVec3(-gShake.offsetX * k, gShake.offsetY * k, -gShake.offsetZ * k));
        return camera->GetViewMatrix() * shake * camera->GetProjectionMatrix();
    }
    return camera->GetViewProjMatrix();
}

NVec3 NCameraComponent::GetShakenPosition() const {
    if (camera == nullptr) return NVec3(0.0f, 0.0f, 0.0f);
    NVec3 const position = camera->GetPosition();
    if (gShake.strength < kLeastAppliedStrength) return position;
    float const k = gShake.strength * ScreenShakeSetting();
    return NVec3(position.x + gShake.offsetX * k, position.y + gShake.offsetY * k, position.z + gShake.offsetZ * k);
}

void NCameraComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    camera = hooks.getDefaultCameraForComponents != nullptr ? hooks.getDefaultCameraForComponents() : nullptr;
    static NHashedString const adaptableKey("Adaptable");
    if (node.keys.contains(adaptableKey)) adaptable = node.GetKeyValue(adaptableKey).ToBool();
}

NHashedString NCameraComponent::GetSerialDataTag() {
    static NHashedString const StdTagCamera("Camera");
    return StdTagCamera;
}

void NCameraComponent::WriteSerialData(NDefFileNode&) {}

void NCameraComponent::Tick(uint8_t, float) {}

void NCameraComponent::PostTick(uint8_t group, float) {
    if ((group & kTickGroupFixedStep) == 0) return;
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    StepShake(hooks.getGameTime != nullptr ? hooks.getGameTime() : 0.0f);
}
