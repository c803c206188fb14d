#version 120
uniform sampler2D CompSampler;
uniform sampler2D ScanSampler;
uniform vec4 CRTMask_Scale;
uniform vec4 CRTMask_Offset;
uniform vec4 UVScalar;
uniform vec4 UVOffset;
uniform float Tuning_Overscan;
uniform float Tuning_Barrel;
uniform float Tuning_Dimming;
uniform float Tuning_Satur;
uniform float Tuning_Scanline_Brightness;
uniform float Tuning_Scanline_Opacity;
varying vec2 uv;
varying float sheen;
void main() {
    // The glass's texture coordinates run down from its top; the picture's rows run up in its target.
    vec2 glass = vec2(uv.x, 1.0 - uv.y) * UVScalar.xy + UVOffset.xy;
    vec2 p = glass * 2.0 - 1.0;
    // Barrel: each axis bends by the other's square, so the picture's corners draw in by the barrel value
    // while the middles of its edges stay put; then the overscan crops.
    vec2 bent = vec2(p.x * (1.0 - Tuning_Barrel * p.y * p.y), p.y * (1.0 - Tuning_Barrel * p.x * p.x)) / max(Tuning_Overscan, 0.0001);
    vec3 colour = vec3(0.0);
    if (abs(bent.x) <= 1.0 && abs(bent.y) <= 1.0) {
        vec2 picture = bent * 0.5 + 0.5;
        vec3 c = texture2D(CompSampler, picture).rgb;
        // From the top of the picture down: one beam a console line, the mask repeating across.
        vec2 cell = vec2(picture.x, 1.0 - picture.y) * CRTMask_Scale.xy + CRTMask_Offset.xy;
        vec4 scan = texture2D(ScanSampler, cell);
        float beam = mix(1.0, scan.a, clamp(Tuning_Scanline_Opacity, 0.0, 1.0));
        c *= beam * (1.0 + Tuning_Scanline_Brightness) * mix(vec3(1.0), scan.rgb, 0.3);
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = max(mix(vec3(luma), c, Tuning_Satur), 0.0);
        c *= 1.0 - 0.25 * Tuning_Dimming * dot(bent, bent) * 0.5;
        colour = c;
    }
    gl_FragColor = vec4(colour + vec3(sheen), 1.0);
}
