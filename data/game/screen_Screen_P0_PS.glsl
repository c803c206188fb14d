#version 120
uniform sampler2D CompSampler;
uniform vec4 CRTMask_Scale;
uniform vec4 CRTMask_Offset;
uniform vec4 UVScalar;
uniform vec4 UVOffset;
uniform vec4 ScreenSize;
uniform vec4 RcpScreenSize;
uniform float PixelSharpness;
uniform float Tuning_Overscan;
uniform float Tuning_Barrel;
uniform float Tuning_Dimming;
uniform float Tuning_Satur;
uniform float Tuning_Scanline_Brightness;
uniform float Tuning_Scanline_Opacity;
varying vec2 uv;
varying float sheen;
// How strong the mask shows where its stripes are well apart on the screen: subtle, a texture on the
// picture rather than a filter over it.
const float kMaskStrength = 0.22;
const float kTwoPi = 6.2831853;
const float kSamplesPerPixel = 3.0;  // the composite frame's samples to a console pixel along a line
// A stripe pattern's swing left after averaging over a screen pixel that spans f of its periods (the box
// filter's sinc, kept from going negative): fine patterns fade to their mean instead of beating.
float Swing(float f) {
    float x = 3.1415927 * max(f, 0.0001);
    return max(sin(x) / x, 0.0);
}
void main() {
    // The glass's texture coordinates run down from its top; the picture's rows run up in its target.
    vec2 glass = vec2(uv.x, 1.0 - uv.y) * UVScalar.xy + UVOffset.xy;
    vec2 p = glass * 2.0 - 1.0;
    // The tube bulges: each axis bends by the other's square, so the picture's corners draw in by the
    // barrel value while the middles of its edges stay put. The picture always bows outwards, whichever
    // sign the setting has; then the overscan crops.
    float k = abs(Tuning_Barrel);
    vec2 bent = vec2(p.x * (1.0 + k * p.y * p.y), p.y * (1.0 + k * p.x * p.x)) / max(Tuning_Overscan, 0.0001);
    // The picture's rim, softened over about a screen pixel so the curved edge does not stair-step.
    vec2 inside = (1.0 - abs(bent)) / max(fwidth(bent), vec2(0.00001));
    float rim = clamp(min(inside.x, inside.y) + 0.5, 0.0, 1.0);
    vec3 colour = vec3(0.0);
    if (rim > 0.0) {
        vec2 picture = bent * 0.5 + 0.5;
        // Console lines from the top: each screen point shows the nearest line's beam.
        float line = (1.0 - picture.y) * ScreenSize.y;
        float row = floor(line);
        float across = line - row - 0.5;
        // Along the line the signal (three samples to a console pixel in the composite frame) holds inside a
        // sample and turns to the next over PixelSharpness of it, as the flat picture's sharp sampling does
        // with whole pixels; the signal's own blur and bleed stay as the composite pass made them.
        float px = picture.x * ScreenSize.x * kSamplesPerPixel - 0.5;
        float f = clamp((fract(px) - 0.5) / PixelSharpness + 0.5, 0.0, 1.0);
        vec2 at = vec2((floor(px) + f + 0.5) * RcpScreenSize.x / kSamplesPerPixel, 1.0 - (row + 0.5) * RcpScreenSize.y);
        vec3 c = texture2D(CompSampler, at).rgb;
        // The beam widens with its brightness: a dark line leaves a wide dark gap to the next, a bright one
        // a thinner gap. The gap's shape is g = (1 - cos) / 2 across the line, and g
        // squared for a bright line; both are sums of cosines, so each is averaged over the screen pixel's
        // height exactly, and where the lines come closer than the pixels the pattern settles to its mean
        // rather than beating into bands. The scanline opacity darkens the gaps up to 1; beyond it the
        // beam also keeps thin however bright the line.
        float opacity = max(Tuning_Scanline_Opacity, 0.0);
        float depth = min(opacity, 1.0);
        float bright = 0.35 * clamp(dot(c, vec3(0.299, 0.587, 0.114)), 0.0, 1.0) * clamp(2.0 - opacity, 0.0, 1.0);
        float lines = 0.6 * fwidth(line);  // a little under the pixel's height: the lines stay crisp
        float c1 = cos(kTwoPi * across) * Swing(lines);
        float c2 = cos(2.0 * kTwoPi * across) * Swing(2.0 * lines);
        float wide = 0.5 - 0.5 * c1;
        float thin = 0.375 - 0.5 * c1 + 0.125 * c2;
        float beam = 1.0 - depth * mix(wide, thin, bright);
        float mean = 1.0 - depth * mix(0.5, 0.375, bright);
        // A line's light averages to the picture's colour at the scanline brightness's middle setting (0.45),
        // so the palette stays true; the setting brightens or darkens from there.
        float gain = (0.775 + 0.5 * Tuning_Scanline_Brightness) / max(mean, 0.05);
        // The shadow mask: red, green and blue stripes CRTMask_Scale.x * 2 times across the picture, each
        // channel brightest on its own stripe, averaged over the pixel's width the same way.
        float triads = picture.x * CRTMask_Scale.x * 2.0 + CRTMask_Offset.x;
        float swing = kMaskStrength * Swing(fwidth(triads));
        vec3 phase = kTwoPi * (triads - vec3(0.0, 1.0 / 3.0, 2.0 / 3.0));
        vec3 mask = 1.0 + swing * cos(phase);
        c *= beam * gain * mask;
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = max(mix(vec3(luma), c, Tuning_Satur), 0.0);
        c *= 1.0 - 0.125 * Tuning_Dimming * dot(bent, bent);
        // A beam brighter than the phosphor can show saturates as a whole: its colour keeps its hue rather
        // than each channel clipping on its own (orange would turn yellow).
        c /= max(1.0, max(c.r, max(c.g, c.b)));
        colour = c * rim;
    }
    // The lamp's highlight lies on the glass: over a bright picture it shows less.
    colour = clamp(colour, 0.0, 1.0);
    gl_FragColor = vec4(colour + sheen * (1.0 - colour), 1.0);
}
