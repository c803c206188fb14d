#version 120
// The television's meshes in the main camera's view; the fragment shader lights them in world space.
attribute vec3 inPos;
attribute vec3 inNormal;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform mat4 worldMat;
varying vec2 uv;
varying vec3 worldPos;
varying vec3 worldNormal;
void main() {
    uv = inUV;
    worldPos = (worldMat * vec4(inPos, 1.0)).xyz;
    worldNormal = (worldMat * vec4(inNormal, 0.0)).xyz;
    gl_Position = wvpMat * vec4(inPos, 1.0);
}
