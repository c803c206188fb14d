/*
 * Compares the hashed class name with the static name of one engine class after another and builds
 * a new entity for the match. A name that matches none gives null, so no default entity is ever
 * built.
 */
#include "CreateEngineEntity.h"

#include "NDepthBackdrop.h"
#include "NDialogBackdrop.h"
#include "NEntity.h"
#include "NPlainEntity.h"
#include "NPopupBackdrop.h"

NEntity* CreateEngineEntity(NHashedString className) {
    if (className == NEntity::StaticGetClassName()) return new NEntity(kEnforce);
    if (className == NPlainEntity::StaticGetClassName()) return new NPlainEntity(kEnforce);
    if (className == NDialogBackdrop::StaticGetClassName()) return new NDialogBackdrop(kEnforce);
    if (className == NDepthBackdrop::StaticGetClassName()) return new NDepthBackdrop(kEnforce);
    if (className == NPopupBackdrop::StaticGetClassName()) return new NPopupBackdrop(kEnforce);
    return nullptr;
}
