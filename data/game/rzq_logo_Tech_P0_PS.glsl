#version 120
uniform sampler2D FillSampler;
uniform sampler2D OutlineSampler;
uniform sampler2D CRT1Sampler;
uniform sampler2D CRT2Sampler;
uniform sampler2D CRT3Sampler;
uniform mat4 uvMat;
uniform float Weight1;
uniform float Weight2;
uniform float Weight3;
varying vec2 uv;
void main() {
    vec2 pattern = (uvMat * vec4(uv, 0.0, 1.0)).xy;
    vec4 fill = texture2D(FillSampler, uv);
    vec4 outline = texture2D(OutlineSampler, uv);
    vec3 crt = texture2D(CRT1Sampler, pattern).rgb * Weight1 + texture2D(CRT2Sampler, pattern).rgb * Weight2 + texture2D(CRT3Sampler, pattern).rgb * Weight3;
    vec3 c = mix(fill.rgb * crt, outline.rgb, outline.a);
    gl_FragColor = vec4(c, max(fill.a, outline.a));
}
