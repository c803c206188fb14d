#pragma once
// The game's component creator: the second entry of the engine's component creator list. It turns a
// component word of a definition ("Door", "Loot") into the entity's component of that class, creating
// it only when the entity does not hold one yet, since the engine asks once to create every component
// and again for the component that reads each block.
//
// Words are hashed without regard to case, as the definition reader hashes block names. The table is
// filled once, on first use, by FillGameComponentCreators; main thread only.

#include "NHashedString.h"
#include "NUtilMap.h"

class NDefinedComponent;
class NEntity;

// Returns the entity's component of one class, the existing one when there is one; never null.
typedef NDefinedComponent* (*GameComponentCreator)(NEntity* entity);

// The table from component word to creator, filled on first use.
NUtilMap<GameComponentCreator, NHashedString>& GameComponentCreators();
void FillGameComponentCreators(NUtilMap<GameComponentCreator, NHashedString>& table);  // every game word, in its order

// The entity's component for a game word; null for a null entity or a word the game does not know.
NDefinedComponent* CreateGameComponent(NEntity* entity, NHashedString name);
