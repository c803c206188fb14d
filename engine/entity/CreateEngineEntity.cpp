#include "CreateEngineEntity.h"

#include "NDialogBackdrop.h"
#include "NEntity.h"

NEntity* CreateEngineEntity(NHashedString className) {
    if (className == NEntity::StaticGetClassName()) return new NEntity(kEnforce);
    // Waits for the rest of the entity layer: "NPlainEntity"; for the menus: "NPopupBackdrop"; for the
    // render assets: "NDepthBackdrop". Each joins here, in this order, as its class arrives.
    if (className == NDialogBackdrop::StaticGetClassName()) return new NDialogBackdrop(kEnforce);
    return nullptr;
}
