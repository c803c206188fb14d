#version 120
uniform sampler2D CleanSampler;
uniform sampler2D LUTSampler;
// The palette fade's look-up for this step, as the fade pass reads it (its table has the same levels).
uniform sampler2D FadeSampler;
uniform float GradingRes;
uniform float Tuning_Strength;
varying vec2 uv;
// The table's colour for c: each channel brought to its nearest of GradingRes levels; red picks the column
// inside the blue level's block of columns, green the row.
vec3 LookUp(sampler2D table, vec3 c, float levels) {
    vec3 l = floor(clamp(c, 0.0, 1.0) * (levels - 1.0) + 0.5);
    vec2 at = vec2((l.b * levels + l.r + 0.5) / (levels * levels), (l.g + 0.5) / levels);
    return texture2D(table, at).rgb;
}
void main() {
    // The console colour as the fade pass leaves it: the look-up's texel is the same 8-bit colour that pass
    // writes, so the two passes it replaces give this picture to the bit.
    vec3 c = LookUp(FadeSampler, texture2D(CleanSampler, uv).rgb, GradingRes);
    gl_FragColor = vec4(mix(c, LookUp(LUTSampler, c, GradingRes), Tuning_Strength), 1.0);
}
