#version 120
uniform sampler2D FillSampler;
uniform sampler2D OutlineSampler;
uniform vec4 ModColor;
varying vec2 uv;
void main() {
    vec4 fill = texture2D(FillSampler, uv);
    vec4 outline = texture2D(OutlineSampler, uv);
    vec3 c = mix(fill.rgb, outline.rgb, outline.a);
    gl_FragColor = vec4(c, max(fill.a, outline.a) * ModColor.r);
}
