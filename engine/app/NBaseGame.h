#pragma once
// The engine's application class. It derives from the core singleton class, and the one object of it
// (the game's own class in the product) is at once the core, the application and the game: the core's
// and the application's accessors return the same pointer.
//
// It carries the engine's configuration variables (registration, defaults chosen through virtual
// getters, change callbacks), the three start-up stages, the fixed-step main loop, the shutdown, the
// window and video handling, and the state they share. Most operations are virtual hooks: the game
// overrides them and calls the engine's version first.

#include <cstdint>

#include "ConsoleCommandData.h"
#include "NColor.h"
#include "NCore.h"
#include "NGameConsole.h"
#include "NHashedString.h"
#include "NDisplayModes.h"
#include "NINIFile.h"
#include "NTimer.h"
#include "NTypingOrder.h"
#include "NUtilMap.h"
#include "NHandle.h"
#include "NString.h"
#include "NUtilVector.h"
#include "NVec2.h"

class GenericData;
class NCamera;
class NFont;
class NConsoleBackdrop;
class NGlyphSet;
class NGameMenu;
class NMaterialInterface;
class NRenderable;
class NRenderableInterface;
class NSerialDataPackage;
class NDefaultSplashCinematic;
class NEntity;
class NWindow;
class NSXMLElement;
class ZLTMTextInput;
union SDL_Event;

class NBaseGame : public NCore {
public:
    // Sizes offered as the default windowed size, largest first; the first that fits inside the
    // desktop (strictly) is taken, and the last whether it fits or not.
    static constexpr int kDefaultWindowSizeCount = 4;
    static constexpr int kDefaultWindowWidths[kDefaultWindowSizeCount] = {1024, 800, 640, 320};
    static constexpr int kDefaultWindowHeights[kDefaultWindowSizeCount] = {768, 600, 480, 240};

    // Desktop, game, window and requested sizes, and the 4:3 layout frame (1024 by 768 layout units
    // centred in the game image) that menus and HUD place their elements in.
    int DesktopWidth;    // -1 until start-up reads the display
    int DesktopHeight;
    int GameWidth;       // the resolution the game renders at, after rotation, aspect lock and pixel size
    int GameHeight;
    float GameAspect;
    int WindowWidth;     // the window's size on screen: the desktop in full screen, else the requested size
    int WindowHeight;
    int RequestedWidth;  // the configured size before rotation, aspect lock and pixel size
    int RequestedHeight;
    float LayoutScaleX, LayoutScaleY;        // normalised-device units per layout unit
    float LayoutBorderX, LayoutBorderY;      // part of the width or height outside the layout frame
    float PixelToLayoutX, PixelToLayoutY;    // layout units per game pixel
    float LayoutOffsetX, LayoutOffsetY;      // minus half the border, in game pixels

    NWindow* MainWindow;   // made by setupWindow, deleted by Shutdown; null until then
    NCamera* MainCamera;   // owned: made by CreateCamera, deleted with the engine assets; null until then

    // Frame-timing settings, each the reciprocal of a rate variable, or 0 when not in force.
    float fixedEngineFrameTime;
    float fixedGameStep;
    float maxFrameDelta;
    float recordingStep;
    float brightnessFactor;      // 2 to the power of minus "Brightness"; read by the final pass
    bool configVarsPending;      // true until the configuration variables are registered; logging stays on meanwhile
    bool mainWindowUp;           // the main window is shown
    bool cursorShown;            // the last cursor state applied

    NBaseGame();            // every field at its initial value; clears the quitting flag
    ~NBaseGame() override;  // forgets the application pointer when it is this object

    // The application object: the stored instance when it is an NBaseGame (null when another kind of core
    // was stored); when none is stored, a new plain NBaseGame, unless quitting has begun (then null).
    static NBaseGame* GetInstance();

    // Core queries answered by the application.
    bool DoLogging() const override;                       // true while variables are pending, else "DoLogging"
    void SetDoLogging(bool enable) override;               // ignored while pending; else stores "DoLogging", notifying a change

    // Registers the engine's variables (sections, defaults, callbacks, ranges). A game extends it by
    // calling it first, then registering its own. Start-up calls it once with callbacks deferred.
    virtual void registerConfigVars();

    virtual void OnCameraFOVChanged(float fov);    // the field of view the camera stored; nothing here
    virtual void ApplyHighPerfMode();              // the final pass's technique and the scene's route by "HighPerfMode"
    // Before each frame is drawn: the scene goes straight into the final pass's texture, and the pre-HUD
    // pass is skipped, in high-performance mode and while that pass would copy the scene unchanged; the
    // scene and the overlays go straight onto the window, and the final pass is skipped, while that pass
    // would copy its texture unchanged and pixel for pixel.
    void RouteScene();
    virtual void OnSetScreenRes();                 // after the screen sizes changed: UpdateFinalPassViewport
    virtual void UpdateFinalPassViewport();        // letterboxes the final pass to the game image's aspect

    // Video state. ApplyVideoOptions re-applies the configured "Video" state through SetAllVideoOptions;
    // a call made while video options are being applied does nothing.
    void ApplyVideoOptions();
    void SetAllVideoOptions(int width, int height, bool vsync, bool fullscreen, int fxaa, int tate);
    void SetCurrentScreenRes();          // game, window, requested sizes and the layout frame from "Video"
    bool IsFullscreenWindowed() const;   // "Fullscreen", or a game size equal to the desktop
    void UpdateCursorGrab(bool force);   // grabs the mouse while the window is up, as "LockCursor" and the cursor state ask

