#version 120
// The quad covers the view from (-1, 1) to (1, -1); wvpMat moves it onto the panel.
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
varying vec2 uv;
void main() {
    uv = inUV;
    vec4 p = wvpMat * vec4(inPos, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
}
