#pragma once
// Answers shader parameters by name while a draw gathers them. An informant that does not know a name
// hands the query to its parent, so a chain (a sprite's renderable, then its entity, say) answers
// together. The chain above an informant is at most ten long and never loops.
//
// A parent that is destroyed leaves its children without a parent rather than pointing at freed memory.

#include "NHashedString.h"
#include "NUtilVector.h"

class NShaderParamMapping;

class NShaderParamInformant {
public:
    // Longest chain of parents accepted above an informant.
    static constexpr int kMaxChainLength = 10;

    NShaderParamInformant() : parentInformant(nullptr) {}
    virtual ~NShaderParamInformant();  // children lose their parent; this leaves its parent's child list

    // Answers one parameter for the named pass; true when answered. The base hands the query, asker
    // unchanged, to the parent, and answers false without one.
    virtual bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker);

    // Sets the parent unless the chain from it would hold this informant or more than ten informants; null clears.
    void SetParentInformant(NShaderParamInformant* parent);
    NShaderParamInformant* GetParentInformant() const { return parentInformant; }

    NShaderParamInformant(NShaderParamInformant const&) = delete;
    NShaderParamInformant& operator=(NShaderParamInformant const&) = delete;

private:
    NShaderParamInformant* parentInformant;          // not owned
    NUtilVector<NShaderParamInformant*> children;   // informants whose parent this is; not owned
};
