#pragma once
// The engine's binding menu: captures the next input as a new binding of one control. Until its capture
// exists it is an empty menu that remembers which control it is for.

#include "NGameMenu.h"
#include "NHashedString.h"

class NDefaultBindingMenu : public NGameMenu {
public:
    NHashedString group;    // the control group
    NHashedString control;  // the control within it

    NDefaultBindingMenu(NHashedString groupName, NHashedString controlName);
};
