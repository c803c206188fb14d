#version 120
uniform sampler2D DownSampler;
// The corner the down-sample drew, in its buffer's texture coordinates (xy), and half a texel of the buffer
// (zw).
uniform vec4 DownsampleRegionInBuffer;
uniform vec4 DownsampleOffset;
uniform vec4 BloomScale;
uniform float PauseOpacity;
varying vec2 uv;
void main() {
    vec2 region = DownsampleRegionInBuffer.xy;
    // Half a texel of the down-sampled buffer inside the region's rim, so nothing outside it bleeds in.
    vec2 inset = DownsampleRegionInBuffer.zw;
    vec2 r = BloomScale.xy * region * (1.0 + 2.0 * PauseOpacity);
    vec3 c = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.7853982 + 0.3926991;
        vec2 at = clamp((uv + DownsampleOffset.xy) * region + vec2(cos(a), sin(a)) * r, inset, region - inset);
        c += texture2D(DownSampler, at).rgb;
    }
    gl_FragColor = vec4(c * 0.125, 1.0);
}
