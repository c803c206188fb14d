#version 120
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform mat4 DeferMat_Glow;
varying vec2 uv;
void main() {
    uv = inUV;
    gl_Position = DeferMat_Glow * (wvpMat * vec4(inPos, 1.0));
}
