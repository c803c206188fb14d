#version 120
// The television's glass with its shadow mask, for windows whose pixels are fine enough to draw it.
#define SHADOW_MASK
#include "screen.glsli"
