#version 120
// The sheet is white with the glyph's coverage in alpha: the vertex colour gives the text its colour.
uniform sampler2D ElemSampler;
uniform sampler2D ModSampler;
uniform vec4 modColor;
varying vec2 uv;
varying vec2 cell;
varying vec4 color;
void main() {
    vec4 texel = texture2D(ElemSampler, uv);
    gl_FragColor = vec4(color.rgb, color.a * texel.a) * texture2D(ModSampler, cell) * modColor;
}
