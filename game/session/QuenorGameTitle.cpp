// The game's title screen and options menu in place of the engine's, and what the title, its
// demonstrations and the demo idle prompt ask of the game class: the title theme, a demo-mode game, and
// emptying the session for a recorded demonstration's saved state.

#include "QuenorGame.h"

#include "BGMusicComponent.h"
#include "DemoIdleMenu.h"
#include "FrontEndServices.h"
#include "NEntityFactory.h"
#include "NStringMgr.h"
#include "WorldEntity.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NRenderableComponent.h"
#include "NScriptComponent.h"
#include "NSerialResource.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "PlayerBase.h"
#include "QuenorOptionsMenu.h"
#include "QuenorTitleScreenMenu.h"
#include "Staging_LevelTitleCard.h"
#include "WorldComponent.h"

NGameMenu* QuenorGame::GetTitleScreenMenu(bool openAtMenu) { return new QuenorTitleScreenMenu(openAtMenu); }

NGameMenu* QuenorGame::GetOptionsMenu() {
    QuenorOptionsMenu* const menu = new QuenorOptionsMenu();
    menu->Build();
    return menu;
}

void QuenorGame::OpenDemoIdlePrompt(bool noResume, float seconds) {
    NMenuMgr::GetInstance()->OpenOrDelete(new DemoIdleMenu(noResume, seconds), kMenuNavUp);
}

bool QuenorGame::StartDemoGame() {
    CurrentProfile = NHashedString("etc");
    NSubPalMgr::GetInstance()->SetFadeLevel(1.0f);
    ResetDefinitionFileNames();
    BeginSessionBuild();
    if (WorldComponent* const place = GetWorldComponent()) {
        place->NextLoc.Campaign = NHashedString(PrefabFileName.text);
        TravelRequest request;
        request.bEarlyBuildOnly = true;
        // The campaign's maps are drawn anew from this session's seed, as the save-slot screen's new game
        // draws them: the maps the world still holds are a demonstration's, laid out from where its saved
        // state left the generator, and every visitor after it would play those.
        request.bRegenerateMaps = true;
        place->CommitTravel(NString("ThreeSlot"), request);
    }
    NString const unplayable = CheckSessionBuilt();
    if (unplayable.length > 0) {
        AbandonSession(unplayable);
        NSubPalMgr::GetInstance()->SetFadeLevel(0.0f);
        return false;
    }
    if (PlayerEntity != nullptr) {
        PlayerBase::PlaceAtEntryPoint(PlayerEntity, EntryCandidates, NHashedString());
        if (BGMusicComponent* const music = PlayerEntity->GetComponent<BGMusicComponent>()) music->SetEnabled(false);
    }
    NEntity* const player = Cast<NEntity>(GetPlayerEntity().GetObject());
    if (player != nullptr) {
        if (NRenderableComponent* const renderables = player->GetComponent<NRenderableComponent>()) renderables->SetVisible(false);
        if (NScriptComponent* const script = player->GetComponent<NScriptComponent>()) script->CallFunction(NString("OnNewGameStart"), player->GetHandle(), NHandle());
    }
    NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_LevelTitleCard(true, false, Staging_LevelTitleCard::PackageMap(), -1.0f), NHashedString(), -1);
    return true;
}

bool QuenorGame::LoadAttractState(NString const& path) {
    TearDownSession();
    if (WorldComponent* const place = GetWorldComponent()) place->ResetLocations();
    if (!NSerialResource::GetInstance()->LoadFromStreamSource(path, nullptr)) {
        LogLine(FormatString("The demonstration's saved state \"%s\" could not be read; it starts from the defaults", path.text));
    }
    if (worldEntity == nullptr) return false;
    NEntityFactory::FinishEntityCreation(worldEntity, NUtilVector<NHashedString>(), NHandle());
    return true;
}

void QuenorGame::InstallTitleLinks(FrontEndServices& links) {
    links.playTitleTheme = [](bool play) {
        QuenorGame* const g = GetInstance();
        if (g == nullptr) return;
        if (play) g->PlayTitleThemeTune();
        else g->StopTitleThemeTune();
    };
    links.startDemoGame = [] {
        QuenorGame* const g = GetInstance();
        return g != nullptr && g->StartDemoGame();
    };
    links.loadAttractState = [](NString const& path) {
        QuenorGame* const g = GetInstance();
        return g != nullptr && g->LoadAttractState(path);
    };
    links.spawnPendingEntityInstances = [] {
        if (QuenorGame* const g = GetInstance()) g->SpawnPendingEntityInstances(false);
    };
}
