#version 120
uniform float BackdropOpacity;
varying vec4 vColor;
void main() {
    gl_FragColor = vec4(vColor.rgb, vColor.a * BackdropOpacity);
}
