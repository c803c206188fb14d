/*
 * Compares the requested name with each class's own static name in turn and allocates the first
 * match. Nothing here keeps the new entity; the raw pointer goes straight to the caller.
 */
#include "GameEntityClasses.h"

#include "CRTRef.h"
#include "GroupManager.h"
#include "IntroCard.h"
#include "MapPlayer.h"
#include "Player.h"
#include "QuenorEntity.h"
#include "WorldEntity.h"

NEntity* CreateGameEntity(NHashedString className) {
    // The names in the order of the game's class table.
    if (className == QuenorEntity::StaticGetClassName()) return new QuenorEntity(kEnforce);
    // Constructors differ: some classes take the enforcement argument and others take none, so a
    // new line must follow its class's own constructor.
    if (className == MapPlayer::StaticGetClassName()) return new MapPlayer();
    if (className == Player::StaticGetClassName()) return new Player();
    if (className == GroupManager::StaticGetClassName()) return new GroupManager(kEnforce);
    if (className == CRTRef::StaticGetClassName()) return new CRTRef(kEnforce);
    if (className == WorldEntity::StaticGetClassName()) return new WorldEntity(kEnforce);
    if (className == DynWorldEntity::StaticGetClassName()) return new DynWorldEntity(kEnforce);
    if (className == IntroCard::StaticGetClassName()) return new IntroCard();
    return nullptr;
}
