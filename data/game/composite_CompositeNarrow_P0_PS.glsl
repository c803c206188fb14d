#version 120
// The composite signal, reading one console pixel either side (the bell reaches no further), its glow
// raised to its power.
#define REACH_PIXELS 1
#define BLOOM_POWER
#include "composite.glsli"
