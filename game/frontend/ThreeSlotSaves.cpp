// What the save-slot screen writes: the start of play in the chosen slot, the slot's legacy switch and the
// deletion of its save. A slot's saved game "defaultsave" keeps, after a start or a switch, only the
// persistent metadata (the session-event entity's package) in both its data sets.

#include "ThreeSlot.h"

#include "BGMusicComponent.h"
#include "FrontEndServices.h"
#include "NBaseGame.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NPlayerProfile.h"
#include "NRenderableComponent.h"
#include "NSavedGame.h"
#include "NScriptComponent.h"
#include "NSerialResource.h"
#include "NSubPalMgr.h"
#include "PlayerBase.h"
#include "SuccessionComponent.h"
#include "WorldComponent.h"

namespace {

NHashedString SaveName(char const* text) { return NHashedString(text); }

NHashedString CurrentProfile() {
    FrontEndServices const& links = GetFrontEndServices();
    return links.getCurrentProfile != nullptr ? links.getCurrentProfile() : NHashedString();
}

NEntity* EntityOf(NHandle handle) { return Cast<NEntity>(handle.GetObject()); }

NEntity* BuildSessionEvents() {
    NUtilVector<NHashedString> definitions;
    definitions.push(SaveName(ThreeSlot::kSessionEventDefinition));
    return NEntityFactory::BuildEntity(definitions, NEntityFactory::ClassNameFromDefinitions(definitions, NEntity::StaticGetClassName()), NHandle(),
                                       ThreeSlot::kNoGUID);
}

}  // namespace

void ThreeSlot::WritePersistentSave(char const* label) {
    LogLine(FormatString("SAVING: %s", label));
    NSerialResource* const store = NSerialResource::GetInstance();
    NUtilVector<unsigned int> keep;
    keep.push(kPersistentGUID);
    store->KeepOnlyPackages(keep, NHashedString());
    NHashedString const metadata(kPersistentMetadataSet);
    store->CopyDataSet(NHashedString(), metadata);
    FrontEndServices const& links = GetFrontEndServices();
    if (links.prunePersistentMetadata != nullptr) links.prunePersistentMetadata(store->GetDataSet(metadata));
    else store->KeepOnlyPackages(keep, metadata);
    NPlayerProfile const profile(CurrentProfile());
    // The game's writer keeps a save too old to continue unless the player agreed to start over it.
    bool const written = links.writeSavedGame != nullptr ? links.writeSavedGame(SaveName(kDefaultSave), overwriteOutdated)
                                                         : store->Save(profile, store->CreateSavedGame(profile, SaveName(kDefaultSave)));
    if (!written) {
        LogWarning(FormatString("The save of slot \"%s\" could not be written", CurrentProfile().GetString() != nullptr ? CurrentProfile().GetString() : ""));
    }
}

