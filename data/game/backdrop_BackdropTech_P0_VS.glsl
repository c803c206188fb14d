#version 120
attribute vec3 inPos;
// 1 while the scene's clear already shows the colour: every corner goes to one point outside the view, so
// the quad fills no pixel (its render states still apply to the draws after it).
uniform float BackdropFolded;
void main() {
    gl_Position = BackdropFolded > 0.5 ? vec4(2.0, 2.0, 0.0, 1.0) : vec4(inPos.xy, inPos.z, 1.0);
}
