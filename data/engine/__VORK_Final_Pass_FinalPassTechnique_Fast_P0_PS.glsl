#version 120
// The final pass without colour-blind work: only the brightness gamma, left out at the neutral setting
// (a power of 1), where it would change nothing.
uniform sampler2D FinalPassSampler;
uniform float Brightness;
varying vec2 uv;
void main() {
    vec3 c = texture2D(FinalPassSampler, uv).rgb;
    if (Brightness != 1.0) c = pow(clamp(c, 0.0, 1.0), vec3(Brightness));
    gl_FragColor = vec4(c, 1.0);
}
