#version 120
// A post quad: positions already in clip space, texture coordinates passed on. The quad is a grid of small
// cells: the glow, which changes only over many pixels, is read and raised to its power at the cells' corners
// and spread across them, where a read per pixel of the small glow buffer, filtered, would cost more than
// all the rest of the pass.
attribute vec3 inPos;
attribute vec2 inUV;
uniform sampler2D BloomSampler;
uniform float BloomScalar;
uniform float BloomPower;
varying vec2 uv;
varying vec3 glow;
void main() {
    uv = inUV;
    glow = vec3(0.0);
    if (BloomScalar > 0.0) {
        vec3 bloom = max(texture2DLod(BloomSampler, inUV, 0.0).rgb, 0.0);
        if (BloomPower != 1.0) bloom = pow(bloom, vec3(max(BloomPower, 0.01)));
        glow = bloom * BloomScalar;
    }
    gl_Position = vec4(inPos, 1.0);
}