    // The default windowed size for a desktop of that size.
    static void ChooseDefaultWindowedSize(int desktopWidth, int desktopHeight, int& width, int& height);

    // Change callbacks of the engine's variables: plain functions that find their variables again by
    // section and name and reach the application through GetInstance.
    static void IgnoreConfigChange();
    static void OnConfigLanguageChanged();
    static void OnConfigFPSChanged();
    static void OnConfigFOVChanged();
    static void OnConfigHighPerfModeChanged();
    static void OnConfigVideoModeChanged();
    static void OnConfigBrightnessChanged();
    static void OnConfigTateChanged();
    static void OnConfigFixedAspectRatioChanged();
    static void OnConfigPixelSizeChanged();
    static void OnConfigBackgroundColorChanged();
    static void OnConfigAudioChanged();
    static void OnConfigMouseScalarChanged();
    static void OnConfigLockCursorChanged();
    static void OnConfigGlyphSetChanged();
    static void OnConfigColorBlindTypeChanged();

    // ---- Program entry, main loop, start-up stages, shutdown and the shared state of the loop
    // ---- (NBaseGame.cpp, NBaseGameLoop.cpp, NBaseGameStartup.cpp, NShutdown.cpp).

    // One text-input event held until the end of the frame: a copy of the event's text.
    struct SDLTextInputMirror {
        NString text;      // at most kTextInputBytes bytes
        int32_t key = -1;  // the scancode of the key that typed it; -1 when none is known
    };
    // Bytes of text an SDL text-input event carries, its terminator included.
    static constexpr int kTextInputBytes = 32;
    // The buffer preinit formats the version line into.
    static constexpr int kVersionStringBytes = 260;
    // The host name buffer of init.
    static constexpr int kHostNameBytes = 256;

    NUtilVector<SDLTextInputMirror> textInputQueue;  // text input of this frame, delivered by EndFrame
    NTypingOrder typingOrder;          // the pumps' keys and text in order, and what each frame takes of them
    int pauseRequests = 0;             // outstanding RequestPause(true) calls
    bool pauseMenuSuppressed = false;      // game code consumed this frame's Pause press: no pause menu this frame

    // The start arguments stored by Run. Only the command line carries anything on this platform.
    void* startArg1 = nullptr;
    intptr_t startArg2 = 0;
    NString commandLine;           // the text the two command-line passes hand to HandleCommandLine
    int startArg4 = 0;

    // Frame timing (seconds). See BeginFrame.
    float elapsedTime = 0.0f;             // gTimer's elapsed time after this frame's update
    float rawDelta = 0.0f;                // gTimer's delta of this frame
    float engineTime = 0.0f;              // sum of all frame deltas
    float frameDelta = 0.0f;              // the delta this frame counts with (fixed engine frame time, else raw)
    float gameTime = 0.0f;                // sum of all clamped and scaled deltas
    float gameFrameDelta = 0.0f;          // this frame's clamped and scaled delta; 0 while paused
    float simulationTime = 0.0f;          // sum of the lengths of all fixed steps run
    float stepLength = 0.0f;              // length of each fixed step of this frame
    float accumulator = 0.0f;             // time not yet consumed by fixed steps
    float interpolationFraction = 0.0f;   // accumulator / fixed step after this frame's steps
    int stepCount = 0;                 // fixed steps to run this frame
    float clampedDelta = 0.0f;            // this frame's delta after clamping and scaling; 0 while paused
    float interpolatedTime = 0.0f;        // simulation time plus the part of a step already elapsed
    // The engine and game times as the loop sums the frames, in double (NBaseGameInternal::AddToSum): a
    // float sum of a fast machine's frames stands still once past an hour. (The simulation time sums steps
    // of 1/60 s, whatever the frames, and stays a float sum, as the recordings were made with it.)
    double engineTimeSum = 0.0;
    double gameTimeSum = 0.0;
    bool framePaused = false;             // the game's side of this frame's timing was taken while paused

    NUtilMap<float, NHashedString> timeDilations;  // named factors on game time; their product scales it
    float globalTimeScale = 1.0f;         // a further factor on game time (1)
    bool startGameDirectly = false;        // set by the game's command-line handling: GetStartMode answers 2
    bool mainWindowMaximized = false;      // the main window is maximised
    bool consoleKeyBlocked = false;        // a binding menu captures input: the console key does nothing
    NUtilVector<ScreenResolution> screenModes;  // the offered screen resolutions, filled at preinit
    NTimer startupStopwatch;       // measures the start-up
    NUtilVector<NDefaultSplashCinematic*> splashCinematics;  // queued start-up cinematics; owned until started
    NINIFile versionFile;          // the version file's contents
    NUtilVector<NEntity*> gameEntities;               // entities of the running game (no null entries between operations)
    NUtilMap<NEntity*, NHashedString> namedEntities;  // persistent entities by name
    NString clientName;            // the host name
    NUtilVector<ZLTMTextInput*> textInputStack;       // the last entry receives typed text; not owned
    float fadeOutLevel = 1.0f;            // the final pass's "FadeOut" parameter (1)

    // Automation: with "QuitAfterFrames N" on the command line the loop quits by itself after N frames,
    // with "QuitAfterSeconds S" once the program's timer has run S seconds (however many frames that
    // takes), through the normal shutdown. -1: no limit.
    int quitAfterFrames = -1;
    float quitAfterSeconds = -1.0f;
    int framesRun = 0;             // passes of the main loop so far
    bool quitByAutomation = false;  // one of the automation limits ended the run

