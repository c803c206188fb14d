#pragma once
// The texts a font was asked to draw in a frame. A font empties its queue as it draws, so a whole-program
// test copies the queue in its Render before the frame is drawn.

#include <cstring>
#include <string>
#include <vector>

#include "NFont.h"
#include "support/MenuBoxes.h"

namespace test_support {

// The texts queued in the font so far this frame, in order; none without a font.
inline std::vector<std::string> QueuedTexts(NFont const* font) {
    std::vector<std::string> texts;
    if (font != nullptr) {
        for (uint32_t i = 0; i < font->queue.count; ++i) texts.push_back(font->queue[i].text);
    }
    return texts;
}

// True when one of the texts is exactly the text.
inline bool HoldsText(std::vector<std::string> const& texts, char const* text) {
    for (std::string const& t : texts) {
        if (t == text) return true;
    }
    return false;
}

// True when one of the texts begins with the start.
inline bool HoldsTextStart(std::vector<std::string> const& texts, char const* start) {
    for (std::string const& t : texts) {
        if (t.compare(0, std::strlen(start), start) == 0) return true;
    }
    return false;
}

// A queued text's bytes with its inline images whole: an image's payload may hold zero bytes, where a copy
// up to the first zero would stop.
inline std::string TextBytes(char const* text) {
    std::string out;
    for (char const* p = text; p != nullptr && *p != 0; ++p) {
        out += *p;
        if (static_cast<unsigned char>(*p) != kInlineImageMarker) continue;
        out.append(p + 1, static_cast<size_t>(kInlineImagePayloadSize));
        p += kInlineImagePayloadSize;
    }
    return out;
}

// Lays a queued string out as the font will (within its wrap width and height limit): its width and
// height, and what its layout left over (empty when it holds the whole text). The font lays a text out in
// place, so this is done on a copy (with room for an inline image cut at its end).
inline std::string LayOutQueued(NFont* font, NFont::QueuedString const& q, float& width, float& height) {
    int const length = static_cast<int>(std::strlen(q.text));
    std::vector<char> copy(q.text, q.text + length);
    copy.resize(static_cast<size_t>(length) + 1 + kInlineImagePayloadSize, 0);
    char const* const begin = copy.data();
    width = height = 0.0f;
    char const* const stop = font->LayoutString(copy.data(), length, &width, &height, false, q.scaleX, q.scaleY, q.wrapWidth, q.maxHeight, q.lineSpacing);
    return stop != nullptr && stop >= begin && stop < begin + length ? std::string(stop, begin + length) : std::string();
}

// The rectangle each string queued so far this frame takes as the font lays it out, in the font's units,
// named by its text; none without a font.
inline std::vector<MenuBox> QueuedTextBoxes(NFont* font) {
    std::vector<MenuBox> boxes;
    if (font == nullptr) return boxes;
    for (uint32_t i = 0; i < font->queue.count; ++i) {
        NFont::QueuedString const& q = font->queue[i];
        float width = 0.0f, height = 0.0f;
        LayOutQueued(font, q, width, height);
        boxes.push_back(MenuBox{q.x, q.y, q.x + width, q.y + height, WidgetName(q.text)});
    }
    return boxes;
}

// The texts queued so far this frame that their own layout (wrap width and height limit) does not hold
// whole: a line cut at its panel's edge. What is left over only blanks is no cut.
inline std::vector<std::string> CutQueuedTexts(NFont* font) {
    std::vector<std::string> cut;
    if (font == nullptr) return cut;
    for (uint32_t i = 0; i < font->queue.count; ++i) {
        float width = 0.0f, height = 0.0f;
        std::string const rest = LayOutQueued(font, font->queue[i], width, height);
        if (rest.find_first_not_of(" \n\r\t") != std::string::npos) cut.push_back(WidgetName(font->queue[i].text));
    }
    return cut;
}

// True when the text is the localisation's stand-in for a string it could not find: a raw key on screen.
inline bool IsMissingStringText(std::string const& text) {
    return text.find("[String ") != std::string::npos || text.find("[File ") != std::string::npos ||
           text.find("[Unable to resolve string") != std::string::npos;
}

}  // namespace test_support
