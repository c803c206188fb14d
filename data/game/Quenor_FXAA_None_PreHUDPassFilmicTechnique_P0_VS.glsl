#version 120
// A post quad: positions already in clip space, texture coordinates passed on.
attribute vec3 inPos;
attribute vec2 inUV;
varying vec2 uv;
void main() {
    uv = inUV;
    gl_Position = vec4(inPos, 1.0);
}
