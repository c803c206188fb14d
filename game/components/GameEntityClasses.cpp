#include "GameEntityClasses.h"

NEntity* CreateGameEntity(NHashedString) {
    // Waits for the game's entity classes: "QuenorEntity" (game components), "MapPlayer" and "Player"
    // (player), "GroupManager" (game components), "CRTRef" (CRT look), "WorldEntity" and
    // "DynWorldEntity" (world) and "IntroCard" (front end), compared in that order. Until they exist
    // every name is declined and the engine's default class is built.
    return nullptr;
}