    // The loop (NBaseGameLoop.cpp). Run stores the start arguments, runs preinit, init and postinit, loops
    // until PumpEvents answers false, then runs Shutdown.
    void Run(void* arg1, intptr_t arg2, char const* commandLineText, int arg4);
    void RunPass();                 // one pass after the event pump: frame, fixed steps, update, render, end of frame
    virtual bool PumpEvents();      // every pending SDL event; false when the loop must end
    virtual bool ShouldRunFrame();  // whether the steps, update and render of this pass run; true
    virtual void BeginFrame();      // UpdateFrameTiming, then the per-frame services
    virtual void FixedUpdate();     // one fixed step
    virtual void PostUpdate();      // game-frame ticks and group-4 subroutines
    virtual void PreRender();       // nothing
    virtual void Render();          // draws and presents; nothing while quitting; resets a lost device instead
    virtual void PostRender();      // nothing
    virtual void EndFrame();        // delivers the queued text input, but for what the console's keys typed
    bool IsConsoleKey(int32_t scancode) const;  // a key bound to "Utility" / "OpenConsole"
    void UpdateFrameTiming();       // gTimer and every timing field of this frame (BeginFrame's steps before the services)
    void TimeGameFrame();           // the game's side of it: game time, the step length and count, as the pause now stands
    void RunFrameServices();        // input, controls, string pool, sounds, group-1 ticks and subroutines, menus
    float StepShareOfFrame(int step) const;  // where this frame's step (0 first) lies in its time: 0 at the last frame, 1 at this one
    void GetFixedTimeStep(bool& fixed, float& step);  // the fixed game step, or the input recorder's while it records or plays
    float GetTimeScale() const;     // product of the time dilations; 1 without any

    // Start-up (NBaseGameStartup.cpp).
    static void Milestone(char const* text);  // a start-up log line with a current time stamp, when logging is on
    virtual void preinit();
    virtual void init();
    void initSubSystems();          // input, renderer, audio; a renderer that could not start stops the start before the audio
    // Why the renderer could not start where no video settings would help, in words for the player: nothing
    // can be shown, the display offers no OpenGL (the main window could not be made for it) or refused to set
    // it up. Empty when settings might help.
    NString WhyTheRendererCannotStart() const;
    virtual void postinit();
    virtual void addStreamSources();  // "Engine.npk"; a game adds its packages after calling this
    virtual void OnPreInitBegin();    // right after the start-up stopwatch is reset; nothing
    void GetVersionString(char* buffer, int size);  // "<project> (<version>) <engine> (<engine version>)", cut to size
    void RunCommandLine(char const* text, bool secondPass);  // tokenized to HandleCommandLine; nothing for null or empty text
    static NString ResolveDefFileNameCallback(NString name);  // the application's ResolveDefFileName
    virtual void AddLocLanguages();    // the "Prefixes" of the language list as known languages
    virtual void AddLocStringFiles();  // the engine's string files
    virtual void CreateSoundGroups();  // the effect and music groups, then their configured volumes
    virtual void PreLoadEngineAssets();  // the glyph sets, once their classes exist
    void LoadEngineAssets();           // fonts and backdrop once they exist; the camera; the high-performance mode
    int GetVersionFileChangelist() const;  // "Version"/"EngineVersion" of the version file; 0 when absent
    // Builds the start-up warning text of a subsystem from the string file "General" (section is
    // "D3DInitWarnings" or "DSoundInitWarnings").
    static NString BuildInitWarningText(char const* section, NUtilVector<NHashedString> const& warnings);

    // Console commands and the command line. The command map, the console and the engine's commands
    // belong to the developer console; the command line is handled here.
    virtual void RegisterConsoleCommands();
    virtual void RunConsoleCommand(NUtilVector<char*>& tokens);
    // First pass: "TestLoc" turns on the localisation test mode, "FontGen" is accepted, "QuitAfterFrames N"
    // and "QuitAfterSeconds S" set the automation limits. The second pass does nothing here.
    virtual void HandleCommandLine(NUtilVector<char*>& tokens, bool secondPass);

    // Input set-up (the engine's controls live in NEngineControls).
    virtual void CreateControls();
    virtual void SetUpDefaultControlBindings();
    virtual void LoadControlBindings();
    void InitInput();
    void DeinitInput();
    static NString ResolveDeviceName(NHashedString model);
    virtual void OnInputCategoryChanged(int oldCategory, int newCategory);  // OnActiveDeviceChanged

    // Shutdown (NShutdown.cpp).
    virtual void Shutdown();
    // Polls until no web request and no other named thread runs. A positive limit ends the wait after
    // that many seconds with one warning box; a limit of 0 or less is replaced by kFallbackDeadlockSeconds,
    // since an unbounded wait hangs the exit. Returns true when every thread had ended.
    bool WaitForThreads(float limitSeconds);
    // A thread wait that outlives its limit leaves the engine's singletons alive (a thread may still use them).
    static constexpr float kFallbackDeadlockSeconds = 10.0f;
    // The wait's limit for a configured "DeadlockCheckTime": itself when above 0, else the fallback.
    static float DeadlockWaitLimit(float configuredSeconds);
    void DestroyEngineSingletons();  // NShutdown, unless a thread is still running
    // Set by Shutdown when a thread outlived the wait: the singletons were left alive, and the program
    // entry must not delete this object either.
    bool threadsOutlivedShutdown = false;
    // Set when the start was stopped (no engine package, another copy running, no renderer): the remaining
    // stages do nothing and the shutdown writes none of the player's files.
    bool startStopped = false;
    // Logs the reason as a failure, shows it, sets startStopped and quits; path: a folder the reason names
    // (the user or data folder, whose names the player chose), which the box breaks only as a path.
    void StopStart(NString const& reason, NString const& path = NString());
    // Takes the user folder's single-copy lock, then lets the held log lines into "Log.txt" and removes the
    // temporary files an earlier run left; false, with the start stopped, when another copy holds it or
    // something else stands where the lock file belongs. A copy that cannot take it runs without Log.txt.
    bool TakeUserFolder();

