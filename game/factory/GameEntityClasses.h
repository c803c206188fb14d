#pragma once
// The game's entity-class creator: the second entry of the entity factory's creator list, after the
// engine's, so an engine class name always wins. It knows the game's entity classes by name and makes a
// new, unbuilt entity of the class, or declines with null.

#include "NHashedString.h"

class NEntity;

NEntity* CreateGameEntity(NHashedString className);  // a new entity of a game class, null for any other name
