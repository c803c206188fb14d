#version 120
uniform sampler2D GridSampler;
uniform vec4 UVOffset;
varying vec2 uv;
void main() {
    vec4 g = texture2D(GridSampler, uv * 16.0 + UVOffset.xy);
    gl_FragColor = g;
}
