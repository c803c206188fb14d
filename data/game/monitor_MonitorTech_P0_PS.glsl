#version 120
// The casing's light and the picture's reflection on it come lit and blurred from its vertices.
varying vec3 lit;
void main() {
    gl_FragColor = vec4(lit, 1.0);
}
