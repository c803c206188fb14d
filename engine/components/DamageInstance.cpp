/*
 * Starts a record that removes no hit points and pushes nobody, yet already permits damage and
 * bouncing.
 */
#include "DamageInstance.h"

DamageInstance::DamageInstance()
    : Instigator(),
      Causer(),
      Target(),
      Damage(0.0f),
      Type(),
      Knockback(0.0f),
      Falloff(0.0f),
      Direction(0.0f, 0.0f, 0.0f),
      Forced(false),
      ViaWeakPoint(false),
      Applied(false),
      CanBounce(true),
      CanDamage(true) {}
