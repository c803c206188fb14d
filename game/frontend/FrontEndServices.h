#pragma once
// What the front end asks of the game class that holds it: starting and ending sessions, the save slots,
// the staged sequences and the game's scene. The game class sits above the front end, so it installs
// these links at start-up (QuenorGame::InstallFrontEndLinks); a link not installed (a library test, a stage
// not reached yet) answers nothing and the caller skips the step that needs it. Main thread only.
//
// A new link goes at the end of the struct, with one line saying what it does and what it answers when
// there is nothing to answer.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class NEntity;
class NSerialDataSet;
class NStreamingAudio_NMS;
class ThreeSlot;
struct SaveSlotSummary;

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
    // ---- The save-slot screen and the ending.
    void (*setActiveThreeSlot)(ThreeSlot* screen) = nullptr;  // the game's pointer to the running save-slot screen (null: none)
    NHashedString (*getCurrentProfile)() = nullptr;           // the save profile in use ("slot1" to "slot3", "etc")
    void (*setCurrentProfile)(NHashedString profile) = nullptr;
    bool (*checkPersistentMetadata)(NHashedString profile) = nullptr;  // the profile's save can be continued; false when not installed
    void (*readSaveSlotSummary)(SaveSlotSummary& out, NHashedString profile) = nullptr;  // leaves out untouched when not installed
    void (*resetDefinitionFileNames)() = nullptr;  // player, overworld player and campaign files back to their defaults
    void (*rerollFixedTimeSeed)(bool flag) = nullptr;
    NString (*getCampaignFileName)() = nullptr;    // the campaign file the next start loads; empty when not installed
    void (*setPlayerDefinitionFileName)(NString const& definition) = nullptr;  // the player's definition for the next start
    NUtilVector<NHandle> (*getEntryCandidates)() = nullptr;  // the places the player may start at; empty when not installed
    NEntity* (*getSessionEventEntity)() = nullptr;   // the persistent session-event entity, or null
    void (*prunePersistentMetadata)(NSerialDataSet& set) = nullptr;  // keeps only the persistent metadata's package
    // A new session's build: begun before its travel, then checked (empty: it can be played, else why not);
    // one that cannot be played is abandoned (torn down, the store emptied, nothing written).
    void (*beginSessionBuild)() = nullptr;
    NString (*checkSessionBuilt)() = nullptr;  // empty when not installed
    void (*abandonSession)(NString const& reason) = nullptr;
    // Starts the level title card that opens play; the flags tell whether no save or a save was loaded.
    void (*startLevelTitleCard)(bool nothingLoaded, bool saveLoaded) = nullptr;
    void (*refreshCameraEffectsPass)() = nullptr;    // the camera-effects pass on exactly while the filmic effects show
    void (*setMusicOverride)(bool overridden) = nullptr;  // while set the game leaves the music's volume and tunes alone
    // The profile's save comes from a build too old to continue it; false when not installed.
    bool (*isSaveOutdated)(NHashedString profile) = nullptr;
    // Writes the store as the current profile's saved game of that name; an outdated one is kept unless
    // overwrite. False when nothing was written or not installed.
    bool (*writeSavedGame)(NHashedString savedGame, bool overwrite) = nullptr;
    // ---- The title screen, its demonstrations and the demo idle prompt.
    void (*playTitleTheme)(bool play) = nullptr;  // starts (unless playing) or stops the title theme tune
    // A demo-mode game in profile "etc": the campaign's first location entered, the player placed at an
    // entry point with its music off and hidden until its "OnNewGameStart" script runs, the title card.
    bool (*startDemoGame)() = nullptr;  // false when the game could not be played (nothing of it is left)
    // Empties the session (game entities, world, player, session entities, locations), loads the saved
    // state at that package path into the save store and applies it to the world entity. False: no game.
    bool (*loadAttractState)(NString const& path) = nullptr;
    void (*spawnPendingEntityInstances)() = nullptr;  // builds the room's instances still waiting
};

void SetFrontEndServices(FrontEndServices const& services);
FrontEndServices const& GetFrontEndServices();
