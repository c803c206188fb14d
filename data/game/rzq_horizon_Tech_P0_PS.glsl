#version 120
uniform sampler2D LineSampler;
uniform vec4 MeshModColor;
varying vec2 uv;
void main() {
    vec4 line = texture2D(LineSampler, uv);
    gl_FragColor = vec4(line.rgb * MeshModColor.rgb, line.a * MeshModColor.r);
}
