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
    ~NMesh() override;  // leaves the renderer's list of owned meshes

    // Binds the streams and indices and draws every bound index. Nothing without streams or without an
    // index buffer (the renderer's previous indices must never draw this mesh's vertices); an unknown
    // primitive type draws nothing and logs "Dev Error: Unknown render primitive type.". The instance is not used.
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;
    NCloneable* Clone() override;  // a new visible mesh sharing this one's buffers and type, without material or instances

    // Generated geometry. Each replaces (and deletes) the mesh's stream set and index buffer with new ones
    // and keeps the primitive type. Streams: position (3 floats), normal, tangent (3 floats each) and
    // texture coordinate 0 (2 floats), as each generator lists; 16-bit indices, three per triangle. A size
    // whose vertices would not fit 16-bit indices, or a count below the least, makes no geometry (log line).
    void CreateQuad(float width, float height, bool flipV);  // (-1,-1)..(1,1); sizes ignored; flipV puts the texture's top row at the bottom
    void CreateGrid(int columns, int rows);                   // positions and texture coordinates
    void CreateLineGrid(int a, int b);                        // pairs for a line list
    void CreateSphere(int segments, int rings, float radius); // with normals and tangents
    void CreateGeoSphere(int subdivisions);                   // unit sphere from a subdivided icosahedron
    void CreateCone(int segments, float taper);
    void CreateCylinder(int segments);
    void CreateCapsule(int segments, int halfRings, float length);
    void CreateBox();
    void CreateTorus(int segments, int rings, float inner, float outer);

    // Replaces the geometry with these arrays (normals and tangents may be null); false, with no geometry,
    // when the renderer refuses the buffers.
    bool SetGeometry(int vertexCount, float const* positions, float const* normals, float const* tangents, float const* texCoords,
                     int indexCount, unsigned short const* indices);
    void DeleteGeometry();  // the stream set and index buffer go
};

// Per vertex the tangent and binormal from the first triangle that names it (Gram-Schmidt against the
// normal, which is normalised in place). A vertex no index names keeps what the caller put there.
void ComputeTangents(int vertexCount, int indexCount, unsigned short const* indices, float const* positions, float* normals,
                     float const* texCoords, float* tangents, float* binormals);
