#version 120
uniform vec4 Color;
void main() {
    gl_FragColor = Color;
}
