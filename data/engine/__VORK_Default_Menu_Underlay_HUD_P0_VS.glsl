#version 120
// Menu units (x right, y down from the top of the menu area) to clip space through the menu material's
// fit of the menu area into the window.
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform float xOffset;
uniform float yOffset;
uniform float invHalfScreenWidth;
uniform float invHalfScreenHeight;
varying vec2 uv;
void main() {
    uv = inUV;
    vec4 p = wvpMat * vec4(inPos, 1.0);
    gl_Position = vec4(p.x * invHalfScreenWidth - 1.0 + xOffset, -p.y * invHalfScreenHeight + 1.0 - yOffset, 0.0, 1.0);
}
