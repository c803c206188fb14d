#version 120
uniform sampler2D RefSampler;
uniform float Scroll;
varying vec2 uv;
void main() {
    gl_FragColor = vec4(texture2D(RefSampler, vec2(uv.x + Scroll, uv.y)).rgb, 1.0);
}
