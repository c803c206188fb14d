#pragma once
// Free math helpers: colour and vector text, quadratic roots, aiming, random directions, helper axes,
// discrete cosine transforms, field-of-view conversion and bit texts. None of them reports errors:
// degenerate input gives zeros or the plain arithmetic result.

#include <cstddef>
#include <cstdint>

#include "NColor.h"
#include "NVec2.h"
#include "NVec3.h"
#include "NVec4.h"

class NMersenne;

// Colour text: optional "#", then hex pairs R, G, B, A. Missing R, G, B read 0, a missing A 255;
// a pair cut after one digit takes 0 as its second digit; a non-hex character reads as 0. Null reads as "".
NColor32 ParseHexColor(char const* text);

// The whole text as a hexadecimal number (either case); a non-hex character adds 0, so "0x1F" gives 31. Null gives 0.
unsigned int HexStringToUInt(char const* text);

// Up to four numbers separated by runs of blanks; missing components are 0. Null gives zero.
NVec4 ParseVec4Text(char const* text);

// Real roots of a t^2 + b t + c = 0: r1 = (sqrt(d) - b) / 2a, r2 = (-b - sqrt(d)) / 2a.
// Both outputs are set to 0 first; false when the discriminant is negative or NaN, or when a is 0.
bool SolveQuadratic(float& r1, float& r2, float a, float b, float c);

// Velocity of length speed that meets a target moving at targetVelocity; aims straight at the target
// when no interception time exists. shooterVelocity is not used.
NVec2 ComputeInterceptVelocity(NVec2 const& shooterPosition, NVec2 const& shooterVelocity, NVec2 const& targetPosition, NVec2 const& targetVelocity, float speed);

// Launch velocity (horizontal speed, verticalSpeed) of an object under gravity that meets the target at
// its height; the horizontal speed is clamped to +-|defaultVelocity.x| and is defaultVelocity.x when no time exists.
NVec2 ComputeArcInterceptVelocity(NVec2 const& start, NVec2 const& defaultVelocity, NVec2 const& targetPosition, NVec2 const& targetVelocity, float gravity, float verticalSpeed);

// Uniformly distributed unit vector; draws from generator, or from rand() / 2^31 when it is null.
NVec3 RandomUnitVector(NMersenne* generator = nullptr);

// Uniformly distributed point in the unit ball; same generator rule as RandomUnitVector.
NVec3 RandomPointInUnitSphere(NMersenne* generator = nullptr);

// The unit axis (X, Y or Z) least aligned with v; ties go to the later axis (Z before Y before X).
NVec3 GetLeastAlignedAxis(NVec3 const& v);

// A vector perpendicular to v: normalised v crossed with its least-aligned axis (not normalised).
NVec3 GetPerpendicular(NVec3 const& v);

// Orthonormal DCT-II of count values, in place. Does nothing for a null array or count <= 0.
void DCT1D(float* values, int count);

// Inverse of DCT1D, in place. Does nothing for a null array or count <= 0.
void InverseDCT1D(float* values, int count);

// DCT1D along every row, then along every column, of rowCount row pointers of columnCount values each.
void DCT2D(float** rows, int rowCount, int columnCount);

// Inverse of DCT2D, in place.
void InverseDCT2D(float** rows, int rowCount, int columnCount);

// Field-of-view conversion in degrees; aspect is width / height.
float VerticalToHorizontalFOV(float verticalDegrees, float aspect);
float HorizontalToVerticalFOV(float horizontalDegrees, float aspect);

// Writes bitCount characters '1'/'0' (bit bitCount-1 first, bits above 31 read 0) and a zero byte.
// Returns bitCount, or -1 (writing "" when bufferSize > 0) when bitCount is negative or the text
// and its zero byte do not fit in bufferSize.
int IntToBinaryText(uint32_t value, char* buffer, size_t bufferSize, int bitCount);

// The bits of a float as texts: sign (1 character), exponent (8) and mantissa (23), each zero-terminated.
struct NFloatBinaryText {
    char sign[2];
    char exponent[9];
    char mantissa[24];
};

// Splits value into its sign, exponent and mantissa bit texts; returned by value so callers share no buffers.
NFloatBinaryText FloatToBinaryText(float value);

// The math library's build banner.
char const* GetMathLibConfig();
