// The links through which the front end reaches the game class: sessions, save slots, staged sequences
// and the scene.

#include "QuenorGame.h"

#include "FrontEndServices.h"
#include "QuenorAudioMenu.h"
#include "QuenorGameOptionsMenu.h"

void QuenorGame::InstallFrontEndLinks() {
    FrontEndServices links;
    links.isCRTSimulationActive = [] { QuenorGame* const g = GetInstance(); return g != nullptr && g->IsCRTSimulationActive(); };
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
    SetFrontEndServices(links);
}

NGameMenu* QuenorGame::GetGameOptionsMenu() { return new QuenorGameOptionsMenu(); }

NGameMenu* QuenorGame::GetAudioMenu() { return new QuenorAudioMenu(); }
