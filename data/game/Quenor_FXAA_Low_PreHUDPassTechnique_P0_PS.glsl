#version 120
// The game's pre-HUD pass at anti-aliasing level Low, without the camera effects.
#define FXAA_RANGE 0.21
#define FXAA_BLEND 0.5
#include "Quenor_PreHUD.glsli"
