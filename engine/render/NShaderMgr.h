#pragma once
// The registry of shaders by name with a reference count each. Materials acquire their shader in their
// constructor and release it in their destructor; the release that brings the count to 0 deletes it.

#include "NHashedString.h"
#include "NUtilMap.h"

class NShader;

class NShaderMgr {
public:
    struct NRefCtdShader {
        NShader* shader;  // owned
        int count;
        NRefCtdShader() : shader(nullptr), count(0) {}
        NRefCtdShader(NShader* s, int c) : shader(s), count(c) {}
    };

    NUtilMap<NRefCtdShader, NHashedString> shaders;

    static NShaderMgr* GetInstance();   // created on first use
    static NShaderMgr* PeekInstance();  // or null; never creates
    static void DestroyInstance();      // deletes every shader, whatever its count

    // The registered shader with its count raised, else a new one from the file with count 1. Null for a null file name.
    NShader* Acquire(char const* fileName, NHashedString name);
    // Flushes the shader's parameters, lowers the count, deletes it at 0. Unknown names are ignored.
    void Release(NHashedString name);
    bool Contains(NHashedString name) const;
    NShader* Find(NHashedString name) const;
    int GetRefCount(NHashedString name) const;  // 0 when not registered
    void ReleaseAllDynamic();
    void RenewAllDynamic();
    void FlushAllParams();
    void DestroyAll();

    NShaderMgr(NShaderMgr const&) = delete;
    NShaderMgr& operator=(NShaderMgr const&) = delete;

private:
    NShaderMgr() = default;
    ~NShaderMgr();
    static void DeleteShader(NShader* shader);

    static NShaderMgr* instance;
};
