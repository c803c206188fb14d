#pragma once
// The template renderable that owns geometry: a vertex-stream set, an index buffer and a primitive type.
// Derived meshes fill the geometry (or a loader does); NMesh itself only draws it. The mesh does not
// delete its set or index buffer: whoever filled them does, or the renderer for registered meshes. Clones
// share the buffers, so only one of them may delete the buffers, after all of them are gone.

#include "NRenderable.h"

class NIndexBuffer;
class NVertexStreamSet;

class NMesh : public NRenderable {
    N_DECLARE_RTTI(NMesh, NRenderable)
public:
    enum PrimitiveType { kTriangleList = 0, kLineList = 1, kPointList = 2 };

    NVertexStreamSet* vertexStreams;  // not owned; null until filled
    NIndexBuffer* indexBuffer;        // not owned; null until filled
    int primitiveType;                // a PrimitiveType

    explicit NMesh(EEnforcement enforcement) : NRenderable(enforcement), vertexStreams(nullptr), indexBuffer(nullptr), primitiveType(0) {}
    ~NMesh() override { primitiveType = 0; }

    // Binds the streams and indices and draws every bound index. Nothing without streams or without an
    // index buffer (the renderer's previous indices must never draw this mesh's vertices); an unknown
    // primitive type draws nothing and logs "Dev Error: Unknown render primitive type.". The instance is not used.
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;
    NCloneable* Clone() override;  // a new visible mesh sharing this one's buffers and type, without material or instances
};
