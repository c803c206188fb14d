#version 120
uniform sampler2D SceneSampler;
uniform sampler2D BloomSampler;
uniform float PauseOpacity;
uniform float BloomScalar;
uniform float BloomPower;
uniform vec4 rcpFrame;
uniform bool bUseFXAA;
uniform float FadeOut;
varying vec2 uv;
void main() {
    vec3 c = texture2D(SceneSampler, uv).rgb;
    vec3 bloom = pow(max(texture2D(BloomSampler, uv).rgb, 0.0), vec3(max(BloomPower, 0.01)));
    c += bloom * BloomScalar;
    c *= 1.0 - 0.4 * clamp(PauseOpacity, 0.0, 1.0);
    gl_FragColor = vec4(clamp(c, 0.0, 1.0) * FadeOut, 1.0);
}
