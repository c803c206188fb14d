#version 120
uniform sampler2D HLVSampler;
uniform vec4 ModColor;
varying vec2 uv;
void main() {
    gl_FragColor = texture2D(HLVSampler, uv) * ModColor;
}
