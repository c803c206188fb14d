#version 120
attribute vec3 inPos;
attribute vec2 inUV;
attribute vec2 inPalette;
uniform mat4 wvpMat;
varying vec2 uv;
varying vec2 palette;
void main() {
    uv = inUV;
    palette = inPalette;
    gl_Position = wvpMat * vec4(inPos, 1.0);
}
