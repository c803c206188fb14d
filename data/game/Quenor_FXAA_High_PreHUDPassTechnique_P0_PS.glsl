#version 120
// The game's pre-HUD pass at anti-aliasing level High, without the camera effects.
#define FXAA_RANGE 0.13
#define FXAA_BLEND 0.8
#include "Quenor_PreHUD.glsli"
