#version 120
uniform sampler2D FrameSampler;
uniform vec4 UVScalar;
uniform vec4 UVOffset;
uniform vec4 ScreenSize;
uniform float overscan;
uniform float PixelSharpness;
varying vec2 uv;
// The menus' backdrop folded into the flat picture ("FoldedDim": the alpha of black along the target's top
// and bottom edges, the target's height in pixels): the colour's share left where it would be blended over.
uniform vec4 FoldedDim;
float FoldedKeep() {
    float s = clamp(1.0 - gl_FragCoord.y / max(FoldedDim.z, 1.0), 0.0, 1.0);
    return 1.0 - mix(FoldedDim.x, FoldedDim.y, s);
}
// The picture's place for this screen point, or a point outside 0..1 in the bars.
vec2 PicturePlace() {
    return ((uv * UVScalar.xy + UVOffset.xy) - 0.5) / max(overscan, 0.0001) + 0.5;
}
bool Inside(vec2 p) { return p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0; }
void main() {
    vec2 p = PicturePlace();
    if (!Inside(p)) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    // Sharp bilinear: inside a pixel the colour holds, and it turns to the next over a border PixelSharpness wide.
    vec2 texel = p * ScreenSize.xy - 0.5;
    vec2 f = fract(texel);
    vec2 s = vec2(clamp(PixelSharpness, 0.01, 0.99));
    f = clamp((f - 0.5) / s + 0.5, 0.0, 1.0);
    gl_FragColor = vec4(texture2D(FrameSampler, (floor(texel) + f + 0.5) / ScreenSize.xy).rgb * FoldedKeep(), 1.0);
}
