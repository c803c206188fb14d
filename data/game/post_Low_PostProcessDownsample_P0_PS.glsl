#version 120
uniform sampler2D SceneSampler;
uniform vec4 BloomScale;
uniform float PauseOpacity;
varying vec2 uv;
// Only light above this brightness glows: a phosphor blooms where it is driven hard (white, yellow, the
// bright tiles), while the mid and dark colours of a room keep their own colour instead of taking on the
// glow of their brighter neighbours.
const float kKnee = 0.3;
void main() {
    vec2 r = BloomScale.xy * (1.0 + 2.0 * PauseOpacity);
    vec3 c = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.7853982;
        vec3 tap = texture2D(SceneSampler, uv + vec2(cos(a), sin(a)) * r * 0.5).rgb;
        float luma = dot(tap, vec3(0.299, 0.587, 0.114));
        c += tap * (max(luma - kKnee, 0.0) / ((1.0 - kKnee) * max(luma, 0.0001)));
    }
    gl_FragColor = vec4(c * 0.125, 1.0);
}
