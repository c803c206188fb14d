/*
 * Builds a four-vertex coloured quad and supplies its matrix to the shader as wvpMat. The
 * constructor and SetColors go through Build, which replaces streams and indices, while SetHeight
 * changes only the matrix and needs no rebuild.
 */
#include "NConsoleBackdrop.h"

#include "NColor.h"
#include "NIndexBuffer.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

// Vertex order matches colors: top pair first, then bottom. After SetHeight(300), y = 1 becomes
// -300 while y = 0 stays at the top edge.
float const kPositions[4][3] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
unsigned short const kIndices[6] = {0, 2, 1, 1, 2, 3};

}  // namespace

NConsoleBackdrop::NConsoleBackdrop(EEnforcement enforcement) : NMesh(enforcement) {
    colors[0] = NColor32(0, 0, 0, 255);
    colors[1] = NColor32(0, 0, 0, 192);
    colors[2] = NColor32(32, 32, 32, 255);
    colors[3] = NColor32(32, 32, 32, 192);
    Build();
}

NConsoleBackdrop::~NConsoleBackdrop() { DeleteGeometry(); }

void NConsoleBackdrop::Build() {
    // Old geometry goes first so a rebuild does not leak it. Without a renderer context the mesh
    // is left with none, though colors keeps its values for a later Build.
    DeleteGeometry();
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || renderer->context == nullptr) return;
    NVertStr const streams[2] = {NVertStr(kPositions, sizeof(kPositions[0]), SU_POSITION, false),
                                 NVertStr(colors, sizeof(NColor32), SU_COLOR, false)};
    vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
    indexBuffer = new NIndexBuffer(kIndices, 6, false);
}

void NConsoleBackdrop::SetColors(NColor32 const newColors[4]) {
    for (int i = 0; i < 4; ++i) colors[i] = newColors[i];
    Build();
}

void NConsoleBackdrop::SetHeight(float height) {
    // Discards anything written into the public transform before, translation included.
    transform = NMatrix();
    transform(1, 1) = -height;
    transform(2, 2) = 0.0f;
}

bool NConsoleBackdrop::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvpMat("wvpMat", true);
    if (mapping->name == kWvpMat) {
        mapping->SetMatrix(transform);
        return true;
    }
    return NMesh::InformShaderParam(mapping, passName, asker);
}
