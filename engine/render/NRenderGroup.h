#pragma once
// A named list of renderables that draw passes draw. The group refers to its renderables; it does not
// own them.

#include "NRenderPathAsset.h"
#include "NUtilVector.h"

class NRenderableInterface;

class NRenderGroup : public NRenderPathAsset {
    N_DECLARE_RTTI(NRenderGroup, NRenderPathAsset)
public:
    bool visible;   // true at construction; an invisible group is not drawn
    bool sorted;    // true at construction; a sorted group is reordered before each draw
    NUtilVector<NRenderableInterface*> renderables;  // each at most once
    NHashedString name;

    NRenderGroup(EEnforcement enforcement, NHashedString const& groupName);
    ~NRenderGroup() override;

    int Add(NRenderableInterface* renderable);      // appended unless present; returns the count afterwards
    void Remove(NRenderableInterface* renderable);  // first occurrence; nothing when absent
    // A sorted group puts members sharing a shader, technique and material next to each other: keys are
    // the technique's shader, the technique, the material template and instance, the renderable template
    // and instance for the pass, each by address. Members equal in all keys keep no defined order.
    void Sort(NHashedString pass);
};
