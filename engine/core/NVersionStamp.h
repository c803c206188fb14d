#pragma once
// A version stamp: a kind and a major.minor version. Eight bytes.

#include <cstdint>

struct NVersionStamp {
    int32_t kind;
    int16_t major;
    int16_t minor;

    NVersionStamp() : kind{0}, major{0}, minor{0} {}
    // Brace initialisers: some C libraries define major/minor as function-like macros.
    NVersionStamp(int stampKind, int majorVersion, int minorVersion)
        : kind{static_cast<int32_t>(stampKind)}, major{static_cast<int16_t>(majorVersion)}, minor{static_cast<int16_t>(minorVersion)} {}

    bool IsKind(int stampKind) const { return kind == stampKind; }
    // major above, or equal and minor not below
    bool IsAtLeast(int majorVersion, int minorVersion) const { return major > majorVersion || (major == majorVersion && minor >= minorVersion); }
    // major below, or equal and minor not above
    bool IsAtMost(int majorVersion, int minorVersion) const { return major < majorVersion || (major == majorVersion && minor <= minorVersion); }
    bool Equals(int majorVersion, int minorVersion) const { return major == majorVersion && minor == minorVersion; }
    // at least the lowest and at most the highest
    bool IsWithin(int lowMajor, int lowMinor, int highMajor, int highMinor) const { return IsAtLeast(lowMajor, lowMinor) && IsAtMost(highMajor, highMinor); }
};
static_assert(sizeof(NVersionStamp) == 8, "a version stamp is eight bytes");
