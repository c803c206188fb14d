#version 120
// The game's pre-HUD pass at anti-aliasing level None, without the camera effects.
#include "Quenor_PreHUD.glsli"
