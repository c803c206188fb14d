/*
 * Copies 16-bit indices into an element buffer created through the renderer and keeps the largest
 * index beside it. Construction fills the buffer in one go; later edits go through Lock and then
 * Unlock, which rescans the contents. The renderer sets the buffer pointer, so null after creation
 * means failure.
 */
#include "NIndexBuffer.h"

#include <cstring>

#include "NGLObjectIndexBuffer.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NStringMgr.h"

namespace {

// GL sizes buffers in signed words.
constexpr int kMaxIndices = INT32_MAX / 2;

// Starting at -1 keeps an empty buffer apart from one holding only index 0; the indices 0, 2, 1
// give 2.
int LargestIndex(uint16_t const* indices, int count) {
    int largest = -1;
    for (int i = 0; i < count; ++i) {
        if (indices[i] > largest) largest = indices[i];
    }
    return largest;
}

}  // namespace

NIndexBuffer::NIndexBuffer(unsigned short const* indices, int count, bool dynamic)
    : buffer(nullptr), indexCount(0), maxIndex(-1), locked(nullptr) {
    // Checked before the doubling below, which then cannot overflow: the largest accepted count,
    // 1073741823, makes 2147483646 bytes.
    if (count < 0 || count > kMaxIndices || (count > 0 && indices == nullptr)) {
        LogLine(FormatString("NIndexBuffer: refused %d indices", count));
        return;
    }
    NRenderer* const renderer = NRenderer::GetInstance();
    int const bytes = count * 2;
    renderer->CreateIndexBuffer(bytes, 0, dynamic, this);
    if (buffer == nullptr) {
        LogLine(FormatString("NIndexBuffer: no GPU buffer for %d indices", count));
        return;
    }
    if (count > 0) {
        void* const mapping = renderer->LockIndexBuffer(buffer, 0, bytes);
        if (mapping == nullptr) {
            LogLine(FormatString("NIndexBuffer: could not fill %d indices", count));
            renderer->DestroyIndexBuffer(this);
            return;
        }
        std::memcpy(mapping, indices, static_cast<size_t>(bytes));
        renderer->UnlockIndexBuffer(buffer);
    }
    // Set only once the copy is done, so the early returns leave the count at 0 and the largest
    // index at -1.
    indexCount = count;
    maxIndex = LargestIndex(indices, count);
}

NIndexBuffer::~NIndexBuffer() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;  // the wrapper stays with the GL object list, which frees it
    renderer->ForgetIndexBuffer(this);
    if (locked != nullptr) renderer->UnlockIndexBuffer(buffer);
    renderer->DestroyIndexBuffer(this);
}

uint16_t* NIndexBuffer::Lock() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || buffer == nullptr || locked != nullptr || indexCount < 1) return nullptr;
    locked = static_cast<uint16_t*>(renderer->LockIndexBuffer(buffer, 0, indexCount * 2));
    return locked;
}

void NIndexBuffer::Unlock() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (locked == nullptr || renderer == nullptr) return;
    // The caller may have written any index; a draw checks the largest against the bound vertices.
    maxIndex = LargestIndex(locked, indexCount);
    // The scan above reads through the mapping, so it has to come before the unmapping.
    renderer->UnlockIndexBuffer(buffer);
    locked = nullptr;
}
