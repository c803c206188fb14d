// The links through which the front end reaches the game class (sessions, save slots, staged sequences
// and the scene), and the start-up cinematics the game queues.

#include "QuenorGame.h"

#include "FrontEndServices.h"
#include "HLVIntroSplash_LaserGrid.h"
#include "NMesh.h"
#include "NStreamingAudio_NMS.h"
#include "PlayerBase.h"
#include "QuenorAudioMenu.h"
#include "QuenorGameOptionsMenu.h"
#include "QuenorIntroSequence.h"
#include "NEntity.h"
#include "NSerialDataSet.h"
#include "NSerialResource.h"
#include "NSubroutineMgr.h"
#include "SaveSlotSummary.h"
#include "Staging_LevelTitleCard.h"
#include "ThreeSlot.h"

void QuenorGame::TravelIntoLand(WorldComponent& place, NString const& reason, NHashedString land) {
    TravelRequest travel;
    travel.bEarlyBuildOnly = true;
    travel.bToStartRoom = true;
    if (land != NHashedString()) {
        // The travel draws the campaign's maps as it loads the land, the way a continued save has them
        // drawn. Drawn for a requested chunk instead, they and the land would follow from wherever the
        // generator's stream stood, and any save of the session would come back as another land. The land
        // is loaded even when the world already stood in it: its maps are gone.
        ForgetCampaignMaps();
        place.NextLoc.Map = land;
        travel.bForceMapReload = true;
    } else {
        travel.bRegenerateMaps = true;
    }
    place.CommitTravel(reason, travel);
}

// The developer start's last step: the chosen campaign entered the way a new game enters one (its maps
// generated from the session's seed, the map's start room), in the chosen land when one was chosen. That
// land is drawn as a new game draws it and as every save of it is drawn again: the campaign's maps from the
// seed, the land's layout from where the seed puts the land's start. (Its start room is the top-left chunk
// of its intro area, the entry the campaign names for it.) The pending instances are built, and the hero set
// at the entry with full health. The choice of map is used once.
void QuenorGame::EnterSelectedCampaign() {
    WorldComponent* const place = GetWorldComponent();
    if (place == nullptr) return;
    place->NextLoc.Campaign = NHashedString(PrefabFileName.text);
    NHashedString const land = SelectedMapName.length > 0 ? NHashedString(SelectedMapName.text) : NHashedString();
    SelectedMapName = NString();
    TravelIntoLand(*place, NString("CharSelMenu"), land);
    SpawnPendingEntityInstances(false);
    PlayerBase::PlaceAtEntryPoint(PlayerEntity, EntryCandidates, NHashedString());
    if (PlayerBase* const player = Cast<PlayerBase>(PlayerEntity)) player->Respawn(true, -1.0f);
}

void QuenorGame::InstallFrontEndLinks() {
    FrontEndServices links;
    links.isCRTSimulationActive = [] { QuenorGame* const g = GetInstance(); return g != nullptr && g->IsCRTSimulationActive(); };
    links.getTunePlayer = []() -> NStreamingAudio_NMS* {
        QuenorGame* const g = GetInstance();
        return g != nullptr && g->MultiSynthStream != nullptr ? dynamic_cast<NStreamingAudio_NMS*>(g->MultiSynthStream) : nullptr;
    };
    links.showScreenView = [] {
        if (QuenorGame* const g = GetInstance()) g->SetUpScreenGroups();
    };
    links.setTunerScreenVisible = [](bool visible) {
        if (QuenorGame* const g = GetInstance()) g->SetTunerScreenVisible(visible);
    };
    links.setSelectedMapName = [](NString const& name) {
        if (QuenorGame* const g = GetInstance()) g->SelectedMapName = name;
    };
    links.setPlayerDefinitions = [](NString const& definition, NString const& mapDefinition) {
        QuenorGame* const g = GetInstance();
        if (g == nullptr) return;
        g->PlayerDefinitionFileName = definition;
        g->OverworldPlayerDefinitionFileName = mapDefinition;
    };
    links.setCampaignFileName = [](NString const& fileName) {
        if (QuenorGame* const g = GetInstance()) g->PrefabFileName = fileName;
    };
    links.enterSelectedCampaign = [] {
        if (QuenorGame* const g = GetInstance()) g->EnterSelectedCampaign();
    };
    InstallThreeSlotLinks(links);
    InstallTitleLinks(links);
    SetFrontEndServices(links);
}