    // Pause, quitting, reset and the game flow.
    virtual void RequestPause(bool pause);  // counted; OnPauseChanged at the first request and the last release
    virtual void Exit();                    // begins quitting; the loop ends at the next event pump
    void OnQuit() override;                 // stops, then releases every sound
    virtual void ResetGame(bool flag);      // ResetGameState(flag)
    virtual void ResetGameState(bool flag); // ClearGameState(flag)
    virtual void ClearGameState(bool flag); // DestroyGameEntities(false)
    virtual void EndGame();                 // run before Exit by the quit paths; nothing
    virtual bool StartGame();               // game entities visible; true
    virtual void EnterTitleScreen();        // clears the game and stops every subroutine
    virtual bool IsPaused();                // a menu is open or queued, or the console is open
    virtual void OnPauseChanged(bool paused);  // a log line; the cursor state unless quitting
    void UpdateCursorState(bool force);     // shows the cursor while paused or wanted, grabs the mouse otherwise
    void OnActiveDeviceChanged();           // UpdateCursorState(false)
    virtual bool GameWantsMouseCursor();    // false
    int GetStartMode();                     // 2 when starting the game directly, else "QuickStart" as 0 or 1
    NDefaultSplashCinematic* PopSplashCinematic();  // the first queued cinematic, removed; null when none
    void StartSplashCinematic(NDefaultSplashCinematic* cinematic);  // handed to the subroutine manager under its own name
    static void DeleteSplashCinematic(NDefaultSplashCinematic* cinematic);  // a cinematic that never started
    // A splash ended: the next queued one starts, or, after the last, the first screen shows.
    static void StartNextSplashCinematic();
    void ShowFirstScreen();  // StartGame when starting directly, else the title menu at the bottom of the menu stack

    // Game entities. Entities are destroyed only through the entity factory.
    virtual void DestroyGameEntities(bool deferred);
    virtual void DestroyGameEntitiesOfClass(NUtilVector<NHashedString> const& classes, bool deferred);
    virtual void DestroyGameEntitiesNotOfClass(NUtilVector<NHashedString> const& classes, bool deferred);
    virtual void SetGameEntitiesVisible(bool visible);
    virtual void DestroyNamedEntities(bool deferred);
    void DestroyDeadGameEntities();  // the fixed step's removal of the entities marked dead
    virtual void SetNamedEntitiesVisible(bool visible);

    // Text input: the last receiver of the stack gets typed text; without one the text is dropped.
    void DispatchTextEditing(SDL_Event const& event);
    void DispatchTextInput(SDL_Event const& event);
    void RegisterTextInput(ZLTMTextInput* receiver);    // pushed unless already there
    void UnregisterTextInput(ZLTMTextInput* receiver);  // removed when there

    // ---- Console commands (NBaseGameConsoleCommands.cpp): the developer console, its command map and
    // ---- the engine's built-in commands. RegisterConsoleCommands and RunConsoleCommand are declared above.

    // What the console asks of the application, forwarded to it. Made with the application; it hands
    // itself to the console, which is constructed before it.
    class ConsoleHost : public NGameConsoleHost {
    public:
        explicit ConsoleHost(NBaseGame* application);
        void RunConsoleCommand(NUtilVector<char*>& tokens) override;
        int BuildConsoleCommandMatches(char const* text, NUtilVector<ConsoleCommandMatch>& out) override;
        void RegisterTextInput(ZLTMTextInput* receiver) override;
        void UnregisterTextInput(ZLTMTextInput* receiver) override;
        void RequestPause(bool pause) override;
        NString GetConsoleMemoryPath() override;
        char const* GetProjectName() const override;
        char const* GetProjectVersion() const override;
        char const* GetEngineName() const override;
        char const* GetEngineVersion() const override;
        char const* GetLegalNotice() const override;
        char const* GetAuthorName() const override;
        NFont* GetConsoleFont() const override;

    private:
        NBaseGame* game;
    };

    NGameConsole console;                // the developer console; open means paused
    ConsoleCommandMap consoleCommands;   // every command by name (case-insensitive)
    ConsoleHost consoleHost{this};       // declared after the console: binds it on construction
    NString debugClientName;             // set by "debugname"; empty: the host name is the client name

    // Creates or replaces the command of that name.
    void AddConsoleCommand(NHashedString const& name, ConsoleCommandHandler handler, NString const& usage, bool devOnly);
    // Echoes the line, runs it through RunConsoleCommand and saves the console memory.
    void ExecuteConsoleLine(char const* line);
    // The completion candidates of a partly typed line; returns the length of its first word.
    int BuildConsoleCommandMatches(char const* text, NUtilVector<ConsoleCommandMatch>& out);
    NString GetConsoleMemoryPath();      // the memory file in the user's config folder (created); empty without a user folder
    bool DumpStringTables();             // every string file the stream sources hold, copied under the user's localisation folder; false when any copy failed or none was made

