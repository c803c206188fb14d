/*
 * Counts an entity's remaining time down in the fixed step and asks for its deletion when none is
 * left. Once per game frame the same remaining time picks a blink rate, and a sine over game time
 * plus the stagger decides whether the entity shows. The definition sets the time and thresholds;
 * the remaining time and stagger are also saved, so a restored entity carries on where it was.
 */
#include "NLifetimeComponent.h"

#include <cmath>
#include <cstdlib>

#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NRenderableComponent.h"

namespace {

constexpr float kFastRate = 125.66371f;        // radians per second: 20 blinks per second
constexpr float kSlowRate = 62.831856f;        // 10 blinks per second
constexpr float kTableStepsPerRadian = 40.743664f;  // 256 / 2 pi
constexpr int kSineTableSize = 256;

// sin(2 pi k / 256) to six decimals, interpolated linearly between entries as the blink has always been.
float const* SineTable() {
    static float table[kSineTableSize];
    static bool built = false;
    // Filled on the first call and only read afterwards. Rounding makes entry 128, the sine of pi,
    // exactly 0, which counts as visible.
    if (!built) {
        for (int k = 0; k < kSineTableSize; ++k) table[k] = static_cast<float>(std::round(std::sin(6.283185307179586 * k / kSineTableSize) * 1e6) / 1e6);
        built = true;
    }
    return table;
}

NHashedString const& RemainingKey() {
    static NHashedString const key("LifetimeRemaining");
    return key;
}

NHashedString const& StaggerKey() {
    static NHashedString const key("FlickerStagger");
    return key;
}

}  // namespace

NLifetimeComponent::NLifetimeComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NTickableGameFixed(), LifetimeRemaining(10.0f),
      FlickerStagger(static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) * 6.2831855f), Slow(3.0f), Fast(1.0f) {}

NLifetimeComponent::~NLifetimeComponent() {}

NHashedString NLifetimeComponent::GetSerialDataTag() {
    static NHashedString const StdTagLifetime("Lifetime");
    return StdTagLifetime;
}

bool NLifetimeComponent::IsBlinkVisible(float gameTime) const {
    float rate = 0.0f;
    // The fast threshold is tested first, since with the defaults 0.5 seconds left is below both.
    if (LifetimeRemaining < Fast) rate = kFastRate;
    else if (LifetimeRemaining < Slow) rate = kSlowRate;
    else return true;
    // The phase in table steps. At the slow rate with no stagger, time 0.025 gives about 64, the
    // crest, so the entity shows; time 0.075 gives about 192, the trough, so it is hidden.
    float const x = (gameTime * rate + FlickerStagger) * kTableStepsPerRadian;
    // A phase that is not finite, or beyond what an int holds, has no blink position: shown.
    if (!std::isfinite(x) || std::fabs(x) >= 2147483520.0f) return true;
    int const i = static_cast<int>(x);
    float const f = x - static_cast<float>(i);
    float const* const table = SineTable();
    // The remainder keeps the sign of i, so 256 is added to stay inside the table: -3 becomes 253.
    // The next entry wraps from 255 to 0.
    int const a = ((i % kSineTableSize) + kSineTableSize) % kSineTableSize;
    int const b = (a + 1) % kSineTableSize;
    float const s = (1.0f - f) * table[a] + f * table[b];
    return s >= 0.0f;
}

void NLifetimeComponent::Tick(uint8_t group, float timeStep) {
    if ((group & kTickGroupFixedStep) == 0) return;
    LifetimeRemaining -= timeStep;
    if (LifetimeRemaining > 0.0f || owner == nullptr) return;
    // Marking comes last, so no member is touched after it. Without a delete component the time
    // just runs on below 0.
    if (NDeleteComponent* const deletion = owner->GetComponent<NDeleteComponent>()) deletion->MarkDeleted(true);
}

void NLifetimeComponent::PostTick(uint8_t group, float) {
    if ((group & kTickGroupGameFrame) == 0 || owner == nullptr) return;
    NRenderableComponent* const renderable = owner->GetComponent<NRenderableComponent>();
    if (renderable == nullptr || !(LifetimeRemaining < Slow || LifetimeRemaining < Fast)) return;
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    // Without the hook the time stays 0, so the stagger alone decides and the entity does not
    // blink.
    float const gameTime = hooks.getInterpolatedGameTime != nullptr ? hooks.getInterpolatedGameTime() : 0.0f;
    renderable->SetVisible(IsBlinkVisible(gameTime));
}

void NLifetimeComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const lifetimeKey("Lifetime"), slowKey("Slow"), fastKey("Fast");
    if (node.keys.contains(lifetimeKey)) LifetimeRemaining = node.GetKeyValue(lifetimeKey).ToFloat();
    if (node.keys.contains(slowKey)) Slow = node.GetKeyValue(slowKey).ToFloat();
    if (node.keys.contains(fastKey)) Fast = node.GetKeyValue(fastKey).ToFloat();
    // Read after "Lifetime" into the same field, so that a saved remaining time wins over the full
    // one from the definition.
    ReadEZFloat(node, RemainingKey(), LifetimeRemaining);
    ReadEZFloat(node, StaggerKey(), FlickerStagger);
}

void NLifetimeComponent::WriteSerialData(NDefFileNode& block) {
    WriteEZFloat(block, RemainingKey(), LifetimeRemaining);
    WriteEZFloat(block, StaggerKey(), FlickerStagger);
}
