#version 120
uniform sampler2D DiffuseSampler;
uniform vec4 Tint;
varying vec2 uv;
void main() {
    gl_FragColor = texture2D(DiffuseSampler, uv) * Tint;
}
