#pragma once
// The engine's logo splash, the first thing a run shows. Its picture and shine join with the render
// assets; until then it holds the screen for its length.

#include "NDefaultSplashCinematic.h"

class NHLVIntroSplashShiny : public NDefaultSplashCinematic {
public:
    // Long enough to read the logo, short enough not to annoy on every start.
    static constexpr float kLogoSeconds = 2.0f;

    NHLVIntroSplashShiny();
};
