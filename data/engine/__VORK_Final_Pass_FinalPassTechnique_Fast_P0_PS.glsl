#version 120
// The final pass without colour-blind work: only the brightness gamma.
uniform sampler2D FinalPassSampler;
uniform float Brightness;
varying vec2 uv;
void main() {
    vec3 c = texture2D(FinalPassSampler, uv).rgb;
    gl_FragColor = vec4(pow(clamp(c, 0.0, 1.0), vec3(Brightness)), 1.0);
}
