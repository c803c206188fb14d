#include "NDefaultSplashCinematic.h"

void (*NDefaultSplashCinematic::nextStarter)() = nullptr;

NDefaultSplashCinematic::NDefaultSplashCinematic(float limitSeconds) : timeLimit(limitSeconds), elapsed(0.0f), skippable(true) {
    groupMask = kSplashGroupMask;
}

NDefaultSplashCinematic::~NDefaultSplashCinematic() = default;

void NDefaultSplashCinematic::Update(float, float dt) {
    // A negative or non-number step would hold the splash for ever.
    if (dt > 0.0f) elapsed += dt;
    if (!(elapsed < timeLimit)) finished = true;
}

void NDefaultSplashCinematic::Deinit(bool aborted) {
    if (!aborted && nextStarter != nullptr) nextStarter();
}
