#pragma once
// The texts a font was asked to draw in a frame. A font empties its queue as it draws, so a whole-program
// test copies the queue in its Render before the frame is drawn.

#include <cstring>
#include <string>
#include <vector>

#include "NFont.h"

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

}  // namespace test_support
