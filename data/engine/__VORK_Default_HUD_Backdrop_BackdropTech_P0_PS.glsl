#version 120
// The frame in nine parts: fixed corners, edges and middle stretched along their length.
uniform sampler2D BackdropSampler;
uniform vec4 MaskColor;
uniform float BackdropOpacity;
uniform float TexSplit;
uniform float AspectRatio;
uniform float CornerScale;
uniform float CenterScale;
// Where the panel's text lies (left, top, right, bottom as fractions of the panel); empty ones are all 0.
uniform vec4 TextArea0;
uniform vec4 TextArea1;
uniform vec4 TextArea2;
uniform vec4 TextArea3;
varying vec2 uv;
bool Under(vec4 area) { return uv.x >= area.x && uv.x < area.z && uv.y >= area.y && uv.y < area.w; }
float Slice(float t, float corner) {
    if (corner <= 0.0) return t;
    if (t < corner) return t / corner * TexSplit;
    if (t > 1.0 - corner) return 1.0 - (1.0 - t) / corner * TexSplit;
    return TexSplit + (t - corner) / max(1.0 - 2.0 * corner, 0.0001) * (1.0 - 2.0 * TexSplit);
}
void main() {
    float cy = min(CornerScale, 0.5);
    float cx = AspectRatio > 0.0 ? min(CornerScale / AspectRatio, 0.5) : 0.0;
    vec4 c = texture2D(BackdropSampler, vec2(Slice(uv.x, cx), Slice(uv.y, cy)));
    if (distance(c.rgb, MaskColor.rgb) < 0.01) discard;
    // The fill lets a third of the picture behind through (CenterScale 3) unless the boxes are opaque; under
    // the text it is solid, so that the words read over any room.
    vec3 fill = texture2D(BackdropSampler, vec2(0.5, 0.5)).rgb;
    float alpha = 1.0;
    bool underText = Under(TextArea0) || Under(TextArea1) || Under(TextArea2) || Under(TextArea3);
    if (distance(c.rgb, fill) < 0.01 && !underText) alpha = mix(1.0 - 1.0 / max(CenterScale, 1.0), 1.0, clamp(BackdropOpacity, 0.0, 1.0));
    gl_FragColor = vec4(c.rgb, alpha);
}
