// The four persistent session entities: each built from its own definition file and kept in the
// application's named-entity map under a fixed name, so that other code (and the saves) find it by name.

#include "QuenorGame.h"

#include "NEntity.h"
#include "NEntityFactory.h"

namespace {

// The entities by name with their definition files, in the order the campaign start creates them.
struct SessionEntityKind {
    char const* name;
    char const* definition;
};
SessionEntityKind const kSessionEntity = {"Session Entity", "Session.ndd"};
SessionEntityKind const kWorldLootEntity = {"World Loot Entity", "WorldLoot.ndd"};
SessionEntityKind const kProcGenEntity = {"Proc Gen Entity", "ProcGen.ndd"};
SessionEntityKind const kSessionEventEntity = {"Session Event Entity", "SessionEvent.ndd"};

void DestroyNamed(QuenorGame& game, SessionEntityKind const& kind) {
    NHashedString const name(kind.name);
    auto* const node = game.namedEntities.find(name);
    if (node == nullptr) return;
    // A definition that failed to build left the name mapped to null: only the entry goes.
    if (node->value != nullptr) NEntityFactory::DestroyEntity(node->value);
    game.namedEntities.remove(name);
}

NEntity* CreateNamed(QuenorGame& game, SessionEntityKind const& kind) {
    DestroyNamed(game, kind);
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(NHashedString(kind.definition), NHandle(), kNoGUID);
    game.namedEntities.insert(entity, NHashedString(kind.name));
    return entity;
}

NEntity* GetNamed(QuenorGame& game, SessionEntityKind const& kind) {
    auto* const node = game.namedEntities.find(NHashedString(kind.name));
    return node != nullptr ? node->value : nullptr;
}

}  // namespace

void QuenorGame::DestroySessionEntity() { DestroyNamed(*this, kSessionEntity); }
void QuenorGame::DestroyWorldLootEntity() { DestroyNamed(*this, kWorldLootEntity); }
void QuenorGame::DestroyProcGenEntity() { DestroyNamed(*this, kProcGenEntity); }
void QuenorGame::DestroySessionEventEntity() { DestroyNamed(*this, kSessionEventEntity); }

NEntity* QuenorGame::CreateSessionEntity() { return CreateNamed(*this, kSessionEntity); }
NEntity* QuenorGame::CreateWorldLootEntity() { return CreateNamed(*this, kWorldLootEntity); }
NEntity* QuenorGame::CreateProcGenEntity() { return CreateNamed(*this, kProcGenEntity); }
NEntity* QuenorGame::CreateSessionEventEntity() { return CreateNamed(*this, kSessionEventEntity); }

NEntity* QuenorGame::GetSessionEntity() { return GetNamed(*this, kSessionEntity); }
NEntity* QuenorGame::GetWorldLootEntity() { return GetNamed(*this, kWorldLootEntity); }
NEntity* QuenorGame::GetProcGenEntity() { return GetNamed(*this, kProcGenEntity); }
NEntity* QuenorGame::GetSessionEventEntity() { return GetNamed(*this, kSessionEventEntity); }

void QuenorGame::CreateSessionEntities() {
    CreateSessionEntity();
    // A reroll asked for before the session existed is made now that its seed does.
    if (bSeedRerollPending) RerollFixedTimeSeed(bSeedRerollArgument);
    CreateWorldLootEntity();
    CreateProcGenEntity();
    CreateSessionEventEntity();
}

void QuenorGame::DestroySessionEntities() {
    DestroySessionEntity();
    DestroyWorldLootEntity();
    DestroyProcGenEntity();
    DestroySessionEventEntity();
}
