// The renderer's vertex-stream, index-buffer and draw operations that meshes call while a technique pass
// is current, and the meshes the renderer owns.

#include <GL/glew.h>

#include "NGLObjectIndexBuffer.h"
#include "NGLObjectTechniquePass.h"
#include "NGLObjectVertexBuffer.h"
#include "NIndexBuffer.h"
#include "NLogger.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NStringMgr.h"
#include "NVertexStreamSet.h"

namespace {

// GL guarantees at least 16 vertex attributes; every location the streams did not enable is disabled.
constexpr int kAttributeLocations = 16;

}  // namespace

void NRenderer::SetVertexStreams(NVertexStreamSet* set) {
    if (set == nullptr || set->vertexCount < 1) {
        // Nothing of an earlier mesh may stand in for an empty one.
        currentStreams = nullptr;
        vertexCount = 0;
        return;
    }
    unsigned int const program = currentPass != nullptr ? currentPass->glName : 0;
    // Locations belong to the program: the same set is bound again under another program.
    if (set == currentStreams && program == streamsProgram) return;
    currentStreams = set;
    streamsProgram = program;
    vertexCount = set->vertexCount;
    if (!HasContext()) return;
    bool enabled[kAttributeLocations] = {};
    for (int i = 0; i < set->streamCount; ++i) {
        NVertexStreamSet::Stream const& stream = set->streams[i];
        if (currentPass == nullptr || stream.buffer == nullptr) continue;
        int const usage = static_cast<int>(stream.usage);
        if (usage < 0 || usage > SU_NONE) continue;
        GLint const location = currentPass->attributeLocations[usage];
        if (location < 0 || location >= kAttributeLocations) continue;
        bool const bytes = GetStreamUsageElementSize(stream.usage) == 1;
        int const size = bytes ? stream.stride : stream.stride / 4;
        // GL takes one to four components; a stream of another width would leave the attribute reading
        // whatever was bound before, so it stays off.
        if (size < 1 || size > 4) continue;
        // A dynamic stream drawn before anything was written to it still reads from storage of its size.
        GiveVertexBufferItsStorage(stream.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, stream.buffer->glName);
        enabled[location] = true;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), size, bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                              stream.usage == SU_COLOR ? GL_TRUE : GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    for (int location = 0; location < kAttributeLocations; ++location) {
        if (!enabled[location]) glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

void NRenderer::SetIndexBuffer(NIndexBuffer* buffer) {
    if (buffer == nullptr || buffer->indexCount < 1 || buffer->buffer == nullptr) {
        // Keeping the previous buffer would draw another mesh's indices.
        currentIndexBuffer = nullptr;
        indexCount = 0;
        if (HasContext()) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return;
    }
    if (buffer == currentIndexBuffer) return;
    currentIndexBuffer = buffer;
    indexCount = buffer->indexCount;
    if (HasContext()) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->buffer->glName);
}

void NRenderer::DrawIndexedTriangles(int count) { DrawIndexed(GL_TRIANGLES, count, 3); }

void NRenderer::DrawIndexedLines(int count) { DrawIndexed(GL_LINES, count, 2); }

void NRenderer::DrawIndexedPoints(int count) { DrawIndexed(GL_POINTS, count, 1); }

void NRenderer::DrawIndexed(unsigned int mode, int count, int perPrimitive) {
    if (!HasContext() || currentIndexBuffer == nullptr || indexCount < 1 || currentStreams == nullptr || vertexCount < 1) return;
    if (count < -1) return;
    int64_t wanted = count == -1 ? (mode == GL_POINTS ? vertexCount : indexCount) : static_cast<int64_t>(count) * perPrimitive;
    // GL would read past the element buffer; draw the whole primitives it holds.
    if (wanted > indexCount) wanted = indexCount - indexCount % perPrimitive;
    if (wanted < 1) return;
    if (currentIndexBuffer->maxIndex >= vertexCount) {
        LogLine(FormatString("NRenderer: refused to draw index %d of %d vertices", currentIndexBuffer->maxIndex, vertexCount));
        return;
    }
    // The element buffer belongs to GL's vertex-array state, which every buffer creation and lock resets
    // to none; drawing from none would read indices from address 0. So the draw binds it itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, currentIndexBuffer->buffer->glName);
    depthFarSinceClear = false;
    glDrawElements(mode, static_cast<GLsizei>(wanted), GL_UNSIGNED_SHORT, nullptr);
}

void NRenderer::ForgetVertexStreams(NVertexStreamSet const* set) {
    if (set == nullptr || set != currentStreams) return;
    currentStreams = nullptr;
    vertexCount = 0;
}

void NRenderer::ForgetIndexBuffer(NIndexBuffer const* buffer) {
    if (buffer == nullptr || buffer != currentIndexBuffer) return;
    currentIndexBuffer = nullptr;
    indexCount = 0;
    // The GL buffer goes next; GL unbinds a deleted buffer by itself.
}

void NRenderer::RegisterMesh(NMesh* mesh) {
    if (mesh != nullptr) meshes.pushUniqueElement(mesh);
}

void NRenderer::UnregisterMesh(NMesh* mesh) {
    meshes.eraseElement(mesh);
}

void NRenderer::DestroyRegisteredMeshes() {
    // Taken out of the list first: a mesh's destructor takes itself out of it.
    NUtilVector<NMesh*> owned(meshes);
    meshes.free();
    for (uint32_t i = 0; i < owned.count; ++i) {
        NMesh* const mesh = owned[i];
        // Clones share their geometry: whatever a later mesh shares is deleted once, here.
        for (uint32_t j = i + 1; j < owned.count; ++j) {
            if (owned[j]->vertexStreams == mesh->vertexStreams) owned[j]->vertexStreams = nullptr;
            if (owned[j]->indexBuffer == mesh->indexBuffer) owned[j]->indexBuffer = nullptr;
        }
        delete mesh->vertexStreams;
        mesh->vertexStreams = nullptr;
        delete mesh->indexBuffer;
        mesh->indexBuffer = nullptr;
        delete mesh;
    }
}
