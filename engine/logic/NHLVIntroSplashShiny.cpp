#include "NHLVIntroSplashShiny.h"

NHLVIntroSplashShiny::NHLVIntroSplashShiny() {
    timeLimit = kLogoSeconds;
    blocksGameInput = true;
}

NHLVIntroSplashShiny::~NHLVIntroSplashShiny() = default;
