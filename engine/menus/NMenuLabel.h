#pragma once
// A text widget that is never selected or edited and draws in the plain label colour.

#include "NMenuButton.h"

class NMenuLabel : public NMenuButton {
public:
    bool Disabled() const override { return false; }
    bool Selectable() const override { return false; }
};
