#version 120
// The composite signal, reading one console pixel either side: the bell reaches no further.
#define REACH_PIXELS 1
#include "composite.glsli"
