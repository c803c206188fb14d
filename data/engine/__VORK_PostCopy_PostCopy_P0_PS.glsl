#version 120
uniform sampler2D SourceSampler;
varying vec2 uv;
void main() {
    gl_FragColor = texture2D(SourceSampler, uv);
}
