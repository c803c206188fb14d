#version 120
// The water over a flooded room. uv spans the room view, y upwards; bands of light lie along wavy lines
// through the water, on whole pixels of the 256 by 208 view. The water holds still: the room behind it
// moves, it does not.
varying vec2 uv;
// The wash is faint: every colour of the picture is matched to the console palette's nearest entry, and a
// deeper wash of blue leaves a warm colour (amber, orange, rust, skin) nearest a grey, so a warm land
// would show plain grey walls. At this strength each colour keeps its own hue and the water shows in
// its bands of light.
const float kWash = 0.12;
void main() {
    float x = floor(uv.x * 256.0);
    float y = floor((1.0 - uv.y) * 208.0);
    float wave = sin(y * 0.21 + 1.6 * sin(x * 0.045));
    float light = step(0.93, wave);
    vec3 water = vec3(0.05, 0.2, 0.5);
    vec3 shine = vec3(0.45, 0.7, 1.0);
    gl_FragColor = vec4(mix(water, shine, light), mix(kWash, 0.55, light));
}
