#version 120
// Button and icon pictures keep their own colours, tinted by the vertex colour.
uniform sampler2D ElemSampler;
uniform sampler2D ModSampler;
uniform vec4 modColor;
varying vec2 uv;
varying vec2 cell;
varying vec4 color;
void main() {
    gl_FragColor = texture2D(ElemSampler, uv) * color * texture2D(ModSampler, cell) * modColor;
}
