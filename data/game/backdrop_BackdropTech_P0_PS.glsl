#version 120
uniform vec4 BackdropColor;
void main() {
    gl_FragColor = vec4(BackdropColor.rgb, 1.0);
}
