#include "GameEntityClasses.h"

#include "CRTRef.h"

NEntity* CreateGameEntity(NHashedString className) {
    // Waits for the game's entity classes: "QuenorEntity" (game components), "GroupManager" (game
    // components) and "IntroCard" (front end), compared in that order around "CRTRef" (CRT look). Until
    // they exist those names are declined and the engine's default class is built. "WorldEntity" and
    // "DynWorldEntity" are the world's own creator's, and "Player" and "MapPlayer" the player's, which the
    // game registers right after this one.
    if (className == CRTRef::StaticGetClassName()) return new CRTRef(kEnforce);
    return nullptr;
}
