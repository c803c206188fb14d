#version 120
// The game's pre-HUD pass at anti-aliasing level Ultra, without the camera effects.
#define FXAA_RANGE 0.09
#define FXAA_BLEND 1.0
#include "Quenor_PreHUD.glsli"
