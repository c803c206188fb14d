#pragma once
// The static tiles of one layer of the rooms in play as quads: every plain and custom tile, four vertices
// each (top-left, top-right, bottom-left, bottom-right) carrying the position, the tile's UV in the tile
// atlas and the UV of its sub-palette in the sub-palette atlas. The world material colours a tile from
// the two. Rebuilt whole on each room load and tile edit.
//
// With 16-bit indices one draw reaches 65,536 vertices; a layer with more tiles is drawn in several
// batches of at most kQuadsPerBatch quads, so no index ever wraps.

#include <cstdint>
#include <vector>

#include "NMesh.h"
#include "WorldRoom.h"

class NIndexBuffer;
class NVertexStreamSet;
class World;

class WorldMesh : public NMesh {
    N_DECLARE_RTTI(WorldMesh, NMesh)
public:
    static constexpr int kQuadsPerBatch = 16384;  // 65,536 vertices: all that 16-bit indices can name

    // The geometry as built, kept on the CPU side: per vertex three floats of position and two of each UV.
    std::vector<float> positions;
    std::vector<float> tileUVs;
    std::vector<float> subpaletteUVs;

    explicit WorldMesh(EEnforcement enforcement = kEnforce);
    ~WorldMesh() override;

    // Depth of a layer's static tiles: the background furthest back, the foreground in front of sprites.
    static float LayerDepth(int layer);

    // Replaces the geometry with the layer's plain and custom tiles of the rooms min..max - 1 (of those
    // rooms, the ones the World holds). Positions are pixels relative to the current room.
    void Build(World const& world, RoomCoord rectMin, RoomCoord rectMax, int layer);
    int QuadCount() const { return static_cast<int>(positions.size() / 12); }
    int BatchCount() const { return static_cast<int>(batches.size()); }

    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;  // every batch

private:
    struct Batch {
        NVertexStreamSet* streams;
        NIndexBuffer* indices;
    };
    std::vector<Batch> batches;  // owned; made when a GL context exists

    void ReleaseBatches();
    void MakeBatches();
};
