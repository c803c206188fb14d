#pragma once
// The component creator of the player's own components: the definition words "Climb", "Crouch",
// "Transition", "Cam2D" and "Swim" give the entity's component of that class (the existing one when it
// has one). The game registers it with the entity factory beside its other creators.

#include "NHashedString.h"

class NDefinedComponent;
class NEntity;

NDefinedComponent* CreatePlayerComponent(NEntity* entity, NHashedString name);  // null for any other word
