// The look's helper pictures, computed rather than drawn: the scanline and shadow-mask texture, film
// grain, the composite signal's artefact pattern, the calibration tuner's panel and ball, the reference
// test card and the start-up logo's backdrop, star field, laser grid and glow. Noise comes from a
// generator seeded in the source, so every build makes the same bytes.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

constexpr int kMaxTexGenSide = 1024;
constexpr float kPi = 3.14159265f;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u) {}
    void Set(int x, int y, float r, float g, float b, float a = 1.0f) {
        auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
    }
};

// xorshift32: small, fast and the same everywhere.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / 16777216.0f;  // 0 <= v < 1
    }
};

// Smooth value noise: bilinear between random lattice values, wrapping at the period.
float ValueNoise(std::vector<float> const& lattice, int period, float x, float y) {
    int const x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float const fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int xi, int yi) { return lattice[static_cast<size_t>(((yi % period + period) % period) * period + ((xi % period + period) % period))]; };
    float const sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    float const top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float const bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// One scanline's beam (alpha, brightest in the middle of the line) under a shadow mask of red, green and
// blue stripes (colour), two triads across.
Picture Scanlines(int w, int h) {
    Picture p(w, h);
    int const triad = w / 2 > 3 ? w / 2 : 3;
    for (int y = 0; y < h; ++y) {
        float const d = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
        float const beam = std::exp(-d * d / (2.0f * 0.2f * 0.2f));
        for (int x = 0; x < w; ++x) {
            int const stripe = (x % triad) * 3 / triad;
            float const other = 0.45f;
            p.Set(x, y, stripe == 0 ? 1.0f : other, stripe == 1 ? 1.0f : other, stripe == 2 ? 1.0f : other, beam);
        }
    }
    return p;
}

// Grey grain around the middle grey: the sum of four uniform draws, a bell-shaped spread.
Picture FilmGrain(int side, uint32_t seed) {
    Picture p(side, side);
    Noise noise(seed);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float const v = (noise.Next() + noise.Next() + noise.Next() + noise.Next()) * 0.25f;
            p.Set(x, y, v, v, v);
        }
    }
    return p;
}

// The composite artefact pattern: the colour subcarrier's phase at each quarter of a console pixel, two
// thirds of a cycle a pixel and a third of a cycle further each line, as cosine (red) and sine (green).
Picture NTSCHack(int samplesPerPixel) {
    int const w = 3 * samplesPerPixel, h = 3;
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float const phase = 2.0f * kPi * ((2.0f / 3.0f) * (static_cast<float>(x) + 0.5f) / static_cast<float>(samplesPerPixel) + static_cast<float>(y) / 3.0f);
            p.Set(x, y, 0.5f + 0.5f * std::cos(phase), 0.5f + 0.5f * std::sin(phase), 0.5f);
        }
    }
    return p;
}

// Eight colour bars (the primaries and their mixes, by falling brightness) over a grey ramp.
void ColourBars(Picture& p, int x0, int y0, int w, int h) {
    float const bars[8][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            int const bar = (x - x0) * 8 / w;
            float const k = 0.75f;
            p.Set(x, y, bars[bar][0] * k, bars[bar][1] * k, bars[bar][2] * k);
        }
    }
}

Picture TunerBack(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool const grid = x % 8 == 0 || y % 8 == 0 || x == w - 1 || y == h - 1;
            p.Set(x, y, grid ? 0.35f : 0.08f, grid ? 0.35f : 0.08f, grid ? 0.45f : 0.12f);
        }
    }
    ColourBars(p, 4, 4, w - 8, h / 4);
    for (int y = h / 4 + 8; y < h / 4 + 16; ++y) {
        for (int x = 4; x < w - 4; ++x) {
            float const v = static_cast<float>((x - 4) * 8 / (w - 8)) / 7.0f;
            p.Set(x, y, v, v, v);
        }
    }
    return p;
}

