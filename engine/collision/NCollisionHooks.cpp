#include "NCollisionHooks.h"

namespace {

NCollisionHooks sHooks = {};

}  // namespace

void NCollisionHooks::Set(NCollisionHooks const& hooks) { sHooks = hooks; }

NCollisionHooks const& NCollisionHooks::Get() { return sHooks; }
