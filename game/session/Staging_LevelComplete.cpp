// The level-complete sequence: the scene fades out; then the level's saved state is dropped (only the
// persistent entities keep theirs), the world travels on to the next map of the campaign, the player
// is put at its entry and the next title card starts, or the ending after the last level.

#include "Staging_LevelComplete.h"

#include "DynEntRecComponent.h"
#include "GroupManager.h"
#include "NEntity.h"
#include "NSerialResource.h"
#include "NSubroutineMgr.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGame.h"
#include "Staging_Common.h"
#include "Staging_Ending.h"
#include "Staging_Ending.h"
#include "Staging_LevelTitleCard.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

Staging_LevelComplete::Staging_LevelComplete(NHashedString exit, bool ending) : exitName(exit), startsEnding(ending) {
    Staging::Configure(*this, "Level Complete Outro", kTimeLimit, kGroupFixedStep);
}

void Staging_LevelComplete::Init() {
    NTimedSubroutine::Init();
    Staging::SetFade(0.0f);
    Staging::PlayTune("levelcomplete.nm2", "LevelCompleteTune");
}

bool Staging_LevelComplete::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    if (elapsedTime > 0.0f) Staging::SetFade(elapsedTime / kTimeLimit);
    return running;
}

void Staging_LevelComplete::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    QuenorGame* const game = QuenorGame::GetInstance();
    if (game != nullptr) ++game->world.levelsCompleted;
    Staging::SetFade(1.0f);
    if (stopped || game == nullptr) return;

    // The level's entities are put away first, as the travel would put them away, each writing its last
    // state into the store on its way out; dropped only after that, their state goes with the level. Dropped
    // before, a foe still standing in the rooms at the exit kept its state, and the next land's foe that
    // shares its GUID (a foe's GUID comes from its spawn point's place in the map) was built from it: a
    // Hive grub came back as a Catacombs skeleton that crawled the walls.
    game->DestroyGameEntities(false);
    NUtilVector<unsigned int> keep;
    for (unsigned int guid : kPersistentGUIDs) keep.push(guid);
    NSerialResource::GetInstance()->KeepOnlyPackages(keep, NHashedString());

    // The next map starts with no broken tiles and no recorded entities of this one.
    NEntity* const worldEntity = game->worldEntity;
    WorldComponent* const travel = game->GetWorldComponent();
    if (travel != nullptr) travel->DestRec.clear();
    if (DynEntRecComponent* const records = worldEntity != nullptr ? worldEntity->GetComponent<DynEntRecComponent>() : nullptr) records->records.clear();
    if (worldEntity != nullptr) ClearEntityDataValues(worldEntity);

    if (travel != nullptr) {
        // The campaign's maps follow one another in order.
        if (game->world.maps.count > 0) game->world.currentMapIndex = (game->world.currentMapIndex + 1) % static_cast<int32_t>(game->world.maps.count);
        TravelRequest request;
        request.bForceRoomReload = true;
        request.bToStartRoom = true;
        request.bForceMapReload = true;
        travel->CommitTravel(NString("LevelComplete"), request);
    }
    NEntity* const player = Staging::GetPlayer();
    if (player != nullptr) PlayerBase::PlaceAtEntryPoint(player, game->EntryCandidates, NHashedString());
    Staging::SetPlayerMusic(false);

    if (!startsEnding) {
        if (Player* const platformer = Cast<Player>(player)) platformer->Respawn(false, -1.0f);
        NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_LevelTitleCard(false, false, Staging_LevelTitleCard::PackageMap(), Staging::SessionPlayTime()),
                                                     NHashedString(), -1);
        return;
    }
    // The last level of the campaign is complete: the ending plays instead of the next title card.
    NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_Ending(), NHashedString(), -1);
}
