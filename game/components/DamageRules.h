#pragma once
// The game's damage rules reach every hit through one global damage hook, which the game appends to
// the health component's hook list at pre-initialisation: the health component hands each damage record
// to it before anything else, and the rules of the instigator, the causer and the target, in that order,
// may rewrite the record.

class DamageInstance;

void ApplyDamageRulesHook(DamageInstance& damage);
