#version 120
attribute vec3 inPos;
attribute vec4 inColor;
uniform mat4 wvpMat;
uniform float invHalfScreenHeight;
varying vec4 color;
void main() {
    // The transform scales y by minus the height in pixels: from the top edge downwards.
    vec4 p = wvpMat * vec4(inPos, 1.0);
    color = inColor;
    gl_Position = vec4(p.x, 1.0 + p.y * invHalfScreenHeight, 0.0, 1.0);
}
