#version 120
uniform sampler2D TitleSampler;
uniform vec4 OpacityColor;
varying vec2 uv;
// The folded dimming ("FoldedDim": the alpha of black along the target's top and bottom edges, the
// target's height in pixels): the colour's share left where the dimming's black would be blended over it.
uniform vec4 FoldedDim;
float FoldedKeep() {
    float s = clamp(1.0 - gl_FragCoord.y / FoldedDim.z, 0.0, 1.0);
    return 1.0 - mix(FoldedDim.x, FoldedDim.y, s);
}
void main() {
    vec4 t = texture2D(TitleSampler, uv);
    gl_FragColor = vec4(t.rgb * OpacityColor.rgb * FoldedKeep(), t.a * OpacityColor.a);
}
