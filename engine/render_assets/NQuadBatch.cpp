/*
 * Collects textured, coloured quads in plain arrays and draws them in one call through the vertex
 * streams and index buffer of the mesh it serves. Renew builds those buffers, StageQuad fills the
 * arrays four vertices at a time, and Draw copies the filled part into the streams and issues the
 * triangles. The corner order in StageQuad and the index pattern in Renew belong together, as do
 * the stream orders in Draw and Renew; a change to one needs the same change to the other.
 */
#include "NQuadBatch.h"

#include <cstring>

#include "NIndexBuffer.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

// Rounds the capacity down to whole quads: 1023 vertices become 1020. The arrays are sized by
// maxVertices, so it must be declared before them, because members are initialised in declaration
// order.
NQuadBatch::NQuadBatch(NMesh& owner, int vertices)
    : mesh(owner),
      maxVertices(vertices / 4 * 4),
      // Left unfilled: a draw reads only the vertices staged for it, so the pages of a batch's unused
      // tail are never touched.
      positions(new Position[maxVertices]),
      texCoords(new TexCoord[maxVertices]),
      cells(new TexCoord[maxVertices]),
      colors(new NColor32[maxVertices]) {}

NQuadBatch::~NQuadBatch() {
    delete[] positions;
    delete[] texCoords;
    delete[] cells;
    delete[] colors;
}

void NQuadBatch::Attach() {
    mesh.RenewDynamic();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RegisterResource(&mesh);
}

void NQuadBatch::Detach() {
    mesh.ReleaseDynamic();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        renderer->UnregisterResource(&mesh);
        renderer->ForgetRenderable(&mesh);
    }
}

// Writes the corners as top left, top right, bottom left, bottom right. Nothing is checked here:
// at must be a multiple of 4 with at + 3 below maxVertices.
void NQuadBatch::StageQuad(int at, float left, float top, float right, float bottom, float leftU, float topV, float rightU, float bottomV,
                           float cellInset, NColor32 topColor, NColor32 bottomColor) {
    positions[at + 0] = {left, top, 0.0f};
    positions[at + 1] = {right, top, 0.0f};
    positions[at + 2] = {left, bottom, 0.0f};
    positions[at + 3] = {right, bottom, 0.0f};
    texCoords[at + 0] = {leftU, topV};
    texCoords[at + 1] = {rightU, topV};
    texCoords[at + 2] = {leftU, bottomV};
    texCoords[at + 3] = {rightU, bottomV};
    // Position within the quad, 0 to 1 downwards and narrowed at both sides by the inset: 0.1
    // gives 0.1 on the left and 0.9 on the right.
    cells[at + 0] = {cellInset, 0.0f};
    cells[at + 1] = {1.0f - cellInset, 0.0f};
    cells[at + 2] = {cellInset, 1.0f};
    cells[at + 3] = {1.0f - cellInset, 1.0f};
    colors[at + 0] = topColor;
    colors[at + 1] = topColor;
    colors[at + 2] = bottomColor;
    colors[at + 3] = bottomColor;
}

void NQuadBatch::Draw(NRenderer* renderer, int n) {
    // n counts vertices, not quads, and must not exceed what the arrays and streams hold. Missing
    // buffers simply mean that nothing is drawn.
    if (renderer == nullptr || mesh.vertexStreams == nullptr || mesh.indexBuffer == nullptr || n < 4 || n > maxVertices) return;
    size_t const sizes[4] = {sizeof(Position), sizeof(TexCoord), sizeof(TexCoord), sizeof(NColor32)};
    void const* const sources[4] = {positions, texCoords, cells, colors};
    bool locked = true;
    for (int s = 0; s < 4; ++s) {
        void* const out = mesh.vertexStreams->LockStream(s, true, true);
        if (out == nullptr) {
            // One failed lock cancels the draw, since the streams would no longer describe the
            // same quads.
            locked = false;
            continue;
        }
        std::memcpy(out, sources[s], sizes[s] * static_cast<size_t>(n));
        mesh.vertexStreams->UnlockStream(s);
    }
    if (!locked) return;
    renderer->SetVertexStreams(mesh.vertexStreams);
    renderer->SetIndexBuffer(mesh.indexBuffer);
    // Four vertices make two triangles, so the count is n / 2: 1024 vertices give 512.
    renderer->DrawIndexedTriangles(n / 2);
}

void NQuadBatch::Release() {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        // The renderer is told while the buffers still exist. Clearing the pointers afterwards
        // lets Release run twice and makes Draw return early.
        renderer->ForgetVertexStreams(mesh.vertexStreams);
        renderer->ForgetIndexBuffer(mesh.indexBuffer);
    }
    delete mesh.vertexStreams;
    mesh.vertexStreams = nullptr;
    delete mesh.indexBuffer;
    mesh.indexBuffer = nullptr;
}

void NQuadBatch::Renew() {
    Release();
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || renderer->context == nullptr) return;  // no GPU: nothing is drawn
    // The streams start without contents: each draw copies in the vertices it draws before drawing them.
    NVertStr const streams[4] = {
        NVertStr(nullptr, sizeof(Position), SU_POSITION, true),
        NVertStr(nullptr, sizeof(TexCoord), SU_TEXCOORD0, true),
        NVertStr(nullptr, sizeof(TexCoord), static_cast<StreamUsage>(SU_TEXCOORD0 + 1), true),
        NVertStr(nullptr, sizeof(NColor32), SU_COLOR, true),
    };
    mesh.vertexStreams = new NVertexStreamSet(streams, 4, maxVertices, false);
    int const indexCount = maxVertices / 4 * 6;
    unsigned short* const indices = new unsigned short[static_cast<size_t>(indexCount)];
    // Two triangles per quad sharing the edge between top right and bottom left. Quad 1 gets 4, 6,
    // 5 and 5, 6, 7. The indices are 16-bit, so a batch can address at most 65536 vertices.
    for (int k = 0; k < indexCount / 6; ++k) {
        unsigned short const v = static_cast<unsigned short>(4 * k);
        unsigned short* const i = indices + 6 * k;
        i[0] = v;
        i[1] = static_cast<unsigned short>(v + 2);
        i[2] = static_cast<unsigned short>(v + 1);
        i[3] = static_cast<unsigned short>(v + 1);
        i[4] = static_cast<unsigned short>(v + 2);
        i[5] = static_cast<unsigned short>(v + 3);
    }
    mesh.indexBuffer = new NIndexBuffer(indices, indexCount, false);
    delete[] indices;
}
