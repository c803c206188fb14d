/*
 * Draws a mesh by binding its streams and indices to the renderer and picking the indexed draw
 * call that matches its primitive type; the buffers are only borrowed, so destruction just
 * unregisters the mesh.
 */
#include "NMesh.h"

#include "NLogger.h"
#include "NRenderer.h"

NMesh::~NMesh() {
    primitiveType = 0;
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) renderer->UnregisterMesh(this);
}

void NMesh::RenderWith(NRenderer* renderer, NRenderableInst*) {
    if (renderer == nullptr || vertexStreams == nullptr) return;
    if (indexBuffer == nullptr) return;
    renderer->SetVertexStreams(vertexStreams);
    renderer->SetIndexBuffer(indexBuffer);
    // Both bindings are already made here, so an unknown type still changes what the renderer has
    // bound.
    switch (primitiveType) {
        case kTriangleList: renderer->DrawIndexedTriangles(-1); break;
        case kLineList: renderer->DrawIndexedLines(-1); break;
        case kPointList: renderer->DrawIndexedPoints(-1); break;
        default: LogLine("Dev Error: Unknown render primitive type."); break;
    }
}

NCloneable* NMesh::Clone() {
    NMesh* const copy = new NMesh(kEnforce);
    copy->vertexStreams = vertexStreams;
    copy->indexBuffer = indexBuffer;
    copy->primitiveType = primitiveType;
    return copy;
}
