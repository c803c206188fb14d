/*
 * Keeps one shared table of basing callbacks, which Set replaces whole and Get returns by
 * reference.
 */
#include "NBasingHooks.h"

namespace {

// Every member is null until Set runs, so callers must test one before calling it.
NBasingHooks sHooks = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

void NBasingHooks::Set(NBasingHooks const& hooks) { sHooks = hooks; }

NBasingHooks const& NBasingHooks::Get() { return sHooks; }

NHashedString NBasingHooks::ComponentName() {
    static NHashedString const name("NBasingComponent");
    return name;
}
