/*
 * Links informants into parent chains and passes unanswered queries upwards. Each link is held on
 * both sides, as the parent pointer and in the parent's child list, and both must change together.
 */
#include "NShaderParamInformant.h"

NShaderParamInformant::~NShaderParamInformant() {
    for (uint32_t i = 0; i < children.count; ++i) children[i]->parentInformant = nullptr;
    children.free();
    if (parentInformant != nullptr) parentInformant->children.eraseElement(this);
    parentInformant = nullptr;
}

bool NShaderParamInformant::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    if (parentInformant == nullptr) return false;
    return parentInformant->InformShaderParam(mapping, passName, asker);
}

void NShaderParamInformant::SetParentInformant(NShaderParamInformant* parent) {
    if (parent == nullptr) {
        if (parentInformant != nullptr) parentInformant->children.eraseElement(this);
        parentInformant = nullptr;
        return;
    }
    // A parent with nine informants above it is accepted, one with ten is refused. A refusal keeps
    // the old parent.
    int length = 0;
    for (NShaderParamInformant* walk = parent; walk != nullptr; walk = walk->parentInformant) {
        if (walk == this || length >= kMaxChainLength) return;
        ++length;
    }
    // Leaving the old list first also prevents a double entry when the same parent is set again.
    if (parentInformant != nullptr) parentInformant->children.eraseElement(this);
    parentInformant = parent;
    parent->children.push(this);
}