// A lit ball on black (black is left out where it is drawn).
Picture TunerBall(int side) {
    Picture p(side, side);
    float const r = static_cast<float>(side) * 0.5f - 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float const dx = (static_cast<float>(x) - r) / r, dy = (static_cast<float>(y) - r) / r;
            float const d2 = dx * dx + dy * dy;
            if (d2 > 1.0f) continue;
            float const nz = std::sqrt(1.0f - d2);
            float const light = 0.25f + 0.75f * std::fmax(0.0f, (-dx * 0.4f - dy * 0.5f + nz * 0.77f));
            p.Set(x, y, light, light * 0.92f, light * 0.75f);
        }
    }
    return p;
}

// The reference test card: colour bars, a grey step wedge, a 16-pixel grid and a centre cross.
Picture TestCard(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool const grid = x % 16 == 0 || y % 16 == 0;
            p.Set(x, y, grid ? 0.8f : 0.25f, grid ? 0.8f : 0.25f, grid ? 0.8f : 0.25f);
        }
    }
    ColourBars(p, w / 8, h / 4, w * 3 / 4, h / 4);
    for (int y = h / 2 + 8; y < h / 2 + 24 && y < h; ++y) {
        for (int x = w / 8; x < w * 7 / 8; ++x) {
            float const v = static_cast<float>((x - w / 8) * 6 / (w * 3 / 4)) / 5.0f;
            p.Set(x, y, v, v, v);
        }
    }
    for (int n = -8; n <= 8; ++n) {
        p.Set(w / 2 + n, h / 2, 1, 1, 1);
        p.Set(w / 2, h / 2 + n, 1, 1, 1);
    }
    return p;
}

// Soft clouds of deep blue and violet: three octaves of value noise.
Picture Mottled(int side, uint32_t seed) {
    Picture p(side, side);
    Noise noise(seed);
    int const period = 8;
    std::vector<float> lattice[3];
    for (auto& l : lattice) {
        l.resize(static_cast<size_t>(period * period));
        for (float& v : l) v = noise.Next();
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float v = 0.0f, amplitude = 0.5f, scale = static_cast<float>(period) / static_cast<float>(side);
            for (auto const& l : lattice) {
                v += amplitude * ValueNoise(l, period, static_cast<float>(x) * scale, static_cast<float>(y) * scale);
                amplitude *= 0.5f;
                scale *= 2.0f;
            }
            p.Set(x, y, 0.10f + 0.25f * v, 0.04f + 0.10f * v, 0.20f + 0.45f * v);
        }
    }
    return p;
}

Picture Starfield(int side, uint32_t seed) {
    Picture p(side, side);
    Noise noise(seed);
    int const stars = side * side / 96;
    for (int n = 0; n < stars; ++n) {
        int const x = static_cast<int>(noise.Next() * static_cast<float>(side));
        int const y = static_cast<int>(noise.Next() * static_cast<float>(side));
        float const b = 0.3f + 0.7f * noise.Next() * noise.Next();
        p.Set(x, y, b, b, b * 1.1f, b);
    }
    return p;
}

// One cell of the laser grid: bright lines along two edges fading into the dark.
Picture LaserGrid(int side) {
    Picture p(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float const dx = std::fmin(static_cast<float>(x), static_cast<float>(side - 1 - x));
            float const dy = std::fmin(static_cast<float>(y), static_cast<float>(side - 1 - y));
            float const line = std::exp(-std::fmin(dx, dy) * 0.6f);
            p.Set(x, y, 0.9f * line, 0.2f * line, 0.85f * line, line);
        }
    }
    return p;
}

// A round glow, white in the middle and clear at the rim.
Picture Glow(int side) {
    Picture p(side, side);
    float const r = static_cast<float>(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float const dx = (static_cast<float>(x) + 0.5f - r) / r, dy = (static_cast<float>(y) + 0.5f - r) / r;
            float const a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            p.Set(x, y, 1.0f, 0.85f, 1.0f, a * a);
        }
    }
    return p;
}

