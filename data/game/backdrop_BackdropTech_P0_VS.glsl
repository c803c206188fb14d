#version 120
attribute vec3 inPos;
void main() {
    gl_Position = vec4(inPos.xy, inPos.z, 1.0);
}
