#pragma once
// The engine's entity-class creator, first in the factory's list: a new, unbuilt entity of one of the
// engine's own classes, or null for any other name (which passes the question to the game's creator).

#include "NHashedString.h"

class NEntity;

NEntity* CreateEngineEntity(NHashedString className);
