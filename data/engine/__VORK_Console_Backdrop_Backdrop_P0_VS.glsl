#version 120
attribute vec3 inPos;
attribute vec4 inColor;
uniform mat4 wvpMat;
uniform float invHalfScreenHeight;
varying vec4 vColor;
void main() {
    // wvpMat scales the unit band to minus its height in pixels: y runs from 0 at the top edge down.
    vec4 p = wvpMat * vec4(inPos, 1.0);
    gl_Position = vec4(p.x, p.y * invHalfScreenHeight + 1.0, 0.0, 1.0);
    vColor = inColor;
}