struct Kind {
    char const* name;
    int width, height;  // defaults; a square kind takes its --size for both
    bool square;
    char const* summary;
};

Kind const kKinds[] = {
    {"scanlines", 12, 32, false, "one scanline's beam (alpha) under two triads of a red, green and blue shadow mask"},
    {"filmgrain", 128, 128, true, "grey film grain around the middle grey"},
    {"ntschack", 12, 3, false, "the colour subcarrier's phase per quarter pixel over three lines (cosine red, sine green)"},
    {"tunerback", 64, 128, false, "the calibration tuner's panel: grid, colour bars and a grey ramp"},
    {"tunerball", 16, 16, true, "the calibration tuner's ball, lit, on black"},
    {"testcard", 256, 240, false, "the reference test card: grid, colour bars, grey wedge and centre cross"},
    {"mottled", 256, 256, true, "soft blue and violet clouds"},
    {"starfield", 256, 256, true, "scattered stars on clear black"},
    {"lasergrid", 64, 64, true, "one cell of a laser grid"},
    {"glow", 128, 128, true, "a round glow, clear at the rim"},
};

void PrintTexGenHelp(FILE* out) {
    std::fprintf(out, "usage: vorkpack texgen KIND OUT.dds|OUT.bmp [--width W] [--height H] [--size S] [--seed N]\n"
                      "  a .dds keeps alpha; a .bmp is 24-bit. Kinds (default size):\n");
    for (Kind const& k : kKinds) std::fprintf(out, "  %-10s %dx%d  %s\n", k.name, k.width, k.height, k.summary);
}

}  // namespace

int RunTexGen(int argc, char** argv) {
    if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        PrintTexGenHelp(stdout);
        return kExitOk;
    }
    Kind const* kind = nullptr;
    for (Kind const& k : kKinds) {
        if (argc >= 2 && std::strcmp(argv[0], k.name) == 0) kind = &k;
    }
    if (kind == nullptr) {
        std::fprintf(stderr, "vorkpack: texgen takes KIND OUT with a kind it knows (vorkpack texgen --help)\n");
        return kExitUsage;
    }
    int w = kind->width, h = kind->height;
    uint32_t seed = 1;
    for (int n = 2; n < argc; n += 2) {
        char const* const option = argv[n];
        char* end = nullptr;
        long const value = n + 1 < argc ? std::strtol(argv[n + 1], &end, 10) : -1;
        bool ok = n + 1 < argc && end != argv[n + 1] && *end == '\0' && value >= 1;
        bool const side = value <= kMaxTexGenSide;
        if (ok && side && std::strcmp(option, "--width") == 0 && !kind->square) w = static_cast<int>(value);
        else if (ok && side && std::strcmp(option, "--height") == 0 && !kind->square) h = static_cast<int>(value);
        else if (ok && side && std::strcmp(option, "--size") == 0 && kind->square) w = h = static_cast<int>(value);
        else if (ok && std::strcmp(option, "--seed") == 0 && value <= 0x7FFFFFFF) seed = static_cast<uint32_t>(value);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "vorkpack: texgen %s: \"%s\" is not an option of this kind or its value is not a number 1 to %d\n", kind->name, option, kMaxTexGenSide);
            return kExitUsage;
        }
    }
    std::string const name = kind->name;
    Picture const p = name == "scanlines" ? Scanlines(w, h) : name == "filmgrain" ? FilmGrain(w, seed) : name == "ntschack" ? NTSCHack(w / 3 > 0 ? w / 3 : 1)
                    : name == "tunerback" ? TunerBack(w, h) : name == "tunerball" ? TunerBall(w) : name == "testcard" ? TestCard(w, h)
                    : name == "mottled" ? Mottled(w, seed) : name == "starfield" ? Starfield(w, seed) : name == "lasergrid" ? LaserGrid(w) : Glow(w);
    if (!WritePicture(argv[1], p.width, p.height, p.pixels)) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vorkpack
