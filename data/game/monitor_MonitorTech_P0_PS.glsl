#version 120
uniform sampler2D CompSampler;
uniform vec4 MonitorColor;
uniform vec4 UVScalar;
uniform vec4 UVOffset;
uniform float Tuning_ReflScalar;
uniform float Tuning_ReflBlur;
uniform float Tuning_ReflBlurInnerAmt;
uniform float Tuning_ReflBlurInnerDir;
uniform vec4 camPos;
uniform vec4 Tuning_LightPos;
uniform float Tuning_Diff_Brightness;
uniform float Tuning_Spec_Brightness;
uniform float Tuning_Spec_Power;
uniform float Tuning_Fres_Brightness;
varying vec2 uv;
varying vec3 worldPos;
varying vec3 worldNormal;
// The glass's half width and height in the casing's own space (the meshes are made together).
const vec2 kGlass = vec2(1.2266667, 0.92);
// The lamp in front of the set: diffuse and specular light, and the glass's Fresnel sheen at grazing angles.
vec3 Light(vec3 base, vec3 n) {
    vec3 toLight = normalize(Tuning_LightPos.xyz - worldPos);
    vec3 toEye = normalize(camPos.xyz - worldPos);
    float diffuse = max(dot(n, toLight), 0.0) * Tuning_Diff_Brightness;
    float specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), max(Tuning_Spec_Power, 1.0)) * Tuning_Spec_Brightness;
    float grazing = 1.0 - max(dot(n, toEye), 0.0);
    float grazing2 = grazing * grazing;
    float fresnel = grazing2 * grazing2 * grazing * Tuning_Fres_Brightness;
    return base * (0.35 + diffuse) + vec3(specular + 0.1 * fresnel);
}
void main() {
    vec3 n = normalize(worldNormal);
    vec3 colour = Light(MonitorColor.rgb, n);
    // Where this point of the casing lies against the glass, in picture coordinates; beyond the rim the
    // picture is mirrored back, fading with the distance from the rim. The viewer sees -y to the right.
    vec2 p = vec2(-worldPos.y, worldPos.z) / kGlass;
    vec2 over = max(abs(p) - 1.0, 0.0);
    float distance = length(over);
    vec2 mirrored = sign(p) * (1.0 - over);
    vec2 picture = (mirrored * 0.5 + 0.5) * UVScalar.xy + UVOffset.xy;
    float blur = Tuning_ReflBlur + Tuning_ReflBlurInnerAmt * Tuning_ReflBlur * (1.0 - clamp(distance * 8.0, 0.0, 1.0));
    vec2 lean = normalize(p + 0.0001) * Tuning_ReflBlurInnerDir * blur;
    vec3 reflected = vec3(0.0);
    // Beyond a third of the glass's size from the rim the reflection has faded to nothing: skip its taps.
    if (distance < 0.34 && Tuning_ReflScalar > 0.0) {
        // Five taps a fifth of a turn apart around the blurred point.
        vec2 at = picture + lean;
        reflected = texture2D(CompSampler, at + vec2(1.0, 0.0) * blur).rgb + texture2D(CompSampler, at + vec2(0.309017, 0.9510565) * blur).rgb +
                    texture2D(CompSampler, at + vec2(-0.809017, 0.5877853) * blur).rgb + texture2D(CompSampler, at + vec2(-0.809017, -0.5877853) * blur).rgb +
                    texture2D(CompSampler, at + vec2(0.309017, -0.9510565) * blur).rgb;
    }
    reflected *= 0.2 * Tuning_ReflScalar * exp(-distance * 12.0) * max(-n.x, 0.0);
    gl_FragColor = vec4(colour + reflected, 1.0);
}
