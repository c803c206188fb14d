#version 120
uniform sampler2D CurSampler;
uniform sampler2D PrevSampler;
uniform sampler2D HackSampler;
uniform float NTSCLerp;
uniform float Tuning_Sharp;
uniform vec4 Tuning_Persistence;
uniform float Tuning_Bleed;
uniform float Tuning_NTSC;
varying vec2 uv;
const vec2 kSource = vec2(256.0, 240.0);  // the NTSC frame's size: one texel a console pixel
const mat3 kToYIQ = mat3(0.299, 0.596, 0.211, 0.587, -0.274, -0.523, 0.114, -0.322, 0.312);
const mat3 kToRGB = mat3(1.0, 1.0, 1.0, 0.956, -0.272, -1.106, 0.621, -0.647, 1.703);
float Weight(float x, float sigma) { return exp(-x * x / (2.0 * sigma * sigma)); }
void main() {
    // Luma narrows as the sharpness rises (at the default a little under half a console pixel, so single
    // pixels still read); chroma spreads further by the bleed, as a composite signal's narrower colour band
    // smears colour more than brightness.
    float sigmaY = 0.4 / (0.25 + Tuning_Sharp);
    float sigmaC = sigmaY + 2.0 * Tuning_Bleed;
    vec3 sumY = vec3(0.0);
    vec3 sumC = vec3(0.0);
    float wY = 0.0;
    float wC = 0.0;
    float left = 0.0;
    float right = 0.0;
    for (int i = -6; i <= 6; ++i) {
        float x = float(i) * 0.5;  // half a console pixel a tap
        vec3 yiq = kToYIQ * texture2D(CurSampler, uv + vec2(x / kSource.x, 0.0)).rgb;
        float a = Weight(x, sigmaY);
        float b = Weight(x, sigmaC);
        sumY += a * yiq;
        wY += a;
        sumC += b * yiq;
        wC += b;
        if (i == -1) left = yiq.x;
        if (i == 1) right = yiq.x;
    }
    vec3 yiq = vec3(sumY.x / wY, sumC.yz / wC);
    // The dot pattern where the luma changes: the subcarrier's phase at this place in two fields.
    float edge = abs(right - left);
    vec2 place = uv * kSource;
    vec2 fieldA = texture2D(HackSampler, vec2(place.x / 3.0, place.y / 3.0)).rg - 0.5;
    vec2 fieldB = texture2D(HackSampler, vec2(place.x / 3.0, (place.y + 1.0) / 3.0)).rg - 0.5;
    yiq.yz += mix(fieldA, fieldB, NTSCLerp) * Tuning_NTSC * edge;
    vec3 rgb = clamp(kToRGB * yiq, 0.0, 1.0);
    // The phosphors glow on: the previous frame fades by the persistence and shows where it is brighter.
    vec3 previous = texture2D(PrevSampler, uv).rgb * Tuning_Persistence.rgb;
    gl_FragColor = vec4(max(rgb, previous), 1.0);
}
