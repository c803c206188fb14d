#version 120
// The composite signal, reading two console pixels either side, its glow raised to its power.
#define REACH_PIXELS 2
#define BLOOM_POWER
#include "composite.glsli"
