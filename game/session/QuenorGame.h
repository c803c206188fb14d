#pragma once
// The game's application class. The one object of it is at once the core singleton, the engine's
// application object and the game: NCore::GetInstance, NBaseGame::GetInstance and QuenorGame::GetInstance
// all return it. It overrides the engine's stages and hooks, calling the engine's version first, and
// installs the game's creators and handlers into the engine's registries at pre-initialisation.
//
// The class is large, so its sources are split by concern: QuenorGame.cpp (object, start-up, fixed step,
// shutdown), QuenorGameConfig.cpp (configuration variables and their callbacks), QuenorGameControls.cpp
// (control groups and default bindings), QuenorGameFrame.cpp (per-frame work and camera effects),
// QuenorGameConsole.cpp (console commands), QuenorGameScene.cpp (scene set-up), QuenorGameScreen.cpp
// (screen groups, high-performance mode, title screen), QuenorGameResolve.cpp (quick start and name
// resolution), QuenorGameWorld.cpp (the links the world reaches the game through, and the tile rules it
// asks), QuenorGameFrontEnd.cpp (the links the front end reaches the game through),
// QuenorGameDefaults.cpp (identity and defaults) and QuenorGameSessionEntities.cpp (the persistent
// session entities).

#include <cstdint>

#include "DynEntRecComponent.h"
#include "NBaseGame.h"
#include "NDefFileNode.h"
#include "NHandle.h"
#include "NHashedString.h"
#include "NMersenne.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "World.h"
#include "WorldComponent.h"

class NAudioInterface;
class NCamera;
class NEntity;
class NFont;
class NGlyphSet;
class NMaterialInterface;
class NMesh;
class NSXMLElement;
class NSerialDataSet;
struct FrontEndServices;
class NTexture;
class NWander;
class DynWorldEntity;
class GroupManager;
class ThreeSlot;
struct FrontEndServices;
class SeedComponent;
class WorldComponent;
class WorldEntity;
struct SaveSlotSummary;

class QuenorGame : public NBaseGame {
public:
    // The game's identifier on the maker's events service.
    static constexpr int kTembrelID = 4;
    static constexpr char const* kGamePackageName = "Quenor.npk";
    static constexpr char const* kVersionPackageName = "QuenorVersion.npk";
    // The title the player sees, which also names the game's folder in the user's data folder.
    static constexpr char const* kProductName = "Ferrowyn";

    // The play-time readout's label keeps at most this many bytes of its localised text.
    static constexpr int kPlayTimeLabelBytes = 31;
    // The readout itself is cut to this many bytes.
    static constexpr int kPlayTimeReadoutBytes = 40;
    // Play runs in fixed steps of 1/60 s whatever the frame rate: the motion is tuned in them (a hop, a
    // jump, a knockback), and a game that stepped by the frame would jump higher on a slow machine.
    static constexpr float kFixedGameFPS = 60.0f;
    // The music volume is re-evaluated this often (seconds): ten times a second is smooth enough for a fade.
    static constexpr float kDuckingInterval = 0.1f;
    // An opaque menu backdrop leaves the music at 1 - this share of its volume.
    static constexpr float kDuckingDepth = 0.65f;
    // Degrees to radians and back, as single-precision constants, so that every angle rounds alike.
    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kRadToDeg = 57.2957763671875f;
    static constexpr float kTwoPi = 6.2831855f;

    // The glyph sets and fonts the game adds to the engine's presentation assets (slots of GameGlyphSets).
    enum EGameGlyphSet { kXboxGlyphs, kPSGlyphs, kGenGlyphs, kHUDGlyphs, kStatGlyphs, kGameGlyphSetCount };

    // The one game object, made (and stored as the application instance) whenever the shared slot is
    // empty, also while quitting. Null only when another kind of application object was stored first.
    static QuenorGame* GetInstance();

    QuenorGame();
    ~QuenorGame() override;

