#pragma once
// A triangle mesh for static geometry, read from the positions and triangle indices of an ".m3d" mesh
// file, kept in mesh space and placed in the world by its controller's position, rotation and scale.
// Against a moving sphere each triangle becomes the triangle pushed out by the radius with three corner
// spheres and three edge capsules; against a moving point the bare triangles. Only the side towards
// which (b - a) x (c - a) points blocks. It answers no overlap query. Meshes are meant to be small: every
// sweep that reaches one transforms all of its vertices.

#include <cstddef>
#include <cstdint>

#include "NCollisionInstance.h"

class NCollisionTriMesh : public NCollisionInstance {
    N_DECLARE_RTTI(NCollisionTriMesh, NCollisionInstance)
public:
    static constexpr int kHeaderSize = 20;  // version word at 4, stream count at 8, vertex count at 12, index count at 16
    static constexpr int kPositionUsage = 0;

    NUtilVector<NVec3> vertices;     // mesh space, already multiplied by the load scale
    NUtilVector<uint16_t> indices;   // three per triangle; every one below the vertex count
    NAABB localBounds;               // mesh space, or with the controller's scale and rotation when baked
    bool baked;

    explicit NCollisionTriMesh(EEnforcement enforcement = kEnforce);
    ~NCollisionTriMesh() override;

    // Replaces the mesh with the one in the file (looked up through the stream sources), every coordinate
    // multiplied by scale, and recomputes the bounds (not baked). A missing or damaged file leaves the
    // shape empty, with a log line; false then.
    bool LoadM3D(char const* path, float scale);
    // The same from the file's bytes; name only labels the log line.
    bool LoadM3DFromMemory(uint8_t const* data, size_t size, float scale, char const* name);
    void ComputeBounds(bool bake);  // with bake, the controller's scale then rotation are applied to every vertex

    int GetVertexCount() const { return static_cast<int>(vertices.count); }
    int GetIndexCount() const { return static_cast<int>(indices.count); }

    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                 NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) override;  // always true
    bool TestOverlapAt(NCollisionInterface* counterpart, NVec3 const& position, NCollisionInterface* moving, NUtilVector<NCollisionResult>& out) override;  // false
    // The stored bounds when baked or without a controller; otherwise the stored bounds scaled and rotated
    // by the controller.
    NAABB GetLocalBounds() override;
    bool ContactsOnlyLeaveOutElements() const override { return true; }  // it reads none

private:
    void Clear();
};
