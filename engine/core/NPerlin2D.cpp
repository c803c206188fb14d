#include "NPerlin2D.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPerlinPi = 3.14159265358979323846;

float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float a, float b, float t)
{
    return a + t * (b - a);
}

// The cell's upper corner: trunc + 1 for positive coordinates, trunc otherwise. Kept in double so
// that coordinates beyond the int range still give a lattice coordinate.
double UpperCorner(float v)
{
    double const t = std::trunc(static_cast<double>(v));
    return v > 0.0f ? t + 1.0 : t;
}

}  // namespace

NPerlin2D::NPerlin2D(NPerlinSettings const& newSettings)
{
    settings = newSettings;
    NPerlinInterface::Init();
    for (NVec2& g : gradients)
        g = NVec2(0.0f, 0.0f);
    Init();
}

void NPerlin2D::Init()
{
    NPerlinInterface::Init();
    for (NVec2& g : gradients) {
        double const a = std::rand() / (RAND_MAX + 1.0) * kPerlinPi;
        g = NVec2(static_cast<float>(std::cos(2.0 * a)), static_cast<float>(std::sin(2.0 * a)));
    }
}

NVec2 const& NPerlin2D::LatticeGradient(double i, double j, int period) const
{
    // i and j are whole numbers; fmod keeps the hash exact for lattice coordinates of any size.
    int const im = static_cast<int>(std::fmod(std::fabs(i), period));
    int const jm = static_cast<int>(std::fmod(std::fabs(j), period));
    return gradients[permutation[(jm + permutation[im]) % period]];
}

float NPerlin2D::GetNoise(NVec2 position, int period) const
{
    // Infinite or NaN coordinates have no cell; answer the neutral value.
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return 0.0f;
    if (period < 1 || period > TABLE_SIZE)
        period = TABLE_SIZE;

    double const x1 = UpperCorner(position.x);
    double const y1 = UpperCorner(position.y);
    double const x0 = x1 - 1.0;
    double const y0 = y1 - 1.0;
    float const fx = position.x - static_cast<float>(x0);
    float const fy = position.y - static_cast<float>(y0);

    float const s00 = LatticeGradient(x0, y0, period).Dot(NVec2(fx, fy));
    float const s10 = LatticeGradient(x1, y0, period).Dot(NVec2(fx - 1.0f, fy));
    float const s01 = LatticeGradient(x0, y1, period).Dot(NVec2(fx, fy - 1.0f));
    float const s11 = LatticeGradient(x1, y1, period).Dot(NVec2(fx - 1.0f, fy - 1.0f));

    float const u = Fade(fx);
    float const v = Fade(fy);
    return Lerp(Lerp(s00, s10, u), Lerp(s01, s11, u), v);
}

float NPerlin2D::GetFractalNoise(NVec2 position, int period) const
{
    NPerlinSettings const& s = settings;

    float weightSum = 0.0f;  // p + p^2 + ... + p^N, so that the octave weights sum to 1
    float power = 1.0f;
    for (int k = 0; k < s.octaveCount; ++k) {
        power *= s.persistence;
        weightSum += power;
    }

    float frequency = std::pow(s.lacunarity, static_cast<float>(s.startOctave));
    float weight = 1.0f;
    float value = 1.0f;  // an octave's value; unknown modes and shapings keep the previous one
    float sum = 0.0f;
    for (int k = 0; k < s.octaveCount; ++k) {
        weight *= s.persistence;
        float const n = GetNoise(NVec2(position.x * frequency, position.y * frequency), period);
        if (s.fractalMode == 0) {
            switch (s.shaping) {
            case 0: value = n; break;
            case 1: value = 1.0f - std::fabs(n); break;
            case 2: value = std::fabs(n); break;
            default: break;
            }
        } else if (s.fractalMode == 1) {
            float w = s.gain * value;
            w = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
            switch (s.shaping) {
            case 0: value = w * std::pow(n + s.offset, s.exponent); break;
            case 1: value = w * std::pow(s.offset - std::fabs(n), s.exponent); break;
            case 2: value = w * std::pow(s.offset + std::fabs(n), s.exponent); break;
            default: break;
            }
        }
        sum += weight / weightSum * value;
        frequency *= s.lacunarity;
    }

    if (s.fractalMode == 0) {
        // Plain sums of signed noise are lifted by a half, those of one minus |n| lowered by a half.
        if (s.shaping == 0)
            sum += 0.5f;
        else if (s.shaping == 1)
            sum -= 0.5f;
    }
    return sum;
}
