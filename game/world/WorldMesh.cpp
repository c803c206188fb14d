/*
 * Turns one layer's tiles into vertex lists and cuts those into indexed batches for drawing. Build
 * fills the three lists in step through WalkLayerTiles, MakeBatches slices them by vertex number,
 * and RenderWith draws the batches that exist. The lists must grow together for each tile, because
 * one vertex number addresses all three. Without a renderer context the lists are still built, but
 * there is nothing to draw.
 */
#include "WorldMesh.h"

#include "NIndexBuffer.h"
#include "NRenderer.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"
#include "SubpaletteAtlas.h"
#include "TileRules.h"
#include "World.h"
#include "WorldLayerWalk.h"

namespace {

// The indices of quad batches, the same for every batch: (first, third, second), (second, third, fourth).
std::vector<unsigned short> const& QuadIndices() {
    // Filled on the first call for a full batch and then kept. A smaller batch uses just the front
    // part, since a quad's indices do not depend on how many follow.
    static std::vector<unsigned short> indices;
    if (indices.empty()) {
        indices.reserve(size_t(WorldMesh::kQuadsPerBatch) * 6);
        for (int q = 0; q < WorldMesh::kQuadsPerBatch; ++q) {
            // The last quad starts at 16383 * 4 = 65532 and ends at 65535, the highest 16-bit
            // index.
            unsigned short const v = static_cast<unsigned short>(q * 4);
            unsigned short const quad[6] = {v, static_cast<unsigned short>(v + 2), static_cast<unsigned short>(v + 1),
                                            static_cast<unsigned short>(v + 1), static_cast<unsigned short>(v + 2), static_cast<unsigned short>(v + 3)};
            indices.insert(indices.end(), quad, quad + 6);
        }
    }
    return indices;
}

}  // namespace

WorldMesh::WorldMesh(EEnforcement enforcement) : NMesh(enforcement) {}

WorldMesh::~WorldMesh() { ReleaseBatches(); }

float WorldMesh::LayerDepth(int layer) {
    switch (layer) {
        case 0: return 15.0f;
        case 1: return 14.0f;
        case 2: return -5.0f;
        default: return 0.0f;
    }
}

void WorldMesh::Build(World const& world, RoomCoord rectMin, RoomCoord rectMax, int layer) {
    ReleaseBatches();
    positions.clear();
    tileUVs.clear();
    subpaletteUVs.clear();
    MapRegion const* const region = world.GetCurrentRegion();
    float const z = LayerDepth(layer);
    WalkLayerTiles(world, rectMin, rectMax, layer, [&](WorldTile const& tile, float x, float y) {
        // Returning here only moves the walk on to the next tile. Each rejection comes before the
        // first insert, so a skipped tile leaves the lists in step.
        if ((tile.kind != WorldTile::kPlain && tile.kind != WorldTile::kCustom) || !tile.HasCell()) return;
        if (tile.swatch < 0 || static_cast<uint32_t>(tile.swatch) >= world.swatches.count) return;
        WorldSwatch const& swatch = world.swatches[static_cast<uint32_t>(tile.swatch)];
        SwatchCell cell(tile.column, tile.row);
        if (tile.kind == WorldTile::kCustom) {
            if (tile.column < 0 || static_cast<uint32_t>(tile.column) >= swatch.customTiles.count) return;
            // For a custom tile the column is an index into customTiles, not an atlas cell; the
            // cell to draw comes from this call.
            if (!ResolveCustomTileCell(swatch.customTiles[static_cast<uint32_t>(tile.column)], kCustomTileForDrawing, cell)) return;
            // Keeps the low eight bits, so column 258 draws as column 2.
            cell = SwatchCell(cell.column & 0xFF, cell.row & 0xFF);
        }
        NVec2 const palette = SubpaletteUV(tile.subpalette, region);
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of the corner moves right and bit 1 moves down, giving (0,0), (8,0), (0,8),
            // (8,8), the order QuadIndices relies on.
            float const dx = (corner & 1) != 0 ? 8.0f : 0.0f, dy = (corner & 2) != 0 ? 8.0f : 0.0f;
            positions.insert(positions.end(), {x + dx, y + dy, z});
            // Pixels within the swatch, scaled into the atlas: the right edge of column 3 is 8 * 3
            // + 8 = 32 pixels in.
            tileUVs.push_back(swatch.atlasU + swatch.atlasScaleU * (8.0f * static_cast<float>(cell.column) + dx));
            tileUVs.push_back(swatch.atlasV + swatch.atlasScaleV * (8.0f * static_cast<float>(cell.row) + dy));
            subpaletteUVs.push_back(palette.x);
            subpaletteUVs.push_back(palette.y);
        }
    });
    MakeBatches();
}

void WorldMesh::MakeBatches() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || !(renderer->context != nullptr)) return;
    int const quads = QuadCount();
    for (int first = 0; first < quads; first += kQuadsPerBatch) {
        // The last batch takes the remainder: 20,000 quads become 16,384 and 3,616.
        int const count = quads - first < kQuadsPerBatch ? quads - first : kQuadsPerBatch;
        size_t const v = size_t(first) * 4;
        // Indices start from 0 in each batch, so the pointers advance to its first vertex instead.
        NVertStr const streams[3] = {NVertStr(&positions[v * 3], 12, SU_POSITION, false), NVertStr(&tileUVs[v * 2], 8, SU_TEXCOORD0, false),
                                     NVertStr(&subpaletteUVs[v * 2], 8, static_cast<StreamUsage>(SU_TEXCOORD0 + 1), false)};
        Batch batch;
        batch.streams = new NVertexStreamSet(streams, 3, count * 4, false);
        batch.indices = new NIndexBuffer(QuadIndices().data(), count * 6, false);
        batches.push_back(batch);
    }
}

void WorldMesh::ReleaseBatches() {
    for (Batch const& batch : batches) {
        delete batch.streams;
        delete batch.indices;
    }
    // Emptied after the deletes, so a later Build or the destructor does not free the same buffers
    // twice.
    batches.clear();
}

void WorldMesh::RenderWith(NRenderer* renderer, NRenderableInst*) {
    if (renderer == nullptr) return;
    for (Batch const& batch : batches) {
        renderer->SetVertexStreams(batch.streams);
        renderer->SetIndexBuffer(batch.indices);
        renderer->DrawIndexedTriangles(-1);
    }
}
