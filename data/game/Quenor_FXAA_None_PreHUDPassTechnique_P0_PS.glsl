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
    // The glow read and raised to its power only where it adds something (the settings are the same over
    // the whole screen, so every pixel takes the same way).
    if (BloomScalar > 0.0) {
        vec3 bloom = max(texture2D(BloomSampler, uv).rgb, 0.0);
        if (BloomPower != 1.0) bloom = pow(bloom, vec3(max(BloomPower, 0.01)));
        c += bloom * BloomScalar;
    }
    c *= 1.0 - 0.4 * clamp(PauseOpacity, 0.0, 1.0);
    gl_FragColor = vec4(clamp(c, 0.0, 1.0) * (FadeOut * FoldedKeep()), 1.0);
}
