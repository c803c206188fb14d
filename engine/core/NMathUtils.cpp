/*
 * Small stateless math helpers: text to colours, numbers and vectors, aiming by solving a
 * quadratic, random directions, cosine transforms, field-of-view conversion and bit dumps. The
 * aiming functions both go through SolveQuadratic and fall back to a plain aim when it finds no
 * usable time. The random functions take a generator or, when it is null, the C library's rand(),
 * whose state is shared by the process. The public transforms are thin wrappers over one in-place
 * routine that runs forward or inverse.
 */
#include "NMathUtils.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "NMersenne.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Degree/radian factors as fixed float constants so FOV conversions give the same bits on every build.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
constexpr char kMathLibConfig[] = "VORK Math:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n";
constexpr int kUIntBits = 32;
// rand() / 2^31 maps the C library generator (RAND_MAX = 2^31 - 1) onto [0, 1).
constexpr double kRandScale = 1.0 / 2147483648.0;
// The float nearest 1/3: the cube root turns a uniform radius draw into a uniform point in the ball.
constexpr float kOneThird = 1.0f / 3.0f;

float DrawFloat(NMersenne* generator)
{
    return generator != nullptr ? generator->RandomFloat() : static_cast<float>(std::rand() * kRandScale);
}

float DrawFloatInclusive(NMersenne* generator)
{
    return generator != nullptr ? generator->RandomFloatInclusive() : static_cast<float>(std::rand() * kRandScale);
}

// Value of a hex digit in either case; any other character counts as 0.
unsigned int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned int>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned int>(c - 'A' + 10);
    }
    return 0;
}

// Reads one colour channel at text, advancing past what it consumed. A channel whose first digit is
// missing gives missingValue; a missing second digit counts as 0.
uint8_t ReadHexPair(char const*& text, uint8_t missingValue)
{
    // The end of the text is not stepped over, so every later channel also gets its missing value:
    // "#12" gives 0x12, 0, 0 and alpha 255.
    if (*text == '\0') {
        return missingValue;
    }
    // The first digit is the high half, so a lone "F" reads as 0xF0 (240).
    unsigned int value = HexDigitValue(*text++) << 4;
    if (*text != '\0') {
        value |= HexDigitValue(*text++);
    }
    return static_cast<uint8_t>(value);
}

// One axis of the orthonormal DCT: scale factor for coefficient index.
float DCTScale(int index, int count)
{
    return index == 0 ? std::sqrt(1.0f / static_cast<float>(count)) : std::sqrt(2.0f / static_cast<float>(count));
}

// Forward (inverse false) or inverse orthonormal DCT of count contiguous values, through a copy of the input.
void Transform1D(float* values, int count, bool inverse)
{
    // Every output needs all the inputs, so writing into values without this copy would corrupt
    // the later sums. The cost grows with the square of count, which must be positive.
    std::vector<float> input(values, values + count);
    float const factor = kPi / (2.0f * static_cast<float>(count));
    for (int j = 0; j < count; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < count; ++k) {
            // Inverse: k is the frequency, so its scale belongs inside the sum. Forward: j is the
            // frequency and scales the finished sum. For {1, 1} the forward pass gives {1.414, 0},
            // and the inverse brings back {1, 1}.
            if (inverse) {
                sum += DCTScale(k, count) * input[k] * std::cos(factor * static_cast<float>(k) * static_cast<float>(2 * j + 1));
            } else {
                sum += input[k] * std::cos(factor * static_cast<float>(j) * static_cast<float>(2 * k + 1));
            }
        }
        values[j] = inverse ? sum : DCTScale(j, count) * sum;
    }
}

void Transform2D(float** rows, int rowCount, int columnCount, bool inverse)
{
    if (rows == nullptr || rowCount <= 0 || columnCount <= 0) {
        return;
    }
    // All rows are checked before any is changed, so a null row leaves the whole block untouched.
    for (int r = 0; r < rowCount; ++r) {
        if (rows[r] == nullptr) {
            return;
        }
    }
    for (int r = 0; r < rowCount; ++r) {
        Transform1D(rows[r], columnCount, inverse);
    }
    // Rows are separate allocations as far as this code knows, so each column is gathered into
    // contiguous storage, transformed and scattered back.
    std::vector<float> column(static_cast<size_t>(rowCount));
    for (int c = 0; c < columnCount; ++c) {
        for (int r = 0; r < rowCount; ++r) {
            column[r] = rows[r][c];
        }
        Transform1D(column.data(), rowCount, inverse);
        for (int r = 0; r < rowCount; ++r) {
            rows[r][c] = column[r];
        }
    }
}

}  // namespace

