// The links through which the front end reaches the game class (sessions, save slots, staged sequences
// and the scene), and the start-up cinematics the game queues.

#include "QuenorGame.h"

#include "FrontEndServices.h"
#include "HLVIntroSplash_LaserGrid.h"
#include "NStreamingAudio_NMS.h"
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
    SetFrontEndServices(links);
}

void QuenorGame::AddSplashCinematics() {
    QueueSplashCinematic(new HLVIntroSplash_LaserGrid());
    QueueSplashCinematic(new QuenorIntroSequence(true));
}
