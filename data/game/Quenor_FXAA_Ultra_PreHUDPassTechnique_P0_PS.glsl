#version 120
uniform sampler2D SceneSampler;
uniform sampler2D BloomSampler;
uniform float PauseOpacity;
uniform float BloomScalar;
uniform float BloomPower;
uniform vec4 rcpFrame;
uniform bool bUseFXAA;
uniform float FadeOut;
// The filmic camera effects, worked out as the picture is read: each colour channel read from the picture
// scaled about its centre by its own amount ("FilmicCoordRG": red's and green's scales, "FilmicCoordB":
// blue's), and film grain over it.
uniform bool bFilmic;
uniform vec4 FilmicCoordRG;
uniform vec4 FilmicCoordB;
uniform sampler2D GrainSampler;
uniform vec4 FilmGrainScalar;
uniform vec4 FilmGrainOffset;
uniform float FilmGrainIntensity;
// The menus' backdrop folded into this pass ("FoldedDim": the alpha of black along the target's top and
// bottom edges, the target's height in pixels): the colour's share left where it would be blended over.
uniform vec4 FoldedDim;
float FoldedKeep() {
    float s = clamp(1.0 - gl_FragCoord.y / max(FoldedDim.z, 1.0), 0.0, 1.0);
    return 1.0 - mix(FoldedDim.x, FoldedDim.y, s);
}
varying vec2 uv;
vec3 FilmicPicture() {
    vec2 d = uv - 0.5;
    vec3 c = vec3(texture2D(SceneSampler, 0.5 + d * FilmicCoordRG.xy).r, texture2D(SceneSampler, 0.5 + d * FilmicCoordRG.zw).g,
                  texture2D(SceneSampler, 0.5 + d * FilmicCoordB.xy).b);
    float grain = texture2D(GrainSampler, uv * FilmGrainScalar.xy + FilmGrainOffset.xy).r - 0.5;
    return clamp(c + grain * FilmGrainIntensity, 0.0, 1.0);
}
void main() {
    vec3 c = bFilmic ? FilmicPicture() : texture2D(SceneSampler, uv).rgb;
    // Edge smoothing: where the luma of the neighbours differs, blend towards them along the edge.
    vec3 n = texture2D(SceneSampler, uv + vec2(0.0, rcpFrame.y)).rgb;
    vec3 s = texture2D(SceneSampler, uv - vec2(0.0, rcpFrame.y)).rgb;
    vec3 e = texture2D(SceneSampler, uv + vec2(rcpFrame.x, 0.0)).rgb;
    vec3 w = texture2D(SceneSampler, uv - vec2(rcpFrame.x, 0.0)).rgb;
    vec3 lumaWeights = vec3(0.299, 0.587, 0.114);
    float ln = dot(n, lumaWeights), ls = dot(s, lumaWeights), le = dot(e, lumaWeights), lw = dot(w, lumaWeights), lm = dot(c, lumaWeights);
    float range = max(max(max(ln, ls), max(le, lw)), lm) - min(min(min(ln, ls), min(le, lw)), lm);
    // The camera effects' spread already softens every edge: no smoothing over them.
    if (bUseFXAA && !bFilmic && range > 0.09) {
        vec2 dir = normalize(vec2(abs(ln - ls), abs(le - lw)) + 0.0001);
        vec3 along = 0.5 * (texture2D(SceneSampler, uv + vec2(dir.x, dir.y) * rcpFrame.xy * 0.5).rgb +
                            texture2D(SceneSampler, uv - vec2(dir.x, dir.y) * rcpFrame.xy * 0.5).rgb);
        c = mix(c, along, 1.0);
    }
    vec3 bloom = pow(max(texture2D(BloomSampler, uv).rgb, 0.0), vec3(max(BloomPower, 0.01)));
    c += bloom * BloomScalar;
    c *= 1.0 - 0.4 * clamp(PauseOpacity, 0.0, 1.0);
    gl_FragColor = vec4(clamp(c, 0.0, 1.0) * (FadeOut * FoldedKeep()), 1.0);
}
