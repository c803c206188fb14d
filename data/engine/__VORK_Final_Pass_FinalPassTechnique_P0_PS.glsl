#version 120
// Colour-blind correction shifts what the simulated eye loses into what it still sees (the correction
// matrix applied to the difference), then the simulation shows the result as that eye would; each at its
// intensity. Brightness is a gamma: 2 to the power of minus the setting, left out at the neutral setting (a
// power of 1) as in the fast technique, so both give the same pixels there.
uniform sampler2D FinalPassSampler;
uniform float Brightness;
uniform mat4 CorrectionMatrix;
uniform float CorrectionIntensity;
uniform mat4 SimulationMatrix;
uniform float SimulationIntensity;
varying vec2 uv;
void main() {
    vec3 c = texture2D(FinalPassSampler, uv).rgb;
    vec3 lost = c - (SimulationMatrix * vec4(c, 0.0)).rgb;
    vec3 corrected = clamp(c + CorrectionIntensity * (CorrectionMatrix * vec4(lost, 0.0)).rgb, 0.0, 1.0);
    vec3 seen = mix(corrected, (SimulationMatrix * vec4(corrected, 0.0)).rgb, SimulationIntensity);
    seen = clamp(seen, 0.0, 1.0);
    if (Brightness != 1.0) seen = pow(seen, vec3(Brightness));
    gl_FragColor = vec4(seen, 1.0);
}
