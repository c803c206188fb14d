#version 120
// The underlay panel: its picture tinted by the menu colour (which carries the menus' fade).
uniform sampler2D ElemSampler;
uniform vec4 OpacityColor;
varying vec2 uv;
varying vec2 cell;
varying vec4 color;
void main() {
    gl_FragColor = texture2D(ElemSampler, uv) * color * OpacityColor;
}
