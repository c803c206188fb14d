#include "NClipboard.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace {

NString ReadPlatformClipboard() {
    char* const text = SDL_GetClipboardText();
    if (text == nullptr) return NString();
    size_t const length = std::strlen(text);
    // The byte count bounds the copy: outside text may hold a stray escape byte. A text too long for a
    // string counts as no text.
    NString const result = length <= static_cast<size_t>(INT32_MAX) ? NString(text, static_cast<int>(length)) : NString();
    SDL_free(text);
    return result;
}

NClipboardTextSource gClipboardTextSource = ReadPlatformClipboard;

// Positions of the hyphens between the five groups.
int const kCodeHyphens[] = {5, 11, 17, 23};

}  // namespace

void SetClipboardTextSource(NClipboardTextSource source) { gClipboardTextSource = source != nullptr ? source : ReadPlatformClipboard; }

NString GetClipboardText(SDL_Window*) { return gClipboardTextSource(); }

bool SetClipboardText(SDL_Window*, NString const& text) {
    return SDL_SetClipboardText(text.text != nullptr ? text.text : "") == 0;
}

NString GetClipboardCode(SDL_Window* window) {
    NString const code = GetClipboardText(window).Trim();
    if (code.length != kClipboardCodeLength) return NString();
    for (int const at : kCodeHyphens) {
        if (code.text[at] != '-') return NString();
    }
    return code;
}
