#version 120
// The texel's red, green and blue weight the sprite's three sub-palette colours; a sheet drawn in its own
// colours has the identity colours, so it comes out as it is. Black is left transparent.
uniform sampler2D DiffuseSampler;
uniform vec4 SubPalColorR;
uniform vec4 SubPalColorG;
uniform vec4 SubPalColorB;
varying vec2 uv;
void main() {
    vec4 t = texture2D(DiffuseSampler, uv);
    float weight = dot(t.rgb, vec3(1.0));
    vec3 c = t.r * SubPalColorR.rgb + t.g * SubPalColorG.rgb + t.b * SubPalColorB.rgb;
    // The colours' alpha is averaged by the same weights, not summed: a sum would follow the texel's
    // brightness and fade every dark colour.
    float a = weight > 0.0 ? dot(t.rgb, vec3(SubPalColorR.a, SubPalColorG.a, SubPalColorB.a)) / weight : 0.0;
    gl_FragColor = vec4(c, clamp(a, 0.0, 1.0) * t.a);
}
