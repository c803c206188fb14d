#version 120
// The sheet's pure red, green and blue become the sprite's three sub-palette colours, weighted by the
// texel's channels; black and the mask colour are left out. A sheet drawn in its own colours has the
// identity colours, so it comes out as it is.
uniform sampler2D DiffuseSampler;
uniform vec4 SubPalColorR;
uniform vec4 SubPalColorG;
uniform vec4 SubPalColorB;
uniform vec4 MaskColor;
varying vec2 uv;
void main() {
    vec4 t = texture2D(DiffuseSampler, uv);
    float weight = dot(t.rgb, vec3(1.0));
    if (t.a < 0.5 || distance(t.rgb, MaskColor.rgb) < 0.01 || weight < 0.004) discard;
    vec3 c = t.r * SubPalColorR.rgb + t.g * SubPalColorG.rgb + t.b * SubPalColorB.rgb;
    // The colours' alpha is averaged by the same weights, not summed: a sum would follow the texel's
    // brightness and cut out every colour darker than half white.
    float a = dot(t.rgb, vec3(SubPalColorR.a, SubPalColorG.a, SubPalColorB.a)) / weight;
    if (a < 0.5) discard;
    gl_FragColor = vec4(c, 1.0);
}