    // ---- State (see the scene set-up for the objects, all owned by the game and freed by Shutdown).
    NGlyphSet* GameGlyphSets[kGameGlyphSetCount];  // null until the presentation assets are made
    NFont* GameMenuFont;        // the menu font
    NFont* DemoHashtagFont;     // the second menu font, which draws the demo hashtag
    NFont* GameInGameFont;      // the in-game font
    bool bCompositeFrameParity; // the composite pass draws into frame 2 this frame when set, else frame 1
    NMesh* ScreenMesh;
    NEntity* ScreenEntity;
    NMesh* MonitorMesh;
    NEntity* MonitorEntity;
    NMesh* TunerBackMesh;
    NMesh* TunerBallMesh;
    NEntity* TunerBackEntity;
    NEntity* TunerBallEntity;
    NMesh* HUDClearQuad;
    NMesh* UnderwaterQuad;      // the water over the room view, shown while the room the player is in is flooded
    bool bTunerShown;           // set while the CRT menus show the tuner screen
    NTexture* NTSCLUTTexture;   // "NTSC_LUT_Texture", 1024 by 32
    NUtilMap<NMesh*, NHashedString> SpriteTemplates;                // owned meshes
    NUtilMap<NMaterialInterface*, NHashedString> SpriteMaterials;   // owned materials
    NCamera* GameCamera;        // the 2D scene's orthographic camera, handed to components
    NCamera* TransitionCamera;  // placed at GameCamera's position by room transitions
    static constexpr int kShakeWanderCount = 3;
    NWander* ShakeWanders[kShakeWanderCount];  // yaw and pitch, roll, field of view
    bool bScreenGroupsReady;    // the screen groups were set up once
    NEntity* PlayerEntity;      // the current player, or null
    NHashedString CurrentProfile;  // the player profile whose saved games are read and written ("etc")
    NUtilVector<NHandle> EntryCandidates;  // every live debug start point
    WorldEntity* worldEntity;          // built from "World.ndd" by the scene set-up: static layers, tile collision, WorldComponent
    DynWorldEntity* dynWorldEntity;    // the animated tile layers
    NAudioInterface* MultiSynthStream; // the "MultiSynth" stream that plays the game's music; not owned
    bool bMusicDuckingSuspended;       // the ending sequence drives the music: no ducking
    World world;                       // rooms, maps, swatches and tile edits of the campaign in play
    // The campaign's map, swatch and palette nodes, copied at its start: the campaign's first, then its
    // kernel's (QuenorGameCampaign.cpp).
    NUtilVector<NDefFileNode> CampaignMaps;
    NUtilVector<NDefFileNode> CampaignSwatches;
    NUtilVector<NDefFileNode> CampaignPalettes;
    // The room loader's state (QuenorGameRooms.cpp).
    NUtilVector<RoomEntityInstance> PendingEntityInstances;  // the loaded region's instances not built yet
    NUtilVector<DynEntRecEntry> SessionEntityRecords;         // its recorded run-time entities not built yet
    NUtilMap<RoomCell, unsigned int> SavedRoomCells;          // GUID to home cell, for the save hooks; kept for the campaign
    NString PrefabFileName;
    NString SelectedMapName;           // set by a selection menu of the front end; the developer start's map, used once
    NString PlayerDefinitionFileName;
    NString OverworldPlayerDefinitionFileName;
    NString CampaignPrefix;            // the current campaign's ID and "_"; prefixes its files
    NString KernelPrefix;              // the kernel campaign's ID and "_"
    // While a session is being built (BeginSessionBuild to CheckSessionBuilt): what of its data was refused
    // or missing, one short reason each, first first (QuenorGameSessionBuild.cpp).
    bool bSessionBuildActive;
    NUtilVector<NString> SessionBuildProblems;
    bool bSeedRerollPending;           // a reroll of the fixed-time seed waits for the "Session Entity"
    bool bSeedRerollArgument;
    // Where the level generator's stream stands when each land's layout begins, so that each land follows
    // from the session's seed and the land alone, however play reached it (played on, reloaded, continued
    // by a fresh program): the first land starts where the campaign's maps left the stream, every later land
    // where the layout of the land before it left it, as a new game that travels through the lands draws
    // them (QuenorGameWorld.cpp). Entry N is the start of land N; the known starts are always the first
    // ones. Empty while no start is known; forgotten with the maps.
    NUtilVector<NMersenne> LandStreamStarts;
    GroupManager* GroupManagerEntity;  // holds the entity groups' shared values; built at scene set-up
    ThreeSlot* ActiveThreeSlot;        // the save-select screen while it runs
    // Receives the parsed reply of a daily-challenge request, on the main thread.
    typedef void (*DailiesReply)(NSXMLElement const& reply, QuenorGame* game);
    DailiesReply DailiesReplyCallback; // the reply callback of the pending daily-challenge request; null: none
    TembrelRequestSlot dailiesRequest; // that request, cancelled when another replaces it or the game goes

