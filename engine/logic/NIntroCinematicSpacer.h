#pragma once
// The short pause between start-up splashes: it blocks game input and cannot be skipped.

#include "NDefaultSplashCinematic.h"

class NIntroCinematicSpacer : public NDefaultSplashCinematic {
public:
    static constexpr float kSpacerSeconds = 0.15f;

    NIntroCinematicSpacer();
};
