#version 120
// The television's casing in the main camera's view. The casing is a fine grid and both its light and
// the glass's picture mirrored onto it change smoothly across a cell: the reflection is blurred by about a
// cell's width anyway. Both are worked out here a vertex at a time and spread across, which spares the
// fragments every read of the picture.
attribute vec3 inPos;
attribute vec3 inNormal;
attribute vec2 inUV;
uniform mat4 wvpMat;
uniform mat4 worldMat;
uniform vec4 camPos;
uniform vec4 MonitorColor;
uniform vec4 UVScalar;
uniform vec4 UVOffset;
uniform vec4 Tuning_LightPos;
uniform float Tuning_Diff_Brightness;
uniform float Tuning_Spec_Brightness;
uniform float Tuning_Spec_Power;
uniform float Tuning_Fres_Brightness;
uniform float Tuning_ReflScalar;
uniform float Tuning_ReflBlur;
uniform float Tuning_ReflBlurInnerAmt;
uniform float Tuning_ReflBlurInnerDir;
uniform sampler2D CompSampler;
varying vec3 lit;
// The glass's half width and height in the casing's own space (the meshes are made together).
const vec2 kGlass = vec2(1.2266667, 0.92);
// The reflection fades out to nothing at this weight (a white picture reflected adds three levels of 255
// there) and is not read beyond: only the slope and the front's inner edge take it.
const float kFaintest = 0.012;
void main() {
    vec3 worldPos = (worldMat * vec4(inPos, 1.0)).xyz;
    vec3 n = normalize((worldMat * vec4(inNormal, 0.0)).xyz);
    // The lamp in front of the set: diffuse and specular light, and the Fresnel sheen at grazing angles.
    vec3 toLight = normalize(Tuning_LightPos.xyz - worldPos);
    vec3 toEye = normalize(camPos.xyz - worldPos);
    float diffuse = max(dot(n, toLight), 0.0) * Tuning_Diff_Brightness;
    float specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), max(Tuning_Spec_Power, 1.0)) * Tuning_Spec_Brightness;
    float grazing = 1.0 - max(dot(n, toEye), 0.0);
    float grazing2 = grazing * grazing;
    vec3 colour = MonitorColor.rgb * (0.35 + diffuse) + vec3(specular + 0.1 * grazing2 * grazing2 * grazing * Tuning_Fres_Brightness);
    // Where this point of the casing lies against the glass, in picture coordinates: beyond the rim the
    // picture is mirrored back about the rim, fading with the distance from it. The viewer sees -y to the
    // right. Mirroring each axis about its own rim keeps the reflection continuous along every side.
    vec2 p = vec2(-worldPos.y, worldPos.z) / kGlass;
    vec2 over = max(abs(p) - 1.0, 0.0);
    float distance = length(over);
    // Only the slope and the front that face the viewer take the reflection, strongest at the rim.
    float weight = 0.35 * Tuning_ReflScalar * exp(-distance * 16.0) * max(-n.x, 0.0);
    if (weight > kFaintest) {
        vec2 mirrored = p - 2.0 * sign(p) * over;
        float b = Tuning_ReflBlur * (1.0 + Tuning_ReflBlurInnerAmt * (1.0 - clamp(distance * 8.0, 0.0, 1.0)));
        vec2 at = (mirrored * 0.5 + 0.5) * UVScalar.xy + UVOffset.xy + normalize(p + 0.0001) * Tuning_ReflBlurInnerDir * b;
        // Five reads a fifth of a turn apart round the blurred point; the dark plastic keeps half the
        // picture's colour, the rest of the light comes back grey.
        vec3 r = texture2DLod(CompSampler, at + vec2(1.0, 0.0) * b, 0.0).rgb + texture2DLod(CompSampler, at + vec2(0.309017, 0.9510565) * b, 0.0).rgb +
                 texture2DLod(CompSampler, at + vec2(-0.809017, 0.5877853) * b, 0.0).rgb +
                 texture2DLod(CompSampler, at + vec2(-0.809017, -0.5877853) * b, 0.0).rgb +
                 texture2DLod(CompSampler, at + vec2(0.309017, -0.9510565) * b, 0.0).rgb;
        r *= 0.2;
        float grey = dot(r, vec3(0.299, 0.587, 0.114));
        colour += mix(vec3(grey), r, 0.5) * (weight - kFaintest);
    }
    lit = colour;
    gl_Position = wvpMat * vec4(inPos, 1.0);
}
