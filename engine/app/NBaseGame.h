#pragma once
// The engine's application class. It derives from the core singleton class, and the one object of it
// (the game's own class in the product) is at once the core, the application and the game: the core's
// and the application's accessors return the same pointer.
//
// So far it carries the engine's own configuration variables: their registration with the defaults a
// game chooses through the virtual getters below, the change callbacks that apply each setting, and
// the state those callbacks write (frame-timing settings, the brightness factor, the derived screen
// sizes). The start-up stages, the main loop and the shutdown join it later.

#include "NColor.h"
#include "NCore.h"
#include "NHashedString.h"

class NCamera;
class NWindow;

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

    NWindow* MainWindow;   // not owned here yet: null until a window is made
    NCamera* MainCamera;   // not owned here yet: null until the camera is made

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
    char const* GetLocalAppDataPathName() const override;  // "VORK Base Game"
    bool IsCommandLineTool() const override;               // false
    bool DoLogging() const override;                       // true while variables are pending, else "DoLogging"
    void SetDoLogging(bool enable) override;               // ignored while pending; else stores "DoLogging", notifying a change

    // Registers the engine's variables (sections, defaults, callbacks, ranges). A game extends it by
    // calling it first, then registering its own. Start-up calls it once with callbacks deferred.
    virtual void registerConfigVars();

    // Named defaults that seed configuration variables at registration.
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

    // Names of render passes and sound groups that the settings reach.
    virtual NHashedString GetPreHUDRTSetterName() const;  // "__VORK_PreHUD_RT_Setter"
    virtual NHashedString GetPreHUDPassName() const;      // "__VORK_PreHUD_Pass"
    virtual NHashedString GetActualRTSetterName() const;  // "__VORK_Actual_RT_Setter"
    virtual NHashedString GetAudioGroupSFX() const;       // "__VORK_AudioGroup_SFX"
    virtual NHashedString GetAudioGroupBGM() const;       // "__VORK_AudioGroup_BGM"
    virtual char const* GetPreferencesFileName() const;   // "Config.ini"

    virtual NCamera* GetCamera() const;            // the main camera, null until it is made
    virtual void OnCameraFOVChanged(float fov);    // the field of view the camera stored; nothing here
    virtual void ApplyHighPerfMode();              // shows or skips the pre-HUD pass by "HighPerfMode"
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

    // ---- Window, video modes, per-frame update, hot keys, overlays, start-up throttling, hooks and
    // ---- named defaults (NBaseGameVideo.cpp, NBaseGameFrame.cpp, NBaseGameHooks.cpp, NBaseGameDefaults.cpp).

    // ---- end of the window, frame, hooks and defaults section.
};
