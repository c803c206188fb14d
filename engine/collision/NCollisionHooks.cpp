/*
 * Holds the one shared hook table, all null until Set overwrites it whole.
 */
#include "NCollisionHooks.h"

namespace {

NCollisionHooks sCollisionHooks = {};

}  // namespace

void NCollisionHooks::Set(NCollisionHooks const& hooks) { sCollisionHooks = hooks; }

NCollisionHooks const& NCollisionHooks::Get() { return sCollisionHooks; }
