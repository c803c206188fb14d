#version 120
uniform sampler2D GlowSampler;
uniform float ExtraOpacity;
varying vec2 uv;
void main() {
    vec4 g = texture2D(GlowSampler, uv);
    gl_FragColor = vec4(g.rgb, g.a * ExtraOpacity);
}