    // Per-frame state.
    float duckingTimer;         // seconds to the next music-volume evaluation
    float lastDuckingVolume;    // the last volume sent to the music stream
    NString playTimeLabel;      // "QuenorGame"."Config"."PlayTime", fetched once
    bool playTimeLabelFetched;

    // ---- Start-up stages and the loop.
    void preinit() override;   // the engine's stage, then the game's creators and handlers
    void init() override;      // the engine's stage, the scene, then the high-performance mode
    void FixedUpdate() override;  // the engine's step, deferred logic actions, tile edits, held bosses, quick save keys
    void Update() override;    // per-frame work and camera effects
    void Shutdown() override;  // menus, the scene's tear-down, then the engine's shutdown
    void addStreamSources() override;    // the engine's packages, then the game's, its version and every "*.qpk"
    void CreateRenderPasses() override;  // the engine's render path, then "RenderPath_Quenor.ndd"
    void AddLocStringFiles() override;   // the engine's tables, the game's, then each campaign's "Strings.txt"
    void TearDownScene();                // every scene object, in the order the shutdown needs

    // ---- Configuration (QuenorGameConfig.cpp).
    void registerConfigVars() override;
    bool IsCRTSimulationActive();  // "CRT"."Sim" and not "HighPerfMode"
    float GetPixelAspectRatio();   // the CRT or the flat picture's pixel aspect ratio, as the simulation is on or off
    // The packed reverb settings for the music stream: 0 when "Audio"."Reverb" is off.
    static uint32_t PackReverbMessage(bool enabled, float highDelay, float lowDelay, float dryMix, float wetMix, float attenSpeed);
    // Change callbacks: each finds its variables again and tolerates a scene that does not exist yet.
    static void OnCRTSimChanged();
    static void OnPixelSharpnessChanged();
    static void RefreshCameraEffectsPass();
    static void RefreshBloomDownsample();
    // The console picture's passes for the picture shown: under the television the NTSC pass reads the
    // clean frame through the palette fade itself and the signal's passes follow it; the flat picture
    // takes the fade pass alone.
    static void ShowConsolePassesFor(bool crt);
    static void OnNormalFOVChanged();
    static void RebuildNTSCLUT();
    static void OnShowBorderChanged();
    static void ApplyReverbSettings();

    // ---- Controls (QuenorGameControls.cpp).
    void CreateControls() override;               // the game's groups, then the engine's
    void SetUpDefaultControlBindings() override;  // the engine's defaults, then the game's

    // ---- Per-frame work and camera effects (QuenorGameFrame.cpp).
    float GetFilmicEffectOpacity();
    float GetCurrentFOV();
    void UpdateShakyCamera(bool force);
    void UpdateCompositeFrames();
    // The backdrop drawn behind the television only: the flat picture covers the whole scene itself (once a
    // frame and whenever the picture's mode changes).
    void ShowBackdropBehindTelevisionOnly();
    NEntity* GetSessionEventEntity();  // the persistent "Session Event Entity", or null
    NString FormatPlayTimeReadout(float seconds);  // "<label>: <seconds, 2 decimals>", at most kPlayTimeReadoutBytes

    // ---- Console commands (QuenorGameConsole.cpp).
    void RegisterConsoleCommands() override;
    void RunConsoleCommand(NUtilVector<char*>& tokens) override;
    bool RunGameConsoleWord(NUtilVector<char*>& tokens);  // the commands recognised before the table; false when none matched
    // An attract recording's name becomes part of a file name and a saved game's: one plain name only,
    // no "/", "\" or "..", not empty.
    static bool IsAttractName(char const* name);
    // A console recording replayed in play whose events have all been played gives the keys back, with a line
    // on the console, as "attract stop" would: the recorder would otherwise hold the controls at the values
    // of its last events. Once a frame.
    void EndSpentReplayInPlay();
    NString replayInPlay;  // the name of the console recording replayed in play, while it plays; else empty

