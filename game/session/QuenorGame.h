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
// asks), QuenorGameFrontEnd.cpp (the links the front end reaches the game through) and
// QuenorGameDefaults.cpp (identity and defaults).

#include <cstdint>

#include "NBaseGame.h"
#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "World.h"

class NAudioInterface;
class NCamera;
class NEntity;
class NFont;
class NGlyphSet;
class NMaterialInterface;
class NMesh;
class NTexture;
class NWander;
class DynWorldEntity;
class GroupManager;
class ThreeSlot;
class SeedComponent;
class WorldComponent;
class WorldEntity;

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
    // The music volume is re-evaluated this often (seconds): ten times a second is smooth enough for a fade.
    static constexpr float kDuckingInterval = 0.1f;
    // An opaque menu backdrop leaves the music at 1 - this share of its volume.
    static constexpr float kDuckingDepth = 0.65f;
    // Degrees to radians and back, as single-precision constants, so that every angle rounds alike.
    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kRadToDeg = 57.2957763671875f;
    static constexpr float kTwoPi = 6.2831855f;

    // The glyph sets and fonts the game adds to the engine's presentation assets (slots of GameGlyphSets).
    enum EGameGlyphSet { kXboxGlyphs, kPSGlyphs, kGenGlyphs, kHUDGlyphs, kGameGlyphSetCount };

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
    // Waits for travel and the campaign loader: the room-load state that refers to the world's types
    // (SavedRoomCells, PendingEntityInstances, SessionEntityRecords, CampaignLists).
    NString PrefabFileName;
    NString SelectedMapName;           // set by a selection menu of the front end
    NString PlayerDefinitionFileName;
    NString OverworldPlayerDefinitionFileName;
    NString CampaignPrefix;            // the current campaign's ID and "_"; prefixes its files
    NString KernelPrefix;              // the kernel campaign's ID and "_"
    bool bSeedRerollPending;           // a reroll of the fixed-time seed waits for the "Session Entity"
    bool bSeedRerollArgument;
    GroupManager* GroupManagerEntity;  // holds the entity groups' shared values; built at scene set-up
    ThreeSlot* ActiveThreeSlot;        // the save-select screen while it runs
    typedef void (*DailiesReply)(NUtilMap<NString, NString> const& values);
    DailiesReply DailiesReplyCallback; // the reply callback of the pending daily-challenge request

    // Per-frame state.
    float duckingTimer;         // seconds to the next music-volume evaluation
    float lastDuckingVolume;    // the last volume sent to the music stream
    NString playTimeLabel;      // "QuenorGame"."Config"."PlayTime", fetched once
    bool playTimeLabelFetched;

    // ---- Start-up stages and the loop.
    void preinit() override;   // the engine's stage, then the game's creators and handlers
    void init() override;      // the engine's stage, the scene, then the high-performance mode
    void FixedUpdate() override;  // the engine's step, deferred logic actions, tile edits, quick save keys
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
    NEntity* GetSessionEventEntity();  // the persistent "Session Event Entity", or null
    NString FormatPlayTimeReadout(float seconds);  // "<label>: <seconds, 2 decimals>", at most kPlayTimeReadoutBytes

    // ---- Console commands (QuenorGameConsole.cpp).
    void RegisterConsoleCommands() override;
    void RunConsoleCommand(NUtilVector<char*>& tokens) override;
    bool RunGameConsoleWord(NUtilVector<char*>& tokens);  // the commands recognised before the table; false when none matched
    // An attract recording's name becomes part of a file name and a saved game's: one plain name only,
    // no "/", "\" or "..", not empty.
    static bool IsAttractName(char const* name);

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
    void RebuildWorldTileLayer();  // the collision layer's meshes and the tile collision, for the current rect
    WorldComponent* GetWorldComponent();  // the world entity's, or null

    // ---- The front end's links (QuenorGameFrontEnd.cpp).
    static void InstallFrontEndLinks();  // points the front end at this game; preinit calls it
    NGameMenu* GetGameOptionsMenu() override;  // QuenorGameOptionsMenu
    NGameMenu* GetAudioMenu() override;        // QuenorAudioMenu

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
    int GetTembrelID() const override;                     // kTembrelID
    bool AllowConsoleInDemoMode() const override;          // true
    bool DrawTextualTitle() const override;                // false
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
};
