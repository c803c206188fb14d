#pragma once
// The engine's logo splash, the first thing a run shows: the logo mesh flown into view by a camera that
// swings from behind it to the front while the view narrows, over the logo picture, with a stinger sound.

#include "NDefaultSplashCinematic.h"

class NHLVIntroSplashShiny : public NDefaultSplashCinematic {
public:
    static constexpr float kLogoSeconds = 4.5f;

    NHLVIntroSplashShiny();
    ~NHLVIntroSplashShiny() override;
};
