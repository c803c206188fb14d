#version 120
// The television's glass without the shadow mask, for windows too coarse for it to show.
#include "screen.glsli"