    // ---- Scene set-up (QuenorGameScene.cpp).
    void SetUpScene();
    static void OnMenuChanged();  // the menu listeners: camera-effects pass, then the shaky camera with force

    // ---- Screen groups, high-performance mode, title screen (QuenorGameScreen.cpp).
    void SetUpScreenGroups();
    void ApplyHighPerfMode() override;
    void ResetSceneCameras();
    void EnterTitleScreen() override;
    void SetWorldVisible(bool visible);
    void PlayTitleThemeTune();
    void StopTitleThemeTune();
    void OnCameraFOVChanged(float fov) override;  // places the main camera for the current field of view
    void OnSetScreenRes() override;
    void PreLoadEngineAssets() override;
    NMaterialInterface* GetNewPreHUDPassMaterial() override;    // the game's pre-HUD pass at the "Video"/"FXAA" level
    NMaterialInterface* GetNewDepthBackdropMaterial() override; // the game's backdrop behind the television
    NMaterialInterface* GetMeshUnderlayMaterial() override;     // the game's menu underlay
    void SetCompositeFrameFlags(bool parity);  // the composite, screen and casing materials' frame flag
    virtual void ReapplyCursorLock();  // re-applies the configured cursor lock; nothing calls it

    // ---- Quick start and name resolution (QuenorGameResolve.cpp).
    // The words after "QuickStart": campaign, map, room x, room y and, optionally, "useprefab".
    struct QuickStartRequest {
        NHashedString campaign;
        NHashedString map;
        int roomX = 0;
        int roomY = 0;
        bool usePrefab = false;
    };
    // Reads the request whose "QuickStart" word is at index; false, out untouched, when the word is not
    // there or fewer than four words follow it.
    static bool ParseQuickStart(NUtilVector<char*> const& tokens, uint32_t index, QuickStartRequest& out);
    void HandleCommandLine(NUtilVector<char*>& tokens, bool secondPass) override;
    NString ResolveLocSource(char const* fileName, NHashedString section, NHashedString key) override;
    NHashedString GetDialogLocFilename() const override;
    NString ResolveContentPath(NString path) override;
    NString ResolveDefFileName(NString name) override;
    bool ResolveLogicToken(NHandle self, NHandle other, NString const& token, GenericData& result) override;

    // ---- The world's links and tile rules (QuenorGameWorld.cpp).
    // Points the World at this game: its entities, event lock, campaign prefix, definition names, game
    // entity list, loot, player, tile material and second camera. preinit calls it.
    static void InstallWorldLinks();
    NHandle GetWorldEntity() override;  // worldEntity's handle, the null handle without it
    // The cell of a custom tile's entry for drawing (mode 0) or collision (mode 1); false, cell untouched,
    // when the chosen entry is not in the tile's list.
    static bool ResolveCustomTileCell(SwatchCustomTile const& tile, int32_t mode, SwatchCell& cell);
    static bool AllowsTileEdge(int32_t type, int32_t neighbour, int32_t kind);  // the side becomes a collision face
    static int32_t GetTileEdgeType(int32_t type, int32_t neighbour);          // that face's contact type
    WorldComponent* GetWorldComponent();  // the world entity's, or null

