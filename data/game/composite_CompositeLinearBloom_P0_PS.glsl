#version 120
// The composite signal, reading two console pixels either side, its glow at a power of 1.
#define REACH_PIXELS 2
#include "composite.glsli"
