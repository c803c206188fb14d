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
    // ---- The title screen, its demonstrations and the demo idle prompt.
    void (*playTitleTheme)(bool play) = nullptr;  // starts (unless playing) or stops the title theme tune
    void (*resetDefinitionFiles)() = nullptr;  // the default player, overworld-player and prefab definitions
    // A demo-mode game in profile "etc": the campaign's first location entered, the player placed at an
    // entry point with its music off and hidden until its "OnNewGameStart" script runs, the title card.
    void (*startDemoGame)() = nullptr;
    // Empties the session (game entities, world, player, session entities, locations), loads the saved
    // state at that package path into the save store and applies it to the world entity. False: no game.
    bool (*loadAttractState)(NString const& path) = nullptr;
    void (*spawnPendingEntityInstances)() = nullptr;  // builds the room's instances still waiting
};

void SetFrontEndServices(FrontEndServices const& services);
FrontEndServices const& GetFrontEndServices();
