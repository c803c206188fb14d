// The links through which the front end reaches the game class (sessions, save slots, staged sequences
// and the scene), and the start-up cinematics the game queues.

#include "QuenorGame.h"

#include "FrontEndServices.h"
#include "HLVIntroSplash_LaserGrid.h"
#include "NMesh.h"
#include "NStreamingAudio_NMS.h"
#include "QuenorAudioMenu.h"
#include "QuenorGameOptionsMenu.h"
#include "QuenorIntroSequence.h"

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
    // Waits for the session: setCampaignFileName (the campaign file the next start loads) and
    // enterSelectedCampaign (the next location's campaign set to it, CommitTravel with the reason
    // "CharSelMenu", the player placed at an entry point) once the campaign loader and travel exist.
    InstallTitleLinks(links);
    SetFrontEndServices(links);
}

void QuenorGame::AddSplashCinematics() {
    QueueSplashCinematic(new HLVIntroSplash_LaserGrid());
    QueueSplashCinematic(new QuenorIntroSequence(true));
}

// Waits for the session: QuenorGame::StartGame hides the tuner screen (SetTunerScreenVisible(false))
// before every new game, in case a monitor menu was left open.
void QuenorGame::SetTunerScreenVisible(bool visible) {
    bTunerShown = visible;
    if (TunerBackMesh != nullptr) TunerBackMesh->visible = visible;
    if (TunerBallMesh != nullptr) TunerBallMesh->visible = visible;
}

NGameMenu* QuenorGame::GetGameOptionsMenu() { return new QuenorGameOptionsMenu(); }

NGameMenu* QuenorGame::GetAudioMenu() { return new QuenorAudioMenu(); }
