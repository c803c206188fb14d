#pragma once
// The animated tiles of one layer of the rooms in play: a list of records, turned every frame into quads
// showing each tile's current animation frame, through one dynamic buffer of kQuadsPerBatch quads reused
// batch after batch. Vertices carry what WorldMesh's do; the quads lie half a unit in front of the
// layer's static tiles.
//
// An animation without frames, or whose cycle lasts no time (or no number of seconds), stands still on
// its first frame; a record whose animation went away (DetachAnimations) draws cell (0, 0).

#include <cstdint>
#include <vector>

#include "NMesh.h"
#include "NUtilVector.h"
#include "WorldRoom.h"
#include "WorldSwatch.h"

class NIndexBuffer;
class NVertexStreamSet;
class World;
struct MapRegion;

// One animated tile: where it is drawn and what it shows. The record keeps its own copy of the
// animation, so nothing it holds can outlive the swatch it came from.
struct AnimatedTileRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;  // top-left corner, pixels relative to the current room
    bool hasAnimation = false;
    SwatchAnimation animation;
    float atlasScaleU = 0.0f, atlasScaleV = 0.0f;
    float atlasU = 0.0f, atlasV = 0.0f;
    int32_t subpalette = 0;
};

class DynWorldMesh : public NMesh {
    N_DECLARE_RTTI(DynWorldMesh, NMesh)
public:
    static constexpr int kQuadsPerBatch = 128;
    static constexpr int kRandomPhases = 128;

    NUtilVector<AnimatedTileRecord> records;
    float randomPhases[kRandomPhases];  // in [0, 1), drawn anew each time the dynamic buffers are made

    explicit DynWorldMesh(EEnforcement enforcement = kEnforce);  // registers as a dynamic resource; makes its buffers with a context
    ~DynWorldMesh() override;

    static float LayerDepth(int layer);

    // Replaces the records with the layer's animated tiles of the rooms min..max - 1.
    void Build(World const& world, RoomCoord rectMin, RoomCoord rectMax, int layer);
    void DetachAnimations();  // every record lets go of its animation

    // The frame an animation shows at a fixed-step clock, with the tile's phase (0 without random phase).
    static int AnimationFrame(SwatchAnimation const& animation, float clock, float phase);
    // The vertices of the records first .. first + count - 1 into the arrays (as WorldMesh keeps them),
    // at a fixed-step clock; the region's palette remap applies.
    void FillQuads(uint32_t first, uint32_t count, float clock, MapRegion const* region, float* positions, float* tileUVs, float* subpaletteUVs) const;

    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;  // every record, batch after batch
    void ReleaseDynamic() override;  // the streams, the index buffer
    void RenewDynamic() override;    // made again, with new random phases
    int DrawCalls() const { return drawCalls; }  // batches drawn by the last RenderWith

private:
    NVertexStreamSet* streams = nullptr;
    NIndexBuffer* indices = nullptr;
    World const* world = nullptr;  // of the last Build, for the current region's palette remap
    int drawCalls = 0;
};
