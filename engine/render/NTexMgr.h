#pragma once
// The registry of textures by name, with a reference count each. Whoever wants a texture asks for it by
// name (through the renderer's texture calls); a second request for a registered name only raises its
// count, and the release that brings the count to 0 deletes the texture. Render targets register their
// colour textures here so materials can sample them by name. The registry also remembers which
// registered texture each shader parameter mapping was last given, so no record outlives its texture.
//
// One instance, main thread.

#include "NHashedString.h"
#include "NTexture.h"
#include "NUtilMap.h"

class NBitmap;
class NGLObjectTexture;
class NRenderTarget;
class NShaderParamMapping;

class NTexMgr {
public:
    struct NRefCtdTexture {
        NTexture* texture;  // owned
        int count;
        NRefCtdTexture() : texture(nullptr), count(0) {}
        NRefCtdTexture(NTexture* t, int c) : texture(t), count(c) {}
    };

    NUtilMap<NRefCtdTexture, NHashedString> textures;
    NUtilMap<NTexture*, NShaderParamMapping*> bindings;  // mapping -> the texture it holds, in address order

    static NTexMgr* GetInstance();   // created on first use
    static NTexMgr* PeekInstance();  // the registry or null; never creates
    static void DestroyInstance();   // deletes every texture, whatever its count

    // The texture of the name with its count raised, else a new one from the file with count 1 (file name
    // and callback are only used then). Null for a null file name.
    NTexture* LoadTexture(char const* fileName, NHashedString name, NTexture::ImageCallback callback);
    // The same count-or-create rule with an empty texture of that size and format.
    NTexture* CreateTexture(int width, int height, int format, NHashedString name, bool mipmaps, bool unused, bool cube);
    // The same with a copy of the image. Null for a null image that is not registered.
    NTexture* CreateTextureFromBitmap(NBitmap const* image, NHashedString name, NTexture::ImageCallback callback);
    // Registers a wrapper of the render target's colour texture: a registered name has its texture replaced
    // with the count kept (records of the old texture move to the new one), else it is entered with count 1.
    NTexture* SetRenderTargetTexture(NGLObjectTexture* texture, NHashedString name, NRenderTarget* target);
    // Lowers the count; at 0 every record of the texture is dropped and the texture deleted. Unknown names are ignored.
    void ReleaseTexture(NHashedString name);

    NTexture* FindTexture(NHashedString name) const;  // without counting; null when not registered
    bool Contains(NHashedString name) const;
    int GetRefCount(NHashedString name) const;        // 0 when not registered

    // Records that the mapping holds the texture registered under the name, or removes its record when
    // none is registered.
    void SetMappingTexture(NShaderParamMapping* mapping, NHashedString textureName);
    NTexture* GetMappingTexture(NShaderParamMapping* mapping) const;  // null without a record
    // Drops every record that holds the texture.
    void UnbindTexture(NTexture* texture);
    void DestroyAll();  // every texture deleted, both maps emptied

    NTexMgr(NTexMgr const&) = delete;
    NTexMgr& operator=(NTexMgr const&) = delete;

private:
    NTexMgr() = default;
    ~NTexMgr();  // DestroyAll

    // The registered texture with its count raised, or null when the name is not registered.
    NTexture* Share(NHashedString name);
    NTexture* Register(NTexture* texture, NHashedString name);

    static NTexMgr* instance;
};
