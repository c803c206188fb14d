#version 120
// The television's glass in the main camera's view. The glass is a fine grid, and what is smooth over a
// cell is worked out here a vertex at a time and spread across, which spares the full-screen fragment
// work: the lamp's highlight and the Fresnel sheen, where the tube's bulge puts the picture (a gentle
// polynomial, within a hundredth of a console line of it inside a cell) and the dimming towards the rim.
attribute vec3 inPos;
attribute vec3 inNormal;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform mat4 worldMat;
uniform vec4 camPos;
uniform vec4 Tuning_LightPos;
uniform float Tuning_Spec_Brightness;
uniform float Tuning_Spec_Power;
uniform float Tuning_Fres_Brightness;
uniform vec4 UVScalar;
uniform vec4 UVOffset;
uniform float Tuning_Overscan;
uniform float Tuning_Barrel;
uniform float Tuning_Dimming;
varying vec2 bent;
varying float dimming;
varying float sheen;
void main() {
    // The glass's texture coordinates run down from its top; the picture's rows run up in its target.
    vec2 p = (vec2(inUV.x, 1.0 - inUV.y) * UVScalar.xy + UVOffset.xy) * 2.0 - 1.0;
    // The tube bulges: each axis bends by the other's square, so the picture's corners draw in by the
    // barrel value while the middles of its edges stay put. The picture always bows outwards, whichever
    // sign the setting has; then the overscan crops.
    float k = abs(Tuning_Barrel);
    bent = vec2(p.x * (1.0 + k * p.y * p.y), p.y * (1.0 + k * p.x * p.x)) / max(Tuning_Overscan, 0.0001);
    dimming = 1.0 - 0.125 * Tuning_Dimming * dot(bent, bent);
    vec3 worldPos = (worldMat * vec4(inPos, 1.0)).xyz;
    vec3 n = normalize((worldMat * vec4(inNormal, 0.0)).xyz);
    vec3 toLight = normalize(Tuning_LightPos.xyz - worldPos);
    vec3 toEye = normalize(camPos.xyz - worldPos);
    float specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), max(Tuning_Spec_Power, 1.0)) * Tuning_Spec_Brightness;
    float grazing = 1.0 - max(dot(n, toEye), 0.0);
    float grazing2 = grazing * grazing;
    sheen = specular + 0.1 * grazing2 * grazing2 * grazing * Tuning_Fres_Brightness;
    gl_Position = wvpMat * vec4(inPos, 1.0);
}
