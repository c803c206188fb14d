/*
 * Draws a four-corner coloured quad whose height is set through a matrix instead of by rebuilding
 * vertices. BuildGeometry makes the buffers, SetHeight changes the transform, and
 * InformShaderParam supplies it when a shader asks for its matrix.
 */
#include "NConsoleBackdrop.h"

#include "NIndexBuffer.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec3.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

NConsoleBackdrop::NConsoleBackdrop(EEnforcement enforcement) : NMesh(enforcement), transform(NMatrix::MakeScale(NVec3(1.0f, 1.0f, 1.0f))) {}

bool NConsoleBackdrop::BuildGeometry(unsigned char const (&colors)[4][4]) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || !renderer->initialised) return false;
    static float const kPositions[] = {-1, 0, 0, 1, 0, 0, -1, 1, 0, 1, 1, 0};
    static unsigned short const kIndices[] = {0, 2, 1, 1, 2, 3};
    // Comes after the renderer check, so a call without a renderer leaves earlier geometry in
    // place. The colours follow the order of kPositions: two corners at y 0, then two at y 1.
    DeleteGeometry();
    NVertStr const streams[2] = {NVertStr(kPositions, 12, SU_POSITION, false), NVertStr(colors, 4, SU_COLOR, false)};
    vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
    indexBuffer = new NIndexBuffer(kIndices, 6, false);
    if (vertexStreams->vertexCount == 4 && indexBuffer->indexCount == 6) return true;
    DeleteGeometry();
    return false;
}

// With h = 0.5 the edge at y 1 moves to -0.5 while the one at y 0 stays put.
void NConsoleBackdrop::SetHeight(float h) { transform = NMatrix::MakeScale(NVec3(1.0f, -h, 0.0f)); }

bool NConsoleBackdrop::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const wvpMat("wvpMat");
    if (mapping != nullptr && mapping->name == wvpMat) {
        mapping->SetMatrix(transform);
        return true;
    }
    return NMesh::InformShaderParam(mapping, passName, asker);
}
