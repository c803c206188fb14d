#version 120
uniform sampler2D BackdropSampler;
uniform float BackdropOpacity;
varying vec2 uv;
void main() {
    vec4 c = texture2D(BackdropSampler, uv);
    gl_FragColor = vec4(c.rgb, c.a * BackdropOpacity);
}