bool ThreeSlot::StartNewGame() {
    FrontEndServices const& links = GetFrontEndServices();
    NHashedString const profile = SlotProfile(selectedSlot);
    if (links.setCurrentProfile != nullptr) links.setCurrentProfile(profile);
    NSubPalMgr::GetInstance()->SetFadeLevel(1.0f);
    if (links.resetDefinitionFileNames != nullptr) links.resetDefinitionFileNames();
    bool const loaded = links.checkPersistentMetadata != nullptr && links.checkPersistentMetadata(profile);
    if (loaded) {
        NSerialResource::GetInstance()->Load(NPlayerProfile(profile), NSavedGame(SaveName(kDefaultSave)));
        if (links.rerollFixedTimeSeed != nullptr) links.rerollFixedTimeSeed(false);
    }
    if (links.resetDefinitionFileNames != nullptr) links.resetDefinitionFileNames();
    char const* const character = characterDefinitions[selectedCharacter].GetString();
    if (links.setPlayerDefinitionFileName != nullptr && character != nullptr) links.setPlayerDefinitionFileName(NString(character));

    NBaseGame* const game = NBaseGame::GetInstance();
    NEntity* const world = game != nullptr ? EntityOf(game->GetWorldEntity()) : nullptr;
    NString const campaign = links.getCampaignFileName != nullptr ? links.getCampaignFileName() : NString();
    if (campaign.length <= 0) LogWarning("A new game needs a campaign file, and none is named; play does not start");
    WorldComponent* const component = world != nullptr && campaign.length > 0 ? world->GetComponent<WorldComponent>() : nullptr;
    if (links.beginSessionBuild != nullptr) links.beginSessionBuild();
    if (component != nullptr) {
        // Play from this screen always begins in the default campaign.
        component->NextLoc.Campaign = NHashedString(campaign.text);
        TravelRequest request;
        request.bEarlyBuildOnly = true;
        request.bToStartRoom = true;
        request.bRegenerateMaps = true;
        component->CommitTravel(NString("ThreeSlot"), request);
    }
    // A session that cannot be played is never started: nothing of the slot is written, its streak stays.
    NString const unplayable = links.checkSessionBuilt != nullptr ? links.checkSessionBuilt() : NString();
    if (unplayable.length > 0) {
        if (links.abandonSession != nullptr) links.abandonSession(unplayable);
        return false;
    }

    NEntity* player = game != nullptr ? EntityOf(game->GetPlayerEntity()) : nullptr;
    if (player != nullptr) {
        NUtilVector<NHandle> const candidates = links.getEntryCandidates != nullptr ? links.getEntryCandidates() : NUtilVector<NHandle>();
        PlayerBase::PlaceAtEntryPoint(player, candidates, NHashedString());
        if (BGMusicComponent* const music = player->GetComponent<BGMusicComponent>()) music->SetEnabled(false);
    }
    // The placement may have replaced the player.
    player = game != nullptr ? EntityOf(game->GetPlayerEntity()) : nullptr;
    if (player != nullptr) {
        if (NRenderableComponent* const renderable = player->GetComponent<NRenderableComponent>()) renderable->SetVisible(false);
        if (NScriptComponent* const script = player->GetComponent<NScriptComponent>()) script->CallFunction(NString("OnNewGameStart"), player->GetHandle(), NHandle());
    }
    NEntity* const events = links.getSessionEventEntity != nullptr ? links.getSessionEventEntity() : nullptr;
    if (events != nullptr) {
        if (SuccessionComponent* const succession = events->GetComponent<SuccessionComponent>()) {
            succession->ApplySessionEvents(player != nullptr ? player->GetHandle() : NHandle(), true);
        }
    }
    NEntityFactory::SaveAllEntities();
    if (events != nullptr) NEntityFactory::SaveEntityWithHooks(events);
    WritePersistentSave("New game persistent save");
    if (links.startLevelTitleCard != nullptr) links.startLevelTitleCard(!loaded, loaded);
    return true;
}

void ThreeSlot::ToggleLegacy() {
    NEntity* const events = BuildSessionEvents();
    if (events != nullptr) {
        if (SuccessionComponent* const succession = events->GetComponent<SuccessionComponent>()) succession->bVanilla = !succession->bVanilla;
        // Destroying writes the switched state into the store first.
        NEntityFactory::DestroyEntity(events);
    }
    WritePersistentSave("Legacy toggle");
    RebuildView();
}

void ThreeSlot::DeleteSlot() {
    confirmingDelete = false;
    slotSummaries[selectedSlot] = SaveSlotSummary();
    NSerialResource* const store = NSerialResource::GetInstance();
    store->DeleteAllSavedGames(NPlayerProfile(SlotProfile(selectedSlot)));
    // The deleted save must not live on in memory: a start in this slot would otherwise carry it into the
    // new game and write it back. The preview goes first, as its destruction writes into the store.
    DestroyView();
    store->Clear();
    RebuildView();
}
