#version 120
uniform sampler2D DiffuseSampler;
varying vec2 uv;
void main() {
    vec4 t = texture2D(DiffuseSampler, uv);
    if (dot(t.rgb, vec3(1.0)) < 0.004) discard;
    gl_FragColor = vec4(t.rgb, 1.0);
}
