/*
 * Builds lists of display modes by putting a replaceable source's modes ahead of a fixed table,
 * then narrowing them in place. GetScreenResolutions and FindDisplayMode share the first two
 * steps, enumerating and removing duplicates. The former then reduces the modes to sorted sizes,
 * while the latter filters them and takes the first one left. Order matters up to that point:
 * source modes precede the table's, so they win when both match.
 */
#include "NDisplayModes.h"

#include <SDL.h>

ScreenResolution const kCommonScreenResolutions[] = {
    {1920, 1080}, {1366, 768}, {1680, 1050}, {1280, 1024}, {1440, 900}, {1024, 768},
    {1600, 900},  {1280, 800}, {1920, 1200}, {800, 600},   {1280, 720}, {1360, 768},
    {640, 480},   {1280, 768}, {1024, 600},  {1280, 960},  {1600, 1200}, {1152, 864},
};
// Exported because the header declares the array without a size, so other files cannot compute it.
int const kCommonScreenResolutionCount = static_cast<int>(sizeof(kCommonScreenResolutions) / sizeof(kCommonScreenResolutions[0]));

namespace {

// Never null, since the setter swaps null for the SDL source; EnumerateDisplayModes therefore
// calls it unchecked.
NDisplayModeSource gDisplayModeSource = AppendPlatformDisplayModes;

// True when a is ordered before b: by width, then by height.
bool IsSmaller(ScreenResolution const& a, ScreenResolution const& b) {
    return a.width < b.width || (a.width == b.width && a.height < b.height);
}

}  // namespace

void SetDisplayModeSource(NDisplayModeSource source) { gDisplayModeSource = source != nullptr ? source : AppendPlatformDisplayModes; }

void AppendPlatformDisplayModes(NUtilVector<NDispMode>& modes) {
    // SDL reports failure as a negative count, which makes the loop below run zero times.
    int const displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d) {
        int const count = SDL_GetNumDisplayModes(d);
        for (int m = 0; m < count; ++m) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(d, m, &mode) != 0) continue;
            // The depth is derived from the pixel format; SDL_PIXELFORMAT_RGB888, for example,
            // gives 24.
            NDispMode const entry = {mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate};
            modes.push(entry);
        }
    }
}

void EnumerateDisplayModes(NUtilVector<NDispMode>& modes) {
    modes.setSize(0);
    gDisplayModeSource(modes);
    for (int i = 0; i < kCommonScreenResolutionCount; ++i) {
        // Zero depth and rate keep these entries distinct from detailed ones: {1920, 1080, 24, 60}
        // and {1920, 1080, 0, 0} both survive duplicate removal and become one size only in
        // CollectScreenResolutions.
        NDispMode const entry = {kCommonScreenResolutions[i].width, kCommonScreenResolutions[i].height, 0, 0};
        modes.push(entry);
    }
}

void RemoveDuplicateDisplayModes(NUtilVector<NDispMode>& modes) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < modes.count; ++i) {
        bool repeat = false;
        for (uint32_t j = 0; j < kept && !repeat; ++j) repeat = modes[j] == modes[i];
        // Compacts in place; kept never passes i, so no unread entry is overwritten. For A, B, A,
        // C the second A is skipped, C moves to index 2, and kept ends at 3.
        if (!repeat) modes[kept++] = modes[i];
    }
    modes.setSize(kept);
}

// Uses the same in-place compaction, so the survivors keep their relative order. FindDisplayMode
// relies on this for its first match.
void FilterDisplayModes(NUtilVector<NDispMode>& modes, int width, int height, int bitsPerPixel, int refreshRate) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < modes.count; ++i) {
        NDispMode const& m = modes[i];
        if (width != 0 && m.width != width) continue;
        if (height != 0 && m.height != height) continue;
        if (bitsPerPixel != 0 && m.bitsPerPixel != bitsPerPixel) continue;
        if (refreshRate != 0 && m.refreshRate != refreshRate) continue;
        modes[kept++] = m;
    }
    modes.setSize(kept);
}

// Does not clear the output lists, so entries already there take part in the uniqueness check.
void CollectScreenResolutions(NUtilVector<NDispMode> const& modes, NUtilVector<ScreenResolution>& resolutions, NUtilVector<int32_t>& bitDepths, NUtilVector<int32_t>& refreshRates) {
    for (uint32_t i = 0; i < modes.count; ++i) {
        ScreenResolution const size = {modes[i].width, modes[i].height};
        resolutions.pushUniqueElement(size);
        bitDepths.pushUniqueElement(modes[i].bitsPerPixel);
        refreshRates.pushUniqueElement(modes[i].refreshRate);
    }
}

void SortScreenResolutions(NUtilVector<ScreenResolution>& resolutions) {
    for (uint32_t j = 0; j < resolutions.count; ++j) {
        for (uint32_t k = j + 1; k < resolutions.count; ++k) {
            // Sizes 1280x1024, 1024x768, 1280x720: the first pass brings 1024x768 to the front,
            // the second swaps 1280x720 ahead of 1280x1024.
            if (IsSmaller(resolutions[k], resolutions[j])) {
                ScreenResolution const t = resolutions[j];
                resolutions[j] = resolutions[k];
                resolutions[k] = t;
            }
        }
    }
}

void GetScreenResolutions(NUtilVector<ScreenResolution>& resolutions) {
    NUtilVector<NDispMode> modes;
    EnumerateDisplayModes(modes);
    RemoveDuplicateDisplayModes(modes);
    // Needed only to satisfy CollectScreenResolutions; both lists are discarded.
    NUtilVector<int32_t> bitDepths;
    NUtilVector<int32_t> refreshRates;
    CollectScreenResolutions(modes, resolutions, bitDepths, refreshRates);
    SortScreenResolutions(resolutions);
}

// A non-zero depth or rate rules out the table's entries, which hold 0 there. With both left at 0,
// any size in the table is found even if no display lists it, and the result then carries zeros in
// those fields.
bool FindDisplayMode(NDispMode& out, int width, int height, int bitsPerPixel, int refreshRate) {
    NUtilVector<NDispMode> modes;
    EnumerateDisplayModes(modes);
    RemoveDuplicateDisplayModes(modes);
    FilterDisplayModes(modes, width, height, bitsPerPixel, refreshRate);
    if (modes.count == 0) return false;
    out = modes[0];
    return true;
}
