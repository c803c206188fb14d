#version 120
// The game's pre-HUD pass at anti-aliasing level None, while the camera effects show.
#define FILMIC
#include "Quenor_PreHUD.glsli"
