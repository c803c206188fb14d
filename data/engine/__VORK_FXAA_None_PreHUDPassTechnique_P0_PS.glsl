#version 120
// No anti-aliasing: the scene as it was drawn, faded by the application's fade-out level.
uniform sampler2D PreHUDPassSampler;
uniform float FadeOut;
varying vec2 uv;
void main() {
    gl_FragColor = vec4(texture2D(PreHUDPassSampler, uv).rgb * FadeOut, 1.0);
}