    // ---- Room loading (QuenorGameRooms.cpp).
    // Loads the region holding the room: its colour, music and water, the view bounds, the instances and
    // recorded entities of its rooms, the tile-layer meshes; then builds them (only the early ones when
    // earlyOnly). The travel commit calls it.
    void LoadRoom(int32_t x, int32_t y, bool earlyOnly);
    // Builds the pending instances and records (only those of the early-build rule when earlyOnly); a full
    // build also spawns the region's opportunities once per map load, never in the player's own cell. A
    // keeper or a chest is made once a map: later it comes back from its room's record, or stays taken.
    void SpawnPendingEntityInstances(bool earlyOnly);
    void EnterSelectedCampaign();  // the developer start: the chosen campaign, in the chosen map (drawn from the seed) when one was chosen
    // The travel of a start into NextLoc's campaign: into the named land, laid out from the seed and the land
    // alone as a new game and every save of it lay it out; without a land, into the campaign's first.
    void TravelIntoLand(WorldComponent& place, NString const& reason, NHashedString land);
    // A boss or mini-boss whose point lay in the arriving player's cell is held back, not dropped: each
    // step builds it once the player stands clear of its point, as long as that point's room is built.
    void SpawnHeldOpportunities();
    // The definitions name an entity that exists before the visible ones: a "Name" or "Tag" root without a
    // "Sprite" root, or an "EarlyBuild" root.
    static bool IsEarlyBuild(NUtilVector<NHashedString> const& definitions);
    // The instance's definition file: prefix + "EntInst_" + the id as eight lower-case hex digits + ".ndd".
    static NString EntityInstanceFileName(NString const& prefix, uint32_t instanceID);
    // A move to a named place (doors, teleports): the world's next place becomes the map (hashed without
    // case) and room, the travel commits ("PrimaryRoomLoad"), and the player is placed at the entry.
    void LoadPrimaryRoom(NString map, RoomCoord room, NHashedString checkpoint, TravelRequest const& request);
    void RebuildWorldLayers();         // the collision layer's meshes and tile collision for the loaded region
    void SwapWorldLayerMeshes();       // both world entities' shown and spare meshes trade places
    void HideSpareWorldLayerMeshes();  // both world entities' spare meshes hide (a room move has ended)
    // The entry candidates' order: higher "Priority" first, then smaller x; 0 when either is no start point.
    static int CompareDebugStartEntities(NHandle a, NHandle b);

    // ---- Campaigns (QuenorGameCampaign.cpp, defined with the campaign loader).
    // The travel commit enters the campaign (its definition name): session entities, the campaign and
    // kernel definitions with their map, swatch and palette lists, prefixes and sub-palettes.
    void StartCampaign(NString campaign);
    // Makes the named map of the current campaign current: world strings, tile atlas, swatches, map file,
    // player class and map settings. False when a part of its data was missing or refused (each warned of,
    // naming the file, and noted as a session-build problem); the rest is loaded all the same.
    bool LoadCampaign(NString map);
    // The palette nodes a map's tiles come from, in atlas order: every name its swatches list (once each,
    // first mention first), then every palette node of that exact name, in list order (a palette the
    // campaign and the kernel both define comes twice). Also the last matching map node, or the dummy.
    NUtilVector<NDefFileNode const*> CollectMapPalettes(NString const& map, NDefFileNode const*& mapNode) const;

    // ---- Whether a new session can be played (QuenorGameSessionBuild.cpp). A start from the front end
    // begins the build, travels, then checks it: a session whose map, tiles or player could not be built
    // is abandoned before anything of it is saved or shown, and the front end stays where it was.
    void BeginSessionBuild();                      // forgets earlier problems and notes the ones to come
    void NoteSessionBuildProblem(NString const& why);  // kept while a build is under way (once each)
    // Ends the build; empty when the session can be played (no problem noted, a player, the current room
    // among the map's rooms, the map's tiles), else the first reason it cannot.
    NString CheckSessionBuilt();
    // Tears down a session that cannot be played, with one warning giving the reason; the store is emptied
    // (a slot's save stays as its file holds it) and nothing is written.
    void AbandonSession(NString const& reason);

    // ---- The front end's links (QuenorGameFrontEnd.cpp).
    static void InstallFrontEndLinks();  // points the front end at this game; preinit calls it
    void AddSplashCinematics() override;  // the studio's logo splash, then the intro
    void SetTunerScreenVisible(bool visible);  // the tuner back and ball quads, those that exist
    NGameMenu* GetGameOptionsMenu() override;  // QuenorGameOptionsMenu
    NGameMenu* GetAudioMenu() override;        // QuenorAudioMenu

    // ---- The save-slot screen's links (QuenorGameFrontEnd.cpp).
    static void InstallThreeSlotLinks(FrontEndServices& links);  // profiles, slot saves, the new game's start
    static void PrunePersistentMetadata(NSerialDataSet& set);    // every package but the persistent metadata's goes