// The four reads share one cursor, so their order is the text's order: "#FF8000" gives 255, 128, 0
// and opaque alpha. Null text gives opaque black, and characters after the eighth digit are
// ignored.
NColor32 ParseHexColor(char const* text)
{
    if (text == nullptr) {
        text = "";
    }
    if (*text == '#') {
        ++text;
    }
    NColor32 color;
    color.r = ReadHexPair(text, 0);
    color.g = ReadHexPair(text, 0);
    color.b = ReadHexPair(text, 0);
    color.a = ReadHexPair(text, 255);
    return color;
}

unsigned int HexStringToUInt(char const* text)
{
    unsigned int value = 0;
    if (text == nullptr) {
        return value;
    }
    for (; *text != '\0'; ++text) {
        // An unknown character still takes a digit's place as 0, so "0x1F" gives 31 like "1F".
        // Beyond eight digits the oldest ones shift out at the top.
        value = (value << 4) + HexDigitValue(*text);
    }
    return value;
}

NVec4 ParseVec4Text(char const* text)
{
    NVec4 result;
    if (text == nullptr) {
        return result;
    }
    // Leading blanks are skipped first: the scan below moves from one blank to the next, so a blank before
    // the first number would otherwise read that number twice.
    char const* cursor = text;
    while (*cursor == ' ') {
        ++cursor;
    }
    // Only spaces separate numbers. "1 2" sets two components and leaves the others as NVec4's
    // constructor made them; a trailing space makes the next component 0.
    for (int i = 0; i < 4; ++i) {
        result[i] = static_cast<float>(std::strtod(cursor, nullptr));
        char const* blank = std::strchr(cursor, ' ');
        if (blank == nullptr) {
            break;
        }
        while (*blank == ' ') {
            ++blank;
        }
        cursor = blank;
    }
    return result;
}

// Both roots are 0 on failure, so callers may compare them without testing the result first. r1
// takes the plus sign and is the larger root only when a is positive: 1, -3, 2 gives 2 and 1.
bool SolveQuadratic(float& r1, float& r2, float a, float b, float c)
{
    r1 = 0.0f;
    r2 = 0.0f;
    float const discriminant = b * b - 4.0f * a * c;
    // The negated comparisons also reject NaN, which plain "less than" tests would let through.
    if (!(discriminant >= 0.0f) || !(std::fabs(a) > 0.0f)) {
        return false;
    }
    float const root = std::sqrt(discriminant);
    r1 = (root - b) / (2.0f * a);
    r2 = (-b - root) / (2.0f * a);
    return true;
}

// Solves |q + v*t - p| = speed*t for t. From (0,0) at speed 5, a target at (10,0) moving (0,3)
// gives a = -16, b = 0, c = 100, so t = 2.5, the aim is (10,7.5) and the result (4,3). Without a
// positive time the shot goes at the target's present position.
NVec2 ComputeInterceptVelocity(NVec2 const& shooterPosition, NVec2 const& /*shooterVelocity*/, NVec2 const& targetPosition, NVec2 const& targetVelocity, float speed)
{
    NVec2 const& p = shooterPosition;
    NVec2 const& q = targetPosition;
    NVec2 const& v = targetVelocity;
    float const a = v.Dot(v) - speed * speed;
    float const b = 2.0f * (v.Dot(q) - v.Dot(p));
    float const c = (q - p).LengthSquared();
    float r1;
    float r2;
    bool const solved = SolveQuadratic(r1, r2, a, b, c);
    float const t = r1 > r2 ? r1 : r2;
    NVec2 aim = (solved && t > 0.0f) ? q + v * t - p : q - p;
    aim.Normalize();
    return aim * speed;
}

NVec2 ComputeArcInterceptVelocity(NVec2 const& start, NVec2 const& defaultVelocity, NVec2 const& targetPosition, NVec2 const& targetVelocity, float gravity, float verticalSpeed)
{
    float r1;
    float r2;
    // Equates the two heights over time, with gravity signed along y. With gravity -10, vertical
    // speed 10 and a still target 20 away at the same height, the roots are 0 and 2; the later one
    // needs a horizontal speed of 10.
    bool const solved = SolveQuadratic(r1, r2, gravity / 2.0f, verticalSpeed - targetVelocity.y, start.y - targetPosition.y);
    float const t = r1 > r2 ? r1 : r2;
    float horizontal = defaultVelocity.x;
    if (solved && t > 0.0f) {
        // The default speed's size caps the result in both directions, so a default of -8 still
        // allows +8.
        float const limit = std::fabs(defaultVelocity.x);
        horizontal = (targetPosition.x - start.x) / t + targetVelocity.x;
        if (horizontal < -limit) {
            horizontal = -limit;
        } else if (horizontal > limit) {
            horizontal = limit;
        }
    }
    return NVec2(horizontal, verticalSpeed);
}

