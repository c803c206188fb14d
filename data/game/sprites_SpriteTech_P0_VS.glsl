#version 120
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform mat4 uvMat;
uniform float bMirror;
varying vec2 uv;
void main() {
    vec2 t = bMirror > 0.5 ? vec2(1.0 - inUV.x, inUV.y) : inUV;
    uv = (uvMat * vec4(t, 0.0, 1.0)).xy;
    gl_Position = wvpMat * vec4(inPos, 1.0);
}