    // ---- Window, video modes, per-frame update, hot keys, overlays, start-up throttling, hooks and
    // ---- named defaults (NBaseGameVideo.cpp, NBaseGameFrame.cpp, NBaseGameHooks.cpp, NBaseGameDefaults.cpp).

    // Window and video modes (NBaseGameVideo.cpp). The camera's clip planes, in world units.
    static constexpr float kCameraNearPlane = 0.01f;
    static constexpr float kCameraFarPlane = 1000.0f;

    virtual void setupWindowClass();   // a milestone; nothing else on this platform
    virtual void setupWindow();        // the hidden main window at the configured size, sized and centred
    void SetVideoResolution(int width, int height);  // SetAllVideoOptions with the size and the current Video state
    void UpdateWindowStyle(bool beforeReset);  // before the reset: full screen or not; after it: size and place
    void AdjustWindowSize();           // the requested size, or the desktop's when full-screen windowed
    void CenterWindow();               // centred on the desktop; (0, 0) when full-screen windowed
    void ResetRenderer();              // the renderer rebuilds for the main window at the window size; nothing before it is up
    virtual void OnPreResetRenderer();   // reports the reset; a game adds its reaction
    virtual void OnPostResetRenderer();
    virtual void OnLostDevice();
    static void PreResetRendererCallback();   // the renderer's hooks: forward to the application object
    static void PostResetRendererCallback();
    static void LostDeviceCallback();
    virtual void CreateCamera();       // the main camera: "FOV", the game aspect, resolution-sensitive
    // The mouse in game pixels (origin top left), or normalised to -1..1 with y upward.
    NVec2 GetMousePosition(bool normalised);
    // The same mapping for a point given in window pixels.
    NVec2 MapWindowPointToGame(float x, float y, bool normalised) const;
    virtual void OnWindowActivated(bool active);  // losing activation re-applies the mouse grab
    virtual void ReleaseCursorGrab();  // the window stops grabbing the mouse
    virtual void OnWindowHook();       // nothing
    bool HasMainWindow() const;


