#version 120
uniform sampler2D DiffuseSampler;
uniform vec4 SubPalColorR;
uniform vec4 SubPalColorG;
uniform vec4 SubPalColorB;
varying vec2 uv;
void main() {
    vec4 t = texture2D(DiffuseSampler, uv);
    vec4 c = t.r * SubPalColorR + t.g * SubPalColorG + t.b * SubPalColorB;
    gl_FragColor = vec4(c.rgb, clamp(c.a, 0.0, 1.0) * t.a);
}
