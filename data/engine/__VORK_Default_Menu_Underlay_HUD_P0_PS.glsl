#version 120
// The underlay panel: its picture in nine parts (fixed corners, stretched edges and middle), tinted by the
// menu colour (which carries the menus' fade).
uniform sampler2D ElemSampler;
uniform vec4 OpacityColor;
uniform float TexSplit;
uniform float AspectRatio;
uniform float CornerScale;
varying vec2 uv;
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
    gl_FragColor = texture2D(ElemSampler, st) * OpacityColor;
}
