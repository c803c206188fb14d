#version 120
uniform sampler2D GridSampler;
uniform sampler2D MaskSampler;
uniform vec4 MeshModColor;
uniform vec4 MaskOffset;
varying vec2 uv;
varying vec2 cellUV;
varying float light;
void main() {
    vec4 surface = texture2D(GridSampler, fract(cellUV));
    float shown = texture2D(MaskSampler, vec2(uv.x + MaskOffset.x, 0.5)).r;
    // The fade takes the blocks away entirely, not to black.
    gl_FragColor = vec4(surface.rgb * light * MeshModColor.rgb, shown * MeshModColor.r * MeshModColor.a);
}
