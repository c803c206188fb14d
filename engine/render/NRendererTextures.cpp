// The renderer's texture and render-target operations: making, filling, locking, reading back, binding
// and deleting the GL textures, framebuffers and depth-stencil buffers behind textures and targets.

#include <GL/glew.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "NDDSFile.h"
#include "NGLObjMgr.h"
#include "NGLObjectRenderBuffer.h"
#include "NGLObjectRenderTarget.h"
#include "NGLObjectTexture.h"
#include "NLogger.h"
#include "NRenderTarget.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

namespace {

// Codes above this one are block-compressed formats.
constexpr int kLastUncompressedFormat = 4095;
// What images are uploaded as: 8-bit RGBA.
constexpr int kPixelsFormat = 2;
// GL keeps every error raised until it is read; a bounded drain, so a broken driver cannot hang us.
constexpr int kMaxStaleTextureErrors = 32;

void DrainTextureGLErrors() {
    for (int i = 0; i < kMaxStaleTextureErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Block sizes of the compressed formats, in bytes per 4 x 4 block; 0 for any other code.
int GetBlockBytes(int format) {
    switch (format) {
    case 4097: return 8;
    case 4098:
    case 4099: return 16;
    default: return 0;
    }
}

// Size of a level of the texture, as GL keeps it.
int LevelSide(int side, int level) {
    for (int i = 0; i < level && side > 1; ++i) side /= 2;
    return side;
}

}  // namespace

int NRenderer::GetGLTextureFormat(int format) {
    switch (format) {
    case 1: return GL_RGB;
    case 2: return GL_RGBA;
    case 3: return GL_RGBA16F;
    case 4: return GL_RGBA32F;
    case 5: return GL_R16F;
    case 4097: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case 4098: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case 4099: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default: return -1;
    }
}

void NRenderer::CreateTextureObject(int width, int height, int format, int mipCount, int, NGLObjectTexture*& out, int& mipCountOut,
                                    FILE* data, int bytesPerUnit, bool compressed) {
    MakeTextureObject(width, height, format, mipCount, out, mipCountOut, data, nullptr, bytesPerUnit, compressed);
}

void NRenderer::CreateTextureObjectFromPixels(int width, int height, uint32_t const* pixels, NGLObjectTexture*& out, int& mipCountOut) {
    MakeTextureObject(width, height, kPixelsFormat, 1, out, mipCountOut, nullptr, pixels, 4, false);
}

void NRenderer::MakeTextureObject(int width, int height, int format, int mipCount, NGLObjectTexture*& out, int& mipCountOut, FILE* data,
                                  uint32_t const* pixels, int bytesPerUnit, bool compressed) {
    out = nullptr;
    mipCountOut = mipCount;
    if (!HasContext()) {
        LogLine("NRenderer: no GL context for a texture");
        return;
    }
    int const internalFormat = GetGLTextureFormat(format);
    if (internalFormat < 0) {
        LogLine(FormatString("NRenderer: refused a texture of unknown format %d", format));
        return;
    }
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        LogLine(FormatString("NRenderer: refused a texture of %d x %d (GL takes 1 to %d)", width, height, maxSide));
        return;
    }
    int const fullChain = NDDSFile::GetFullChainLevels(width, height);
    if (mipCount < 0 || mipCount > fullChain) {
        LogLine(FormatString("NRenderer: refused a %d x %d texture of %d mip levels (1 to %d)", width, height, mipCount, fullChain));
        return;
    }
    bool const blockFormat = format > kLastUncompressedFormat;
    if (compressed != blockFormat) {
        LogLine(FormatString("NRenderer: refused a texture of format %d marked %s", format, compressed ? "compressed" : "uncompressed"));
        return;
    }
    // Uploaded bytes must be what the format takes, or GL reads past them.
    bool const unitFits = compressed ? bytesPerUnit == GetBlockBytes(format) : (data == nullptr || bytesPerUnit == 3 || bytesPerUnit == 4);
    if (!unitFits) {
        LogLine(FormatString("NRenderer: refused a texture of format %d with %d bytes per unit", format, bytesPerUnit));
        return;
    }

    DrainTextureGLErrors();
    glActiveTexture(GL_TEXTURE0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    int const levels = mipCount > 1 ? mipCount : 1;
    // GL samples only the levels that exist; mipCount 0 leaves the range open for generated mipmaps.
    if (mipCount >= 1) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    // Rows of 3-byte pixels are packed tightly in files: GL must not look for padding after them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pixels in memory are red first; file data is blue first. A texture made empty (a render target's
    // colour, a texture filled later through a lock) is declared red first too, as it is read back and
    // filled: the format named here decides how the driver keeps it, and Mesa's software rasteriser draws
    // into a target kept blue first by a faster path that gives a blended texture's red as its blue.
    GLenum const pixelFormat = pixels != nullptr || data == nullptr ? GL_RGBA : (bytesPerUnit == 3 ? GL_BGR : GL_BGRA);
    // One buffer of the first level's size holds every level read from the file in turn; it is read
    // into whole, so it is not cleared first.
    std::unique_ptr<uint8_t[]> bytes;
    if (data != nullptr) bytes.reset(new uint8_t[static_cast<size_t>(NDDSFile::GetLevelBytes(width, height, 0, bytesPerUnit, compressed))]);
    bool shortRead = false;
    for (int level = 0; level < levels && !shortRead; ++level) {
        int const w = LevelSide(width, level);
        int const h = LevelSide(height, level);
        int64_t const n = NDDSFile::GetLevelBytes(width, height, level, bytesPerUnit, compressed);
        if (data != nullptr) {
            if (n > 0 && std::fread(bytes.get(), 1, static_cast<size_t>(n), data) != static_cast<size_t>(n)) {
                shortRead = true;
                break;
            }
        }
        void const* const levelBytes = data != nullptr ? static_cast<void const*>(bytes.get()) : (level == 0 ? pixels : nullptr);
        if (compressed) glCompressedTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, static_cast<GLsizei>(n), levelBytes);
        else glTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, pixelFormat, GL_UNSIGNED_BYTE, levelBytes);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLenum const error = glGetError();
    if (shortRead || error != GL_NO_ERROR) {
        if (shortRead) LogLine(FormatString("NRenderer: the pixel data of a %d x %d texture ends early", width, height));
        else LogLine(FormatString("NRenderer: GL refused a %d x %d texture of format %d (GL error 0x%04x)", width, height, format, error));
        glDeleteTextures(1, &name);
        return;
    }
    NGLObjectTexture* const texture = new NGLObjectTexture(name);
    texture->width = width;
    texture->height = height;
    texture->internalFormat = static_cast<unsigned int>(internalFormat);
    texture->pixelType = GL_UNSIGNED_BYTE;
    texture->byteSize = static_cast<int64_t>(width) * height * 4;
    NGLObjMgr::AddObject(texture);
    out = texture;
}

namespace {

// The file opened through the stream sources with its header read and checked against its size;
// positioned at the first level. Null, with a log line, when it cannot be opened or is refused.
FILE* OpenDDSFile(char const* name, NDDSInfo& info) {
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    int const fileBytes = streams->GetFileSize(name, NStreamMgr::kLookInSources);
    FILE* file = nullptr;
    if (fileBytes < 0 || streams->OpenFile(&file, name, NStreamMgr::kLookInSources) != 0 || file == nullptr) {
        LogLine(FormatString("NRenderer: cannot open the texture \"%s\"", name));
        return nullptr;
    }
    uint8_t header[NDDSFile::kHeaderBytes];
    size_t const headerRead = fileBytes >= NDDSFile::kHeaderBytes ? std::fread(header, 1, sizeof(header), file) : 0;
    if (!NDDSFile::ParseHeader(header, static_cast<int64_t>(headerRead), fileBytes, name, info)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace

bool NRenderer::LoadDDSTexture(char const* path, NGLObjectTexture*& out, int& width, int& height, int& mipCount, bool& cube) {
    char const* const name = path != nullptr ? path : "";
    NDDSInfo info;
    FILE* const file = OpenDDSFile(name, info);
    if (file == nullptr) return false;
    // A stream into a package runs on past the entry, but the header check keeps every level inside it.
    NGLObjectTexture* texture = nullptr;
    int levelsOut = 0;
    // A texture is loaded when first bound, in the middle of binding a draw's textures: the unit and the
    // texture the upload uses are given back as they were.
    GLint activeUnit = GL_TEXTURE0;
    GLint firstUnitTexture = 0;
    if (HasContext()) {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &firstUnitTexture);
    }
    CreateTextureObject(info.width, info.height, info.format, info.mipCount, 0, texture, levelsOut, file, info.bytesPerUnit, info.compressed);
    if (HasContext()) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(firstUnitTexture));
        glActiveTexture(static_cast<GLenum>(activeUnit));
    }
    std::fclose(file);
    if (texture == nullptr) {
        LogLine(FormatString("NRenderer: could not make the texture \"%s\"", name));
        return false;
    }
    out = texture;
    width = info.width;
    height = info.height;
    mipCount = levelsOut;
    cube = info.cube;
    return true;
}

bool NRenderer::ReadDDSTextureSize(char const* path, int& width, int& height, int& mipCount, bool& cube) {
    NDDSInfo info;
    FILE* const file = OpenDDSFile(path != nullptr ? path : "", info);
    if (file == nullptr) return false;
    std::fclose(file);
    width = info.width;
    height = info.height;
    mipCount = info.mipCount;
    cube = info.cube;
    return true;
}

void NRenderer::DestroyTextureObject(NGLObjectTexture*& texture) {
    if (texture == nullptr) return;
    if (HasContext() && texture->glName != 0) glDeleteTextures(1, &texture->glName);
    NGLObjMgr::ReleaseObject(texture);
    texture = nullptr;
}

void NRenderer::CreateCubeTextureObject(int, int, int mipCount, bool, NGLObjectTexture*& out, int& mipCountOut) {
    // Nothing in this system samples a cube map, so none gets GL storage.
    out = nullptr;
    mipCountOut = mipCount;
}

void NRenderer::DestroyCubeTextureObject() {}

void* NRenderer::LockTextureObject(NGLObjectTexture* texture, int level, bool) {
    if (texture == nullptr || !HasContext()) return nullptr;
    if (texture->cpuCopy != nullptr) {
        LogLine(FormatString("NRenderer: the texture %u is locked already", texture->glName));
        return nullptr;
    }
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    GLint levelWidth = 0;
    GLint levelHeight = 0;
    if (level >= 0 && level < NDDSInfo::kMaxLevels) {
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &levelWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &levelHeight);
    }
    int64_t const bytes = static_cast<int64_t>(levelWidth) * levelHeight * 4;
    if (levelWidth < 1 || levelHeight < 1 || bytes > texture->byteSize) {
        glBindTexture(GL_TEXTURE_2D, 0);
        LogLine(FormatString("NRenderer: the texture %u has no level %d to lock", texture->glName, level));
        return nullptr;
    }
    texture->cpuCopy = new uint8_t[static_cast<size_t>(texture->byteSize)]();
    GLint oldAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Always as RGBA bytes, whatever the texture holds: the unlock uploads the copy back the same way.
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texture->cpuCopy);
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture->cpuCopy;
}

