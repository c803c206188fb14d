#include "CreateEngineEntity.h"

#include "NDialogBackdrop.h"
#include "NEntity.h"
#include "NPlainEntity.h"

NEntity* CreateEngineEntity(NHashedString className) {
    if (className == NEntity::StaticGetClassName()) return new NEntity(kEnforce);
    if (className == NPlainEntity::StaticGetClassName()) return new NPlainEntity(kEnforce);
    if (className == NDialogBackdrop::StaticGetClassName()) return new NDialogBackdrop(kEnforce);
    // Waits for the menus: "NPopupBackdrop" joins here; then, for the render assets, "NDepthBackdrop".
    return nullptr;
}