    // ---- Title screen, demonstrations and options menu (QuenorGameTitle.cpp).
    NGameMenu* GetTitleScreenMenu(bool openAtMenu) override;  // QuenorTitleScreenMenu, given the flag
    NGameMenu* GetOptionsMenu() override;                     // QuenorOptionsMenu, built
    void OpenDemoIdlePrompt(bool noResume, float seconds);    // the demo idle prompt over whatever is open
    // A demo-mode game in profile "etc": travel into the campaign, the player placed with its music off and
    // hidden, its "OnNewGameStart" script run. False (the session abandoned) when it cannot be played.
    bool StartDemoGame();
    // Empties the session and applies the saved state at that package path to the world entity (a missing
    // state is logged and the defaults stay); false without a world entity.
    bool LoadAttractState(NString const& path);
    static void InstallTitleLinks(FrontEndServices& links);  // the title's links; InstallFrontEndLinks calls it

    // ---- Identity, defaults and small services (QuenorGameDefaults.cpp).
    char const* GetLocalAppDataPathName() const override;  // kProductName
    char const* GetSplashScreenFileName() const override;  // "splash.bmp"
    char const* GetLanguageListFileName() const override;  // "Quenor Language List.ini"
    char const* GetProjectName() const override;           // kProductName
    char const* GetProjectVersion() const override;        // "0.01.<game version, four digits>"
    int GetProjectChangelist() const override;             // the game version
    int GetGameVersion() const;                            // "Version"/"GameVersion" of the version file; 0 when absent
    NCamera* GetDefaultCameraForComponents() const override;  // GameCamera
    NFont* GetDefaultMenuFont() const override;            // the game's menu font once it exists, else the engine's
    NFont* GetDefaultInGameFont() const override;          // the game's in-game font once it exists, else the engine's
    void CreateCamera() override;                          // "CRT"."NormalFOV", the game's aspect, 0.01 to 1000
    float GetDefaultCameraFOV() const override;            // 15
    NColor GetDefaultBackgroundColor() const override;     // opaque black
    bool GetDefaultHighPerfMode() const override;          // true
    float GetDefaultFixedGameFPS() const override;         // kFixedGameFPS
    int GetTembrelID() const override;                     // kTembrelID
    bool AllowConsoleInDemoMode() const override;          // true
    bool DrawTextualTitle() const override;                // false
    bool DrawTexturalTitle() const override;               // false: the title screen draws the game's own logo
    char const* GetDefaultTitleScreenTextureFilename() const override;  // "title_text.dds"
    char const* GetDefaultCalibrationTextureFilename() const override;  // "calibration.dds"
    // 0.3 of the screen's height, its frame just under the menus' heading: room below it for the
    // accessibility page's five settings, at a readable size, above Back.
    float GetDefaultCalibrationScale() const override;   // 0.3
    float GetDefaultCalibrationOffset() const override;  // 0.445
    NHashedString GetCalibrationGroupName() const override;  // "Calibration Group", drawn after the menus
    uint32_t GetFixedTimeSeed() override;                  // the session's seed; 0 without a session
    using NBaseGame::RerollFixedTimeSeed;
    bool RerollFixedTimeSeed(bool flag);                   // now when the session exists, else pending
    SeedComponent* SessionSeed();                          // the "Session Entity"'s SeedComponent, or null
    NRenderable* GetSpriteRenderableTemplate(NHashedString name) override;
    NMaterialInterface* GetSpriteRenderableMaterial(NHashedString name) override;
    NHashedString GetSpriteRenderableGroupName() const override;  // "World Sprites Group"
    float GetDefaultMainVolume() const override;           // 0.7
    float GetDefaultBGMVolume() const override;            // 0.4
    float GetDefaultSFXVolume() const override;            // 0.7
    NHandle GetPlayerEntity() override;                    // PlayerEntity's handle
    void PlayDialogAudio(int cue) override;                // cues 1 and 6 stop the music's tune "DialogText"
    void ResetDefinitionFileNames();                       // the three definition files' defaults
    static void PushUniqueString(NUtilVector<NString>& list, NString const& text);  // unless an equal text is there

