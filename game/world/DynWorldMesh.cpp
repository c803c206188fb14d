/*
 * Draws the animated tiles of one map layer as 8 by 8 quads whose texture coordinates are worked
 * out again on every draw. Build turns the layer's tiles into flat records, and RenderWith passes
 * them batch by batch through FillQuads into one shared set of vertex streams. AnimationFrame
 * picks each tile's picture from the game clock, so nothing is stored between frames to advance an
 * animation. The streams and indices exist only between RenewDynamic and ReleaseDynamic; outside
 * that span RenderWith draws nothing, while the records stay.
 */
#include "DynWorldMesh.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "NEntityFactory.h"
#include "NIndexBuffer.h"
#include "NRenderer.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"
#include "SubpaletteAtlas.h"
#include "World.h"
#include "WorldLayerWalk.h"

namespace {

// Quad indices are 16-bit, so this may not pass 65536, which is 16384 quads a batch.
constexpr int kVertices = DynWorldMesh::kQuadsPerBatch * 4;

// With no game time hook the clock stands at 0, and each animation holds the frame its phase
// gives.
float FixedStepClock() {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    return hooks.getGameTime != nullptr ? hooks.getGameTime() : 0.0f;
}

}  // namespace

DynWorldMesh::DynWorldMesh(EEnforcement enforcement) : NMesh(enforcement) {
    // Zeroed before the early return, so FillQuads has defined phases even when no renderer exists
    // and RenewDynamic never ran.
    for (float& phase : randomPhases) phase = 0.0f;
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    renderer->RegisterResource(this);
    if ((renderer->context != nullptr)) RenewDynamic();
}

DynWorldMesh::~DynWorldMesh() {
    ReleaseDynamic();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->UnregisterResource(this);
}

float DynWorldMesh::LayerDepth(int layer) {
    switch (layer) {
        case 0: return 14.5f;
        case 1: return 13.5f;
        case 2: return -6.0f;
        default: return 0.0f;
    }
}

// Replaces the records of an earlier call. The World is kept by pointer for the region look-up in
// RenderWith, so it must outlive this mesh's drawing or DetachAnimations must be called first.
void DynWorldMesh::Build(World const& source, RoomCoord rectMin, RoomCoord rectMax, int layer) {
    world = &source;
    records.erase(0, records.count);
    float const z = LayerDepth(layer);
    WalkLayerTiles(source, rectMin, rectMax, layer, [&](WorldTile const& tile, float x, float y) {
        if (tile.kind != WorldTile::kAnimated || tile.swatch < 0 || static_cast<uint32_t>(tile.swatch) >= source.swatches.count) return;
        WorldSwatch const& swatch = source.swatches[static_cast<uint32_t>(tile.swatch)];
        AnimatedTileRecord record;
        record.x = x;
        record.y = y;
        record.z = z;
        // A column outside the swatch's animations still makes a record; its quad shows cell (0,
        // 0) of the swatch.
        record.hasAnimation = tile.column >= 0 && static_cast<uint32_t>(tile.column) < swatch.animations.count;
        if (record.hasAnimation) record.animation = swatch.animations[static_cast<uint32_t>(tile.column)];
        record.atlasScaleU = swatch.atlasScaleU;
        record.atlasScaleV = swatch.atlasScaleV;
        record.atlasU = swatch.atlasU;
        record.atlasV = swatch.atlasV;
        record.subpalette = tile.subpalette;
        records.push(record);
    });
}

// The quads go on being drawn, each with cell (0, 0) of its swatch, and their palette is then
// looked up with a null region.
void DynWorldMesh::DetachAnimations() {
    for (uint32_t i = 0; i < records.count; ++i) {
        records[i].hasAnimation = false;
        records[i].animation = SwatchAnimation();
    }
    world = nullptr;
}

// Time is counted in cycles, then in frames. With 4 frames, a duration of 2 and a clock of 3.5, t
// is 1.75 and n x t is 7, so frame 3 shows; a phase of 0.5 makes that 9, so frame 1. Returns -1
// for an animation without frames.
int DynWorldMesh::AnimationFrame(SwatchAnimation const& animation, float clock, float phase) {
    int const n = static_cast<int>(animation.frames.count);
    if (n <= 0) return -1;
    double const t = static_cast<double>(clock) / animation.duration + phase;
    if (!(animation.duration > 0.0f) || !std::isfinite(t)) return 0;  // a cycle of no time stands still
    // (integer part of n x t) mod n, taken in doubles so a long-running clock never overflows an int.
    double const frame = std::fmod(std::floor(n * t), static_cast<double>(n));
    // fmod keeps the sign of its first operand: with 4 frames, t = -0.25 gives -1, which wraps to
    // frame 3.
    int const index = static_cast<int>(frame < 0.0 ? frame + n : frame);
    return index >= 0 && index < n ? index : 0;
}