    // Named defaults (NBaseGameDefaults.cpp): what a game overrides where it differs.
    char const* GetLocalAppDataPathName() const override;  // "VORK Base Game"
    bool IsCommandLineTool() const override;               // false
    // Defaults that seed configuration variables at registration.
    virtual float GetDefaultCameraFOV() const;         // 75 degrees
    virtual float GetDefaultFixedAspectRatio() const;  // 0: no fixed aspect
    virtual float GetDefaultPixelRatio() const;        // 1
    virtual float GetDefaultFixedEngineFPS() const;    // 0
    virtual float GetDefaultFixedGameFPS() const;      // 0
    virtual float GetDefaultMinGameFPS() const;        // 10
    virtual float GetDefaultRecGameFPS() const;        // 60
    virtual NColor GetDefaultBackgroundColor() const;  // opaque black
    virtual bool GetDefaultHighPerfMode() const;       // false
    virtual float GetDefaultMainVolume() const;        // 0.7
    virtual float GetDefaultBGMVolume() const;         // 0.3
    virtual float GetDefaultSFXVolume() const;         // 0.7
    virtual NCamera* GetCamera() const;                // the main camera, null until it is made
    // Names of the engine's passes, groups and sound groups (made once before main runs).
    virtual NHashedString GetPreHUDRTSetterName() const;  // "__VORK_PreHUD_RT_Setter"
    virtual NHashedString GetPreHUDPassName() const;      // "__VORK_PreHUD_Pass"
    virtual NHashedString GetActualRTSetterName() const;  // "__VORK_Actual_RT_Setter"
    virtual NHashedString GetAudioGroupSFX() const;       // "__VORK_AudioGroup_SFX"
    virtual NHashedString GetAudioGroupBGM() const;       // "__VORK_AudioGroup_BGM"
    virtual char const* GetPreferencesFileName() const;   // "Config.ini"
    char const* GetConfigFolderName() const override;        // "Config/"
    char const* GetLocalizationFolderName() const override;  // "Localization/"
    char const* GetLogsFolderName() const override;          // "Logs/"
    char const* GetPublisherName() const override;           // "Halvane"
    bool IsUTF8() const override;                            // true
    void DebuggerHook() override;                            // nothing
    virtual NHashedString GetDefaultPassName() const;        // "__VORK_Default_Pass"
    virtual NHashedString GetFinalRTSetterName() const;      // "__VORK_Final_RT_Setter"
    virtual NHashedString GetHUDPassName() const;            // "__VORK_HUD_Pass"
    virtual NHashedString GetMenuPassName() const;           // "__VORK_Menu_Pass"
    virtual NHashedString GetConsolePassName() const;        // "__VORK_Console_Pass"
    virtual NHashedString GetFinalPassName() const;          // "__VORK_Final_Pass"
    virtual NHashedString GetDefaultGroupName() const;       // "__VORK_Default_Group"
    virtual NHashedString GetDefaultBackdropGroupName() const;
    virtual NHashedString GetDefaultAlphaGroupName() const;
    virtual NHashedString GetPreHUDGroupName() const;        // "__VORK_PreHUD_Group"
    virtual NHashedString GetHUDGroupName() const;
    virtual NHashedString GetHUDGlyphGroupName() const;
    virtual NHashedString GetMenuGroupName() const;
    virtual NHashedString GetMenuGlyphGroupName() const;
    virtual NHashedString GetMenuBackdropGroupName() const;
    virtual NHashedString GetMenuUnderlayGroupName() const;
    virtual NHashedString GetConsoleBackdropGroupName() const;
    virtual NHashedString GetConsoleGroupName() const;
    virtual NHashedString GetConsoleGlyphGroupName() const;
    virtual NHashedString GetFinalGroupName() const;         // "__VORK_Final_Group"
    virtual NHashedString GetDefaultTitleScreenGroupName() const;
    // Where the Brightness and Accessibility pages draw their calibration picture: the title screen's group,
    // unless the application draws something over that group and names one drawn later.
    virtual NHashedString GetCalibrationGroupName() const;
    virtual char const* GetConsoleMemoryFileName() const;    // "ConsoleMemory.txt"
    virtual char const* GetControlBindingsFileName() const;  // "ControlBindings.bnd"
    virtual char const* GetSplashScreenFileName() const;     // "splash.bmp"
    virtual char const* GetSetupHeaderFileName() const;      // "header.bmp"
    virtual char const* GetLanguageListFileName() const;     // "Language List.ini"
    virtual char const* GetVersionFileName() const;          // "Version.ini"
    virtual char const* GetProjectName() const;              // "VORK Base Game"
    virtual char const* GetProjectVersion() const;           // "1.00.0000"
    virtual char const* GetProjectSite() const;
    virtual char const* GetEngineName() const;               // "ZLTM Game Engine"
    virtual int GetProjectChangelist() const;                // 0
    virtual char const* GetEngineVersion() const;            // "1.12.<changelist, four digits at least>", a text of the frame's string pool
    virtual int GetEngineChangelist() const;                 // the version file's "EngineVersion", read on every call
    virtual char const* GetLegalNotice() const;              // with the copyright sign as UTF-8 or Latin-1, as the application's IsUTF8 says
    virtual char const* GetAuthorName() const;
    virtual char const* GetAuthorSite() const;
    virtual char const* GetScriptHost() const;               // the host of the author's site
    virtual int GetTembrelID() const;                        // 0: no identifier on the events service
    virtual void* GetAppIcon() const;                        // null: no icon
    virtual NCamera* GetDefaultCameraForComponents() const;  // the main camera
    virtual NCamera* GetCameraForPass(NHashedString pass) const;  // the main camera, whatever the pass
    virtual int GetNumFrameTimes() const;                    // 16
    virtual int GetNumStepNums() const;                      // 32
    virtual bool GameWantsDepthBackdrop() const;             // true
    virtual bool GameWantsDebugCameraMovement() const;       // false
    virtual bool GameWantsMenuUnderlays() const;             // true
    virtual bool AllowConsoleInDemoMode() const;             // false
    virtual bool DrawTextualTitle() const;                   // false
    virtual bool DrawTexturalTitle() const;                  // true
    virtual char const* GetDefaultTitleScreenTextureFilename() const;  // "default_title.dds"
    virtual float GetDefaultTitleScreenScale() const;        // 0.5
    virtual float GetDefaultTitleScreenOffset() const;       // 0.35
    virtual char const* GetDefaultCalibrationTextureFilename() const;  // "default_calibration.dds"
    virtual float GetDefaultCalibrationScale() const;        // 0.4
    virtual float GetDefaultCalibrationOffset() const;       // 0.35
    virtual NHashedString GetSpriteRenderableGroupName() const;  // GetDefaultGroupName
    virtual NRenderable* GetSpriteRenderableTemplate(NHashedString name);         // the sprites' template; null here
    virtual NEntity* GetNewDepthBackdropEntity();                // an NDepthBackdrop built through the entity factory
    virtual NRenderableInterface* GetNewDepthBackdropRenderable();  // a new NDepthBackdropQuad
    virtual NMaterialInterface* GetNewDepthBackdropMaterial();      // a new NDepthBackdropMaterial
    virtual NMaterialInterface* GetSpriteRenderableMaterial(NHashedString name);  // the sprites' material; null here
    virtual NHashedString GetDialogLocFilename() const;      // the null name
    virtual NString ResolveLocSource(char const* text, NHashedString file, NHashedString section);  // empty
    virtual NString GetAdditionalDataForReset();             // empty

    // Per-frame update, hot keys and overlays (NBaseGameFrame.cpp).
    static constexpr uint32_t kOverlayColor = 0xFFFFFFFFu;    // opaque white
    static constexpr uint32_t kStopwatchColor = 0xFFFF8000u;  // opaque orange
    static constexpr float kOverlayMargin = 8.0f;             // pixels from the top left corner
    // The overlay texts from the string tables, each fetched the first time it is shown in a language.
    enum EOverlayLabel { kLabelFPS, kLabelMute, kLabelRecording, kLabelPlayback, kLabelStopwatch, kLabelLap, kOverlayLabelCount };