    // ---- Persistent session entities (QuenorGameSessionEntities.cpp).
    // Each lives in namedEntities under its name ("Session Entity", "World Loot Entity", "Proc Gen Entity",
    // "Session Event Entity"), built from its own file ("Session.ndd", "WorldLoot.ndd", "ProcGen.ndd",
    // "SessionEvent.ndd"). Create destroys the old one first and stores what it built under the name, null
    // included; destroy frees the stored entity (when not null) and erases the name; get answers null
    // when the name is not there.
    NEntity* CreateSessionEntity();
    NEntity* CreateWorldLootEntity();
    NEntity* CreateProcGenEntity();
    NEntity* CreateSessionEventEntity();
    void DestroySessionEntity();
    void DestroyWorldLootEntity();
    void DestroyProcGenEntity();
    void DestroySessionEventEntity();
    NEntity* GetSessionEntity();
    NEntity* GetWorldLootEntity();
    NEntity* GetProcGenEntity();
    // GetSessionEventEntity is declared with the per-frame work, which reads its play time.
    // The four creates in order, the pending seed reroll made as soon as the session entity exists.
    void CreateSessionEntities();
    // The four destroys in the same order: entering the title screen, loading a quick save, starting an
    // attract playback, "forcerebuild".
    void DestroySessionEntities();
    // ---- Saves, end of session and the save-slot summary (QuenorGameSaves.cpp).
    // The fixed GUIDs of the persistent entities whose packages a slot's summary reads.
    static constexpr unsigned int kPlayerGUID = 0x80000001u;
    static constexpr unsigned int kWorldGUID = 0x80000002u;
    static constexpr unsigned int kSessionEventGUID = 0x80000007u;  // its package is a slot's persistent metadata
    static constexpr char const* kDefaultSaveName = "defaultsave";  // a slot's lasting save
    static constexpr char const* kQuickSaveName = "quicksave";
    static constexpr char const* kPersistentMetadataSet = "set_persistent_metadata";
    // Saves from builds older than these changelists are not trusted: their slots show as empty.
    static constexpr uint32_t kMinSaveEngineChangelist = 3470;
    static constexpr uint32_t kMinSaveProjectChangelist = 1096;
    // The closing save of a session in play (see CloseSession); nothing while the save-select screen runs
    // or when no session is in play (the title screen after a game over or a return to the title).
    void EndGame() override;
    void CloseSession();       // the closing save: the failure counted, only the persistent metadata kept, written as "defaultsave"
    void Exit() override;      // lets the music stream go, then the engine's exit
    void ClearGameState(bool full) override;  // full: the player and the room-load state too
    bool StartGame() override; // forgets the campaign's dynamic-entity records, hides the tuner; true
    // Every session entity, its room-load state, the sequences of its play (see QuenorGameSaves.cpp) and the
    // world's campaign data, before a save is loaded into place.
    void TearDownSession();
    // A sequence that closes the session runs (the hero's death from the blow that empties his hearts, the
    // game-over card, the ending): its end writes what came of the session into the slot, so no save may be
    // brought in over it until then.
    static bool IsSessionClosing();
    void ForgetCampaignMaps();  // the generated lands and their layouts' starts: the next travel draws them from the seed
    // The slot's summary from its "defaultsave"; the empty summary when the save is missing, damaged or too old.
    void GetSaveSlotSummary(SaveSlotSummary& out, NHashedString profile);
    // Fills out from the packages of the named set of the profile's "defaultsave"; what is absent stays empty.
    void ReadSaveSlotSummary(SaveSlotSummary& out, NHashedString profile, NHashedString setName, bool startingLivesShown);
    // The profile's "defaultsave" holds the persistent metadata written by a build at least as new as the minimums.
    bool CheckPersistentMetadata(NHashedString profile);
    // The profile's "defaultsave" exists, was read whole, and comes from a build older than the minimums
    // that is not this one: a save this build cannot show and must not write over unasked.
    bool IsSaveOutdated(NHashedString profile, NHashedString savedGameName);
    // Writes the store as the saved game of CurrentProfile. An outdated save there is kept (logged, false)
    // unless overwrite is set, which the front end passes once the player agreed.
    bool WriteSavedGame(NHashedString savedGameName, bool overwrite);
    bool QuickSave();  // every live entity saved, then "quicksave"; false when it could not be written
    // The session torn down, "quicksave" read into the store, the world entity restored from it. A quick save
    // that cannot be read, or holds no place in a campaign, or one asked for while the session closes, leaves
    // the session as it was (logged, false).
    bool QuickLoad();
    // The saved game of CurrentProfile (or of the profile given) can be read and its world entity names a
    // place in a campaign to go on from: a session may be torn down for it.
    bool SavedGameHoldsPlace(NHashedString savedGameName);
    bool SavedGameHoldsPlace(NHashedString profile, NHashedString savedGameName);