void DynWorldMesh::FillQuads(uint32_t first, uint32_t count, float clock, MapRegion const* region, float* positions, float* tileUVs,
                             float* subpaletteUVs) const {
    for (uint32_t i = 0; i < count && first + i < records.count; ++i) {
        uint32_t const j = first + i;
        AnimatedTileRecord const& r = records[j];
        SwatchCell cell(0, 0);
        if (r.hasAnimation) {
            // The phase goes by the record's index in the whole list, not in the batch, so a tile
            // keeps its offset from draw to draw.
            int const frame = AnimationFrame(r.animation, clock, r.animation.randomPhase ? randomPhases[j % kRandomPhases] : 0.0f);
            if (frame >= 0) cell = r.animation.frames[static_cast<uint32_t>(frame)];
        }
        NVec2 const palette = SubpaletteUV(r.subpalette, region);
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of the corner moves right and bit 1 moves along y, giving (0, 0), (8, 0), (0,
            // 8), (8, 8); the index pattern in RenewDynamic relies on this order.
            float const dx = (corner & 1) != 0 ? 8.0f : 0.0f, dy = (corner & 2) != 0 ? 8.0f : 0.0f;
            size_t const v = size_t(i) * 4 + size_t(corner);
            positions[v * 3] = r.x + dx;
            positions[v * 3 + 1] = r.y + dy;
            positions[v * 3 + 2] = r.z;
            // Cells are counted in 8-pixel steps inside the swatch: column 3, row 1 at the last
            // corner reads pixel (32, 16), which the scale and offset then place in the atlas.
            tileUVs[v * 2] = r.atlasU + r.atlasScaleU * (8.0f * static_cast<float>(cell.column) + dx);
            tileUVs[v * 2 + 1] = r.atlasV + r.atlasScaleV * (8.0f * static_cast<float>(cell.row) + dy);
            subpaletteUVs[v * 2] = palette.x;
            subpaletteUVs[v * 2 + 1] = palette.y;
        }
    }
}

void DynWorldMesh::RenderWith(NRenderer* renderer, NRenderableInst*) {
    drawCalls = 0;
    if (renderer == nullptr || streams == nullptr || indices == nullptr) return;
    float const clock = FixedStepClock();
    MapRegion const* const region = world != nullptr ? world->GetCurrentRegion() : nullptr;
    for (uint32_t first = 0; first < records.count; first += kQuadsPerBatch) {
        // The last batch may be short. Each batch fills the streams from vertex 0, so the same
        // indices serve them all.
        uint32_t const count = records.count - first < uint32_t(kQuadsPerBatch) ? records.count - first : uint32_t(kQuadsPerBatch);
        float* const positions = static_cast<float*>(streams->LockStream(0, true, false));
        float* const tileUVs = static_cast<float*>(streams->LockStream(1, true, false));
        float* const subpaletteUVs = static_cast<float*>(streams->LockStream(2, true, false));
        if (positions != nullptr && tileUVs != nullptr && subpaletteUVs != nullptr) FillQuads(first, count, clock, region, positions, tileUVs, subpaletteUVs);
        streams->UnlockStream(0);
        streams->UnlockStream(1);
        streams->UnlockStream(2);
        // Checked only after all three unlocks, so a failed lock leaves no other stream locked;
        // the remaining batches are dropped for this draw.
        if (positions == nullptr || tileUVs == nullptr || subpaletteUVs == nullptr) return;
        renderer->SetVertexStreams(streams);
        renderer->SetIndexBuffer(indices);
        renderer->DrawIndexedTriangles(static_cast<int>(count) * 2);
        ++drawCalls;
    }
}

void DynWorldMesh::ReleaseDynamic() {
    delete streams;
    // Nulled so that RenderWith skips drawing and a second release does nothing.
    streams = nullptr;
    delete indices;
    indices = nullptr;
}

void DynWorldMesh::RenewDynamic() {
    ReleaseDynamic();
    // Phases are drawn anew with the buffers, so randomly phased tiles change their offset at each
    // renewal.
    for (float& phase : randomPhases) phase = static_cast<float>(std::rand()) / 2147483648.0f;
    // Sized for the widest stream, three floats a vertex; the two-float streams read a part of it.
    static float const zeros[kVertices * 3] = {};
    NVertStr const descriptors[3] = {NVertStr(zeros, 12, SU_POSITION, true), NVertStr(zeros, 8, SU_TEXCOORD0, true),
                                     NVertStr(zeros, 8, static_cast<StreamUsage>(SU_TEXCOORD0 + 1), true)};
    streams = new NVertexStreamSet(descriptors, 3, kVertices, false);
    unsigned short quadIndices[kQuadsPerBatch * 6];
    for (int q = 0; q < kQuadsPerBatch; ++q) {
        unsigned short const v = static_cast<unsigned short>(q * 4);
        // Two triangles sharing the edge between corners 1 and 2, both wound the same way; quad 1
        // gives 4, 6, 5 and 5, 6, 7.
        unsigned short const quad[6] = {v, static_cast<unsigned short>(v + 2), static_cast<unsigned short>(v + 1),
                                        static_cast<unsigned short>(v + 1), static_cast<unsigned short>(v + 2), static_cast<unsigned short>(v + 3)};
        std::memcpy(&quadIndices[q * 6], quad, sizeof quad);
    }
    indices = new NIndexBuffer(quadIndices, kQuadsPerBatch * 6, false);
}
