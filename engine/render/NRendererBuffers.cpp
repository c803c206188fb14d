// The renderer's vertex-buffer, index-buffer and vertex-layout operations.

#include <GL/glew.h>

#include <cstdint>

#include "NGLObjMgr.h"
#include "NGLObjectIndexBuffer.h"
#include "NGLObjectVertexBuffer.h"
#include "NGLObjectVertexDeclaration.h"
#include "NIndexBuffer.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NStringMgr.h"
#include "NVertStr.h"

namespace {

// GL keeps every error raised until it is read; a bounded drain, so a broken driver cannot hang us.
constexpr int kMaxStaleErrors = 32;

void DrainGLErrors() {
    // glGetError hands back one recorded error and clears it, so the loop ends at the first
    // GL_NO_ERROR or after 32 reads.
    for (int i = 0; i < kMaxStaleErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// A new buffer of byteSize bytes on the target (none yet when told to leave out its storage), unbound
// afterwards; 0 when GL refused it.
GLuint MakeBuffer(GLenum target, int byteSize, bool dynamic, bool withStorage, char const* what) {
    // Only a negative size is refused here, before any GL call; zero goes on and makes an empty
    // buffer.
    if (byteSize < 0) {
        LogLine(FormatString("NRenderer: refused a %s of %d bytes", what, byteSize));
        return 0;
    }
    // Errors left by earlier calls must go first, or the check at the end would blame them on this
    // buffer and delete it.
    DrainGLErrors();
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    // The null data pointer reserves the bytes without filling them, so their contents are
    // undefined until written. When this step is left out, the bind above has still made the
    // buffer object, with a size of 0.
    if (withStorage) glBufferData(target, static_cast<GLsizeiptr>(byteSize), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    // One read covers the generation, the bind and the allocation, since GL holds an error until
    // it is asked for.
    GLenum const error = glGetError();
    if (name == 0 || error != GL_NO_ERROR) {
        LogLine(FormatString("NRenderer: could not make a %s of %d bytes (GL error 0x%04x)", what, byteSize, error));
        if (name != 0) glDeleteBuffers(1, &name);
        return 0;
    }
    return name;
}

// Maps the whole buffer and returns the mapping at offset; null, with nothing left mapped, when the range
// lies outside the buffer, the buffer is mapped already or GL refuses. The binding is undone either way.
void* MapBuffer(GLenum target, GLuint name, int offset, int size, GLenum access, char const* what) {
    glBindBuffer(target, name);
    // A failed query leaves these values as they are, and a size of 0 makes the range test below
    // refuse the lock.
    GLint bufferSize = 0;
    GLint mapped = GL_FALSE;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &bufferSize);
    glGetBufferParameteriv(target, GL_BUFFER_MAPPED, &mapped);
    // A size of zero or less means up to the end of the buffer. In a buffer of 1024 bytes, offset
    // 256 with size 512 ends at 768, and with size 0 at 1024. The sum is taken in 64 bits so that
    // a large offset plus size cannot wrap round and pass the range test.
    int64_t const end = size > 0 ? static_cast<int64_t>(offset) + size : static_cast<int64_t>(bufferSize);
    void* result = nullptr;
    if (mapped != GL_FALSE) {
        LogLine(FormatString("NRenderer: the %s %u is locked already", what, name));
    } else if (offset < 0 || offset > bufferSize || end > bufferSize || bufferSize == 0) {
        LogLine(FormatString("NRenderer: cannot lock bytes %d to %lld of the %s %u of %d bytes", offset, static_cast<long long>(end), what,
                             name, bufferSize));
    } else {
        void* const mapping = glMapBuffer(target, access);
        if (mapping == nullptr) LogLine(FormatString("NRenderer: GL could not map the %s %u", what, name));
        else result = static_cast<uint8_t*>(mapping) + offset;
    }
    // The mapping belongs to the buffer object and not to the binding point, so the returned
    // pointer stays valid after this.
    glBindBuffer(target, 0);
    return result;
}

void UnmapBuffer(GLenum target, GLuint name) {
    glBindBuffer(target, name);
    GLint mapped = GL_FALSE;
    glGetBufferParameteriv(target, GL_BUFFER_MAPPED, &mapped);
    // Unmapping a buffer that is not mapped is a GL error; an unlock after a refused lock is harmless.
    if (mapped != GL_FALSE) glUnmapBuffer(target);
    glBindBuffer(target, 0);
}

}  // namespace

// The out pointer is cleared first and set only once the wrapper is registered, so the caller sees
// null after every early return.
void NRenderer::CreateVertexBuffer(int byteSize, bool dynamic, NGLObjectVertexBuffer*& out) {
    out = nullptr;
    if (!HasContext()) {
        LogLine("NRenderer: no GL context for a vertex buffer");
        return;
    }
    // A dynamic buffer of 4096 bytes gets only its name here and 4096 in pendingBytes, while a
    // static one is allocated at once and has 0 pending. A size of zero is never put off, because
    // 0 pending bytes means that nothing is waiting.
    bool const storageNow = !dynamic || byteSize == 0;
    GLuint const name = MakeBuffer(GL_ARRAY_BUFFER, byteSize, dynamic, storageNow, "vertex buffer");
    if (name == 0) return;
    NGLObjectVertexBuffer* const wrapper = new NGLObjectVertexBuffer(name);
    wrapper->dynamic = dynamic;
    wrapper->pendingBytes = storageNow ? 0 : byteSize;
    NGLObjMgr::AddObject(wrapper);
    out = wrapper;
}

// Does nothing once the storage exists, so it can be called before each use, as LockVertexBuffer
// does.
void NRenderer::GiveVertexBufferItsStorage(NGLObjectVertexBuffer* buffer) {
    if (buffer == nullptr || buffer->pendingBytes <= 0 || !HasContext()) return;
    DrainGLErrors();
    // The caller's array-buffer binding is read here and put back below, so this can run in the
    // middle of other buffer work.
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->glName);
    // The usage hint is fixed because CreateVertexBuffer leaves bytes pending for dynamic buffers
    // only.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer->pendingBytes), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
    GLenum const error = glGetError();
    // Left pending when refused: the lock that follows finds no storage and says so, and the next use tries again.
    if (error != GL_NO_ERROR) LogLine(FormatString("NRenderer: could not give the vertex buffer %u its %d bytes (GL error 0x%04x)", buffer->glName, buffer->pendingBytes, error));
    else buffer->pendingBytes = 0;
}

// The discard flag only chooses write-only access, in which case the caller must not read through
// the pointer; nothing is reallocated or cleared. The pointer is good until UnlockVertexBuffer.
void* NRenderer::LockVertexBuffer(NGLObjectVertexBuffer* buffer, int offset, int size, bool discard) {
    if (buffer == nullptr || !HasContext()) return nullptr;
    // This has to come before the mapping, since MapBuffer refuses a buffer whose size is still 0.
    GiveVertexBufferItsStorage(buffer);
    return MapBuffer(GL_ARRAY_BUFFER, buffer->glName, offset, size, discard ? GL_WRITE_ONLY : GL_READ_WRITE, "vertex buffer");
}

void NRenderer::UnlockVertexBuffer(NGLObjectVertexBuffer* buffer) {
    if (buffer == nullptr || !HasContext()) return;
    UnmapBuffer(GL_ARRAY_BUFFER, buffer->glName);
}

// Clears the caller's pointer through the reference, so a second call with the same variable does
// nothing. Without a context the GL delete is skipped, but the wrapper is still released.
void NRenderer::DestroyVertexBuffer(NGLObjectVertexBuffer*& buffer) {
    if (buffer == nullptr) return;
    // The GL name is read from the wrapper, so it must be deleted before the wrapper is released.
    if (HasContext() && buffer->glName != 0) glDeleteBuffers(1, &buffer->glName);
    NGLObjMgr::ReleaseObject(buffer);
    buffer = nullptr;
}

// Hands its result back in owner->buffer, which stays null on failure. The second parameter is
// ignored. Storage is allocated at once even for a dynamic buffer, so LockIndexBuffer needs no
// pending step.
void NRenderer::CreateIndexBuffer(int byteSize, int, bool dynamic, NIndexBuffer* owner) {
    if (owner == nullptr) {
        LogLine("NRenderer: an index buffer without an owner");
        return;
    }
    owner->buffer = nullptr;
    if (!HasContext()) {
        LogLine("NRenderer: no GL context for an index buffer");
        return;
    }
    GLuint const name = MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, byteSize, dynamic, true, "index buffer");
    if (name == 0) return;
    NGLObjectIndexBuffer* const wrapper = new NGLObjectIndexBuffer(name);
    wrapper->dynamic = dynamic;
    NGLObjMgr::AddObject(wrapper);
    owner->buffer = wrapper;
}

