#version 120
#include "screen_vs.glsli"
