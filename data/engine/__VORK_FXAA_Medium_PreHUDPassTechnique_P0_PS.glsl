#version 120
// Fast approximate anti-aliasing: the luma of the four diagonal neighbours gives the edge's direction;
// the pixel is blended along it, up to SPAN_MAX pixels, unless the wider blend leaves the neighbourhood's
// luma range (then the narrower one is kept). A flat area gives a zero direction and stays as it is.
uniform sampler2D PreHUDPassSampler;
uniform vec4 rcpFrame;
uniform bool bUseFXAA;
uniform float FadeOut;
varying vec2 uv;
const float SPAN_MAX = 4.0;
const float REDUCE_MUL = 1.0 / 8.0;
const float REDUCE_MIN = 1.0 / 128.0;
void main() {
    vec3 color = texture2D(PreHUDPassSampler, uv).rgb;
    if (bUseFXAA) {
        vec2 px = rcpFrame.xy;
        vec3 luma = vec3(0.299, 0.587, 0.114);
        float lNW = dot(texture2D(PreHUDPassSampler, uv + vec2(-1.0, -1.0) * px).rgb, luma);
        float lNE = dot(texture2D(PreHUDPassSampler, uv + vec2(1.0, -1.0) * px).rgb, luma);
        float lSW = dot(texture2D(PreHUDPassSampler, uv + vec2(-1.0, 1.0) * px).rgb, luma);
        float lSE = dot(texture2D(PreHUDPassSampler, uv + vec2(1.0, 1.0) * px).rgb, luma);
        float lM = dot(color, luma);
        float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
        float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
        vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
        float reduce = max((lNW + lNE + lSW + lSE) * 0.25 * REDUCE_MUL, REDUCE_MIN);
        float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
        dir = clamp(dir * rcpMin, vec2(-SPAN_MAX), vec2(SPAN_MAX)) * px;
        vec3 a = 0.5 * (texture2D(PreHUDPassSampler, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                        texture2D(PreHUDPassSampler, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
        vec3 b = a * 0.5 + 0.25 * (texture2D(PreHUDPassSampler, uv - dir * 0.5).rgb + texture2D(PreHUDPassSampler, uv + dir * 0.5).rgb);
        float lB = dot(b, luma);
        color = (lB < lMin || lB > lMax) ? a : b;
    }
    gl_FragColor = vec4(color * FadeOut, 1.0);
}
