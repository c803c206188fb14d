#pragma once
// The record of one blow or heal, carried from whoever causes it to the health of the entity that
// takes it. Attackers build one with the default constructor, fill what they know and pass it by
// reference; damage rules and global damage hooks may change it before the health applies it, and the
// health writes back whether it took effect. A plain value: copied freely, owns nothing.
//
// The quoted words in the comments are the names the game's damage rules use for a field.

#include "NHandle.h"
#include "NHashedString.h"
#include "NVec3.h"

class DamageInstance {
public:
    NHandle Instigator;   // "Instigator": the entity responsible (for a bullet, the shooter, through its handlers)
    NHandle Causer;       // "Causer": the entity (or one of its components) that struck; heals name the healer here
    NHandle Target;       // "Target": the entity hit
    float Damage;         // "Damage": hit points to remove; a heal or refill passes the amount to restore
    NHashedString Type;   // kind of damage, which the rules select on; the "NULL" name by default
    float Knockback;      // "Knockback": knockback speed; the health uses its absolute value
    float Falloff;        // "Falloff": how fast the victim's knockback speed decays
    NVec3 Direction;      // direction of the knockback, normalised by the receiver; zero gives no knockback
    bool Forced;          // taken even while the target's god mode is on (kills set it)
    bool ViaWeakPoint;    // passed on from a weak point to the health of the entity it is based on
    bool Applied;         // set by the health when the damage took effect; the attacker reads it afterwards
    bool CanBounce;       // "CanBounce": for the game's projectiles; rules may clear it; the health ignores it
    bool CanDamage;       // "CanDamage": clear vetoes the damage whatever its amount

    DamageInstance();  // null handles, zero amounts and direction, the "NULL" type, the three state flags clear, CanBounce and CanDamage set
};
