#version 120
#include "postquad_vs.glsli"
