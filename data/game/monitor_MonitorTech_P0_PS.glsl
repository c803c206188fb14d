#version 120
uniform sampler2D CompSampler;
varying vec3 lit;
varying vec2 mirrorAt;
varying float mirrorBlur;
varying float mirrorWeight;
// The reflection fades out to nothing at this weight (a white picture reflected adds three levels of 255
// there) and its taps are skipped beyond: only the slope and the front's inner edge take them.
const float kFaintest = 0.012;
void main() {
    vec3 colour = lit;
    if (mirrorWeight > kFaintest) {
        // Five taps a fifth of a turn apart round the blurred point; the dark plastic keeps half the
        // picture's colour, the rest of the light comes back grey.
        vec2 at = mirrorAt;
        float b = mirrorBlur;
        vec3 r = texture2D(CompSampler, at + vec2(1.0, 0.0) * b).rgb + texture2D(CompSampler, at + vec2(0.309017, 0.9510565) * b).rgb +
                 texture2D(CompSampler, at + vec2(-0.809017, 0.5877853) * b).rgb + texture2D(CompSampler, at + vec2(-0.809017, -0.5877853) * b).rgb +
                 texture2D(CompSampler, at + vec2(0.309017, -0.9510565) * b).rgb;
        r *= 0.2;
        float grey = dot(r, vec3(0.299, 0.587, 0.114));
        colour += mix(vec3(grey), r, 0.5) * (mirrorWeight - kFaintest);
    }
    gl_FragColor = vec4(colour, 1.0);
}
