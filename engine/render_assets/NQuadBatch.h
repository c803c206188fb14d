#pragma once
// The per-draw geometry of a mesh that draws screen quads in batches (the fonts' characters, the glyph
// sets' cells): four dynamic streams (position, texture coordinate, cell coordinate, colour) of a fixed
// number of vertices, staged here and copied in at each draw, and the fixed indices of two triangles per
// quad. The stream set and index buffer are kept in the mesh's own vertexStreams and indexBuffer, so that
// clones and the renderer see them as any mesh's; the batch makes, renews and deletes them, and keeps the
// mesh registered with the renderer so that a device reset releases and renews them (through the mesh's
// ReleaseDynamic and RenewDynamic, which may do more of their own).

#include "NColor.h"

class NMesh;
class NRenderer;

class NQuadBatch {
public:
    // For a mesh of at most maxVertices vertices a draw (four a quad).
    NQuadBatch(NMesh& mesh, int maxVertices);
    ~NQuadBatch();
    NQuadBatch(NQuadBatch const&) = delete;
    NQuadBatch& operator=(NQuadBatch const&) = delete;

    int GetMaxVertices() const { return maxVertices; }

    // The end of the mesh's constructor: its RenewDynamic, then the mesh becomes a renderer resource.
    void Attach();
    // The mesh's destructor: its ReleaseDynamic, then the renderer lets go of the mesh.
    void Detach();

    // Stages one quad at vertex index at (top-left, top-right, bottom-left, bottom-right; y points up, so
    // bottom < top). The cell coordinate runs from cellInset to 1 - cellInset across and 0 to 1 down; the
    // top corners take topColor, the bottom ones bottomColor. at + 4 must not pass the batch.
    void StageQuad(int at, float left, float top, float right, float bottom, float leftU, float topV, float rightU, float bottomV,
                   float cellInset, NColor32 topColor, NColor32 bottomColor);
    // Copies the first vertexCount staged vertices into the streams and draws them. Nothing without a
    // renderer, without geometry or below one quad; a stream that cannot be locked leaves the draw out.
    void Draw(NRenderer* renderer, int vertexCount);

    void Release();  // the mesh's stream set and index buffer go
    void Renew();    // released, then made anew (contents unset until a draw) when the renderer has a GL context
private:
    struct Position {
        float x, y, z;
    };
    struct TexCoord {
        float u, v;
    };

    NMesh& mesh;
    int maxVertices;
    Position* positions;
    TexCoord* texCoords;
    TexCoord* cells;
    NColor32* colors;
};
