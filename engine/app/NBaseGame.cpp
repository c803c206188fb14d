#include "NBaseGame.h"

#include <SDL.h>

#include <cmath>

#include "NAudioMgr.h"
#include "NBaseGameInternal.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NDefaultSplashCinematic.h"
#include "NGameMenu.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NMenuMgr.h"
#include "NSubroutineMgr.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NRenderPassInterface.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderTarget.h"
#include "NRenderer.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NFinalPassMaterial.h"
#include "NPostMaterial.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NResolutionSensitive.h"
#include "NGlyphSetMgr.h"
#include "NSoundGroup.h"
#include "NStringMgr.h"
#include "NTimer.h"
#include "NVec4.h"
#include "NWindow.h"

using namespace NBaseGameInternal;

namespace {

// Values whose range the callbacks correct in the variable itself.
constexpr int kMaxTate = 3;               // quarter turns of the screen
constexpr int kColorBlindTypeCount = 5;   // modes 0 to 4
constexpr int kMaxFXAA = 4;               // anti-aliasing levels 0 to 4
constexpr float kMinPixelSize = 1.0f;     // a game pixel is never smaller than a screen pixel
constexpr float kMaxVideoSize = 16384.0f;  // GL's usual largest render-buffer side; larger windows fail to render
constexpr float kMaxAspectRatio = 8.0f;    // wider than any display; 0 means no fixed aspect
constexpr float kMaxPixelSize = 64.0f;     // beyond this a game pixel fills the screen
constexpr float kMaxFramesPerSecond = 1000.0f;  // 0 means unfixed; faster steps only burn the processor
constexpr float kMaxDeadlockSeconds = 600.0f;   // the exit's wait for threads; 0 takes the fallback
constexpr float kMinFOV = 1.0f;                  // degrees: narrower shows a single pixel
constexpr float kMaxFOV = 170.0f;                // degrees: wider folds the picture inside out
// A stream's ring in seconds: shorter rings starve between refills, longer ones only delay every change
// of the music and hold megabytes.
constexpr float kMinStreamLength = 0.05f;
constexpr float kMaxStreamLength = 4.0f;
constexpr float kMinStreamUpdatePercent = 0.05f;  // share of a ring free before a refill; 0 would refill every pass
constexpr float kMaxStreamWriteDelay = 1.0f;      // seconds the synthesizer writes ahead; its ring holds no more
constexpr int kMaxDeviceCategory = 3;            // keyboard and mouse, controller, joystick; 0 follows the last used

// How deep applications of the video options are nested: the callbacks that storing the options
// raises come back into SetAllVideoOptions, and only the outermost call may apply anything.
int sVideoOptionsDepth = 0;

// The kind of input used last that keeps a cursor useful.
constexpr int32_t kKeyboardMouseCategory = 1;

// A float truncated toward zero into an int, held to the int range (NaN gives 0).
int TruncateToInt(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

// Stores a bool variable and notifies when the value changed.
void StoreBool(NHashedString const& section, char const* name, bool value) {
    ConfigVariable* const v = Config()->GetVariable(section, NHashedString(name));
    uint8_t const stored = value ? 1 : 0;
    if (v->value.b == stored) return;
    v->value.b = stored;
    ConfigVariable::NotifyChanged(v);
}

// Stores an int variable and notifies when the value changed.
void StoreInt(NHashedString const& section, char const* name, int value) {
    ConfigVariable* const v = Config()->GetVariable(section, NHashedString(name));
    if (v->value.i == value) return;
    v->value.i = value;
    ConfigVariable::NotifyChanged(v);
}

}  // namespace

NBaseGame::NBaseGame()
    : DesktopWidth(-1), DesktopHeight(-1), GameWidth(0), GameHeight(0), GameAspect(0.0f), WindowWidth(0), WindowHeight(0), RequestedWidth(-1),
      RequestedHeight(-1), LayoutScaleX(0.0f), LayoutScaleY(0.0f), LayoutBorderX(0.0f), LayoutBorderY(0.0f), PixelToLayoutX(0.0f),
      PixelToLayoutY(0.0f), LayoutOffsetX(0.0f), LayoutOffsetY(0.0f), MainWindow(nullptr), MainCamera(nullptr), fixedEngineFrameTime(0.0f),
      fixedGameStep(0.0f), maxFrameDelta(0.0f), recordingStep(0.0f), brightnessFactor(1.0f), configVarsPending(true), mainWindowUp(false),
      cursorShown(false) {
    NCore::SetQuitting(false);
}

NBaseGame::~NBaseGame() {
    // Splashes that were queued but never started (a run that ended before they played) are still ours.
    for (uint32_t i = 0; i < splashCinematics.count; ++i) DeleteSplashCinematic(splashCinematics[i]);
    splashCinematics.setSize(0);
    if (NCore::PeekInstance() == this) NCore::SetInstance(nullptr);
}

NBaseGame* NBaseGame::GetInstance() {
    NCore* const core = NCore::PeekInstance();
    if (core != nullptr) return dynamic_cast<NBaseGame*>(core);
    if (NCore::IsQuitting()) return nullptr;
    NBaseGame* const game = new NBaseGame();
    NCore::SetInstance(game);
    return game;
}

// ---- Core queries ---------------------------------------------------------------------------------


bool NBaseGame::DoLogging() const {
    if (configVarsPending) return true;
    return Config()->GetBool(NHashedString(), NHashedString("DoLogging"));
}

void NBaseGame::SetDoLogging(bool enable) {
    if (configVarsPending) return;
    StoreBool(NHashedString(), "DoLogging", enable);
}

void NBaseGame::OnCameraFOVChanged(float) {}

// ---- Registration ---------------------------------------------------------------------------------

void NBaseGame::ChooseDefaultWindowedSize(int desktopWidth, int desktopHeight, int& width, int& height) {
    int chosen = kDefaultWindowSizeCount - 1;
    for (int i = 0; i < kDefaultWindowSizeCount - 1; ++i) {
        if (kDefaultWindowWidths[i] < desktopWidth && kDefaultWindowHeights[i] < desktopHeight) {
            chosen = i;
            break;
        }
    }
    width = kDefaultWindowWidths[chosen];
    height = kDefaultWindowHeights[chosen];
}

void NBaseGame::registerConfigVars() {
    if (NCore::GetInstance()->DoLogging()) {
        gTimer.Update();
        LogLine("registerConfigVars");
    }
    int windowedWidth = 0;
    int windowedHeight = 0;
    ChooseDefaultWindowedSize(DesktopWidth, DesktopHeight, windowedWidth, windowedHeight);

    NConfigFile* const config = Config();
    NHashedString const none;
    NHashedString const video = VideoSection();
    NHashedString const audio = AudioSection();
    NHashedString const input = InputSection();
    NHashedString const access = AccessibilitySection();

    config->RegisterHashedString(none, "Language", gEmptyHashedString, &OnConfigLanguageChanged);
    config->RegisterBool(none, "QuickStart", false, nullptr);
    config->RegisterBool(none, "StartInConsole", false, nullptr);
    config->RegisterBool(none, "ShowInitWarnings", true, nullptr);
    config->RegisterFloat(none, "FixedEngineFPS", GetDefaultFixedEngineFPS(), &OnConfigFPSChanged);
    config->RegisterFloat(none, "FixedGameFPS", GetDefaultFixedGameFPS(), &OnConfigFPSChanged);
    config->RegisterFloat(none, "MinGameFPS", GetDefaultMinGameFPS(), &OnConfigFPSChanged);
    config->RegisterFloat(none, "RecGameFPS", GetDefaultRecGameFPS(), &OnConfigFPSChanged);
    config->RegisterFloat(none, "FOV", GetDefaultCameraFOV(), &OnConfigFOVChanged);
    config->RegisterBool(none, "ShowFPS", false, nullptr);
    config->RegisterBool(none, "DemoMode", false, nullptr);
    config->RegisterInt(none, "DemoModeHLD", 2, nullptr);
    config->RegisterFloat(none, "DeadlockCheckTime", 10.0f, nullptr);
    config->RegisterBool(none, "DevMode", false, nullptr);
    config->RegisterBool(none, "DoLogging", true, &IgnoreConfigChange);
    config->RegisterBool(none, "OpaqueDialogBoxes", false, nullptr);
    config->RegisterBool(none, "HighPerfMode", GetDefaultHighPerfMode(), &OnConfigHighPerfModeChanged);

    config->RegisterInt(video, "WidthWindowed", windowedWidth, nullptr);
    config->RegisterInt(video, "HeightWindowed", windowedHeight, nullptr);
    config->RegisterInt(video, "WidthFullscreen", DesktopWidth, nullptr);
    config->RegisterInt(video, "HeightFullscreen", DesktopHeight, nullptr);
    config->RegisterBool(video, "Fullscreen", true, &OnConfigVideoModeChanged);
    config->RegisterInt(video, "FXAA", 0, &OnConfigVideoModeChanged);
    config->RegisterBool(video, "VSync", true, &OnConfigVideoModeChanged);
    config->RegisterBool(video, "DelayPresentation", false, nullptr);
    config->RegisterFloat(video, "Brightness", 0.0f, &OnConfigBrightnessChanged);
    config->RegisterInt(video, "Tate", 0, &OnConfigTateChanged);
    config->RegisterFloat(video, "FixedAspectRatio", GetDefaultFixedAspectRatio(), &OnConfigFixedAspectRatioChanged);
    config->RegisterFloat(video, "PixelSize", GetDefaultPixelRatio(), &OnConfigPixelSizeChanged);
    NColor const background = GetDefaultBackgroundColor();
    config->RegisterVec4(video, "BackgroundColor", NVec4(background.r, background.g, background.b, background.a), &OnConfigBackgroundColorChanged);

    config->RegisterFloat(audio, "Volume", GetDefaultMainVolume(), &OnConfigAudioChanged);
    config->RegisterFloat(audio, "MusicVolume", GetDefaultBGMVolume(), &OnConfigAudioChanged);
    config->RegisterFloat(audio, "SoundVolume", GetDefaultSFXVolume(), &OnConfigAudioChanged);
    config->RegisterBool(audio, "Mute", false, &OnConfigAudioChanged);
    config->RegisterFloat(audio, "StreamLength", 0.5f, nullptr);
    config->RegisterFloat(audio, "StreamUpdatePercent", 0.25f, nullptr);
    config->RegisterFloat(audio, "StreamWriteDelay", 0.05f, &OnConfigAudioChanged);
    config->RegisterBool(audio, "MuteWhenUnfocused", false, nullptr);
    config->RegisterBool(audio, "MultiSynthExclusiveChannels", false, &OnConfigAudioChanged);

    config->RegisterFloat(input, "MouseScalar", 0.0f, &OnConfigMouseScalarChanged);
    config->RegisterBool(input, "LockCursor", false, &OnConfigLockCursorChanged);
    config->RegisterHashedString(input, "Controller", gEmptyHashedString, nullptr);
    config->RegisterBool(input, "UsePreferredController", true, nullptr);
    config->RegisterHashedString(input, "GlyphSet", gEmptyHashedString, &OnConfigGlyphSetChanged);
    config->RegisterBool(input, "ShowDeviceGUIDs", false, nullptr);

    config->RegisterInt(access, "ColorBlindType", 0, &OnConfigColorBlindTypeChanged);
    config->RegisterFloat(access, "ColorBlindCorrection", 0.0f, nullptr);
    config->RegisterFloat(access, "ColorBlindSimulation", 0.0f, nullptr);
    config->RegisterFloat(access, "ScreenShake", 1.0f, nullptr);
    config->RegisterFloat(access, "Flashing", 1.0f, nullptr);

    config->SetVariableRange(video, "Brightness", 0.05f, -1.0f, 1.0f);
    // Sizes, modes and rates a file may hold that no renderer or loop can use are clamped when the file is
    // read, so a bad value never reaches the renderer and is never written back. A window a sliver high
    // shows nothing a player can use, and would come back at every start: sizes have a floor.
    config->SetVariableRange(video, "WidthWindowed", 1.0f, static_cast<float>(kMinWindowWidth), kMaxVideoSize);
    config->SetVariableRange(video, "HeightWindowed", 1.0f, static_cast<float>(kMinWindowHeight), kMaxVideoSize);
    config->SetVariableRange(video, "WidthFullscreen", 1.0f, static_cast<float>(kMinWindowWidth), kMaxVideoSize);
    config->SetVariableRange(video, "HeightFullscreen", 1.0f, static_cast<float>(kMinWindowHeight), kMaxVideoSize);
    config->SetVariableRange(video, "FXAA", 1.0f, 0.0f, static_cast<float>(kMaxFXAA));
    config->SetVariableRange(video, "Tate", 1.0f, 0.0f, static_cast<float>(kMaxTate));
    config->SetVariableRange(video, "FixedAspectRatio", 0.01f, 0.0f, kMaxAspectRatio);
    config->SetVariableRange(video, "PixelSize", 1.0f, kMinPixelSize, kMaxPixelSize);
    config->SetVariableRange(none, "FixedEngineFPS", 1.0f, 0.0f, kMaxFramesPerSecond);
    config->SetVariableRange(none, "FixedGameFPS", 1.0f, 0.0f, kMaxFramesPerSecond);
    config->SetVariableRange(none, "MinGameFPS", 1.0f, 0.0f, kMaxFramesPerSecond);
    config->SetVariableRange(none, "RecGameFPS", 1.0f, 0.0f, kMaxFramesPerSecond);
    config->SetVariableRange(none, "DeadlockCheckTime", 1.0f, 0.0f, kMaxDeadlockSeconds);
    config->SetVariableRange(audio, "Volume", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(audio, "MusicVolume", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(audio, "SoundVolume", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(input, "MouseScalar", 0.25f, -5.0f, 5.0f);
    config->SetVariableRange(access, "ColorBlindCorrection", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(access, "ColorBlindSimulation", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(access, "ScreenShake", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(access, "Flashing", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(none, "FOV", 1.0f, kMinFOV, kMaxFOV);
    config->SetVariableRange(none, "DemoModeHLD", 1.0f, 0.0f, static_cast<float>(kMaxDeviceCategory));
    config->SetVariableRange(video, "BackgroundColor", 0.05f, 0.0f, 1.0f);
    config->SetVariableRange(audio, "StreamLength", 0.05f, kMinStreamLength, kMaxStreamLength);
    config->SetVariableRange(audio, "StreamUpdatePercent", 0.05f, kMinStreamUpdatePercent, 1.0f);
    config->SetVariableRange(audio, "StreamWriteDelay", 0.01f, 0.0f, kMaxStreamWriteDelay);
}

// ---- Video state ----------------------------------------------------------------------------------

bool NBaseGame::IsFullscreenWindowed() const {
    if (Config()->GetBool(VideoSection(), "Fullscreen")) return true;
    return GameWidth == DesktopWidth && GameHeight == DesktopHeight;
}

void NBaseGame::ApplyVideoOptions() {
    NConfigFile* const config = Config();
    NHashedString const video = VideoSection();
    bool const fullscreen = config->GetBool(video, "Fullscreen");
    int const width = config->GetInt(video, fullscreen ? "WidthFullscreen" : "WidthWindowed");
    int const height = config->GetInt(video, fullscreen ? "HeightFullscreen" : "HeightWindowed");
    SetAllVideoOptions(width, height, config->GetBool(video, "VSync"), fullscreen, config->GetInt(video, "FXAA"), config->GetInt(video, "Tate"));
}

void NBaseGame::SetAllVideoOptions(int width, int height, bool vsync, bool fullscreen, int fxaa, int tate) {
    if (sVideoOptionsDepth++ != 0) {
        --sVideoOptionsDepth;
        return;
    }
    NConfigFile* const config = Config();
    NHashedString const video = VideoSection();
    config->SetDeferCallbacks(true);
    LogToFileOnly("SetAllVideoOptions() called");
    StoreBool(video, "VSync", vsync);
    StoreBool(video, "Fullscreen", fullscreen);
    StoreInt(video, "FXAA", fxaa < 0 ? 0 : fxaa > kMaxFXAA ? kMaxFXAA : fxaa);
    StoreInt(video, "Tate", tate);
    config->SetDeferCallbacks(false);

    // The pre-HUD material carries the anti-aliasing level: it is rebuilt once the device is back. The old
    // one is deleted only after the new one holds its shader, so an unchanged level keeps the compiled
    // shader instead of building it again.
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderableInterface* const preHUDQuad = renderer->GetFirstInRenderGroup(GetPreHUDGroupName());
    NMaterialInterface* oldPreHUDMaterial = nullptr;
    if (preHUDQuad != nullptr) {
        oldPreHUDMaterial = preHUDQuad->material;
        if (NPostMaterial* const post = Cast<NPostMaterial>(oldPreHUDMaterial)) renderer->UnregisterPostMaterial(post);
        preHUDQuad->material = nullptr;
    }

    // Asking for the desktop's size while windowed means full screen.
    if (!config->GetBool(video, "Fullscreen") && width == DesktopWidth && height == DesktopHeight) StoreBool(video, "Fullscreen", true);
    if (config->GetBool(video, "Fullscreen")) {
        config->GetVariable(video, "WidthFullscreen")->value.i = width;
        config->GetVariable(video, "HeightFullscreen")->value.i = height;
    } else {
        config->GetVariable(video, "WidthWindowed")->value.i = width;
        config->GetVariable(video, "HeightWindowed")->value.i = height;
    }
    SetCurrentScreenRes();
    LogLine("Setting window style on video options applied. (Pre-reset)");
    UpdateWindowStyle(true);
    LogToFileOnly("Resetting renderer (SetAllVideoOptions())");
    ResetRenderer();
    if (renderer->initialised) SDL_GL_SetSwapInterval(config->GetBool(video, "VSync") ? 1 : 0);
    LogLine("Setting window style on video options applied. (Post-reset)");
    UpdateWindowStyle(false);
    if (preHUDQuad != nullptr) {
        NMaterialInterface* const material = GetNewPreHUDPassMaterial();
        if (NPostMaterial* const post = Cast<NPostMaterial>(material)) renderer->RegisterPostMaterial(post);
        preHUDQuad->material = material;
    }
    delete oldPreHUDMaterial;
    UpdateCursorGrab(false);
    --sVideoOptionsDepth;
}

void NBaseGame::SetCurrentScreenRes() {
    NConfigFile* const config = Config();
    NHashedString const video = VideoSection();
    bool const fullscreen = config->GetBool(video, "Fullscreen");
    // Every derived size stays at least one pixel: the aspect, the layout frame and the mouse mapping
    // divide by them, and a configuration file may hold 0 or less.
    GameWidth = AtLeastOne(config->GetInt(video, fullscreen ? "WidthFullscreen" : "WidthWindowed"));
    GameHeight = AtLeastOne(config->GetInt(video, fullscreen ? "HeightFullscreen" : "HeightWindowed"));
    if (IsFullscreenWindowed()) {
        WindowWidth = AtLeastOne(DesktopWidth);
        WindowHeight = AtLeastOne(DesktopHeight);
    } else {
        WindowWidth = GameWidth;
        WindowHeight = GameHeight;
    }
    RequestedWidth = GameWidth;
    RequestedHeight = GameHeight;

    if ((config->GetInt(video, "Tate") & 1) != 0) {
        int const swap = GameWidth;
        GameWidth = GameHeight;
        GameHeight = swap;
    }
    float const ratio = config->GetFloat(video, "FixedAspectRatio");
    if (ratio > 0.0f) {
        if (ratio > static_cast<float>(GameWidth) / static_cast<float>(GameHeight)) GameHeight = AtLeastOne(TruncateToInt(static_cast<float>(GameWidth) / ratio + 0.5f));
        else GameWidth = AtLeastOne(TruncateToInt(ratio * static_cast<float>(GameHeight) + 0.5f));
    }
    float const pixelSize = config->GetFloat(video, "PixelSize");
    float const p = pixelSize > kMinPixelSize ? pixelSize : kMinPixelSize;
    GameWidth = AtLeastOne(TruncateToInt(static_cast<float>(GameWidth) / p));
    GameHeight = AtLeastOne(TruncateToInt(static_cast<float>(GameHeight) / p));

    float const w = static_cast<float>(GameWidth);
    float const h = static_cast<float>(GameHeight);
    GameAspect = w / h;
    if (GameAspect >= 4.0f / 3.0f) {
        float const frameWidth = 4.0f * h / 3.0f;
        LayoutScaleX = 1.0f / (GameAspect * 0.75f * 512.0f);
        LayoutScaleY = 1.0f / 384.0f;
        LayoutBorderX = 1.0f - frameWidth / w;
        LayoutBorderY = 0.0f;
        PixelToLayoutX = 1024.0f / frameWidth;
        PixelToLayoutY = 768.0f / h;
        LayoutOffsetX = (w - frameWidth) * -0.5f;
        LayoutOffsetY = 0.0f;
    } else {
        float const frameHeight = 3.0f * w * 0.25f;
        LayoutScaleX = 1.0f / 512.0f;
        LayoutScaleY = 1.0f / (384.0f / (GameAspect * 0.75f));
        LayoutBorderX = 0.0f;
        LayoutBorderY = 1.0f - frameHeight / h;
        PixelToLayoutX = 1024.0f / w;
        PixelToLayoutY = 768.0f / frameHeight;
        LayoutOffsetX = 0.0f;
        LayoutOffsetY = (h - frameHeight) * -0.5f;
    }
    OnSetScreenRes();
    NResolutionSensitive::NotifyAll(GameWidth, GameHeight);
}

void NBaseGame::OnSetScreenRes() { UpdateFinalPassViewport(); }

void NBaseGame::UpdateFinalPassViewport() {
    static NHashedString const passName("__VORK_Final_Pass_Viewport");
    NRenderPass_SetViewport* const pass = NRenderer::GetInstance()->GetRenderPass<NRenderPass_SetViewport>(passName);
    if (pass == nullptr) return;
    float const w = static_cast<float>(WindowWidth);
    float const h = static_cast<float>(WindowHeight);
    // A window without area has no aspect to letterbox into.
    if (w <= 0.0f || h <= 0.0f) return;
    NConfigFile* const config = Config();
    float const fixed = config->GetFloat(VideoSection(), "FixedAspectRatio");
    float a = fixed > 0.0f ? fixed : GameAspect;
    if ((config->GetInt(VideoSection(), "Tate") & 1) != 0) a = 1.0f / a;
    NRenderViewport& v = pass->viewport;
    if (a > w / h) {
        v.X = 0.0f;
        v.Y = (h - w / a) * 0.5f / h;
        v.W = 1.0f;
        v.H = 1.0f - 2.0f * v.Y;
    } else {
        v.X = (w - a * h) * 0.5f / w;
        v.Y = 0.0f;
        v.W = 1.0f - 2.0f * v.X;
        v.H = 1.0f;
    }
}

void NBaseGame::UpdateCursorGrab(bool force) {
    if (MainWindow == nullptr || !mainWindowUp) return;
    SDL_Window* const window = MainWindow->GetSDLWindow();
    bool const lock = Config()->GetBool(InputSection(), "LockCursor");
    if (lock || (!cursorShown && (window != nullptr || force))) {
        if (window != nullptr) SDL_SetWindowGrab(window, SDL_TRUE);
    }
}

// ---- High-performance mode ------------------------------------------------------------------------

namespace {

// The post material the first renderable of the group draws with, or null.
NPostMaterial* GroupPostMaterial(NRenderer* renderer, NHashedString const& group) {
    NRenderableInterface* const quad = renderer->GetFirstInRenderGroup(group);
    NRTTIBase* const material = quad != nullptr ? quad->material : nullptr;
    return Cast<NPostMaterial>(material);
}

// True when the first renderable of the group draws with a post material that would give its source back
// unchanged.
bool GroupPassesThrough(NRenderer* renderer, NHashedString const& group) {
    NPostMaterial* const post = GroupPostMaterial(renderer, group);
    return post != nullptr && post->IsPassThrough();
}

// True when the first renderable of the group draws with a post material that would cover its target with
// opaque black.
bool GroupBlacksOut(NRenderer* renderer, NHashedString const& group) {
    NPostMaterial* const post = GroupPostMaterial(renderer, group);
    return post != nullptr && post->IsBlackOut();
}

NRenderTarget* TargetOfTexture(NHashedString const& name) {
    NTexture* const texture = NTexMgr::GetInstance()->FindTexture(name);
    return texture != nullptr ? texture->renderTarget : nullptr;
}

}  // namespace

void NBaseGame::RouteScene() {
    static NHashedString const highPerfName("HighPerfMode");
    static NHashedString const finalTextureName("__VORK_Final_Pass_Texture");
    static NHashedString const preHUDTextureName("__VORK_PreHUD_Pass_Texture");
    static NHashedString const finalViewportName("__VORK_Final_Pass_Viewport");
    static NHashedString const finalClearName("__VORK_Final_Pass_Clear");
    static NHashedString const blackoutClearName("__VORK_PreHUD_Blackout_Clear");
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderTarget* const finalTarget = TargetOfTexture(finalTextureName);
    NRenderTarget* const preHUDTarget = TargetOfTexture(preHUDTextureName);
    bool const skipPreHUD = Config()->GetBool(NHashedString(), highPerfName) || GroupPassesThrough(renderer, GetPreHUDGroupName());
    NRenderPass_SetViewport* const viewportPass = renderer->GetRenderPass<NRenderPass_SetViewport>(finalViewportName);
    NRenderViewport const viewport = viewportPass != nullptr ? viewportPass->viewport : NRenderViewport();
    int x = 0, y = 0, w = 0, h = 0;
    NRenderer::ViewportToPixels(viewport, WindowWidth, WindowHeight, x, y, w, h);
    bool const coversWindow = x <= 0 && y <= 0 && x + w >= WindowWidth && y + h >= WindowHeight;
    // The window is cleared for the bars beside the picture only: without bars every pixel of it is drawn
    // over, by the opaque final pass or by the scene that clears it.
    if (NRenderPassInterface* const clear = renderer->GetRenderPass<NRenderPassInterface>(finalClearName)) clear->visible = !coversWindow;
    // The final pass is left out, and everything drawn straight onto the window, while it would copy its
    // texture pixel for pixel: a neutral material over the whole window, the texture of the window's size.
    bool const skipFinal = finalTarget != nullptr && coversWindow && finalTarget->width == WindowWidth && finalTarget->height == WindowHeight &&
                           GroupPassesThrough(renderer, GetFinalGroupName());
    // Where the HUD, menus and console are drawn: the final pass's texture, or the window itself.
    NRenderTarget* const overlays = skipFinal ? nullptr : finalTarget;
    NRenderPass_SetTarget* const preHUDSetter = renderer->GetRenderPass<NRenderPass_SetTarget>(GetPreHUDRTSetterName());
    // While the pre-HUD pass would cover its target with opaque black (the first frames of a fade from
    // black), no pixel of the scene can show: the scene is not drawn, and a clear to black stands in for the
    // pass, which then needs neither its shader nor the scene's texture.
    // So too while the top menu hides the picture whole (the credits over play), on either route.
    NRenderPassInterface* const blackoutClear = renderer->GetRenderPass<NRenderPassInterface>(blackoutClearName);
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    bool const hidden = menus != nullptr && menus->HidesPicture();
    bool const blackOut = blackoutClear != nullptr && preHUDSetter != nullptr && (hidden || (!skipPreHUD && GroupBlacksOut(renderer, GetPreHUDGroupName())));
    if (blackoutClear != nullptr) blackoutClear->visible = blackOut;
    if (preHUDSetter != nullptr) preHUDSetter->visible = !blackOut;
    if (NRenderPassInterface* const preHUD = renderer->GetRenderPass<NRenderPassInterface>(GetPreHUDPassName())) preHUD->visible = !skipPreHUD && !blackOut;
    if (NRenderPassInterface* const finalPass = renderer->GetRenderPass<NRenderPassInterface>(GetFinalPassName())) finalPass->visible = !skipFinal;
    if (preHUDSetter != nullptr && finalTarget != nullptr && preHUDTarget != nullptr) preHUDSetter->target = skipPreHUD ? overlays : preHUDTarget;
    NRenderPass_SetTarget* const finalSetter = renderer->GetRenderPass<NRenderPass_SetTarget>(GetFinalRTSetterName());
    if (finalSetter != nullptr && finalTarget != nullptr) finalSetter->target = overlays;
}

void NBaseGame::ApplyHighPerfMode() {
    bool const high = Config()->GetBool(NHashedString(), "HighPerfMode");
    NRenderer* const renderer = NRenderer::GetInstance();
    RouteScene();
    NRenderPass_SetTarget* const actual = renderer->GetRenderPass<NRenderPass_SetTarget>(GetActualRTSetterName());
    if (actual != nullptr) actual->target = nullptr;
    NRenderableInterface* const finalQuad = renderer->GetFirstInRenderGroup(GetFinalGroupName());
    NRTTIBase* const finalMaterial = finalQuad != nullptr ? finalQuad->material : nullptr;
    if (NFinalPassMaterial* const material = Cast<NFinalPassMaterial>(finalMaterial)) material->SetFastTechnique(high);
}

// ---- Change callbacks -----------------------------------------------------------------------------

void NBaseGame::IgnoreConfigChange() {}

void NBaseGame::OnConfigLanguageChanged() {
    // Empty: default texts only; "xxx": default texts masked (the test mode); anything else: that language.
    NString const value(NHashedStringTable::GetInstance()->MakeCaseInsensitive(Config()->GetHashedString(NHashedString(), NHashedString("Language"))));
    if (NLocMgr::GetInstance()->ApplyLanguageSetting(value.text)) return;
    NLocMgr const* const loc = NLocMgr::GetInstance();
    NString const inUse = loc->testMode ? NString(NLocMgr::kTestLanguage) : loc->currentLanguage;
    char const* const why = NLocMgr::IsSafeLanguageName(value.text) ? "there is no language of that name" : "a language is a plain name without \"/\", \"\\\" or \"..\"";
    NString const warning = FormatString("Setting Language = \"%s\" is refused: %s; %s%s%s stays", value.text, why, inUse.length > 0 ? "\"" : "",
                                         inUse.length > 0 ? inUse.text : "the default language", inUse.length > 0 ? "\"" : "");
    LogWarning(warning);
    NBaseGameInternal::NoteRefusedSetting(warning);
    NBaseGameInternal::KeepLanguageInUse();
}

namespace {
NString sRefusedSetting;  // main thread only, as the configuration is
}  // namespace

void NBaseGameInternal::NoteRefusedSetting(NString const& warning) { sRefusedSetting = warning; }

NString NBaseGameInternal::TakeRefusedSetting() {
    NString const taken = sRefusedSetting;
    sRefusedSetting = NString();
    return taken;
}

void NBaseGameInternal::KeepLanguageInUse() {
    NLocMgr const* const loc = NLocMgr::GetInstance();
    NHashedString const inUse(loc->testMode ? NLocMgr::kTestLanguage : loc->currentLanguage.text);
    Config()->GetVariable(NHashedString(), NHashedString("Language"))->value.h = inUse.value;
}

void NBaseGame::OnConfigFPSChanged() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return;
    NConfigFile* const config = Config();
    NHashedString const none;
    game->fixedEngineFrameTime = 0.0f;
    game->fixedGameStep = 0.0f;
    game->maxFrameDelta = 0.0f;
    game->recordingStep = 0.0f;
    // A rate of 0 or less switches its setting off rather than dividing by it.
    float const engineFPS = config->GetFloat(none, "FixedEngineFPS");
    float const gameFPS = config->GetFloat(none, "FixedGameFPS");
    float const minFPS = config->GetFloat(none, "MinGameFPS");
    float const recFPS = config->GetFloat(none, "RecGameFPS");
    if (engineFPS > 0.0f) game->fixedEngineFrameTime = 1.0f / engineFPS;
    if (gameFPS > 0.0f) game->fixedGameStep = 1.0f / gameFPS;
    if (minFPS > 0.0f) game->maxFrameDelta = 1.0f / minFPS;
    if (recFPS > 0.0f) {
        game->recordingStep = 1.0f / recFPS;
        // A recording being made or played keeps the step it holds: the file stores one step for all its
        // events, and a replay that changed step midway would no longer meet the world its recording met.
        // Any of the four rates changing calls this, so the options or the console would otherwise do it.
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        if (recorder->mode == NInputRecorder::kIdle) recorder->timeStep = game->recordingStep;
    }
}

void NBaseGame::OnConfigFOVChanged() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return;
    NCamera* const camera = game->GetCamera();
    if (camera == nullptr) return;
    float const stored = camera->SetFOV(Config()->GetFloat(NHashedString(), "FOV"));
    game->OnCameraFOVChanged(stored);
}

void NBaseGame::OnConfigHighPerfModeChanged() {
    NBaseGame* const game = GetInstance();
    if (game != nullptr) game->ApplyHighPerfMode();
}

void NBaseGame::OnConfigVideoModeChanged() {
    NBaseGame* const game = GetInstance();
    if (game != nullptr) game->ApplyVideoOptions();
}

void NBaseGame::OnConfigBrightnessChanged() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return;
    game->brightnessFactor = std::pow(2.0f, -Config()->GetFloat(VideoSection(), "Brightness"));
}

void NBaseGame::OnConfigTateChanged() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return;
    ConfigVariable* const tate = Config()->GetVariable(VideoSection(), "Tate");
    if (tate->value.i < 0 || tate->value.i > kMaxTate) {
        tate->value.i = 0;
        ConfigVariable::NotifyChanged(tate);
    }
    game->ApplyVideoOptions();
}

void NBaseGame::OnConfigFixedAspectRatioChanged() {
    NBaseGame* const game = GetInstance();
    if (game != nullptr) game->ApplyVideoOptions();
}

void NBaseGame::OnConfigPixelSizeChanged() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return;
    ConfigVariable* const pixelSize = Config()->GetVariable(VideoSection(), "PixelSize");
    float const value = pixelSize->value.f;
    *pixelSize = value > kMinPixelSize ? value : kMinPixelSize;
    game->ApplyVideoOptions();
}

void NBaseGame::OnConfigBackgroundColorChanged() {
    static NHashedString const passName("__VORK_Final_Pass_Clear");
    NVec4 const c = Config()->GetVec4(VideoSection(), "BackgroundColor");
    NRenderPass_Clear* const pass = NRenderer::GetInstance()->GetRenderPass<NRenderPass_Clear>(passName);
    if (pass != nullptr) pass->color = NColor32(NColor(c.x, c.y, c.z, c.w));
}

void NBaseGame::OnConfigAudioChanged() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return;
    NConfigFile* const config = Config();
    NHashedString const audio = AudioSection();
    float const volume = config->GetFloat(audio, "Volume");
    float const musicVolume = config->GetFloat(audio, "MusicVolume");
    float const soundVolume = config->GetFloat(audio, "SoundVolume");
    bool const mute = config->GetBool(audio, "Mute");
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    manager->SetMasterVolume(volume * (mute ? 0.0f : 1.0f));
    NSoundGroup* const sfx = manager->FindSoundGroup(game->GetAudioGroupSFX());
    NSoundGroup* const bgm = manager->FindSoundGroup(game->GetAudioGroupBGM());
    if (sfx != nullptr) sfx->SetVolume(soundVolume);
    if (bgm != nullptr) bgm->SetVolume(musicVolume);
    manager->multiSynthExclusiveChannels = config->GetBool(audio, "MultiSynthExclusiveChannels");
    manager->streamWriteDelay = config->GetFloat(audio, "StreamWriteDelay");
    manager->musicVolume = musicVolume;
    manager->soundVolume = soundVolume;
}

void NBaseGame::OnConfigMouseScalarChanged() {
    float const scalar = Config()->GetFloat(InputSection(), "MouseScalar");
    // -5 to 5 maps to 1/6 to 6, and 0 to 1.
    NInputHandler::GetInstance()->mouseSensitivity = scalar >= 0.0f ? scalar + 1.0f : 1.0f / (1.0f - scalar);
}

void NBaseGame::OnConfigLockCursorChanged() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return;
    if (Config()->GetBool(InputSection(), "LockCursor")) {
        game->UpdateCursorGrab(false);
    } else if (game->MainWindow != nullptr && game->MainWindow->GetSDLWindow() != nullptr) {
        SDL_SetWindowGrab(game->MainWindow->GetSDLWindow(), SDL_FALSE);
    }
}

void NBaseGame::OnConfigGlyphSetChanged() {
    NGlyphSetMgr::GetInstance()->ApplyGlyphSetChoice(Config()->GetHashedString(InputSection(), "GlyphSet"));
}

void NBaseGame::OnConfigColorBlindTypeChanged() {
    // Wraps the mode into 0 to 4 (7 becomes 2, -1 becomes 4) in one step: stepping by 5 with a
    // notification per step would recurse once per step, and a large value would exhaust the stack.
    ConfigVariable* const type = Config()->GetVariable(AccessibilitySection(), "ColorBlindType");
    int const value = type->value.i;
    int const wrapped = ((value % kColorBlindTypeCount) + kColorBlindTypeCount) % kColorBlindTypeCount;
    if (wrapped == value) return;
    type->value.i = wrapped;
    ConfigVariable::NotifyChanged(type);
}

// ---- Pause, quitting and the game flow -----------------------------------------------------------

void NBaseGame::RequestPause(bool pause) {
    if (pause) {
        if (pauseRequests == 0) OnPauseChanged(true);
        ++pauseRequests;
        return;
    }
    if (pauseRequests <= 0) return;
    --pauseRequests;
    if (pauseRequests == 0) OnPauseChanged(false);
}

bool NBaseGame::IsPaused() {
    NMenuMgr* const menus = NMenuMgr::PeekInstance();
    if (menus != nullptr && !menus->IsEmpty()) return true;
    return console.IsOpen();
}

void NBaseGame::OnPauseChanged(bool paused) {
    LogIfLogging(paused ? "Pausing" : "Unpausing");
    if (!NCore::IsQuitting()) UpdateCursorState(false);
}

void NBaseGame::UpdateCursorState(bool force) {
    bool const before = cursorShown;
    bool shown = IsPaused() ? true : GameWantsMouseCursor();
    // A controller player has no use for the cursor, paused or not.
    NControlConfig* const controls = NControlConfig::PeekInstance();
    if (controls != nullptr && controls->activeCategory != kKeyboardMouseCategory) shown = false;
    cursorShown = shown;
    if (shown == before && !force) return;
    SDL_Window* const window = MainWindow != nullptr ? MainWindow->GetSDLWindow() : nullptr;
    NInputHandler::GetInstance()->SetMouseMode(window, false, !shown);
    if (window != nullptr) SDL_SetWindowGrab(window, SDL_FALSE);
    UpdateCursorGrab(false);
}

void NBaseGame::OnActiveDeviceChanged() { UpdateCursorState(false); }

bool NBaseGame::GameWantsMouseCursor() { return false; }

void NBaseGame::Exit() {
    LogIfLogging("Exiting");
    ClearGameState(true);
    NCore::SetQuitting(true);
    OnQuit();
    if (MainWindow != nullptr && MainWindow->GetSDLWindow() != nullptr) SDL_HideWindow(MainWindow->GetSDLWindow());
    mainWindowUp = false;
    for (uint32_t i = 0; i < splashCinematics.count; ++i) DeleteSplashCinematic(splashCinematics[i]);
    splashCinematics.setSize(0);
    NSubroutineMgr::GetInstance()->StopAllSubroutines(true);
}

void NBaseGame::OnQuit() {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    audio->StopAllSounds();
    audio->ReleaseAllSounds();
}

void NBaseGame::ResetGame(bool flag) { ResetGameState(flag); }

void NBaseGame::ResetGameState(bool flag) { ClearGameState(flag); }

void NBaseGame::ClearGameState(bool) { DestroyGameEntities(false); }

void NBaseGame::EndGame() {}

bool NBaseGame::StartGame() {
    SetGameEntitiesVisible(true);
    return true;
}

void NBaseGame::EnterTitleScreen() {
    startGameDirectly = false;
    DestroyGameEntities(false);
    NSubroutineMgr::GetInstance()->StopAllSubroutines(false);
    SetGameEntitiesVisible(false);
}

int NBaseGame::GetStartMode() {
    if (startGameDirectly) return 2;
    return Config()->GetBool(NHashedString(), NHashedString("QuickStart")) ? 1 : 0;
}

NDefaultSplashCinematic* NBaseGame::PopSplashCinematic() {
    if (splashCinematics.count == 0) return nullptr;
    NDefaultSplashCinematic* const first = splashCinematics[0];
    splashCinematics.erase(0, 1);
    return first;
}

void NBaseGame::StartSplashCinematic(NDefaultSplashCinematic* cinematic) {
    if (cinematic == nullptr) return;
    // Under its own name and priority; when it ends, StartNextSplashCinematic takes over.
    NDefaultSplashCinematic::nextStarter = &StartNextSplashCinematic;
    NSubroutineMgr::GetInstance()->AddSubroutine(cinematic, gNullHashedString, -1);
}

void NBaseGame::DeleteSplashCinematic(NDefaultSplashCinematic* cinematic) { delete cinematic; }

void NBaseGame::StartNextSplashCinematic() {
    NBaseGame* const game = GetInstance();
    if (game == nullptr || NCore::IsQuitting()) return;
    NDefaultSplashCinematic* const next = game->PopSplashCinematic();
    if (next != nullptr) game->StartSplashCinematic(next);
    else game->ShowFirstScreen();
}

void NBaseGame::ShowFirstScreen() {
    if (GetStartMode() == 2) {
        StartGame();
        return;
    }
    NGameMenu* const title = GetTitleScreenMenu(false);
    if (title == nullptr) return;
    // The title menu is the bottom of the menu stack: a request to close it only lowers the guard.
    ++title->closeGuard;
    NMenuMgr::GetInstance()->OpenMenu(title, 0);
}

// ---- Game entities --------------------------------------------------------------------------------

namespace {

void DestroyEntity(NEntity* entity) { NEntityFactory::DestroyEntity(entity); }

// A deferred removal: entities without a delete component are left alone.
void MarkDeleted(NEntity* entity) {
    if (NDeleteComponent* const deletion = entity->GetComponent<NDeleteComponent>()) deletion->MarkDeleted(false);
}

void SetEntityVisible(NEntity* entity, bool visible) {
    if (NRenderableComponent* const renderable = entity->GetComponent<NRenderableComponent>()) renderable->SetVisible(visible);
}

bool IsAnyOf(NEntity const* entity, NUtilVector<NHashedString> const& classes) {
    for (uint32_t i = 0; i < classes.count; ++i) {
        if (entity->IsA(classes[i])) return true;
    }
    return false;
}

// Removes the entities whose membership of the classes equals `inClasses`: marked for deferred removal,
// or taken out of the list and destroyed at once.
void DestroyEntitiesByClass(NUtilVector<NEntity*>& entities, NUtilVector<NHashedString> const& classes, bool inClasses, bool deferred) {
    for (uint32_t i = 0; i < entities.count;) {
        NEntity* const entity = entities[i];
        if (entity == nullptr || IsAnyOf(entity, classes) != inClasses) {
            ++i;
            continue;
        }
        if (deferred) {
            MarkDeleted(entity);
            ++i;
            continue;
        }
        entities.erase(i, 1);  // the next entity moves into this position and is looked at next
        DestroyEntity(entity);
    }
}

}  // namespace

void NBaseGame::DestroyGameEntities(bool deferred) {
    if (deferred) {
        for (uint32_t i = 0; i < gameEntities.count; ++i) {
            if (gameEntities[i] != nullptr) MarkDeleted(gameEntities[i]);
        }
        return;
    }
    // Taken out of the list first, so an entity's destruction that reaches the list sees none of them.
    NUtilVector<NEntity*> doomed = gameEntities;
    gameEntities.setSize(0);
    for (uint32_t i = 0; i < doomed.count; ++i) {
        if (doomed[i] != nullptr) DestroyEntity(doomed[i]);
    }
}

void NBaseGame::DestroyGameEntitiesOfClass(NUtilVector<NHashedString> const& classes, bool deferred) {
    DestroyEntitiesByClass(gameEntities, classes, true, deferred);
}

void NBaseGame::DestroyGameEntitiesNotOfClass(NUtilVector<NHashedString> const& classes, bool deferred) {
    DestroyEntitiesByClass(gameEntities, classes, false, deferred);
}

void NBaseGame::SetGameEntitiesVisible(bool visible) {
    for (uint32_t i = 0; i < gameEntities.count; ++i) {
        if (gameEntities[i] != nullptr) SetEntityVisible(gameEntities[i], visible);
    }
}

void NBaseGame::DestroyNamedEntities(bool deferred) {
    if (deferred) {
        for (NUtilMap<NEntity*, NHashedString>::Iter it(namedEntities); it.valid(); it.next()) {
            if (it.node->value != nullptr) MarkDeleted(it.node->value);
        }
        return;
    }
    NUtilVector<NEntity*> doomed;
    for (NUtilMap<NEntity*, NHashedString>::Iter it(namedEntities); it.valid(); it.next()) {
        if (it.node->value != nullptr) doomed.push(it.node->value);
    }
    namedEntities.clear();
    for (uint32_t i = 0; i < doomed.count; ++i) DestroyEntity(doomed[i]);
}

void NBaseGame::SetNamedEntitiesVisible(bool visible) {
    for (NUtilMap<NEntity*, NHashedString>::Iter it(namedEntities); it.valid(); it.next()) {
        if (it.node->value != nullptr) SetEntityVisible(it.node->value, visible);
    }
}

void NBaseGame::DestroyDeadGameEntities() {
    for (uint32_t i = 0; i < gameEntities.count;) {
        NEntity* const entity = gameEntities[i];
        NDeleteComponent* const deletion = entity != nullptr ? entity->GetComponent<NDeleteComponent>() : nullptr;
        if (deletion == nullptr || !deletion->dead) {
            ++i;
            continue;
        }
        // Out of the list before it goes, so nothing its destruction reaches finds it there; the entity
        // that moves into this position is looked at next.
        gameEntities.erase(i, 1);
        deletion->NotifyFollowersOfDeletion();
        DestroyEntity(entity);
    }
}
