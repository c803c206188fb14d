#pragma once
// The parameters of one scope of a technique pass, in the order they were added; owns its mappings.
// NShaderParamSetWrapper holds the four scopes of a pass: material, matinst, renderable, rendinst.

#include "NCloneable.h"
#include "NHashedString.h"
#include "NShaderParamMapping.h"
#include "NUtilVector.h"

class NShaderParamInformant;

class NShaderParamSet : public NCloneable {
public:
    NUtilVector<NShaderParamMapping*> mappings;  // owned

    NShaderParamSet() {}
    ~NShaderParamSet() override { Clear(); }

    int AddShaderParam(char const* name, NGLObjectTechniquePass* pass, EShaderParamType type, int count);  // the new count
    // Asks the informant for every mapping in order, with the informant itself as asker.
    void Inform(NShaderParamInformant* informant, NHashedString pass);
    void ClearTextures();  // ClearTexture on every mapping
    void Clear();          // deletes every mapping
    NCloneable* Clone() override;

    NShaderParamSet(NShaderParamSet const&) = delete;
    NShaderParamSet& operator=(NShaderParamSet const&) = delete;
};

// The parameter scopes, in the order the renderer informs them.
enum EShaderParamScope { kScopeMaterial = 0, kScopeMatInst = 1, kScopeRenderable = 2, kScopeRendInst = 3, kScopeCount = 4 };

struct NShaderParamSetWrapper {
    NShaderParamSet* sets[kScopeCount];  // owned, all four always present

    NShaderParamSetWrapper() {
        for (int i = 0; i < kScopeCount; ++i) sets[i] = new NShaderParamSet();
    }
    ~NShaderParamSetWrapper() {
        for (int i = 0; i < kScopeCount; ++i) delete sets[i];
    }
    NShaderParamSetWrapper(NShaderParamSetWrapper const&) = delete;
    NShaderParamSetWrapper& operator=(NShaderParamSetWrapper const&) = delete;
};