    float* frameTimes = nullptr;   // the last GetNumFrameTimes values of 1 / raw delta; allocated at init
    int frameTimeIndex = 0;
    float frameTimeSum = 0.0f;
    float* stepNums = nullptr;     // the last GetNumStepNums fixed-step counts; allocated at init
    int stepNumIndex = 0;
    float stepNumSum = 0.0f;
    NUtilVector<float> stopwatchLaps;  // lap times, rising
    bool stopwatchShown = false;
    bool stopwatchStopped = false;
    float stopwatchTime = 0.0f;    // runs on the frame delta, so also while paused
    double stopwatchSum = 0.0;     // stopwatchTime as the frames are summed into it (NBaseGameInternal::AddToSum)
    NString overlayLabels[kOverlayLabelCount];
    bool overlayLabelFetched[kOverlayLabelCount] = {};
    NString overlayLabelLanguage;     // the language and test mode the fetched texts were made in
    bool overlayLabelTestMode = false;
    NFont* hudFont = nullptr;      // the engine's fonts; owned, released by UnloadEngineAssets
    NFont* menuFont = nullptr;
    NFont* consoleFont = nullptr;
    NConsoleBackdrop* consoleBackdrop = nullptr;  // owned with its material; shown while the console is open
    static constexpr int kEngineGlyphSetCount = 10;
    NGlyphSet* engineGlyphSets[kEngineGlyphSetCount] = {};  // owned with their materials; registered by family and name

    virtual void Update();            // statistics, hot keys and overlays of this frame
    void UpdateFrameTimes();          // a raw delta above 0 enters 1 / delta into the frame-time ring
    void UpdateStepNums();            // this frame's step count enters the step-count ring
    float GetAverageFPS() const;      // frame-time sum / GetNumFrameTimes
    float GetAverageStepsPerFrame() const;  // step-count sum / GetNumStepNums
    void SavePreferences();           // the configuration file in the user's config folder
    void ToggleFullscreen();          // flips "Fullscreen", saves, applies the matching size
    void ToggleStopwatch();           // shows or hides it; either way stopped, at 0, without laps
    void StartStopStopwatch();        // while shown: runs or stops it
    void StopwatchLap();              // while shown: a lap when the time passed the last one
    void ResetStopwatch();            // while shown: time 0, no laps; running or not stays
    NString GetOverlayLabel(EOverlayLabel label);  // the localised text, fetched again after a language change
    NString FormatStopwatchText();    // the stopwatch line and a line per lap
    // True when format's conversions are exactly those listed in expected, in order (letters such as "f",
    // "d", with "%%" allowed anywhere), with no width or precision taken from the arguments. Texts from
    // the string tables are used as formats only when they pass, and then with widths and precisions capped.
    static bool FormatConversionsMatch(char const* format, char const* expected);
    virtual NFont* GetDefaultFont() const;         // the HUD font
    virtual NFont* GetDefaultMenuFont() const;     // the menu font
    virtual NFont* GetDefaultConsoleFont() const;  // the console font
    virtual NFont* GetDefaultInGameFont() const;   // the HUD font
    // Menu factories: each call makes a new menu, owned by the caller.
    virtual NGameMenu* GetPauseMenu();             // NDefaultPauseMenu
    virtual NGameMenu* GetTitleScreenMenu(bool flag);  // NDefaultTitleScreenMenu, given the flag
    virtual NGameMenu* GetTopLevelControlsMenu();  // NDefaultControlsTopMenu
    virtual NGameMenu* GetControlGroupsMenu();     // NDefaultControlGroupsMenu
    virtual NGameMenu* GetJoysticksMenu();         // NDefaultJoysticksMenu
    virtual NGameMenu* GetMouseControlsMenu();     // NDefaultMouseMenu
    virtual NGameMenu* GetOptionsMenu();           // NDefaultOptionsMenu, its entries built
    virtual NGameMenu* GetAboutMenu();             // NDefaultAboutMenu
    virtual NGameMenu* GetLanguageMenu();          // NDefaultLanguageMenu
    virtual NGameMenu* GetVideoMenu();             // NDefaultVideoMenu
    virtual NGameMenu* GetBrightnessMenu();        // NDefaultBrightnessMenu
    virtual NGameMenu* GetAudioMenu();             // NDefaultAudioMenu
    virtual NGameMenu* GetGameOptionsMenu();       // NDefaultGameOptionsMenu
    virtual NGameMenu* GetAccessibilityMenu();     // NDefaultAccessibilityMenu
    virtual NGameMenu* GetConfirmationMenu(bool withCancel);  // NDefaultConfirmationMenu
    virtual NGameMenu* GetControlBindingsMenu(NHashedString group, NHashedString control);  // NDefaultBindingMenu
    virtual NGameMenu* GetTextEntryMenu(bool flag);  // NDefaultTextEntryMenu

    // Start-up throttling, achievements, rendering hooks and application hooks (NBaseGameHooks.cpp).
    static constexpr float kThrottleMaxDelta = 0.1f;    // a frame shorter than this counts as smooth
    static constexpr float kThrottleMinFPS = 10.0f;     // together with an average frame rate above this
    static constexpr float kThrottleTimeLimit = 5.0f;   // or this many seconds since the timer reset

    bool throttlingDone = false;      // the start-up throttling threshold was reached

