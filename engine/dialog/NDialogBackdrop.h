#pragma once
// The entity that draws the dialog box's panels.
// Waits for the dialog subsystem: the nine-slice panels, their renderables and layout.

#include "NEntity.h"

class NDialogBackdrop : public NEntity {
    N_DECLARE_RTTI(NDialogBackdrop, NEntity)
public:
    explicit NDialogBackdrop(EEnforcement enforcement = kEnforce);
};
