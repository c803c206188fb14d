#pragma once
// A named group of named controls ("Gameplay", "Menus"), updated together in one pass of the control
// update and blocked together while a subroutine blocks game input.

#include "NHashedString.h"
#include "NUtilVector.h"

class NNamedControl;

class NControlGroup {
public:
    bool hidden;                 // left out of the controls menu and of the visible-group count
    NHashedString name;          // unique within the configuration
    NUtilVector<NNamedControl*> controls;  // in creation order; owned
    bool blockedBySubroutines;   // queries answer false or 0 while the subroutine manager blocks game input
    bool userRebindable;         // the player may rebind it; ClearUserBindings clears only such groups
    bool perFrame;               // updated in the per-frame pass (1), else in the fixed-step pass (2)

    NControlGroup(NHashedString name, bool blockedBySubroutines, bool userRebindable, bool perFrame, bool hidden);
    ~NControlGroup();  // deletes the controls

    NNamedControl* FindControl(NHashedString control) const;  // first control of that name, or null
    int FindControlIndex(NHashedString control) const;        // its index, or -1

private:
    NControlGroup(NControlGroup const&) = delete;
    NControlGroup& operator=(NControlGroup const&) = delete;
};
