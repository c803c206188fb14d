#pragma once
// A sheet of named pictures drawn inside text: controller buttons, HUD icons. A glyph set is a mesh that
// knows the named cells of one sheet and draws, once per frame from its own render group, the cells the
// fonts queued into it while they drew their strings. Sets are found by family and set name through
// NGlyphSetMgr.

#include "NColor.h"
#include "NHashedString.h"
#include "NMesh.h"
#include "NQuadBatch.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

// One named cell of a glyph sheet.
struct NGlyph {
    float u, v;                  // top-left corner of the cell in the sheet
    float cellWidth, cellHeight; // in texture coordinates
    float width, height;         // on screen, in line heights
    float xOffset, yOffset;      // added to the pen, in line heights (y downwards)
};

class NGlyphSet : public NMesh {
    N_DECLARE_RTTI(NGlyphSet, NMesh)
public:
    static constexpr int kMaxVertices = 1024;  // 256 glyphs per draw; more queued are dropped
    static constexpr int kMaxIndices = 1536;

    struct QueuedGlyph {
        NGlyph glyph;
        float x, y;  // the pen; y grows downwards
        float scaleX, scaleY;
        float wrapWidth, maxHeight, lineSpacing;  // of the text that queued it; recorded only
        NColor32 topColor, bottomColor;
        float lineHeight;
    };

    NUtilMap<NGlyph, NHashedString> glyphs;
    NUtilVector<QueuedGlyph> queue;
    int droppedLastDraw;  // glyphs past the buffer at the last draw (not drawn)

    explicit NGlyphSet(EEnforcement enforcement = kEnforce);
    ~NGlyphSet() override;

    void AddGlyph(NGlyph const& glyph, NHashedString name);  // the first definition of a name wins
    NGlyph GetGlyph(NHashedString name) const;               // zeros when absent
    bool HasGlyph(NHashedString name) const;
    // The glyph's width in line heights (its advance is that times the line height and scale x); 0 when absent.
    float MeasureGlyph(NHashedString name) const;
    // The pen form: pen x += width x H x scale x when present.
    void MeasureGlyph(NHashedString name, float* penX, float lineHeight, float scaleX) const;
    // Queues the cell at (pen x, -pen y) (the font's pen points y up) and advances pen x; nothing when absent.
    void QueueGlyph(NHashedString name, float* penX, float penY, NColor32 topColor, NColor32 bottomColor, float lineHeight, float scaleX,
                    float scaleY, float wrapWidth, float maxHeight, float lineSpacing, bool gradient);

    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;  // draws at most 256 cells, empties the queue
    bool QueuesNothing() override { return queue.count == 0; }
    void ReleaseDynamic() override;
    void RenewDynamic() override;

private:
    NQuadBatch quads;  // the streams and indices of one draw (the mesh's vertexStreams and indexBuffer)
};
