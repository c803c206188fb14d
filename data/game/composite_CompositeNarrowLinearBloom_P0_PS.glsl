#version 120
// The composite signal, reading one console pixel either side (the bell reaches no further), its glow at a
// power of 1.
#define REACH_PIXELS 1
#include "composite.glsli"
