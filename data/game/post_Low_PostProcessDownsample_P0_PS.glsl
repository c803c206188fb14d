#version 120
uniform sampler2D SceneSampler;
uniform vec4 BloomScale;
uniform float PauseOpacity;
varying vec2 uv;
void main() {
    vec2 r = BloomScale.xy * (1.0 + 2.0 * PauseOpacity);
    vec3 c = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.7853982;
        c += texture2D(SceneSampler, uv + vec2(cos(a), sin(a)) * r * 0.5).rgb;
    }
    gl_FragColor = vec4(c * 0.125, 1.0);
}
