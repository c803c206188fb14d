#include "NHLVIntroSplashShiny.h"

NHLVIntroSplashShiny::NHLVIntroSplashShiny() : NDefaultSplashCinematic(kLogoSeconds) {}
