/*
 * Keeps one reference-counted texture per name and tracks which shader parameter mapping holds
 * which of them. The load and create calls first try to share a registered entry and build a
 * texture only when the name is new, and a release that uses up the last count clears the holders
 * before deleting. Two maps carry the state: one owns the textures, the other holds plain pointers
 * to them. A texture must therefore leave the second map, or be replaced there, before it is
 * deleted.
 */
#include "NTexMgr.h"

#include "NCore.h"
#include "NGLObjectTechniquePass.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NShaderParamMapping.h"
#include "NStringMgr.h"
#include "NUtilVector.h"

NTexMgr* NTexMgr::instance = nullptr;

NTexMgr* NTexMgr::GetInstance() {
    if (instance == nullptr) instance = new NTexMgr();
    return instance;
}

NTexMgr* NTexMgr::PeekInstance() { return instance; }

void NTexMgr::DestroyInstance() {
    // The destructor runs while the pointer is still set; resetting it afterwards lets a later
    // GetInstance build a fresh registry.
    delete instance;
    instance = nullptr;
}

NTexMgr::~NTexMgr() { DestroyAll(); }

NTexture* NTexMgr::Share(NHashedString name) {
    auto* const node = textures.find(name);
    if (node == nullptr) return nullptr;
    ++node->value.count;
    return node->value.texture;
}

// Takes ownership with a count of 1. Callers have already found the name absent, so no registered
// texture is overwritten here.
NTexture* NTexMgr::Register(NTexture* texture, NHashedString name) {
    textures.insert(NRefCtdTexture(texture, 1), name);
    return texture;
}

NTexture* NTexMgr::LoadTexture(char const* fileName, NHashedString name, NTexture::ImageCallback callback) {
    if (fileName == nullptr) return nullptr;
    if (NTexture* const shared = Share(name)) return shared;
    return Register(new NTexture(fileName, name, callback), name);
}

// The name alone decides a match: asking for 256 x 256 under a name registered at 64 x 64 returns
// the 64 x 64 texture with its count raised.
NTexture* NTexMgr::CreateTexture(int width, int height, int format, NHashedString name, bool mipmaps, bool unused, bool cube) {
    if (NTexture* const shared = Share(name)) return shared;
    return Register(new NTexture(width, height, format, name, mipmaps, unused, cube), name);
}

NTexture* NTexMgr::CreateTextureFromBitmap(NBitmap const* image, NHashedString name, NTexture::ImageCallback callback) {
    // Looked up before the null check, so a null image still yields the texture of a registered
    // name.
    if (NTexture* const shared = Share(name)) return shared;
    if (image == nullptr) return nullptr;
    return Register(new NTexture(*image, name, callback), name);
}

NTexture* NTexMgr::SetRenderTargetTexture(NGLObjectTexture* texture, NHashedString name, NRenderTarget* target) {
    NTexture* const wrapper = new NTexture(texture, name, target);
    auto* const node = textures.find(name);
    if (node == nullptr) return Register(wrapper, name);
    NTexture* const old = node->value.texture;
    // Mappings that held the old wrapper hold the same render target's texture after the swap.
    for (NUtilMapIter<NTexture*, NShaderParamMapping*> it(bindings); it.valid(); it.next()) {
        if (it.node->value == old) it.node->value = wrapper;
    }
    // Only the pointer changes. A count of 3 stays 3, so earlier holders still owe their three
    // releases, but any NTexture pointer they kept is no longer valid.
    node->value.texture = wrapper;
    delete old;
    return wrapper;
}

void NTexMgr::ReleaseTexture(NHashedString name) {
    auto* const node = textures.find(name);
    if (node == nullptr) return;
    // From 2 the count drops to 1 and the texture stays; from 1 it drops to 0 and the teardown
    // below runs.
    if (--node->value.count >= 1) return;
    NTexture* const texture = node->value.texture;
    // Must come before the delete, because unbinding reads the texture's name and render target
    // for its log line. The pointer was copied out above since removing the entry ends the use of
    // its node.
    UnbindTexture(texture);
    textures.remove(name);
    delete texture;
}

// The pointer is borrowed: it holds only until the last release of the name or a render target
// swap.
NTexture* NTexMgr::FindTexture(NHashedString name) const {
    auto* const node = textures.find(name);
    return node != nullptr ? node->value.texture : nullptr;
}

bool NTexMgr::Contains(NHashedString name) const { return textures.contains(name); }

int NTexMgr::GetRefCount(NHashedString name) const {
    auto* const node = textures.find(name);
    return node != nullptr ? node->value.count : 0;
}

// Recording a mapping doesn't raise the texture's count, so a binding alone never keeps a texture
// alive.
void NTexMgr::SetMappingTexture(NShaderParamMapping* mapping, NHashedString textureName) {
    NTexture* const texture = FindTexture(textureName);
    if (texture != nullptr) bindings.insert(texture, mapping);
    else bindings.remove(mapping);
}

NTexture* NTexMgr::GetMappingTexture(NShaderParamMapping* mapping) const {
    auto* const node = bindings.find(mapping);
    return node != nullptr ? node->value : nullptr;
}

// Works in two passes, gathering the holders and then clearing each through its own shader. The
// texture itself is neither deleted nor unregistered here, and its count stays as it was.
void NTexMgr::UnbindTexture(NTexture* texture) {
    // Collected first: removing entries while walking the map would skip some.
    NUtilVector<NShaderParamMapping*> holders;
    for (NUtilMapIter<NTexture*, NShaderParamMapping*> it(bindings); it.valid(); it.next()) {
        if (it.node->value == texture) holders.push(it.node->key);
    }
    // Peeked rather than created, so unbinding still works when the renderer or core is absent;
    // the steps that need them are skipped.
    NRenderer* const renderer = NRenderer::PeekInstance();
    NCore* const core = NCore::PeekInstance();
    bool const logging = core != nullptr && core->DoLogging();
    for (uint32_t i = 0; i < holders.count; ++i) {
        NShaderParamMapping* const mapping = holders[i];
        NShader* const shader = mapping->pass != nullptr ? mapping->pass->owner : nullptr;
        if (logging) {
            char const* const textureName = texture->name.GetString();
            char const* const paramName = mapping->name.GetString();
            char const* const shaderName = shader != nullptr ? shader->name.GetString() : nullptr;
            bool const active = renderer != nullptr && shader != nullptr && renderer->IsCurrentShader(shader->techniqueList);
            LogLine(FormatString("WARNING: %s '%s' pending deletion is referenced by param '%s' in %s shader '%s'",
                                 texture->renderTarget != nullptr ? "Render target texture" : "Texture", textureName != nullptr ? textureName : "",
                                 paramName != nullptr ? paramName : "", active ? "active" : "inactive", shaderName != nullptr ? shaderName : ""));
        }
        // The owning shader is made current before its parameter is cleared, and the previously
        // current shader isn't restored afterwards.
        if (renderer != nullptr && shader != nullptr) renderer->SetCurrentShader(shader->techniqueList);
        // Clearing removes the record; removed here too, so a mapping without a pass leaves none behind.
        mapping->ClearTexture();
        bindings.remove(mapping);
    }
}

// Ignores counts and doesn't call ClearTexture on the mappings. Deleting inside the walk is fine
// because only the textures go, while the map's nodes stay until clear.
void NTexMgr::DestroyAll() {
    for (NUtilMapIter<NRefCtdTexture, NHashedString> it(textures); it.valid(); it.next()) delete it.node->value.texture;
    textures.clear();
    bindings.clear();
}
