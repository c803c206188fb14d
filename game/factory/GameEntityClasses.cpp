#include "GameEntityClasses.h"

#include "CRTRef.h"
#include "MapPlayer.h"
#include "Player.h"
#include "QuenorEntity.h"
#include "WorldEntity.h"

NEntity* CreateGameEntity(NHashedString className) {
    // The names in the order of the game's class table.
    if (className == QuenorEntity::StaticGetClassName()) return new QuenorEntity(kEnforce);
    if (className == MapPlayer::StaticGetClassName()) return new MapPlayer();
    if (className == Player::StaticGetClassName()) return new Player();
    // Waits for the game components: "GroupManager" is declined until it exists, and the engine's
    // default class is built.
    if (className == CRTRef::StaticGetClassName()) return new CRTRef(kEnforce);
    if (className == WorldEntity::StaticGetClassName()) return new WorldEntity(kEnforce);
    if (className == DynWorldEntity::StaticGetClassName()) return new DynWorldEntity(kEnforce);
    // Waits for the front end: "IntroCard" is declined likewise.
    return nullptr;
}
