#include "NDialogBackdrop.h"

NDialogBackdrop::NDialogBackdrop(EEnforcement enforcement) : NEntity(enforcement) {}
