#version 120
// The highlight picture in the widget's state colour, faded with the menus.
uniform sampler2D ElemSampler;
uniform vec4 SelectionColor;
uniform vec4 OpacityColor;
varying vec2 uv;
void main() {
    gl_FragColor = texture2D(ElemSampler, uv) * SelectionColor * OpacityColor;
}