    // ---- Save hooks, checkpoints and the answers to the application (QuenorGameSaveHooks.cpp).
    // Entities made while playing rather than placed in a map carry GUIDs in this range.
    static constexpr unsigned int kFirstRunTimeGUID = 0x80010000u;
    static bool IsRunTimeGUID(unsigned int guid);
    // The keepers and chests a region spawns take their GUIDs from here on, one a spawn point (a generated
    // map's spawn points have 24-bit GUIDs): inside the run-time range, so that they are recorded with their
    // room, and below the GUIDs the store hands out.
    static constexpr unsigned int kFirstKeptSpawnGUID = 0xA0000000u;
    // The GUID of what stands on that spawn point; kNoGUID for a point outside the 24 bits.
    static unsigned int KeptSpawnGUID(unsigned int spawnPointGUID);
    // The foes a region spawns take theirs from here on, one a spawn point as well. A foe is not kept when
    // its region is left (walked back into, the region stays as it was left, without it), but a save made
    // while it lives keeps it, so that the save brings it back where it stood, as it was.
    static constexpr unsigned int kFirstFoeSpawnGUID = 0xA1000000u;
    static unsigned int FoeSpawnGUID(unsigned int spawnPointGUID);  // kNoGUID for a point outside the 24 bits
    static bool IsFoeSpawnGUID(unsigned int guid);
    // The offset of a home cell's corner from the room's top-left corner, in pixels (z 0).
    static NVec3 HomeCellAnchor(RoomCell cell, int32_t roomX, int32_t roomY);
    void OnPreSerializeEntity(NEntity* entity, bool saving) override;  // positions relative to the home cell; run-time entities recorded
    void OnPostSerializeEntity(NEntity* entity) override;              // positions back in the current room
    int CompareEntitiesForSave(NEntity* a, NEntity* b) override;      // world entities last
    void OnCheckpoint(NHandle self, NHandle other, NString entry) override;  // saves with the checkpoint as the next start
    NHandle GetFallbackPlayerEntity() override;  // the save-select screen's character preview, else the null handle
    NHandle GetAchievementsEntity() override;    // the "Session Event Entity"'s handle, else the null handle
    NString GetAdditionalDataForReset() override;  // the pause menu's warning, outside the save-select screen
    void InitAchievements() override;
    void CheckAchievement(NHashedString achievement) override;

    // ---- The daily-challenge client (QuenorGameDailies.cpp). Off until "Dailies"."Host" names the service.
    static constexpr char const* kDailiesPath = "/dailies/index.php";
    static constexpr char const* kDailiesReferer = "QenDailies";
    static constexpr float kDailiesTimeout = 10.0f;  // seconds a post may wait for its connection or more data
    // Posts the fields (the client's "context" and "id_client" replace the caller's) and keeps the callback
    // for the reply. One request at a time: a new one cancels the one under way. The reply or the failure
    // is handled at the start of a later frame, on the main thread.
    virtual void SendDailiesRequest(NUtilMap<NString, NString> fields, DailiesReply callback);
    NString GetDailiesHost();  // "Dailies"."Host"; empty: the client is off
    static void OnDailiesReply(char const* body, int32_t length, void* user);
    static void OnDailiesFailure(void* user);
    static void PrintDailiesReply(NSXMLElement const& reply, QuenorGame* game);  // the whole tree on the console

    // ---- The recorded playthrough's fixed seed (QuenorGameConfig.cpp).
    static void OnFixedSeedChanged();  // "FixedSeed" above 0 becomes the seed of every new session
};
