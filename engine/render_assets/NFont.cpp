#include "NFont.h"

#include <cstring>

namespace {

// The alpha byte of a colour word alone: a black of the same opacity.
constexpr uint32_t kAlphaMask = 0xFF000000u;

}  // namespace

NFont::NFont() : lineHeight(kDefaultLineHeight) {}

NFont::~NFont() {}

void NFont::QueueString(char const* text, int length, uint32_t color, uint32_t color2, bool gradient, float x, float y, float scaleX,
                        float scaleY, float, float, float, bool) {
    if (text == nullptr || length < 1) return;
    QueuedString entry;
    // Exactly length bytes are read: the caller vouches for them.
    char* const copy = new char[static_cast<size_t>(length) + 1];
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    entry.text = NString(copy, length);
    delete[] copy;
    entry.length = length;
    entry.color = color;
    entry.color2 = color2;
    entry.gradient = gradient;
    entry.x = x;
    entry.y = y;
    entry.scaleX = scaleX;
    entry.scaleY = scaleY;
    queued.push(entry);
}

void NFont::QueueShadowedString(char const* text, int length, uint32_t color, uint32_t color2, bool gradient, float x, float y, float scaleX,
                                float scaleY, float wrapWidth, float maxHeight, float lineSpacing, float shadowX, float shadowY) {
    QueueString(text, length, color & kAlphaMask, color2 & kAlphaMask, false, x + shadowX, y + shadowY, scaleX, scaleY, wrapWidth, maxHeight,
                lineSpacing, false);
    QueueString(text, length, color, color2, gradient, x, y, scaleX, scaleY, wrapWidth, maxHeight, lineSpacing, false);
}

void NFont::ClearQueue() { queued.setSize(0); }
