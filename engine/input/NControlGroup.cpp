/*
 * Holds the controls of one group and finds them by name with a linear search in creation order;
 * the pointer lookup goes through the index lookup, so both settle on the same control.
 */
#include "NControlGroup.h"

#include "NNamedControl.h"

NControlGroup::NControlGroup(NHashedString name_, bool blockedBySubroutines_, bool userRebindable_, bool perFrame_, bool hidden_)
    : hidden(hidden_), name(name_), blockedBySubroutines(blockedBySubroutines_), userRebindable(userRebindable_), perFrame(perFrame_) {}

// Pointers handed out by FindControl must not outlive the group.
NControlGroup::~NControlGroup() {
    for (uint32_t i = 0; i < controls.count; ++i) delete controls[i];
    controls.free();
}

NNamedControl* NControlGroup::FindControl(NHashedString control) const {
    int const index = FindControlIndex(control);
    return index >= 0 ? controls[static_cast<uint32_t>(index)] : nullptr;
}

int NControlGroup::FindControlIndex(NHashedString control) const {
    for (uint32_t i = 0; i < controls.count; ++i) {
        if (controls[i]->name == control) return static_cast<int>(i);
    }
    return -1;
}
