#version 120
uniform sampler2D TileSampler;
uniform sampler2D PaletteSampler;
uniform vec4 MaskColor;
uniform float RcpSubPalAtlasDims;
varying vec2 uv;
varying vec2 palette;
void main() {
    vec4 t = texture2D(TileSampler, uv);
    if (distance(t.rgb, MaskColor.rgb) < 0.01) discard;
    vec3 c = t.rgb;
    // A key: one channel lit, the other two dark. Its intensity scales the sub-palette colour.
    float keyed = -1.0;
    float level = max(max(c.r, c.g), c.b);
    if (level > 0.0 && c.g < 0.004 && c.b < 0.004) keyed = 0.0;
    if (level > 0.0 && c.r < 0.004 && c.b < 0.004) keyed = 1.0;
    if (level > 0.0 && c.r < 0.004 && c.g < 0.004) keyed = 2.0;
    if (keyed >= 0.0) c = texture2D(PaletteSampler, palette + vec2((keyed + 0.5) * RcpSubPalAtlasDims, 0.0)).rgb * level;
    gl_FragColor = vec4(c, 1.0);
}