void NRenderer::UnlockTextureObject(NGLObjectTexture* texture, int level) {
    if (texture == nullptr || texture->cpuCopy == nullptr) return;
    if (HasContext()) {
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        GLint oldAlignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The level keeps its own size: at level 0's size it would no longer fit the chain.
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(texture->internalFormat), LevelSide(texture->width, level),
                     LevelSide(texture->height, level), 0, GL_RGBA, GL_UNSIGNED_BYTE, texture->cpuCopy);
        glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    delete[] texture->cpuCopy;
    texture->cpuCopy = nullptr;
}

void NRenderer::ReadTexturePixels(NGLObjectTexture* texture, void* destination, size_t bytes) {
    if (texture == nullptr || destination == nullptr || !HasContext() || texture->byteSize <= 0) return;
    std::vector<uint8_t> copy(static_cast<size_t>(texture->byteSize));
    GLint oldAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, copy.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    std::memcpy(destination, copy.data(), bytes < copy.size() ? bytes : copy.size());
}

void NRenderer::CreateRenderTargetObjects(NRenderTarget* target, NGLObjectRenderTarget*& framebuffer, NGLObjectTexture*& texture,
                                          NGLObjectRenderBuffer*& depth, bool recreating) {
    framebuffer = nullptr;
    texture = nullptr;
    depth = nullptr;
    if (target == nullptr) return;
    if (!recreating) renderTargets.pushUniqueElement(target);
    if (!HasContext()) {
        LogLine("NRenderer: no GL context for a render target");
        return;
    }
    int mips = 0;
    CreateTextureObject(target->width, target->height, target->format, 0, 0, texture, mips, nullptr, 0, false);
    if (texture == nullptr) {
        LogLine(FormatString("NRenderer: the render target \"%s\" has no colour texture", target->name.GetString()));
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLuint framebufferName = 0;
    glGenFramebuffers(1, &framebufferName);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebufferName);
    framebuffer = NGLObjMgr::CreateObject<NGLObjectRenderTarget>(framebufferName);
    // Every target has a depth-stencil buffer, made when it is first needed (AttachDepthStencil): most
    // targets are only ever drawn with the depth test off, and a driver clears a new buffer whole.
    target->depthStencil = true;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->glName, 0);
    GLenum const status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    // Used regardless, as drawing into it does no harm; the line tells why the target stays empty.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        LogLine(FormatString("NRenderer: the render target \"%s\" is incomplete (status 0x%04x)", target->name.GetString(), status));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
}

