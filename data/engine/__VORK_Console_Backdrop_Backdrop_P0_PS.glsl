#version 120
uniform float BackdropOpacity;
varying vec4 color;
void main() {
    gl_FragColor = vec4(color.rgb, color.a * BackdropOpacity);
}