void QuenorGame::InstallThreeSlotLinks(FrontEndServices& links) {
    links.setActiveThreeSlot = [](ThreeSlot* screen) {
        if (QuenorGame* const g = GetInstance()) g->ActiveThreeSlot = screen;
    };
    links.getCurrentProfile = []() -> NHashedString {
        QuenorGame* const g = GetInstance();
        return g != nullptr ? g->CurrentProfile : NHashedString();
    };
    links.setCurrentProfile = [](NHashedString profile) {
        if (QuenorGame* const g = GetInstance()) g->CurrentProfile = profile;
    };
    links.checkPersistentMetadata = [](NHashedString profile) {
        QuenorGame* const g = GetInstance();
        return g != nullptr && g->CheckPersistentMetadata(profile);
    };
    links.readSaveSlotSummary = [](SaveSlotSummary& out, NHashedString profile) {
        if (QuenorGame* const g = GetInstance()) g->GetSaveSlotSummary(out, profile);
    };
    links.resetDefinitionFileNames = [] {
        if (QuenorGame* const g = GetInstance()) g->ResetDefinitionFileNames();
    };
    links.rerollFixedTimeSeed = [](bool flag) {
        if (QuenorGame* const g = GetInstance()) g->RerollFixedTimeSeed(flag);
    };
    links.getCampaignFileName = []() -> NString {
        QuenorGame* const g = GetInstance();
        return g != nullptr ? g->PrefabFileName : NString();
    };
    links.setPlayerDefinitionFileName = [](NString const& definition) {
        if (QuenorGame* const g = GetInstance()) g->PlayerDefinitionFileName = definition;
    };
    links.getEntryCandidates = []() -> NUtilVector<NHandle> {
        QuenorGame* const g = GetInstance();
        return g != nullptr ? g->EntryCandidates : NUtilVector<NHandle>();
    };
    links.getSessionEventEntity = []() -> NEntity* {
        QuenorGame* const g = GetInstance();
        return g != nullptr ? g->GetSessionEventEntity() : nullptr;
    };
    links.prunePersistentMetadata = [](NSerialDataSet& set) { PrunePersistentMetadata(set); };
    links.beginSessionBuild = [] {
        if (QuenorGame* const g = GetInstance()) g->BeginSessionBuild();
    };
    links.checkSessionBuilt = []() -> NString {
        QuenorGame* const g = GetInstance();
        return g != nullptr ? g->CheckSessionBuilt() : NString();
    };
    links.abandonSession = [](NString const& reason) {
        if (QuenorGame* const g = GetInstance()) g->AbandonSession(reason);
    };
    links.startLevelTitleCard = [](bool nothingLoaded, bool saveLoaded) {
        NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_LevelTitleCard(nothingLoaded, saveLoaded, Staging_LevelTitleCard::PackageMap(), -1.0f),
                                                     NHashedString(), -1);
    };
    links.refreshCameraEffectsPass = [] { RefreshCameraEffectsPass(); };
    links.setMusicOverride = [](bool overridden) {
        if (QuenorGame* const g = GetInstance()) g->bMusicDuckingSuspended = overridden;
    };
    links.isSaveOutdated = [](NHashedString profile) {
        QuenorGame* const g = GetInstance();
        return g != nullptr && g->IsSaveOutdated(profile, NHashedString(kDefaultSaveName));
    };
    links.writeSavedGame = [](NHashedString savedGame, bool overwrite) {
        QuenorGame* const g = GetInstance();
        return g != nullptr && g->WriteSavedGame(savedGame, overwrite);
    };
}

void QuenorGame::PrunePersistentMetadata(NSerialDataSet& set) {
    NUtilVector<unsigned int> doomed;
    for (NUtilMapIter<NSerialDataPackage, unsigned int> it(set.packages); it.valid(); it.next()) {
        if (it.node->key != kSessionEventGUID) doomed.push(it.node->key);
    }
    for (uint32_t i = 0; i < doomed.count; ++i) set.packages.remove(doomed[i]);
}

void QuenorGame::AddSplashCinematics() {
    QueueSplashCinematic(new HLVIntroSplash_LaserGrid());
    QueueSplashCinematic(new QuenorIntroSequence(true));
}

// The monitor menus show the tuner screen while they are open; QuenorGame::StartGame hides it again before
// every new game, in case a monitor menu was left open.
void QuenorGame::SetTunerScreenVisible(bool visible) {
    bTunerShown = visible;
    if (TunerBackMesh != nullptr) TunerBackMesh->visible = visible;
    if (TunerBallMesh != nullptr) TunerBallMesh->visible = visible;
}

NGameMenu* QuenorGame::GetGameOptionsMenu() { return new QuenorGameOptionsMenu(); }

NGameMenu* QuenorGame::GetAudioMenu() { return new QuenorAudioMenu(); }