NVec3 RandomUnitVector(NMersenne* generator)
{
    float const u = DrawFloat(generator);
    float const v = DrawFloatInclusive(generator);
    // Equal slices of height on a sphere have equal area, so the cosine is drawn evenly, not the
    // angle; an even angle would crowd the poles. The order of the two draws decides what a seeded
    // generator yields.
    float const theta = std::acos(2.0f * v - 1.0f);
    float const phi = 2.0f * kPi * u;
    NVec3 const direction(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
    return direction.GetNormalized();
}

NVec3 RandomPointInUnitSphere(NMersenne* generator)
{
    NVec3 const direction = RandomUnitVector(generator);
    float const r = DrawFloatInclusive(generator);
    // A draw of 0.125 gives radius 0.5, as the half-size ball holds an eighth of the volume.
    return direction * std::pow(r, kOneThird);
}

NVec3 GetLeastAlignedAxis(NVec3 const& v)
{
    NVec3 const n = v.GetNormalized();
    float const dx = std::fabs(n.x);
    float const dy = std::fabs(n.y);
    float const dz = std::fabs(n.z);
    // Ties go to z, then y: (1,1,1) gives the z axis.
    if (dz <= dx && dz <= dy) {
        return NVec3(0.0f, 0.0f, 1.0f);
    }
    if (dy <= dx && dy <= dz) {
        return NVec3(0.0f, 1.0f, 0.0f);
    }
    return NVec3(1.0f, 0.0f, 0.0f);
}

// The axis chosen is never near parallel to a non-zero v, so the cross product cannot collapse.
// Its length is the sine of the angle between them, from about 0.816 to 1.
NVec3 GetPerpendicular(NVec3 const& v)
{
    return v.GetNormalized().Cross(GetLeastAlignedAxis(v));
}

void DCT1D(float* values, int count)
{
    if (values != nullptr && count > 0) {
        Transform1D(values, count, false);
    }
}

void InverseDCT1D(float* values, int count)
{
    if (values != nullptr && count > 0) {
        Transform1D(values, count, true);
    }
}

void DCT2D(float** rows, int rowCount, int columnCount)
{
    Transform2D(rows, rowCount, columnCount, false);
}

void InverseDCT2D(float** rows, int rowCount, int columnCount)
{
    Transform2D(rows, rowCount, columnCount, true);
}

// The tangent of the half angle scales with the aspect (width over height), not the angle itself:
// 90 degrees at 16:9 gives about 121.3.
float VerticalToHorizontalFOV(float verticalDegrees, float aspect)
{
    float const radians = verticalDegrees * kDegToRad;
    return 2.0f * std::atan(std::tan(radians / 2.0f) * aspect) * kRadToDeg;
}

// Inverse of VerticalToHorizontalFOV for the same non-zero aspect: 90 degrees at 2.0 gives about
// 53.1.
float HorizontalToVerticalFOV(float horizontalDegrees, float aspect)
{
    float const radians = horizontalDegrees * kDegToRad;
    return 2.0f * std::atan(std::tan(radians / 2.0f) / aspect) * kRadToDeg;
}

int IntToBinaryText(uint32_t value, char* buffer, size_t bufferSize, int bitCount)
{
    if (buffer == nullptr || bufferSize == 0) {
        return -1;
    }
    // The terminator needs a byte too, so bitCount must stay below bufferSize. On failure the
    // buffer holds an empty string.
    if (bitCount < 0 || static_cast<size_t>(bitCount) >= bufferSize) {
        buffer[0] = '\0';
        return -1;
    }
    for (int i = 0; i < bitCount; ++i) {
        int const bit = bitCount - 1 - i;
        // Shifting a 32-bit value by 32 or more is undefined, so higher positions print as 0
        // without shifting. Value 5 with four bits gives "0101".
        bool const set = bit < kUIntBits && ((value >> bit) & 1u) != 0;
        buffer[i] = set ? '1' : '0';
    }
    buffer[bitCount] = '\0';
    return bitCount;
}

NFloatBinaryText FloatToBinaryText(float value)
{
    constexpr int kMantissaBits = 23;
    constexpr int kExponentBits = 8;
    uint32_t bits = 0;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules. For -2.5 the
    // texts are "1", "10000000" and "01" followed by 21 zeros.
    std::memcpy(&bits, &value, sizeof bits);
    NFloatBinaryText text;
    IntToBinaryText(bits >> (kMantissaBits + kExponentBits), text.sign, sizeof text.sign, 1);
    IntToBinaryText((bits >> kMantissaBits) & 0xFFu, text.exponent, sizeof text.exponent, kExponentBits);
    IntToBinaryText(bits & 0x7FFFFFu, text.mantissa, sizeof text.mantissa, kMantissaBits);
    return text;
}

char const* GetMathLibConfig()
{
    return kMathLibConfig;
}
