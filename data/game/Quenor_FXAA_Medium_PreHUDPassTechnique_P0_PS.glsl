#version 120
// The game's pre-HUD pass at anti-aliasing level Medium, without the camera effects.
#define FXAA_RANGE 0.17
#define FXAA_BLEND 0.65
#include "Quenor_PreHUD.glsli"
