#include "NGlyphSet.h"

#include <cstring>

#include "NGlyphSetMgr.h"
#include "NIndexBuffer.h"
#include "NRenderer.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

struct Position {
    float x, y, z;
};
struct TexCoord {
    float u, v;
};
struct Batch {
    Position positions[NGlyphSet::kMaxVertices];
    TexCoord texCoords[NGlyphSet::kMaxVertices];
    TexCoord cells[NGlyphSet::kMaxVertices];
    NColor32 colors[NGlyphSet::kMaxVertices];
};

}  // namespace

NGlyphSet::NGlyphSet(EEnforcement enforcement) : NMesh(enforcement), droppedLastDraw(0) {
    RenewDynamic();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RegisterResource(this);
}

NGlyphSet::~NGlyphSet() {
    ReleaseDynamic();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        renderer->UnregisterResource(this);
        renderer->ForgetRenderable(this);
    }
    if (NGlyphSetMgr* const mgr = NGlyphSetMgr::PeekInstance()) mgr->UnregisterGlyphSet(this);
    queue.setSize(0);
}

void NGlyphSet::AddGlyph(NGlyph const& glyph, NHashedString name) {
    if (glyphs.find(name) == nullptr) glyphs.insert(glyph, name);
}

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
    static Batch batch;  // main thread only
    int n = 0;
    uint32_t i = 0;
    // At most 256 cells: the rest of the queue is dropped, never written past the buffer.
    for (; i < queue.count && n + 4 <= kMaxVertices; ++i) {
        QueuedGlyph const& q = queue[i];
        NGlyph const& g = q.glyph;
        float const h = q.lineHeight;
        float const left = q.x + g.xOffset * q.scaleX * h;
        float const right = left + g.width * q.scaleX * h;
        float const top = -q.y - g.yOffset * q.scaleY * h;
        float const bottom = top - g.height * q.scaleY * h;
        batch.positions[n + 0] = {left, top, 0.0f};
        batch.positions[n + 1] = {right, top, 0.0f};
        batch.positions[n + 2] = {left, bottom, 0.0f};
        batch.positions[n + 3] = {right, bottom, 0.0f};
        batch.texCoords[n + 0] = {g.u, g.v};
        batch.texCoords[n + 1] = {g.u + g.cellWidth, g.v};
        batch.texCoords[n + 2] = {g.u, g.v + g.cellHeight};
        batch.texCoords[n + 3] = {g.u + g.cellWidth, g.v + g.cellHeight};
        batch.cells[n + 0] = {0.0f, 0.0f};
        batch.cells[n + 1] = {1.0f, 0.0f};
        batch.cells[n + 2] = {0.0f, 1.0f};
        batch.cells[n + 3] = {1.0f, 1.0f};
        batch.colors[n + 0] = q.topColor;
        batch.colors[n + 1] = q.topColor;
        batch.colors[n + 2] = q.bottomColor;
        batch.colors[n + 3] = q.bottomColor;
        n += 4;
    }
    droppedLastDraw = static_cast<int>(queue.count - i);
    queue.setSize(0);
    if (renderer == nullptr || vertexStreams == nullptr || indexBuffer == nullptr || n < 4) return;
    size_t const sizes[4] = {sizeof(Position), sizeof(TexCoord), sizeof(TexCoord), sizeof(NColor32)};
    void const* const sources[4] = {batch.positions, batch.texCoords, batch.cells, batch.colors};
    for (int s = 0; s < 4; ++s) {
        void* const out = vertexStreams->LockStream(s, true, true);
        if (out == nullptr) return;
        std::memcpy(out, sources[s], sizes[s] * static_cast<size_t>(n));
        vertexStreams->UnlockStream(s);
    }
    renderer->SetVertexStreams(vertexStreams);
    renderer->SetIndexBuffer(indexBuffer);
    renderer->DrawIndexedTriangles(n / 2);
}

void NGlyphSet::ReleaseDynamic() {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        renderer->ForgetVertexStreams(vertexStreams);
        renderer->ForgetIndexBuffer(indexBuffer);
    }
    delete vertexStreams;
    vertexStreams = nullptr;
    delete indexBuffer;
    indexBuffer = nullptr;
}

void NGlyphSet::RenewDynamic() {
    ReleaseDynamic();
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || renderer->context == nullptr) return;
    static Batch zeros;
    NVertStr const streams[4] = {
        NVertStr(zeros.positions, sizeof(Position), SU_POSITION, true),
        NVertStr(zeros.texCoords, sizeof(TexCoord), SU_TEXCOORD0, true),
        NVertStr(zeros.cells, sizeof(TexCoord), static_cast<StreamUsage>(SU_TEXCOORD0 + 1), true),
        NVertStr(zeros.colors, sizeof(NColor32), SU_COLOR, true),
    };
    vertexStreams = new NVertexStreamSet(streams, 4, kMaxVertices, false);
    static unsigned short indices[kMaxIndices];
    for (int k = 0; k < kMaxIndices / 6; ++k) {
        unsigned short const v = static_cast<unsigned short>(4 * k);
        unsigned short* const i = indices + 6 * k;
        i[0] = v;
        i[1] = static_cast<unsigned short>(v + 2);
        i[2] = static_cast<unsigned short>(v + 1);
        i[3] = static_cast<unsigned short>(v + 1);
        i[4] = static_cast<unsigned short>(v + 2);
        i[5] = static_cast<unsigned short>(v + 3);
    }
    indexBuffer = new NIndexBuffer(indices, kMaxIndices, false);
}
