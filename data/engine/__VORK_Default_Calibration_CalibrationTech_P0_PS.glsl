#version 120
uniform sampler2D CalibrationSampler;
uniform vec4 OpacityColor;
varying vec2 uv;
void main() {
    vec4 t = texture2D(CalibrationSampler, uv);
    gl_FragColor = vec4(t.rgb * OpacityColor.rgb, t.a * OpacityColor.a);
}
