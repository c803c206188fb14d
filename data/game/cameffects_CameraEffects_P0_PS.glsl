#version 120
uniform sampler2D SceneSampler;
uniform sampler2D GrainSampler;
uniform vec4 FilmGrainScalar;
uniform vec4 FilmGrainOffset;
uniform float FilmGrainIntensity;
uniform vec4 RcpTovelColorSum;
uniform vec4 TovelCoordScalar1;
uniform vec4 TovelColorScalar1;
uniform vec4 TovelCoordScalar2;
uniform vec4 TovelColorScalar2;
uniform vec4 TovelCoordScalar3;
uniform vec4 TovelColorScalar3;
uniform vec4 TovelCoordScalar4;
uniform vec4 TovelColorScalar4;
uniform vec4 TovelCoordScalar5;
uniform vec4 TovelColorScalar5;
uniform vec4 TovelCoordScalar6;
uniform vec4 TovelColorScalar6;
uniform vec4 TovelCoordScalar7;
uniform vec4 TovelColorScalar7;
varying vec2 uv;
void main() {
    vec4 sum = vec4(0.0);
    sum += TovelColorScalar1 * texture2D(SceneSampler, 0.5 + (uv - 0.5) * TovelCoordScalar1.xy);
    sum += TovelColorScalar2 * texture2D(SceneSampler, 0.5 + (uv - 0.5) * TovelCoordScalar2.xy);
    sum += TovelColorScalar3 * texture2D(SceneSampler, 0.5 + (uv - 0.5) * TovelCoordScalar3.xy);
    sum += TovelColorScalar4 * texture2D(SceneSampler, 0.5 + (uv - 0.5) * TovelCoordScalar4.xy);
    sum += TovelColorScalar5 * texture2D(SceneSampler, 0.5 + (uv - 0.5) * TovelCoordScalar5.xy);
    sum += TovelColorScalar6 * texture2D(SceneSampler, 0.5 + (uv - 0.5) * TovelCoordScalar6.xy);
    sum += TovelColorScalar7 * texture2D(SceneSampler, 0.5 + (uv - 0.5) * TovelCoordScalar7.xy);
    vec3 c = sum.rgb * RcpTovelColorSum.rgb;
    float grain = texture2D(GrainSampler, uv * FilmGrainScalar.xy + FilmGrainOffset.xy).r - 0.5;
    gl_FragColor = vec4(c + grain * FilmGrainIntensity, 1.0);
}
