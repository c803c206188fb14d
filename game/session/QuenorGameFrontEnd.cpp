// The links through which the front end reaches the game class: sessions, save slots, staged sequences
// and the scene.

#include "QuenorGame.h"

#include "FrontEndServices.h"
#include "NMesh.h"

void QuenorGame::InstallFrontEndLinks() {
    FrontEndServices links;
    links.isCRTSimulationActive = [] { QuenorGame* const g = GetInstance(); return g != nullptr && g->IsCRTSimulationActive(); };
    links.setTunerScreenVisible = [](bool visible) {
        if (QuenorGame* const g = GetInstance()) g->SetTunerScreenVisible(visible);
    };
    SetFrontEndServices(links);
}

// Waits for the session: QuenorGame::StartGame hides the tuner screen (SetTunerScreenVisible(false))
// before every new game, in case a monitor menu was left open.
void QuenorGame::SetTunerScreenVisible(bool visible) {
    bTunerShown = visible;
    if (TunerBackMesh != nullptr) TunerBackMesh->visible = visible;
    if (TunerBallMesh != nullptr) TunerBallMesh->visible = visible;
}
