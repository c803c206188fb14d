#version 120
uniform sampler2D SceneSampler;
uniform sampler2D BloomSampler;
uniform float PauseOpacity;
uniform float BloomScalar;
uniform float BloomPower;
uniform vec4 rcpFrame;
uniform bool bUseFXAA;
uniform float FadeOut;
// The menus' backdrop folded into this pass ("FoldedDim": the alpha of black along the target's top and
// bottom edges, the target's height in pixels): the colour's share left where it would be blended over.
uniform vec4 FoldedDim;
float FoldedKeep() {
    float s = clamp(1.0 - gl_FragCoord.y / max(FoldedDim.z, 1.0), 0.0, 1.0);
    return 1.0 - mix(FoldedDim.x, FoldedDim.y, s);
}
varying vec2 uv;
void main() {
    vec3 c = texture2D(SceneSampler, uv).rgb;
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
