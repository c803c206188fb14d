#version 120
attribute vec3 inPos;
attribute vec2 inUV;
attribute vec2 inCell;
attribute vec4 inColor;
uniform float xOffset;
uniform float yOffset;
uniform float invHalfScreenWidth;
uniform float invHalfScreenHeight;
varying vec2 uv;
varying vec2 cell;
varying vec4 color;
void main() {
    uv = inUV;
    cell = inCell;
    color = inColor;
    gl_Position = vec4(inPos.x * invHalfScreenWidth - 1.0 + xOffset, inPos.y * invHalfScreenHeight + 1.0 - yOffset, 0.0, 1.0);
}
