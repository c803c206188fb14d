#include "NDefaultConfirmationMenu.h"

NDefaultConfirmationMenu::NDefaultConfirmationMenu(bool withCancelFlag) : withCancel(withCancelFlag) {}
