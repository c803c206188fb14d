#pragma once
// A text widget that is never selected or edited and draws in the plain label colour. A label that
// names another widget or shows its value (a slider row's name and value) follows that widget: while the
// widget cannot be chosen, the label is drawn disabled with it, so that the whole row reads as off. A
// label of its own that stands for a row that cannot be chosen (a control that may not be rebound) is
// drawn disabled when it is not enabled.

#include "NMenuButton.h"

class NMenuLabel : public NMenuButton {
public:
    NMenuButton const* follows = nullptr;  // not owned; null for a label of its own

    bool Disabled() const override { return follows != nullptr ? follows->Disabled() : !enabled; }
    bool Selectable() const override { return false; }
};
