#version 120
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
varying vec2 uv;
void main() {
    uv = inUV;
    vec4 p = wvpMat * vec4(inPos, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
}
