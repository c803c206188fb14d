#include "NCameraComponent.h"

#include <cmath>
#include <limits>

#include "NCamera.h"
#include "NEntityFactory.h"
#include "NFixedStepClock.h"
#include "NMersenne.h"
#include "NRenderer.h"
#include "NTableSine.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDrawScale = 1.0f / 2147483648.0f;  // a draw of 31 bits, 0 to 2^31 - 1, onto [0, 1)
constexpr float kLeastAppliedStrength = 0.5f;

NCameraShakeState const kShakeAtStart = {0.0f, 3.0f, 1.0f, 1.0f, 0.0f, NCameraComponent::kDefaultStepInterval, 0.0f, 0.0f, 0.0f, 0.0f};

NCameraShakeState gShake = kShakeAtStart;
NMersenne gShakeStream(NCameraComponent::kShakeSeed);
// The fixed-step clock's time at the step the shake last counted; not a number before the first.
float gCountedStepTime = std::numeric_limits<float>::quiet_NaN();

// A new direction from the shake's own stream, scaled by the amplitudes; the depth offset takes the factor.
void DrawShakeDirection() {
    float const angle = static_cast<float>(gShakeStream.GetUInt32() >> 1) * kDrawScale * kTwoPi;
    gShake.offsetX = TableCosine(angle) * gShake.amplitudeX;
    gShake.offsetY = TableSine(angle) * gShake.amplitudeY;
    gShake.offsetZ = gShake.offsetZ * gShake.depthFactor;
}

float ScreenShakeSetting() {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    return hooks.getScreenShake != nullptr ? hooks.getScreenShake() : 0.0f;
}

}  // namespace

NCameraComponent::NCameraComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NTickableGameFixed(), camera(nullptr), adaptable(false) {}

NCameraComponent::~NCameraComponent() {}

NCameraShakeState& NCameraComponent::GetShakeState() { return gShake; }

void NCameraComponent::ResetShakeState() {
    gShake = kShakeAtStart;
    gShakeStream.Seed(kShakeSeed);
    gCountedStepTime = std::numeric_limits<float>::quiet_NaN();
}

void NCameraComponent::StartShake(float strength, float decay, float amplitudeX, float amplitudeY) {
    gShake.strength = strength;
    gShake.decay = decay;
    gShake.amplitudeX = amplitudeX;
    gShake.amplitudeY = amplitudeY;
    gShake.depthFactor = 0.0f;
    gShake.stepInterval = kDefaultStepInterval;
    gShake.sinceLastStep = 0.0f;
    gShakeStream.Seed(kShakeSeed);
    DrawShakeDirection();
}

void NCameraComponent::StepShake(float stepLength) {
    // Without a shake there is nothing to step (a new one starts its own time and stream).
    if (gShake.strength == 0.0f || !std::isfinite(stepLength) || !(stepLength > 0.0f)) return;
    if (!std::isfinite(gShake.sinceLastStep) || gShake.sinceLastStep < 0.0f) gShake.sinceLastStep = 0.0f;
    gShake.sinceLastStep += stepLength;
    // An interval that cannot be counted off would never let the loop end: one step then stands for all.
    bool const countable = std::isfinite(gShake.stepInterval) && gShake.stepInterval > 0.0f;
    float const interval = countable ? gShake.stepInterval : 0.0f;
    int steps = 0;
    while (gShake.sinceLastStep > interval) {
        float const dt = gShake.sinceLastStep;
        gShake.sinceLastStep = countable ? dt - interval : 0.0f;
        float decayed = dt * gShake.decay;
        if (!(decayed > 0.0f)) decayed = 0.0f;  // also a decay that is not a number
        if (decayed > 1.0f) decayed = 1.0f;
        gShake.strength = gShake.strength - decayed * gShake.strength;
        if (!(gShake.strength >= kLeastAppliedStrength)) gShake.strength = 0.0f;
        DrawShakeDirection();
        // The interval no longer counts the time down (too small beside it), or the step has run its share.
        if (!(gShake.sinceLastStep < dt) || ++steps >= kMaxShakeStepsPerTick) {
            gShake.sinceLastStep = 0.0f;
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
    // Each running step has its own time on the fixed-step clock; a step of no length moves it not, and
    // has nothing to count. The step's length is the clock's: a component built during the step is ticked
    // once with a step of 0.
    float const stepTime = NFixedStepClock::GameTime();
    if (stepTime == gCountedStepTime) return;
    gCountedStepTime = stepTime;
    StepShake(NFixedStepClock::StepLength());
}
