#include "NTimedSubroutine.h"

#include <cmath>

#include <SDL.h>

#include "NControlConfig.h"
#include "NFont.h"
#include "NInputHandler.h"
#include "NLocMgr.h"

namespace {

NTimedSubroutine::AppHooks gAppHooks = {};

// A limit this close to 0 counts as none at all.
constexpr float kNoTimeLimit = 0.0001f;
// The prompt's place and size in the 1024 x 768 layout of the HUD: bottom right, at 0.65 of a 56-pixel font.
constexpr float kPromptRight = 992.0f;
constexpr float kPromptBottom = 736.0f;
constexpr float kPromptScale = 0.65f * 56.0f;
NColor32 const kPromptColor(255, 255, 255, 255);

bool Pressed(NHashedString group, NHashedString control) { return NControlConfig::GetInstance()->WasControlPressed(group, control, 0.5f); }

bool AltHeld() {
    uint8_t const* const keys = NInputHandler::GetInstance()->current.keys;
    return keys[SDL_SCANCODE_LALT] != 0 || keys[SDL_SCANCODE_RALT] != 0;
}

}  // namespace

NTimedSubroutine::NTimedSubroutine() : elapsedTime(0.0f), timeLimit(0.0f) {}

void NTimedSubroutine::Init() { elapsedTime = 0.0f; }

float NTimedSubroutine::GetElapsedTime() { return elapsedTime; }

bool NTimedSubroutine::NeedsRecord() { return std::fabs(timeLimit) > kNoTimeLimit; }

float NTimedSubroutine::GetTimeLimit() { return timeLimit; }

void NTimedSubroutine::SetAppHooks(AppHooks const& hooks) { gAppHooks = hooks; }

NTimedSubroutine::AppHooks const& NTimedSubroutine::GetAppHooks() { return gAppHooks; }

NHashedString& NTimedSubroutine::PromptControlName() {
    static NHashedString name;
    return name;
}

bool NTimedSubroutine::Update(float, float dt) {
    static NHashedString const gameTimeSubs("GameTimeSubs"), menus("Menus"), accept("Accept"), cancel("Cancel"), click("Click");
    if (promptTimer >= 0.0f) promptTimer -= dt;
    bool const paused = gAppHooks.isPaused != nullptr && gAppHooks.isPaused();
    if (skippableAfter >= 0.0f && elapsedTime >= skippableAfter && !paused) {
        NHashedString const group = (groupMask & kGroupGameFrame) != 0 ? gameTimeSubs : menus;
        bool const press = Pressed(group, accept) || Pressed(group, cancel) || Pressed(group, click);
        if (press && !AltHeld()) {
            if (confirmTime > 0.0f && promptTimer <= 0.0f) {
                promptTimer = confirmTime;
                if (Pressed(menus, accept)) PromptControlName() = accept;
                else if (Pressed(menus, cancel)) PromptControlName() = cancel;
                else if (Pressed(menus, click)) PromptControlName() = click;
            } else {
                finished = true;
            }
        }
    }
    if (promptTimer > 0.0f) DrawPrompt();
    // A step that is not a number would hold the sequence for ever; it counts as none.
    if (std::isfinite(dt)) {
        if ((groupMask & kGroupFixedStep) != 0) {
            // Steps of 1/60 s, whatever the frames, which a float sums well for days; kept as the
            // recordings were made with it.
            elapsedTime += dt;
        } else {
            if (static_cast<float>(elapsedSum) != elapsedTime) elapsedSum = static_cast<double>(elapsedTime);
            elapsedSum += static_cast<double>(dt);
            elapsedTime = static_cast<float>(elapsedSum);
        }
    }
    if (timeLimit >= 0.0f && elapsedTime >= timeLimit) {
        finished = true;
        return false;
    }
    return !finished;
}

void NTimedSubroutine::DrawPrompt() {
    static NHashedString const menus("Menus"), general("General"), confirm("Confirm");
    promptControl.group = menus;
    promptControl.control = PromptControlName();
    bool changed = false;
    NString const& control = promptControl.GetString(&changed);
    if (changed || promptText.length <= 0) promptText = NLocMgr::GetInstance()->GetString(general, NHashedString(), confirm).Replace(NString("%s"), control);
    NFont* const font = gAppHooks.getDefaultMenuFont != nullptr ? gAppHooks.getDefaultMenuFont() : nullptr;
    int const lineHeight = font != nullptr ? font->GetLineHeight() : 0;
    if (lineHeight <= 0 || promptText.length <= 0) return;
    float const scale = kPromptScale / static_cast<float>(lineHeight);
    // Laid out without breaks, so the text is only read; the walk ends at its terminator.
    float width = 0.0f, height = 0.0f;
    font->LayoutString(promptText.text, promptText.length, &width, &height, false, scale, scale, 0.0f, 0.0f, 1.0f);
    font->QueueShadowedString(promptText.text, promptText.length, kPromptColor, kPromptColor, false, kPromptRight - width, kPromptBottom - height, scale,
                              scale, 0.0f, 0.0f, 1.0f, 2.0f, 2.0f);
}
