#pragma once
// The engine's confirmation menu: a question with OK, and Cancel when asked for. Until its entries
// exist it is an empty menu.

#include "NGameMenu.h"

class NDefaultConfirmationMenu : public NGameMenu {
public:
    bool withCancel;  // a Cancel button besides OK

    explicit NDefaultConfirmationMenu(bool withCancelFlag);
};
