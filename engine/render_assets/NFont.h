#pragma once
// A bitmap font: a mesh whose geometry is rebuilt every frame. During the frame callers queue strings
// (copied once into a fixed per-frame text buffer); when the renderer draws the font's render group the
// font turns them into one textured quad per character, in batches of at most 512 characters, and draws
// them with its material, whose element texture is the font sheet. Character metrics and sheet
// rectangles come from a glyph table (".uv") read once. Inline images (controller buttons, HUD icons)
// are handed to the glyph set their family selects.
//
// Screen units: x grows to the right from the string's left edge, y downwards from its top; the font
// builds its vertices with y pointing up (y negated), as the HUD materials expect.

#include <cstdint>

#include "NColor.h"
#include "NHashedString.h"
#include "NMesh.h"
#include "NQuadBatch.h"
#include "NString.h"
#include "NTickableBase.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NGlyphSet;

// One character of the glyph table: its cell in the sheet and its metrics in pixels.
struct NFontMapping {
    float leftU, topV, rightU, bottomV;
    float width;  // the drawn box
    float lead;   // space before the box (may be negative)
    float trail;  // space after the box (may be negative)
};

// What DrawString and MeasureString take: the text (the NString part) and how it is laid out.
class NFontParams : public NString {
public:
    int length = -1;  // bytes to draw; negative: the whole text
    float x = 0.0f, y = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    NColor32 topColor = NColor32(255, 255, 255, 255);
    NColor32 bottomColor = NColor32(255, 255, 255, 255);
    bool gradient = false;  // off: the top colour for the whole height
    float wrapWidth = 0.0f;
    float maxHeight = 0.0f;
    bool insertBreaks = false;  // MeasureString writes line feeds into the text where it wraps
    float secondScale = 1.0f;   // not read by the font
    float lineSpacing = 1.0f;
    float shadowX = 0.0f, shadowY = 0.0f;
    uint16_t extra0 = 0;  // three trailing values callers carry along; not read by the font
    uint8_t extra1 = 0;
    uint8_t extra2 = 255;

    NFontParams() {}
    explicit NFontParams(char const* text) : NString(text) {}
};

class NFont : public NMesh, public NTickableEngine {
    N_DECLARE_RTTI(NFont, NMesh)
public:
    static constexpr int kTextBufferBytes = 8192;  // text copied per frame; more is refused for the frame
    static constexpr int kMaxVertices = 2048;      // per batch: 512 characters
    static constexpr int kMaxIndices = 3072;
    static constexpr int kMetricsBytes = 56;
    static constexpr int kEscapeBytes = 13;        // 0x7F, family, name, flags
    static constexpr int kMaxFileBytes = 4 << 20;  // far beyond 65,536 records; a larger file is refused

    // One string queued for this frame.
    struct QueuedString {
        char const* text;  // zero-terminated, inside the text buffer
        float x, y;        // top-left of the first line; y grows downwards
        float scaleX, scaleY;
        float wrapWidth, maxHeight, lineSpacing;
        NColor32 topColor, bottomColor;
    };

    uint8_t metrics[kMetricsBytes];                          // the file's metrics block; the first int is the line height
    NUtilMap<NFontMapping, unsigned short> characters;       // by 16-bit character code
    NUtilMap<NHashedString, NHashedString> glyphSetNames;    // glyph family -> glyph-set name
    bool untintedImages;                                     // inline images drawn white (the shadow's stay black)
    NUtilVector<QueuedString> queue;
    int lastCopyLength;                                      // bytes (with the terminator) of the last copy
    char const* lastCopySource;                              // the caller's pointer copied last
    char textBuffer[kTextBufferBytes];
    int used;                                                // bytes of the text buffer taken this frame
    int bufferGeneration;                                    // counts the times the text buffer was emptied
    int lastCopyGeneration;                                  // the generation the last copy was made in
    bool refusedThisFrame;                                   // a string was refused since the buffer was emptied
    bool refusalLogged;                                      // the log has told of a refused string
    int batchesDrawn;                                        // batches walked since construction (one draw each)
    int verticesDrawn;                                       // vertices written since construction

    explicit NFont(EEnforcement enforcement = kEnforce);
    ~NFont() override;

    int GetLineHeight() const;  // pixels of one line; 0 until a glyph table was read

    // Reads a glyph table through the stream sources and enters its characters (the table is not emptied
    // first). A file that is missing, cut short, oversized or whose counts disagree with its size is
    // refused whole with one log line: nothing of it is entered. True when the file was read.
    bool LoadFontData(char const* fileName);
    // The same from bytes in memory (name only for the log line).
    bool LoadFontDataFromBytes(uint8_t const* bytes, int64_t size, char const* name);

    // Queues length bytes of text at (x, y). Nothing for null text or a length below 1. With reuse and the
    // same pointer as the last copy (made since the buffer was last emptied), the copy is shared. A string
    // that does not fit the rest of this frame's text buffer is dropped. One log line in the font's life
    // tells of it: a text too long for any frame would otherwise log every frame.
    void QueueString(char const* text, int length, NColor32 topColor, NColor32 bottomColor, bool gradient, float x, float y,
                     float scaleX, float scaleY, float wrapWidth, float maxHeight, float lineSpacing, bool reuse);
    // A shadow (both colours cut to their alpha, no gradient) at (x + shadowX, y + shadowY), then the
    // text sharing the shadow's copy.
    void QueueShadowedString(char const* text, int length, NColor32 topColor, NColor32 bottomColor, bool gradient, float x, float y,
                             float scaleX, float scaleY, float wrapWidth, float maxHeight, float lineSpacing, float shadowX, float shadowY);
    void DrawString(NFontParams const& params);
    // Lays the parameters' text out as it would be drawn (with insert breaks, rewriting the text itself).
    char const* MeasureString(NFontParams const& params, float* width, float* height);
    // Measures length items (not bytes) of text; returns where the walk stopped. With insertBreaks the
    // space before each wrapped word becomes a line feed in the text.
    char* LayoutString(char* text, int length, float* width, float* height, bool insertBreaks, float scaleX, float scaleY,
                       float wrapWidth, float maxHeight, float lineSpacing);

    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;  // draws and empties the queue
    bool QueuesNothing() override { return queue.count == 0; }
    void ReleaseDynamic() override;  // the stream set and index buffer go
    void RenewDynamic() override;    // used := 0; four streams of 2048 vertices and the fixed indices
    void Tick(uint8_t group, float timeStep) override;
    void PostTick(uint8_t group, float timeStep) override;  // drops what an earlier frame queued and did not draw

    // The pen advance of the character of that code at scale 1, or -1 when the table lacks it.
    float GetCharacterAdvance(unsigned short code) const;

private:
    // One item of text: what it is, its length in bytes and its advance at the given scale.
    enum ItemKind { kEnd, kLineFeed, kSkip, kCharacter, kImage };
    struct Item {
        ItemKind kind;
        int bytes;
        float advance;
        NFontMapping const* mapping;  // kCharacter
        NGlyphSet* glyphSet;          // kImage, when resolved
        NHashedString glyphName;      // kImage
    };
    Item ReadItem(char const* at, float scaleX) const;
    float MeasureWord(char const* at, float scaleX) const;
    NGlyphSet* ResolveImage(char const* escape, NHashedString* name) const;
    void EmptyTextBuffer();
    void FlushBatch(NRenderer* renderer, int vertexCount);

    NQuadBatch quads;  // the streams and indices of one batch (the mesh's vertexStreams and indexBuffer)
};
