// The death sequence: the scene runs on, the palette fades out, then either the level restarts from its
// title card with the rolled-over entities' state, or the game-over card shows.

#include "Staging_Death.h"

#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NGodModeComponent.h"
#include "NScriptComponent.h"
#include "NSerialResource.h"
#include "NSubroutineMgr.h"
#include "StartPoints.h"
#include "Staging_Common.h"
#include "Staging_GameOver.h"

namespace {

NHashedString const& RolloverTag() {
    static NHashedString const tag("Rollover");
    return tag;
}

// Drops the blocks the package's own "Rollover" block names as exceptions.
void RemoveRolloverExceptions(NSerialDataPackage& package) {
    NDefFileNode const* const rollover = package.GetChildByName(RolloverTag());
    if (rollover->dummy != 0) return;
    NUtilVector<NHashedString> dropped;
    for (NDefFileNodeIter it(rollover, NHashedString("Exception")); it.IsValid(); it.Next()) {
        dropped.push(it.Get()->GetKeyValue(NHashedString("Text")).ToHashedString(false));
    }
    for (uint32_t i = 0; i < dropped.count; ++i) package.RemoveChildrenWithName(dropped[i]);
}

// Every live entity's script hears that the level restarts around it, where the hero fell: a boss that
// lives on, whose tune the death silenced and forgot, plays it again (the room's comes back otherwise).
void TellLevelRestart() {
    NUtilVector<NEntity*> live;
    NEntityFactory::GetLiveEntities(live);
    NEntity* const player = Staging::GetPlayer();
    NHandle const other = player != nullptr ? player->GetHandle() : NHandle();
    for (uint32_t i = 0; i < live.count; ++i) {
        // A function may end entities further on in the list; one beaten but not gone yet hears nothing.
        if (!NEntityFactory::IsLive(live[i])) continue;
        NDeleteComponent const* const deletion = live[i]->GetComponent<NDeleteComponent>();
        if (deletion != nullptr && deletion->IsDead()) continue;
        if (NScriptComponent* const script = live[i]->GetComponent<NScriptComponent>()) script->CallFunction(NString(Staging_Death::kRestartFunction), live[i]->GetHandle(), other);
    }
}

void AddUnique(NUtilVector<unsigned int>& guids, unsigned int guid) {
    for (uint32_t i = 0; i < guids.count; ++i) {
        if (guids[i] == guid) return;
    }
    guids.push(guid);
}

}  // namespace

Staging_Death::Staging_Death(NHandle dying) : dyingEntity(dying) {
    Staging::Configure(*this, "Death and Dying", kTimeLimit, kGroupFixedStep);
}

void Staging_Death::Init() {
    NTimedSubroutine::Init();
    Staging::SetFade(0.0f);
}

bool Staging_Death::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    if (elapsedTime > kRunOn) Staging::SetFade((elapsedTime - kRunOn) / kFadeTime);
    return running;
}

Staging_LevelTitleCard::PackageMap Staging_Death::BuildRolloverPackages() {
    NSerialResource* const store = NSerialResource::GetInstance();
    NHashedString const defaultSet;
    // Which packages carried a rollover block before this death's saves.
    NSerialDataSet const before = store->GetDataSetCopy(defaultSet);
    NUtilVector<unsigned int> guids;
    for (NUtilMap<NSerialDataPackage, unsigned int>::Iter it(before.packages); it.valid(); it.next()) {
        if (it.node->value.GetChildByName(RolloverTag())->dummy == 0) AddUnique(guids, it.node->key);
    }
    NUtilVector<NEntity*> live;
    NEntityFactory::GetLiveEntities(live);
    for (uint32_t i = 0; i < live.count; ++i) {
        if (!NEntityFactory::IsLive(live[i]) || live[i]->GetComponent<RolloverComponent>() == nullptr) continue;
        NEntityFactory::SaveEntity(live[i]);
        unsigned int const guid = NGUIDComponent::GetGUIDOf(live[i]->GetComponent<NGUIDComponent>());
        if (guid != NSerialDataSet::kNoGUID) AddUnique(guids, guid);
    }
    Staging_LevelTitleCard::PackageMap packages;
    for (uint32_t i = 0; i < guids.count; ++i) {
        bool found = false;
        NSerialDataPackage copy = store->GetPackage(guids[i], &found, defaultSet);
        if (!found) continue;
        RemoveRolloverExceptions(copy);
        packages.insert(copy, guids[i]);
    }
    return packages;
}

void Staging_Death::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    Staging::SetFade(1.0f);
    if (stopped) return;
    NEntity* const dying = CastRelated<NEntity>(dyingEntity.GetObject());
    NGodModeComponent const* const god = dying != nullptr ? dying->GetComponent<NGodModeComponent>() : nullptr;
    float const playTime = Staging::SessionPlayTime();
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    if (god != nullptr && god->bNoGameOverEnabled) {
        // The death silenced the room's tune and forgot it; the level restarts in the same room, which loads
        // no room to choose it again, and its tune comes back as the title card fades (the card holds the
        // music off until then), or the tune of a boss that lives on in it.
        Staging::RestoreRoomTune();
        TellLevelRestart();
        subroutines->AddSubroutine(new Staging_LevelTitleCard(true, true, BuildRolloverPackages(), playTime), NHashedString(), -1);
    } else {
        subroutines->AddSubroutine(new Staging_GameOver(), NHashedString(), -1);
    }
}
