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
// The share of a bell of unit width left of t: a smoothstep over 1.88 widths either side, as steep in the
// middle as a Gaussian and within a few hundredths of it everywhere, with no exponential to evaluate and
// nothing at all beyond its reach.
const float kReach = 1.88;
vec2 Below(float t, vec2 rcpSigma) { return smoothstep(-kReach, kReach, t * rcpSigma); }
void main() {
    // The console pixels are flat steps along the line; the signal is those steps through a bell, so a
    // pixel's weight here is the bell's share over its width, from a handful of reads. Luma narrows
    // as the sharpness rises (at the default a bell of about 0.28 console pixels, so a one-pixel line keeps
    // most of its contrast); chroma spreads further in proportion to the bleed (an eighth further at the
    // default), as a composite signal's narrower colour band softens colour more than brightness. A line
    // that differs from its sides by colour alone (grey mortar between red bricks of its brightness) must
    // still show its own colour in its middle, about four fifths of it at the default: a wider chroma bell
    // turns such a line into a brown smudge of the bricks' colour. Two pixels either side reach as far as
    // the default settings' bell, and further than the sharp settings need; a wider bell is cut at them.
    float sigmaY = 0.16 / (0.25 + max(Tuning_Sharp, 0.0));
    float sigmaC = sigmaY * (1.0 + 0.25 * max(Tuning_Bleed, 0.0));
    vec2 rcpSigma = 1.0 / vec2(sigmaY, sigmaC);
    float x = uv.x * kSource.x;
    float first = floor(x) - 2.0;
    vec2 below = Below(first - x, rcpSigma);
    vec2 start = below;
    vec3 sumY = vec3(0.0);
    vec3 sumC = vec3(0.0);
    float lumaAt[5];
    for (int i = 0; i < 5; ++i) {
        float left = first + float(i);
        vec3 c = texture2D(CurSampler, vec2((left + 0.5) / kSource.x, uv.y)).rgb;
        vec2 next = Below(left + 1.0 - x, rcpSigma);
        vec2 w = next - below;
        below = next;
        sumY += w.x * c;
        sumC += w.y * c;
        lumaAt[i] = dot(c, vec3(0.299, 0.587, 0.114));
    }
    vec2 total = below - start;
    vec3 yiq = vec3(dot(sumY, vec3(0.299, 0.587, 0.114)) / total.x, (kToYIQ * sumC).yz / total.y);
    // The dot pattern where the luma changes: the subcarrier's phase at this place in two fields, by the
    // step between the pixels half a pixel either side.
    float s = step(0.5, fract(x));
    float edge = abs(mix(lumaAt[2], lumaAt[3], s) - mix(lumaAt[1], lumaAt[2], s));
    vec2 place = uv * kSource;
    vec2 fieldA = texture2D(HackSampler, vec2(place.x / 3.0, place.y / 3.0)).rg - 0.5;
    vec2 fieldB = texture2D(HackSampler, vec2(place.x / 3.0, (place.y + 1.0) / 3.0)).rg - 0.5;
    yiq.yz += mix(fieldA, fieldB, NTSCLerp) * Tuning_NTSC * edge;
    vec3 rgb = clamp(kToRGB * yiq, 0.0, 1.0);
    // The phosphors glow on: the previous frame fades by the persistence and shows where it is brighter.
    vec3 previous = texture2D(PrevSampler, uv).rgb * Tuning_Persistence.rgb;
    gl_FragColor = vec4(max(rgb, previous), 1.0);
}
