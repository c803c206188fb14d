#version 120
// The quad turned by the Tate matrix (a row-vector matrix as stored, which GLSL reads transposed, so
// tateMat * position is the row vector times the matrix).
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 tateMat;
varying vec2 uv;
void main() {
    uv = inUV;
    gl_Position = tateMat * vec4(inPos, 1.0);
}
