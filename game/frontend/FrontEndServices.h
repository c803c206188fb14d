#pragma once
// What the front end asks of the game class that holds it: starting and ending sessions, the save slots,
// the staged sequences and the game's scene. The game class sits above the front end, so it installs
// these links at start-up (QuenorGame::InstallFrontEndLinks); a link not installed (a library test, a stage
// not reached yet) answers nothing and the caller skips the step that needs it. Main thread only.
//
// A new link goes at the end of the struct, with one line saying what it does and what it answers when
// there is nothing to answer.

#include "NString.h"

class NStreamingAudio_NMS;

struct FrontEndServices {
    bool (*isCRTSimulationActive)() = nullptr;  // "CRT"."Sim" on and "HighPerfMode" off
    NStreamingAudio_NMS* (*getTunePlayer)() = nullptr;  // the game's multi-synth tune player; null before it exists
    void (*showScreenView)() = nullptr;  // shows the console picture on the television (or flat) for the sequences
    void (*setTunerScreenVisible)(bool visible) = nullptr;  // shows or hides the tuner back and ball quads; nothing before the scene
    void (*setCampaignFileName)(NString const& fileName) = nullptr;  // the campaign file the next start loads
    void (*setSelectedMapName)(NString const& mapName) = nullptr;     // the map a selection menu chose
    // The player's definition file and the overworld player's (empty: none) for the next start.
    void (*setPlayerDefinitions)(NString const& definition, NString const& mapDefinition) = nullptr;
    // Play begins in the chosen campaign: its first location entered, the player placed at an entry point.
    void (*enterSelectedCampaign)() = nullptr;
};

void SetFrontEndServices(FrontEndServices const& services);
FrontEndServices const& GetFrontEndServices();
