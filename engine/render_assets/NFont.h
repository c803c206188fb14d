#pragma once
// A bitmap font that queues texts for this frame's draw. The glyph table, the metrics file and the
// mesh that draws the queued characters join it with the render assets; until then a font keeps what
// was queued this frame, which the owner empties once the frame is drawn.

#include <cstdint>

#include "NString.h"
#include "NUtilVector.h"

class NFont {
public:
    // One text queued for this frame.
    struct QueuedString {
        NString text;         // the queued bytes (up to a zero byte among them)
        int length;           // bytes the caller queued
        uint32_t color;       // alpha in the top byte
        uint32_t color2;      // second colour of a gradient
        bool gradient;
        float x, y;           // pixels
        float scaleX, scaleY;
    };

    // Pixels of one text line of the engine's default font.
    static constexpr int kDefaultLineHeight = 13;

    int lineHeight;                        // pixels of one text line
    NUtilVector<QueuedString> queued;      // this frame's texts, in queue order

    NFont();
    virtual ~NFont();

    // Queues exactly length bytes of text at (x, y); a null text or a length below 1 queues nothing.
    void QueueString(char const* text, int length, uint32_t color, uint32_t color2, bool gradient, float x, float y, float scaleX,
                     float scaleY, float wrapWidth, float maxHeight, float lineSpacing, bool reuse);
    // A black copy (both colours reduced to their alpha byte, no gradient) moved by the shadow offset, then the text.
    void QueueShadowedString(char const* text, int length, uint32_t color, uint32_t color2, bool gradient, float x, float y, float scaleX,
                             float scaleY, float wrapWidth, float maxHeight, float lineSpacing, float shadowX, float shadowY);
    void ClearQueue();  // forgets this frame's texts
};
