/*
 * Answers control queries from the player's input. Each method fetches the configuration through
 * one helper, whose null result covers both a paused game and absent controls, and turns that null
 * into 0 or false. Nothing is cached between calls, so a pause takes effect with the very next
 * query.
 */
#include "NPlayerControllerComponent.h"

#include "NControlConfig.h"
#include "NEntityFactory.h"

namespace {

// The control configuration to ask, or null while the game is paused (or there are no controls yet).
NControlConfig* Controls() {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    // The pause hook is optional; a game that supplies none counts as running.
    if (hooks.isGamePaused != nullptr && hooks.isGamePaused()) return nullptr;
    return NControlConfig::PeekInstance();
}

}  // namespace

NPlayerControllerComponent::NPlayerControllerComponent(EEnforcement enforcement) : NControllerComponent(enforcement) {}

NPlayerControllerComponent::~NPlayerControllerComponent() {}

// Returns the value as the configuration gives it, with no threshold applied; the yes-or-no
// queries for press, release, hold and up pass kControlThreshold along.
float NPlayerControllerComponent::GetControlValue(NHashedString group, NHashedString control) {
    NControlConfig* const controls = Controls();
    return controls != nullptr ? controls->GetControlValue(group, control) : 0.0f;
}

bool NPlayerControllerComponent::WasControlPressed(NHashedString group, NHashedString control) {
    NControlConfig* const controls = Controls();
    // The null test must come first: it short-circuits the call on a missing configuration.
    return controls != nullptr && controls->WasControlPressed(group, control, kControlThreshold);
}

bool NPlayerControllerComponent::WasControlReleased(NHashedString group, NHashedString control) {
    NControlConfig* const controls = Controls();
    return controls != nullptr && controls->WasControlReleased(group, control, kControlThreshold);
}

bool NPlayerControllerComponent::IsControlHeld(NHashedString group, NHashedString control) {
    NControlConfig* const controls = Controls();
    return controls != nullptr && controls->IsControlHeld(group, control, kControlThreshold);
}

bool NPlayerControllerComponent::WasControlUp(NHashedString group, NHashedString control) {
    NControlConfig* const controls = Controls();
    // While paused this is false too, so a false answer does not prove that the control is down.
    return controls != nullptr && controls->WasControlBelow(group, control, kControlThreshold);
}

bool NPlayerControllerComponent::IsControlRepeating(NHashedString group, NHashedString control) {
    NControlConfig* const controls = Controls();
    // Takes no threshold, unlike its neighbours.
    return controls != nullptr && controls->IsControlRepeating(group, control);
}

NHashedString NPlayerControllerComponent::GetSerialDataTag() {
    static NHashedString const StdTagPlayerController("PlayerController");
    return StdTagPlayerController;
}
