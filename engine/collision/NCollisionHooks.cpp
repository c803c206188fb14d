#include "NCollisionHooks.h"

namespace {

NCollisionHooks sHooks = {nullptr, nullptr};

}  // namespace

void NCollisionHooks::Set(NCollisionHooks const& hooks) { sHooks = hooks; }

NCollisionHooks const& NCollisionHooks::Get() { return sHooks; }
