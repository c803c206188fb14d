#version 120
// The television's glass in the main camera's view. The glass is a fine grid and its light on an empty
// picture is only the lamp's highlight and the Fresnel sheen, both smooth over a cell: they are worked out
// here a vertex at a time and spread across, which spares the full-screen fragment work.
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
varying vec2 uv;
varying float sheen;
void main() {
    uv = inUV;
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
