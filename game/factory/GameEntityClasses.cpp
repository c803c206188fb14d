#include "GameEntityClasses.h"

#include "CRTRef.h"
#include "GroupManager.h"
#include "MapPlayer.h"
#include "Player.h"
#include "WorldEntity.h"

NEntity* CreateGameEntity(NHashedString className) {
    // Waits for the game's entity classes: "QuenorEntity" (game components) and "IntroCard" (front end)
    // are declined until they exist, and the engine's default class is built.
    if (className == MapPlayer::StaticGetClassName()) return new MapPlayer();
    if (className == Player::StaticGetClassName()) return new Player();
    if (className == GroupManager::StaticGetClassName()) return new GroupManager(kEnforce);
    if (className == CRTRef::StaticGetClassName()) return new CRTRef(kEnforce);
    if (className == WorldEntity::StaticGetClassName()) return new WorldEntity(kEnforce);
    if (className == DynWorldEntity::StaticGetClassName()) return new DynWorldEntity(kEnforce);
    return nullptr;
}
