#version 120
uniform sampler2D CloudSampler;
uniform sampler2D StarSampler;
uniform mat4 uvMat1;
uniform mat4 uvMat2;
varying vec2 uv;
void main() {
    vec3 clouds = texture2D(CloudSampler, (uvMat1 * vec4(uv, 0.0, 1.0)).xy).rgb;
    vec4 stars = texture2D(StarSampler, (uvMat2 * vec4(uv, 0.0, 1.0)).xy);
    gl_FragColor = vec4(clouds + stars.rgb * stars.a, 1.0);
}