namespace {

// A renderbuffer of the format, the target's size, attached at the attachment point of the bound framebuffer.
NGLObjectRenderBuffer* AttachRenderBuffer(NRenderTarget* target, GLenum format, GLenum attachment) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    NGLObjectRenderBuffer* const buffer = NGLObjMgr::CreateObject<NGLObjectRenderBuffer>(name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, format, target->width, target->height);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

void DeleteRenderBuffer(NGLObjectRenderBuffer*& buffer, bool haveContext) {
    if (buffer == nullptr) return;
    if (haveContext && buffer->glName != 0) glDeleteRenderbuffers(1, &buffer->glName);
    NGLObjMgr::ReleaseObject(buffer);
    buffer = nullptr;
}

}  // namespace

void NRenderer::AttachStencilStandIn(NRenderTarget* target) {
    if (target == nullptr || target->framebuffer == nullptr || target->depthBuffer != nullptr || !HasContext()) return;
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer->glName);
    target->depthBuffer = AttachRenderBuffer(target, GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT);
    target->stencilStandIn = true;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void NRenderer::AttachDepthStencil(NRenderTarget* target) {
    if (target == nullptr || target->framebuffer == nullptr || !HasContext()) return;
    if (target->depthBuffer != nullptr && !target->stencilStandIn) return;
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer->glName);
    // Attached at both points, it takes the stand-in's place, which then goes.
    NGLObjectRenderBuffer* standIn = target->stencilStandIn ? target->depthBuffer : nullptr;
    target->depthBuffer = AttachRenderBuffer(target, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT);
    target->stencilStandIn = false;
    DeleteRenderBuffer(standIn, true);
    if (target->depthClearPending) {
        // The clear noted while the buffer did not exist, over the whole buffer, the GL state as it was.
        target->depthClearPending = false;
        GLboolean const scissorOn = glIsEnabled(GL_SCISSOR_TEST);
        GLboolean depthMask = GL_TRUE;
        GLint stencilMask = ~0;
        GLfloat clearDepth = 1.0f;
        GLint clearStencil = 0;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glStencilMask(~0u);
        glClearDepth(target->pendingDepth);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (scissorOn) glEnable(GL_SCISSOR_TEST);
        glDepthMask(depthMask);
        glStencilMask(static_cast<GLuint>(stencilMask));
        glClearDepth(clearDepth);
        glClearStencil(clearStencil);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void NRenderer::DestroyRenderTargetObjects(NRenderTarget* target, NGLObjectRenderTarget*& framebuffer, NGLObjectTexture*& texture,
                                           NGLObjectRenderBuffer*& depth, bool recreating) {
    DestroyTextureObject(texture);
    DeleteRenderBuffer(depth, HasContext());
    if (target != nullptr) {
        // A rebuilt target starts without depth, as a new one does.
        target->stencilStandIn = false;
        target->depthClearPending = false;
    }
    if (framebuffer != nullptr) {
        if (HasContext() && framebuffer->glName != 0) {
            // A deleted framebuffer that was bound falls back to the window's; the renderer must know it.
            if (currentTarget == target) currentTarget = nullptr;
            glDeleteFramebuffers(1, &framebuffer->glName);
        }
        NGLObjMgr::ReleaseObject(framebuffer);
        framebuffer = nullptr;
    }
    if (!recreating && target != nullptr) {
        renderTargets.eraseElement(target);
        if (currentTarget == target) currentTarget = nullptr;
    }
}

void NRenderer::BindRenderTargetObjects(NRenderTarget* target) {
    if (target == nullptr) return;
    targetWidth = target->width;
    targetHeight = target->height;
    target->drawn = true;
    if (!HasContext()) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer != nullptr ? target->framebuffer->glName : 0);
    glViewport(0, 0, targetWidth, targetHeight);
    glScissor(0, 0, targetWidth, targetHeight);
}
