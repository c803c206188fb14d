#version 120
attribute vec3 inPos;
attribute vec3 inNormal;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform mat4 worldMat;
uniform vec4 camPos;
varying vec2 uv;
varying vec2 cellUV;
varying float light;
void main() {
    vec4 world = worldMat * vec4(inPos, 1.0);
    vec3 toEye = normalize(camPos.xyz - world.xyz);
    light = 0.45 + 0.55 * abs(dot(normalize(inNormal), toEye));
    uv = inUV;
    // The surface tiles once a block: 23 by 7 blocks make the logo.
    cellUV = inUV * vec2(23.0, 7.0);
    gl_Position = wvpMat * world;
}