    virtual void UpdateStartupThrottling(float& frameDelta);  // holds the delta at 0 until the first frames run smoothly
    virtual void OnStartupThrottlingDone();  // nothing
    virtual void InitAchievements();         // nothing
    virtual void CheckAchievement(NHashedString achievement);  // nothing
    virtual void PlayDialogAudio(int cue);                     // a DialogAudioCue of a conversation; nothing
    virtual void ResetAchievements();
    virtual void UnlockAchievement(NHashedString achievement);
    virtual bool IsPostProcessingAvailable();          // "HighPerfMode" is off
    virtual NMaterialInterface* GetNewPreHUDPassMaterial();  // a new NPreHUDPassMaterial at the "FXAA" level, owned by the caller
    virtual NMaterialInterface* GetNewFinalPassMaterial();   // a new NFinalPassMaterial, owned by the caller
    virtual NMaterialInterface* GetMeshUnderlayMaterial();   // the menus' mesh underlay material, owned by the caller
    virtual void CreateRenderPasses();                  // loads the engine's render path
    virtual void UpdateDebugCamera();                   // flies the main camera by keys and mouse (one fixed step)
    void SetDepthBackdropMaterial(NMaterialInterface* material);  // takes ownership: adopted by the backdrop, else deleted
    virtual NString GetLibConfig();                     // the build banners of the engine's libraries, in order
    virtual uint32_t GetFixedTimeSeed();                // 0
    virtual void RerollFixedTimeSeed();                 // nothing
    virtual void AddSplashCinematics();                 // the engine's logo splash, through QueueSplashCinematic
    void QueueSplashCinematic(NDefaultSplashCinematic* cinematic);  // takes ownership; spaced by short pauses
    void OpenURL(NString const& address);               // logs it and leaves full screen; nothing opens a page here
    void ExitFullscreenForURL();                        // full screen: ToggleFullscreen
    void OpenDonationWindow();
    virtual void OnPostSerializeEntity(NEntity* entity);
    virtual void OnPreSerializeEntity(NEntity* entity, bool saving);
    virtual void OnEntitySerialDataLoaded(NEntity* entity, NSerialDataPackage const& package);
    virtual int CompareEntitiesForSave(NEntity* a, NEntity* b);  // 0: all equal
    virtual NHandle GetPlayerEntity();          // the null handle
    virtual NHandle GetFallbackPlayerEntity();  // the null handle
    virtual NHandle GetWorldEntity();           // the null handle
    virtual NHandle GetAchievementsEntity();    // the null handle
    virtual NString ResolveContentPath(NString path);  // a copy of the path
    virtual void OnCheckpoint(NHandle self, NHandle other, NString entry);  // a checkpoint was reached; nothing here
    virtual NString ResolveDefFileName(NString name);  // a copy of the name
    virtual bool ResolveLogicToken(NHandle self, NHandle other, NString const& token, GenericData& result);  // false
    static bool ResolveLogicTokenCallback(NHandle self, NHandle other, NString const& token, GenericData& result);
    void UnloadEngineAssets();  // fonts, then the camera: each deleted and cleared

    // ---- end of the window, frame, hooks and defaults section.

    // ---- Events service (NBaseGameEvents.cpp): the client of the maker's events service, Tembrel. A
    // ---- conversation is two form posts: a handshake whose reply carries a key, then the request proper
    // ---- carrying the key and the caller's fields. The HTTP client hands every reply to the main thread
    // ---- (NHTTPManager::DispatchCompleted at the start of a frame), so the handlers below run there. One
    // ---- conversation at a time: a new one cancels the one under way, whose replies then call nothing.

    // Receives the root element of the final reply (its children are the document's top-level elements).
    typedef void (*TembrelReplyHandler)(NSXMLElement const& root, NBaseGame* game);
    // The service's host is deployment configuration, "name[:port]": tembrelHost when set, else this
    // environment variable. Without either the client is off and every conversation fails at once.
    static constexpr char const* kTembrelHostEnvironment = "VORK_TEMBREL_HOST";
    static constexpr char const* kTembrelPath = "/temb/dev/index.php";
    static constexpr char const* kTembrelReferer = "Tembrel";
    static constexpr float kTembrelTimeout = 10.0f;  // seconds a post may wait for its connection or more data

    // Cancels the request of the conversation under way when its owner goes, so no queued reply reaches a
    // deleted application.
    struct TembrelRequestSlot {
        uint32_t requestID = 0;  // the HTTP request of the conversation under way; 0: none
        ~TembrelRequestSlot();
    };

    NUtilMap<NString, NString> tembrelPendingFields;    // the caller's fields, kept from the handshake to the request
    TembrelReplyHandler tembrelPendingHandler = nullptr;  // the caller's handler; null when no conversation is under way
    TembrelRequestSlot tembrelRequest;
    NString tembrelHost;                                  // the service host, when set by the game or a test

    virtual void BeginTembrelRequest(NUtilMap<NString, NString> const& fields, TembrelReplyHandler handler);  // starts a conversation (the handshake)
    virtual void SendTembrelRequest(NString const& key);  // the request proper with the handshake's key
    NString GetClientIDString() const;                    // "0x%08x" of HashPJW of the debug client name, else of the host name
    virtual NString GetTembrelHost() const;               // tembrelHost, else the environment's; empty: the client is off
    bool IsTembrelConversationUnderWay() const;           // a pending handler waits for its reply
    // The console command "temb" / "tembrel" / "mirel": tokens[1] is "Create" or "Redeem" (any case).
    void RunTembrelCommand(NUtilVector<char*> const& tokens);
    // Request callbacks (user: the application). They run where the HTTP client dispatches: the main thread.
    static void OnTembrelHandshakeReply(char const* body, int32_t length, void* user);
    static void OnTembrelFinalReply(char const* body, int32_t length, void* user);
    static void OnTembrelNoReply(void* user);
    // The console command's reply handler: prints the reply and puts a "temb_event" URL on the clipboard.
    static void OnTembrelCommandReply(NSXMLElement const& root, NBaseGame* game);
    static void PrintTembrelElement(NBaseGame* game, NSXMLElement const& element, int depth);  // 4 spaces of indent per depth
    // ---- end of the events-service section.
};
