#pragma once
// Display modes and the list of screen resolutions offered to the player. The platform's modes are
// merged with a fixed list of common resolutions, so the list always offers those sizes whether or not
// a display supports them.

#include <cstdint>

#include "NUtilVector.h"

struct NDispMode {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t refreshRate;

    bool operator==(NDispMode const& o) const { return width == o.width && height == o.height && bitsPerPixel == o.bitsPerPixel && refreshRate == o.refreshRate; }
    bool operator!=(NDispMode const& o) const { return !(*this == o); }
};

struct ScreenResolution {
    int32_t width;
    int32_t height;

    bool operator==(ScreenResolution const& o) const { return width == o.width && height == o.height; }
    bool operator!=(ScreenResolution const& o) const { return !(*this == o); }
};

// Appends every mode the platform lists, display by display, in the platform's order.
typedef void (*NDisplayModeSource)(NUtilVector<NDispMode>& modes);

// Installs the source of the platform's modes; null restores the SDL one (which lists nothing while
// SDL's video is not started). Tests install a fixed list.
void SetDisplayModeSource(NDisplayModeSource source);
void AppendPlatformDisplayModes(NUtilVector<NDispMode>& modes);  // the SDL source

// The common resolutions, in the order they are merged, and their count.
extern ScreenResolution const kCommonScreenResolutions[];
extern int const kCommonScreenResolutionCount;

// Clears the list, appends the platform's modes, then the common resolutions with bits per pixel and refresh rate 0.
void EnumerateDisplayModes(NUtilVector<NDispMode>& modes);
// Removes every mode equal in all four fields to an earlier one; the first occurrence stays.
void RemoveDuplicateDisplayModes(NUtilVector<NDispMode>& modes);
// Removes every mode that differs from a non-zero criterion (0 matches anything).
void FilterDisplayModes(NUtilVector<NDispMode>& modes, int width, int height, int bitsPerPixel, int refreshRate);
// Appends each mode's size to resolutions unless already there; the distinct bit depths and refresh rates go to the other two lists.
void CollectScreenResolutions(NUtilVector<NDispMode> const& modes, NUtilVector<ScreenResolution>& resolutions, NUtilVector<int32_t>& bitDepths, NUtilVector<int32_t>& refreshRates);
// Ascending by width, then by height: for each position, every later smaller entry is swapped into it.
void SortScreenResolutions(NUtilVector<ScreenResolution>& resolutions);

// Appends the offered resolutions (platform modes and common sizes, without repeats) and sorts the whole list.
void GetScreenResolutions(NUtilVector<ScreenResolution>& resolutions);
// The first mode matching every non-zero criterion; false, with out unchanged, when none matches.
bool FindDisplayMode(NDispMode& out, int width, int height, int bitsPerPixel, int refreshRate);
