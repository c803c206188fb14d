// The effect, world and spawning commands.
#include "GameEffectActions.h"

#include <cstdlib>

#include "GameActionWords.h"
#include "NBaseGame.h"
#include "NBasingComponent.h"
#include "NCameraComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NEntityFactory.h"
#include "NLogicCore.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "PlayerWorld.h"
#include "World.h"

using namespace GameActionWords;

namespace {

constexpr float kSlowSpeedSquared = 16384.0f;  // below 128 pixels a second an "impact" is too soft to count
constexpr float kDefaultBlastRadius = 40.0f;

NEntity* Resolve(NHandle handle) { return Cast<NEntity>(handle.GetObject()); }

// A slow self makes no impact; one without a spatial component always does.
bool IsSlow(NHandle self) {
    NEntity* const entity = Resolve(self);
    NSpatialComponent* const s = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
    if (s == nullptr) return false;
    NVec3 const& v = s->Game_Curr.Velocity;
    return v.x * v.x + v.y * v.y < kSlowSpeedSquared;
}

NString ContentPath(NString const& name) {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->ResolveContentPath(name) : name;
}

}  // namespace

void GameActionTeleport(NUtilVector<NString> const&, NHandle, NHandle) {
    // Waits for the game components and the door transition: self's TeleportComponent names the
    // destination (word 2, or "NULL"); the game entities go, the player is hidden and a "Door Transition"
    // carries it there.
}

void GameActionPlaySound(NUtilVector<NString> const& words, NHandle self, NHandle) {
    NString const* const name = Word(words, 1);
    if (name == nullptr) return;
    if (Is(words, 3, "impact") && IsSlow(self)) return;
    // Waits for the game class's effect synthesizer: the tune "<word 1>.nm2" found through the content
    // folders is played at priority 2, keyed by its name for "unique" and "impact".
}

void GameActionPlayFx(NUtilVector<NString> const& words, NHandle self, NHandle) {
    NString const* const name = Word(words, 1);
    if (name == nullptr) return;
    NString const path = ContentPath(*name + NString(".ndd"));
    if (path.length <= 0) return;
    NEntity* const fx = NEntityFactory::BuildEntity<NEntity>(path.ToHashedString(false), NHandle(), kNoGUID);
    if (fx == nullptr) return;
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->gameEntities.push(fx);
    bool const random = Is(words, 2, "random");
    float const spread = words.count >= 4 ? words[3].ToFloat() : 0.0f;
    NEntity* const owner = Resolve(self);
    NSpatialComponent* const ss = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NSpatialComponent* const fs = fx->GetComponent<NSpatialComponent>();
    if (ss == nullptr || fs == nullptr) return;
    fs->Game_Curr.Position.x = ss->Game_Curr.Position.x;
    fs->Game_Curr.Position.y = ss->Game_Curr.Position.y;
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NCollisionBox* const box = random && collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
    if (box != nullptr) {
        NVec3 const offset = box->GetFacingLocalOffset();
        fs->Game_Curr.Position.x += offset.x;
        fs->Game_Curr.Position.y += offset.y;
        float const u = static_cast<float>(std::rand()) / 2147483648.0f;
        fs->Game_Curr.Position.x += (2.0f * u - 1.0f) * (box->halfExtents.x + spread);
        float const v = static_cast<float>(std::rand()) / 2147483648.0f;
        fs->Game_Curr.Position.y += (2.0f * v - 1.0f) * (box->halfExtents.y + spread);
    }
    fs->ResetInterpolation();
}

void GameActionShake(NUtilVector<NString> const& words, NHandle self, NHandle) {
    NEntity* const owner = Resolve(self);
    if (words.count < 3 || owner == nullptr || owner->GetComponent<NCameraComponent>() == nullptr) return;
    float sx = 1.0f, sy = 1.0f;
    bool slow = false;
    if (words.count >= 4) {
        slow = words[3].EqualsNoCase("impact") && IsSlow(self);
        if (words.count >= 6) {
            sx = words[4].ToFloat();
            sy = words[5].ToFloat();
        }
    }
    if (slow) return;
    NCameraComponent::StartShake(words[1].ToFloat(), words[2].ToFloat(), sx, sy);
}

void GameActionBlowUp(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NString const* const word = Word(words, 1);
    NSpatialComponent* const s = word != nullptr ? NLogicCore::ResolveFromToken<NSpatialComponent>(*word, self, other) : nullptr;
    World* const world = GetPlayerWorld();
    if (s == nullptr || world == nullptr) return;
    float const radius = words.count >= 3 ? NLogicCore::GetValue(self, other, words[2]).GetFloat() : kDefaultBlastRadius;
    world->BreakTilesInRadius(NVec3(s->Game_Curr.Position.x, s->Game_Curr.Position.y, 0.0f), true, radius);
}

void GameActionFakeDelete(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NString const* const word = Word(words, 1);
    if (word == nullptr) return;
    if (NRenderableComponent* const r = NLogicCore::ResolveFromToken<NRenderableComponent>(*word, self, other)) r->SetVisible(false);
    if (NCollisionComponent* const c = NLogicCore::ResolveFromToken<NCollisionComponent>(*word, self, other)) c->EnableCollision(false);
    if (NBasingComponent* const b = NLogicCore::ResolveFromToken<NBasingComponent>(*word, self, other)) {
        // The faked entity stays alive but must not carry or ride anything again: no later contact bases it.
        b->bCanBeParent = false;
        b->bCanBeChild = false;
        b->UnbaseChildren(true);
        b->Unbase(true);
    }
}

bool DealToSpawnPoints(int chosen, uint32_t pointCount, uint32_t places[3]) {
    // The chosen index comes from a random draw and the points from the room: either may not fit.
    if (pointCount < 3 || chosen < 0 || chosen > 2) return false;
    uint32_t rest[2];
    uint32_t n = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        if (i != static_cast<uint32_t>(chosen)) rest[n++] = i;
    }
    places[0] = static_cast<uint32_t>(chosen);
    places[1] = rest[0];
    places[2] = rest[1];
    return true;
}

void GameActionOrbisHack(NUtilVector<NString> const&, NHandle, NHandle) {
    // Waits for the gameplay components: the spawner's Spawn answering the entity it built. Then the boss
    // and two clones are dealt to the "OrbisSpawnPt" points by DealToSpawnPoints, the clones remembered as
    // "Clone1" and "Clone2", and "Hurt" or "HurtBad" called by "HurtLevel".
}