void* NRenderer::LockIndexBuffer(NGLObjectIndexBuffer* buffer, int offset, int size) {
    if (buffer == nullptr || !HasContext()) return nullptr;
    // MapBuffer leaves the element-array binding at 0, and that binding is part of the bound
    // vertex array object where there is one, so a draw after a lock has to bind its index buffer
    // again.
    return MapBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->glName, offset, size, GL_READ_WRITE, "index buffer");
}

void NRenderer::UnlockIndexBuffer(NGLObjectIndexBuffer* buffer) {
    if (buffer == nullptr || !HasContext()) return;
    UnmapBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->glName);
}

// Only the buffer goes; the owner itself stays and can be given a new one by CreateIndexBuffer.
void NRenderer::DestroyIndexBuffer(NIndexBuffer* owner) {
    if (owner == nullptr || owner->buffer == nullptr) return;
    NGLObjectIndexBuffer* const buffer = owner->buffer;
    if (HasContext() && buffer->glName != 0) glDeleteBuffers(1, &buffer->glName);
    NGLObjMgr::ReleaseObject(buffer);
    owner->buffer = nullptr;
}

void NRenderer::CreateVertexDeclaration(NVertStr const* elements, int count, NGLObjectVertexDeclaration*& out) {
    out = nullptr;
    // A count of zero is accepted even with null elements and gives an empty declaration. No
    // context is asked for, as nothing here calls GL directly.
    if (count < 0 || (count > 0 && elements == nullptr)) {
        LogLine(FormatString("NRenderer: refused a vertex declaration of %d streams", count));
        return;
    }
    NGLObjectVertexDeclaration* const declaration = NGLObjMgr::CreateObject<NGLObjectVertexDeclaration>(0);
    for (int i = 0; i < count; ++i) declaration->elements.push(elements[i]);
    out = declaration;
}

void NRenderer::DestroyVertexDeclaration(NGLObjectVertexDeclaration*& declaration) {
    if (declaration == nullptr) return;
    NGLObjMgr::ReleaseObject(declaration);
    declaration = nullptr;
}
