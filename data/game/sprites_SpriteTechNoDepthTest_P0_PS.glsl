#version 120
// The sheet's pure red, green and blue become the sprite's three sub-palette colours, weighted by the
// texel's channels; black and the mask colour are left out.
uniform sampler2D DiffuseSampler;
uniform vec4 SubPalColorR;
uniform vec4 SubPalColorG;
uniform vec4 SubPalColorB;
uniform vec4 MaskColor;
varying vec2 uv;
void main() {
    vec4 t = texture2D(DiffuseSampler, uv);
    if (t.a < 0.5 || distance(t.rgb, MaskColor.rgb) < 0.01 || dot(t.rgb, vec3(1.0)) < 0.004) discard;
    vec4 c = t.r * SubPalColorR + t.g * SubPalColorG + t.b * SubPalColorB;
    if (c.a < 0.5) discard;
    gl_FragColor = vec4(c.rgb, 1.0);
}
