#version 120
attribute vec3 inPos;
uniform mat4 wvpMat;
void main() {
    gl_Position = wvpMat * vec4(inPos, 1.0);
}
