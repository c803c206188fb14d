#version 120
uniform sampler2D CompSampler;
uniform vec4 CRTMask_Scale;
uniform vec4 CRTMask_Offset;
uniform vec4 ScreenSize;
uniform vec4 RcpScreenSize;
uniform float Tuning_Satur;
uniform float Tuning_Scanline_Brightness;
uniform float Tuning_Scanline_Opacity;
varying vec2 bent;
varying float dimming;
varying float sheen;
// How strong the mask shows where its stripes are well apart on the screen: subtle, a texture on the
// picture rather than a filter over it.
const float kMaskStrength = 0.16;
// The mask's triads to a unit of CRTMask_Scale.x: two to a console pixel, as on a small set's tube. Finer
// than the picture's pixels, the mask never reads as a stripe beside a one-pixel line of the picture; where
// the screen's pixels are too coarse to draw it (a 720-line window) it fades out.
const float kTriadsPerCount = 4.0;
// How much of a stripe pattern is kept when it repeats f times a screen pixel: all of it up to a quarter,
// none from a half, fading linearly in between. Closer to a half the pixels can no longer draw it evenly: it
// beats against them in bands, and on the curved picture in arcs across the wall. Cheaper than a box
// filter's sinc, and it leaves nothing to alias.
float Keep(float f) { return clamp(2.0 - 4.0 * f, 0.0, 1.0); }
// The cosine and sine of half a turn times t, for t from -1/2 to 1/2: short power series, within a
// ten-thousandth, so their overtones are too faint to beat against the pixels; cheaper than the renderer's
// general cosine and sine, which first reduce any angle to this range.
vec2 HalfTurn(float t) {
    float v = t * t;
    return vec2(1.0 + v * (-4.9348022 + v * (4.0587121 + v * (-1.3352627 + v * 0.2353306))),
                t * (3.1415927 + v * (-5.1677128 + v * (2.5501640 + v * (-0.5992645 + v * 0.0821459)))));
}
void main() {
    // One screen pixel's extent in the picture serves the rim, the lines and the mask.
    vec2 step = max(fwidth(bent), vec2(0.00001));
    // The picture's rim, softened over about a screen pixel so the curved edge does not stair-step.
    vec2 inside = (1.0 - abs(bent)) / step;
    float rim = clamp(min(inside.x, inside.y) + 0.5, 0.0, 1.0);
    vec3 colour = vec3(0.0);
    if (rim > 0.0) {
        vec2 picture = bent * 0.5 + 0.5;
        // Console lines from the top: each screen point shows the nearest line's beam.
        float line = (1.0 - picture.y) * ScreenSize.y;
        float row = floor(line);
        float across = line - row - 0.5;
        // Along the line the composite signal is already as soft as the set shows it (its brightness a
        // Gaussian a third of a console pixel wide at the default sharpness): read between its samples
        // as it is, with no sharpening that would stair-step them against the screen's pixels.
        vec3 c = texture2D(CompSampler, vec2(picture.x, 1.0 - (row + 0.5) * RcpScreenSize.y)).rgb;
        // The beam widens with its brightness: a dark line leaves a wide dark gap to the next, a bright one
        // a thinner, fainter gap that its spot partly fills, in proportion to the line's brightness. The
        // gap's shape is g = (1 - cos) / 2 across the line, and four fifths of g squared for a white line;
        // a bright line so needs less gain to keep its colour, and clips less at its middle. Both are sums
        // of cosines, each kept as far as the screen's pixels can draw it, so the lines never beat into
        // bands and where they come closer than the pixels they settle to their mean. The scanline opacity
        // darkens the gaps up to 1; beyond it the beam also keeps thin however bright the line.
        float opacity = max(Tuning_Scanline_Opacity, 0.0);
        float depth = min(opacity, 1.0);
        float bright = clamp(dot(c, vec3(0.299, 0.587, 0.114)), 0.0, 1.0) * clamp(2.0 - opacity, 0.0, 1.0);
        float triads = picture.x * CRTMask_Scale.x * kTriadsPerCount + CRTMask_Offset.x;
        float lines = 0.5 * ScreenSize.y * step.y;  // console lines to a screen pixel
        float lineTurn = HalfTurn(across).x;
        float wave = 2.0 * lineTurn * lineTurn - 1.0;  // the cosine of a whole turn times across
        float c1 = wave * Keep(lines);
        float c2 = (2.0 * wave * wave - 1.0) * Keep(2.0 * lines);
        float wide = 0.5 - 0.5 * c1;
        float thin = 0.3 - 0.4 * c1 + 0.1 * c2;
        float beam = 1.0 - depth * mix(wide, thin, bright);
        float mean = 1.0 - depth * mix(0.5, 0.3, bright);
        // A line's light averages to the picture's colour at the scanline brightness's middle setting (0.45),
        // so the palette stays true; the setting brightens or darkens from there.
        float gain = (0.775 + 0.5 * Tuning_Scanline_Brightness) / max(mean, 0.05);
        // The shadow mask: red, green and blue stripes CRTMask_Scale.x * 4 times across the picture, each
        // channel brightest on its own stripe, kept as far as the pixels can draw it. The three channels'
        // cosines, a third of a turn apart, come from one cosine and one sine.
        float swing = kMaskStrength * Keep(0.5 * CRTMask_Scale.x * kTriadsPerCount * step.x);
        vec2 maskTurn = HalfTurn(fract(triads + 0.5) - 0.5);
        vec2 turn = vec2(2.0 * maskTurn.x * maskTurn.x - 1.0, 2.0 * maskTurn.x * maskTurn.y);
        vec3 mask = 1.0 + swing * vec3(turn.x, dot(turn, vec2(-0.5, 0.8660254)), dot(turn, vec2(-0.5, -0.8660254)));
        c *= beam * gain * mask;
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = max(mix(vec3(luma), c, Tuning_Satur), 0.0);
        c *= dimming;
        // A beam brighter than the phosphor can show saturates as a whole: its colour keeps its hue rather
        // than each channel clipping on its own (orange would turn yellow).
        c /= max(1.0, max(c.r, max(c.g, c.b)));
        colour = c * rim;
    }
    // The lamp's highlight lies on the glass: over a bright picture it shows less.
    colour = clamp(colour, 0.0, 1.0);
    gl_FragColor = vec4(colour + sheen * (1.0 - colour), 1.0);
}
