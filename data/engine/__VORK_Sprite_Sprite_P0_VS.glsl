#version 120
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform mat4 uvMat;
varying vec2 uv;
void main() {
    uv = (uvMat * vec4(inUV, 0.0, 1.0)).xy;
    gl_Position = wvpMat * vec4(inPos, 1.0);
}
