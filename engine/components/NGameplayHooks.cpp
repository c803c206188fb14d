/*
 * Keeps one program-wide table of application functions and forwards each request to it, checking
 * for a null member first. Calls made before Set therefore get the defaults.
 */
#include "NGameplayHooks.h"

#include "NEntity.h"

namespace {

NGameplayHooks sHooks = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Replaces the whole table: a member left null in the new one drops the hook installed earlier.
void NGameplayHooks::Set(NGameplayHooks const& hooks) { sHooks = hooks; }

NGameplayHooks const& NGameplayHooks::Get() { return sHooks; }

NEntity* NGameplayHooks::PlayerEntity() {
    // Resolved on each call, so no entity pointer is kept here between calls.
    return sHooks.getPlayerEntity != nullptr ? CastRelated<NEntity>(sHooks.getPlayerEntity().GetObject()) : nullptr;
}

void NGameplayHooks::AddGameEntity(NEntity* entity) {
    // Null entities are dropped here, so the hook need not expect them.
    if (entity != nullptr && sHooks.addGameEntity != nullptr) sHooks.addGameEntity(entity);
}

void NGameplayHooks::RemoveGameEntity(NEntity* entity) {
    if (entity != nullptr && sHooks.removeGameEntity != nullptr) sHooks.removeGameEntity(entity);
}

void NGameplayHooks::OnCheckpoint(NHandle self, NHandle other, NString const& entry) {
    if (sHooks.onCheckpoint != nullptr) sHooks.onCheckpoint(self, other, entry);
}

NString NGameplayHooks::ResolveContentPath(NString const& name) {
    return sHooks.resolveContentPath != nullptr ? sHooks.resolveContentPath(name) : name;
}

NFont* NGameplayHooks::DefaultInGameFont() { return sHooks.getDefaultInGameFont != nullptr ? sHooks.getDefaultInGameFont() : nullptr; }
