#version 120
// The composite signal, reading two console pixels either side.
#define REACH_PIXELS 2
#include "composite.glsli"
