#include "GameEntityClasses.h"

NEntity* CreateGameEntity(NHashedString) {
    // Waits for the game's entity classes: "QuenorEntity" (game components), "MapPlayer" and "Player"
    // (player), "GroupManager" (game components), "CRTRef" (CRT look) and "IntroCard" (front end),
    // compared in that order. Until they exist every name is declined and the engine's default class is
    // built. "WorldEntity" and "DynWorldEntity" are the world's own creator's, which the game registers
    // right after this one: the world sits above the components.
    return nullptr;
}
