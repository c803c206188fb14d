#version 120
// The underlay panel: its picture in nine parts (fixed corners, stretched edges and middle), tinted by the
// menu colour (which carries the menus' fade), backed solid over play and darkened by the folded dimming
// (or by itself, on a page without the dimming).
uniform sampler2D ElemSampler;
uniform vec4 OpacityColor;
uniform float TexSplit;
uniform float AspectRatio;
uniform float CornerScale;
// 1 while the menus stand over play: the panel's fill is drawn solid, so that the room never shows behind
// the rows; 0 elsewhere (the title's picture shows through the fill).
uniform float PanelBacking;
varying vec2 uv;
// The fill's own alpha in the panel picture: the fill and its frame are made solid, the picture's
// see-through corners stay so (their soft edge in proportion).
const float kFillAlpha = 0.376;
// The folded dimming ("FoldedDim": the alpha of black along the target's top and bottom edges, the
// target's height in pixels): the colour's share left where the dimming's black would be blended over it.
uniform vec4 FoldedDim;
float FoldedKeep() {
    float s = clamp(1.0 - gl_FragCoord.y / FoldedDim.z, 0.0, 1.0);
    return 1.0 - mix(FoldedDim.x, FoldedDim.y, s);
}
// The dimming the panel gives itself where the menus leave the picture undimmed ("PanelDim": the
// dimming's alphas along the top and bottom edges at full strength, the height they are spread over,
// and the backdrop's present opacity): the share of colour that leaves the panel as dark as the full
// dimming leaves every other page's, the backdrop's own share taken out.
uniform vec4 PanelDim;
float PanelKeep() {
    float s = clamp(1.0 - gl_FragCoord.y / max(PanelDim.z, 1.0), 0.0, 1.0);
    float a = mix(PanelDim.x, PanelDim.y, s);
    return (1.0 - a) / max(1.0 - a * PanelDim.w, 0.0001);
}
float Slice(float t, float corner) {
    if (corner <= 0.0) return t;
    if (t < corner) return t / corner * TexSplit;
    if (t > 1.0 - corner) return 1.0 - (1.0 - t) / corner * TexSplit;
    return TexSplit + (t - corner) / max(1.0 - 2.0 * corner, 0.0001) * (1.0 - 2.0 * TexSplit);
}
void main() {
    float cy = min(CornerScale, 0.5);
    float cx = AspectRatio > 0.0 ? min(CornerScale / AspectRatio, 0.5) : 0.0;
    vec2 st = vec2(Slice(uv.x, cx), Slice(uv.y, cy));
    vec4 t = texture2D(ElemSampler, st);
    t.a = mix(t.a, 1.0, PanelBacking * clamp(t.a / kFillAlpha, 0.0, 1.0));
    vec4 c = t * OpacityColor;
    gl_FragColor = vec4(c.rgb * FoldedKeep() * PanelKeep(), c.a);
}
