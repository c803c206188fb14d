#include "GameEntityClasses.h"

NEntity* CreateGameEntity(NHashedString) {
    // Waits for the game's entity classes: "QuenorEntity" (game components), "GroupManager" (game
    // components), "CRTRef" (CRT look) and "IntroCard" (front end), compared in that order. Until they
    // exist every name is declined and the engine's default class is built. "WorldEntity" and
    // "DynWorldEntity" are the world's own creator's, and "Player" and "MapPlayer" the player's, which
    // the game registers right after this one.
    return nullptr;
}
