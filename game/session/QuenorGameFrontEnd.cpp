// The links through which the front end reaches the game class: sessions, save slots, staged sequences
// and the scene.

#include "QuenorGame.h"

#include "FrontEndServices.h"

void QuenorGame::InstallFrontEndLinks() {
    FrontEndServices links;
    links.isCRTSimulationActive = [] { QuenorGame* const g = GetInstance(); return g != nullptr && g->IsCRTSimulationActive(); };
    SetFrontEndServices(links);
}
