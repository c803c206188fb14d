#version 120
// The card's picture, pixel for pixel; Scroll slides it sideways (the cards hold still: 0).
uniform sampler2D CardSampler;
uniform float Scroll;
varying vec2 uv;
void main() {
    gl_FragColor = vec4(texture2D(CardSampler, vec2(uv.x + Scroll, uv.y)).rgb, 1.0);
}
