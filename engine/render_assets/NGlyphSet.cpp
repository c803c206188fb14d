/*
 * Keeps a table of named glyphs and draws the ones queued since its last draw as one batch of
 * quads. QueueGlyph copies the glyph with its position and colours and moves the caller's pen;
 * RenderWith later turns the copies into vertices and empties the queue. Glyph sizes are multiples
 * of the line height, so one table serves text of different sizes.
 */
#include "NGlyphSet.h"

#include <cstring>

#include "NGlyphSetMgr.h"

// The quad batch makes six indices a quad.
static_assert(NGlyphSet::kMaxIndices == NGlyphSet::kMaxVertices / 4 * 6, "six indices for every four vertices");

NGlyphSet::NGlyphSet(EEnforcement enforcement) : NMesh(enforcement), droppedLastDraw(0), quads(*this, kMaxVertices) {
    quads.Attach();
}

NGlyphSet::~NGlyphSet() {
    quads.Detach();
    if (NGlyphSetMgr* const mgr = NGlyphSetMgr::PeekInstance()) mgr->UnregisterGlyphSet(this);
    queue.setSize(0);
}

void NGlyphSet::AddGlyph(NGlyph const& glyph, NHashedString name) {
    // The first glyph under a name stays and a later one is ignored, unlike NFont's characters,
    // where the later record wins.
    if (glyphs.find(name) == nullptr) glyphs.insert(glyph, name);
}

// An unknown name yields an all-zero glyph; HasGlyph tells that apart from a stored glyph of zero
// size.
NGlyph NGlyphSet::GetGlyph(NHashedString name) const {
    auto* const node = glyphs.find(name);
    if (node != nullptr) return node->value;
    NGlyph zero;
    std::memset(&zero, 0, sizeof zero);
    return zero;
}

bool NGlyphSet::HasGlyph(NHashedString name) const { return glyphs.find(name) != nullptr; }

float NGlyphSet::MeasureGlyph(NHashedString name) const {
    auto* const node = glyphs.find(name);
    return node != nullptr ? node->value.width : 0.0f;
}

void NGlyphSet::MeasureGlyph(NHashedString name, float* penX, float lineHeight, float scaleX) const {
    auto* const node = glyphs.find(name);
    if (node != nullptr && penX != nullptr) *penX += node->value.width * lineHeight * scaleX;
}

void NGlyphSet::QueueGlyph(NHashedString name, float* penX, float penY, NColor32 topColor, NColor32 bottomColor, float lineHeight,
                           float scaleX, float scaleY, float wrapWidth, float maxHeight, float lineSpacing, bool gradient) {
    auto* const node = glyphs.find(name);
    if (node == nullptr || penX == nullptr) return;
    QueuedGlyph q;
    q.glyph = node->value;
    q.x = *penX;
    // The font's pen has y pointing up, the queue has it pointing down: a pen at -120 is stored as
    // 120, and RenderWith negates it again.
    q.y = -penY;
    q.scaleX = scaleX;
    q.scaleY = scaleY;
    q.wrapWidth = wrapWidth;
    q.maxHeight = maxHeight;
    q.lineSpacing = lineSpacing;
    q.topColor = topColor;
    q.bottomColor = gradient ? bottomColor : topColor;
    q.lineHeight = lineHeight;
    queue.push(q);
    *penX += node->value.width * lineHeight * scaleX;
}

void NGlyphSet::RenderWith(NRenderer* renderer, NRenderableInst*) {
    int n = 0;
    uint32_t i = 0;
    // At most 256 cells: the rest of the queue is dropped, never written past the buffer.
    for (; i < queue.count && n + 4 <= kMaxVertices; ++i) {
        QueuedGlyph const& q = queue[i];
        NGlyph const& g = q.glyph;
        float const h = q.lineHeight;
        // Offsets scale with the line height as sizes do: xOffset 0.25 at height 32 and scale 1
        // moves the cell 8 to the right.
        float const left = q.x + g.xOffset * q.scaleX * h;
        float const right = left + g.width * q.scaleX * h;
        float const top = -q.y - g.yOffset * q.scaleY * h;
        float const bottom = top - g.height * q.scaleY * h;
        quads.StageQuad(n, left, top, right, bottom, g.u, g.v, g.u + g.cellWidth, g.v + g.cellHeight, 0.0f, q.topColor, q.bottomColor);
        n += 4;
    }
    // With 300 glyphs queued the loop stops at 256 and this records 44.
    droppedLastDraw = static_cast<int>(queue.count - i);
    queue.setSize(0);
    quads.Draw(renderer, n);
}

void NGlyphSet::ReleaseDynamic() { quads.Release(); }

void NGlyphSet::RenewDynamic() { quads.Renew(); }
