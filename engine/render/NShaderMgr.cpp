/*
 * Keeps one shared shader per name together with a count of its users. Acquire either raises the
 * count or loads the shader, and Release lowers it and deletes the shader at zero, so each
 * successful Acquire needs one Release of the same name. The calls for all shaders walk the same
 * map and leave the counts alone.
 */
#include "NShaderMgr.h"

#include "NShader.h"
#include "NUtilVector.h"

NShaderMgr* NShaderMgr::instance = nullptr;

NShaderMgr* NShaderMgr::GetInstance() {
    if (instance == nullptr) instance = new NShaderMgr();
    return instance;
}

NShaderMgr* NShaderMgr::PeekInstance() { return instance; }

// The instance pointer is cleared only after the destructor, so code reached while shaders are
// being deleted still finds this manager, with its map already emptied by DestroyAll.
void NShaderMgr::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

NShaderMgr::~NShaderMgr() { DestroyAll(); }

void NShaderMgr::DeleteShader(NShader* shader) { delete shader; }

NShader* NShaderMgr::Acquire(char const* fileName, NHashedString name) {
    if (fileName == nullptr) return nullptr;
    // The name alone decides: a registered name returns its shader even when the file name
    // differs.
    auto* const node = shaders.find(name);
    if (node != nullptr) {
        ++node->value.count;
        return node->value.shader;
    }
    NShader* const shader = new NShader(fileName, name);
    shaders.insert(NRefCtdShader(shader, 1), name);
    return shader;
}

void NShaderMgr::Release(NHashedString name) {
    auto* const node = shaders.find(name);
    if (node == nullptr) return;
    node->value.shader->FlushParams();
    // From a count of 2 the shader stays with 1; from 1 it goes on to deletion.
    if (--node->value.count >= 1) return;
    NShader* const shader = node->value.shader;
    // The entry goes first, so a lookup made during the deletion cannot find a dying shader.
    shaders.remove(name);
    DeleteShader(shader);
}

bool NShaderMgr::Contains(NHashedString name) const { return shaders.contains(name); }

NShader* NShaderMgr::Find(NHashedString name) const {
    auto* const node = shaders.find(name);
    return node != nullptr ? node->value.shader : nullptr;
}

int NShaderMgr::GetRefCount(NHashedString name) const {
    auto* const node = shaders.find(name);
    return node != nullptr ? node->value.count : 0;
}

void NShaderMgr::ReleaseAllDynamic() {
    for (NUtilMapIter<NRefCtdShader, NHashedString> it(shaders); it.valid(); it.next()) it.node->value.shader->ReleaseDynamic();
}

void NShaderMgr::RenewAllDynamic() {
    for (NUtilMapIter<NRefCtdShader, NHashedString> it(shaders); it.valid(); it.next()) it.node->value.shader->RenewDynamic();
}

void NShaderMgr::FlushAllParams() {
    for (NUtilMapIter<NRefCtdShader, NHashedString> it(shaders); it.valid(); it.next()) it.node->value.shader->FlushParams();
}

void NShaderMgr::DestroyAll() {
    // Collected first: deleting a shader may reach back into the registry through the renderer.
    NUtilVector<NShader*> all;
    for (NUtilMapIter<NRefCtdShader, NHashedString> it(shaders); it.valid(); it.next()) all.push(it.node->value.shader);
    shaders.clear();
    for (uint32_t i = 0; i < all.count; ++i) DeleteShader(all[i]);
}
