// The three start-up stages (preinit, init, postinit), the subsystem initialisation, the two
// command-line passes and the engine's start-up registrations.

#include "NBaseGame.h"

#include "NConsoleBackdrop.h"
#include "NConsoleBackdropMaterial.h"
#include "NDefaultFont.h"
#include "NEngineGlyphSets.h"
#include "NGlyphSetMgr.h"
#include "NHUDMaterials.h"

#include <SDL.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ConsoleCommandData.h"
#include "InstallEngineComponents.h"
#include "EngineConditionHandler.h"
#include "NBuiltInCommands.h"
#include "NAtomicFile.h"
#include "NAudioMgr.h"
#include "NBaseGameInternal.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NDefMgr.h"
#include "NDefinedComponent.h"
#include "NDisplayErrors.h"
#include "NEntityFactory.h"
#include "NEngineControls.h"
#include "NGameMenu.h"
#include "NINIFile.h"
#include "NInstanceLock.h"
#include "NInputHandler.h"
#include "NLocMgr.h"
#include "NLogicCore.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NMessageBox.h"
#include "NPath.h"
#include "NFinalPassMaterial.h"
#include "NPostMaterialCreators.h"
#include "NRenderAssetFactories.h"
#include "NRenderPathLoader.h"
#include "NRendererHost.h"
#include "NRenderer.h"
#include "NSerialResource.h"
#include "NStartup.h"
#include "NStreamMgr.h"
#include "NSteamworks.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "NTextUtils.h"
#include "NTextureImageDecoder.h"
#include "NTimer.h"
#include "NVec4.h"
#include "NWindow.h"

using namespace NBaseGameInternal;

namespace {

NHashedString const& NoSection() {
    static NHashedString const none;
    return none;
}

// The path of a file in the user's configuration folder; empty when there is no user folder.
NString ConfigFilePath(NBaseGame const* game, char const* fileName) {
    NString const folder = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), true);
    if (folder.length <= 0) return NString();
    return FormatString("%s%s", folder.text, fileName);
}

// The "Language" variable: "xxx" (any case) is the localisation test mode, any other non-empty text a
// language folder.
void ApplyLanguage(bool startupOnly) {
    NHashedString const language = NHashedStringTable::GetInstance()->MakeCaseInsensitive(Config()->GetHashedString(NoSection(), NHashedString("Language")));
    NString const text(language);
    if (text.length <= 0) return;
    NLocMgr* const loc = NLocMgr::GetInstance();
    if (strcasecmp(text.text, "xxx") == 0) loc->testMode = true;
    else if (!loc->SetLocalizedPath(text.text, startupOnly)) KeepLanguageInUse();
}

// Shows a subsystem's start-up warnings when there are any and "ShowInitWarnings" asks for them;
// returns whether a box was shown.
bool ShowInitWarnings(char const* section, NUtilVector<NHashedString> const& warnings) {
    if (warnings.count == 0) return false;
    if (!Config()->GetBool(NoSection(), NHashedString("ShowInitWarnings"))) return false;
    NString const text = NBaseGame::BuildInitWarningText(section, warnings);
    ShowMessageBox(text.text, "Warning", kMessageBoxWarning);
    return true;
}

// The engine's data package, looked for in the data folder (the working folder once the start entered it).
char const* const kEnginePackageName = "Engine.npk";

// The video variables that can keep the renderer from starting.
char const* const kVideoSettingNames[] = {"Fullscreen", "WidthWindowed", "HeightWindowed", "WidthFullscreen", "HeightFullscreen",
                                          "FXAA", "VSync", "Tate", "FixedAspectRatio", "PixelSize"};
constexpr size_t kVideoSettingCount = sizeof(kVideoSettingNames) / sizeof(kVideoSettingNames[0]);

ConfigVariable* VideoSetting(size_t index) { return Config()->GetVariable(NHashedString("Video"), NHashedString(kVideoSettingNames[index])); }

// Puts every video variable back to its default without notifying (the renderer is not up for the
// callbacks), keeping the values they held in kept; true when any of them held something else.
bool UseDefaultVideoSettings(ConfigValue (&kept)[kVideoSettingCount]) {
    bool changed = false;
    for (size_t i = 0; i < kVideoSettingCount; ++i) {
        ConfigVariable* const v = VideoSetting(i);
        kept[i] = v->value;
        if (!v->Changed()) continue;
        v->value = v->defaultValue;
        changed = true;
    }
    return changed;
}

// Gives the video variables the values kept before the defaults were tried, again without notifying.
void PutBackVideoSettings(ConfigValue const (&kept)[kVideoSettingCount]) {
    for (size_t i = 0; i < kVideoSettingCount; ++i) VideoSetting(i)->value = kept[i];
}

// Colours that render-path files name by variable ("Video.BackgroundColor"): four-float variables only.
bool ReadConfigColor(NHashedString const& section, NHashedString const& name, NColor32& out) {
    NConfigFile* const config = Config();
    if (config->GetVariableType(section, name) != kConfigTypeVec4) return false;
    NVec4 const c = config->GetVec4(section, name);
    out = NColor32(NColor(c.x, c.y, c.z, c.w));
    return true;
}

// The renderer's materials and screen-relative objects sit below the application: they read its render
// resolution, fade-out level, brightness factor, settings and pre-HUD material hook through these.
// The aspect ratio the menus are laid out for (4:3), as the float the menu materials compare against.
constexpr float kMenuAspect = 1.3333334f;

// The longest "QuitAfterSeconds" taken: thirty days, which a float still holds to well under a second.
constexpr double kMaxQuitAfterSeconds = 30.0 * 24.0 * 3600.0;

void InstallRendererHost() {
    NRendererHost host;
    host.getRenderWidth = []() { NBaseGame* const g = NBaseGame::GetInstance(); return g != nullptr ? g->GameWidth : 0; };
    host.getRenderHeight = []() { NBaseGame* const g = NBaseGame::GetInstance(); return g != nullptr ? g->GameHeight : 0; };
    host.getFadeOutLevel = []() { NBaseGame* const g = NBaseGame::GetInstance(); return g != nullptr ? g->fadeOutLevel : 1.0f; };
    host.getBrightnessFactor = []() { NBaseGame* const g = NBaseGame::GetInstance(); return g != nullptr ? g->brightnessFactor : 1.0f; };
    host.getConfigInt = [](NHashedString const& section, NHashedString const& name) { return Config()->GetInt(section, name); };
    host.getConfigFloat = [](NHashedString const& section, NHashedString const& name) { return Config()->GetFloat(section, name); };
    host.getNewPreHUDPassMaterial = []() -> NMaterialInterface* {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetNewPreHUDPassMaterial() : nullptr;
    };
    // The menu space is the layout frame, moved by the menus' sideways scroll and the top menu's offsets.
    host.getMenuSpace = [](float& xOffset, float& yOffset, float& invHalfWidth, float& invHalfHeight) {
        NBaseGame* const g = NBaseGame::GetInstance();
        if (g == nullptr) {
            xOffset = yOffset = 0.0f;
            invHalfWidth = 1.0f / 512.0f;
            invHalfHeight = 1.0f / 384.0f;
            return;
        }
        float scroll = 0.0f;
        float lift = 0.0f;
        if (NMenuMgr const* const menus = NMenuMgr::PeekInstance()) {
            scroll = menus->scrollOffset;
            menus->ApplyXOffset(scroll);
            menus->ApplyYOffset(lift);
        }
        // The scroll is in units of a 4:3 screen: a wider one covers the same slide in a smaller share.
        if (g->GameAspect > kMenuAspect) scroll *= kMenuAspect / g->GameAspect;
        xOffset = g->LayoutBorderX + scroll;
        yOffset = g->LayoutBorderY + lift;
        invHalfWidth = g->LayoutScaleX;
        invHalfHeight = g->LayoutScaleY;
    };
    host.getMenuColor = []() -> uint32_t {
        NMenuMgr const* const menus = NMenuMgr::PeekInstance();
        return menus != nullptr ? menus->menuColor : 0xFFFFFFFFu;
    };
    host.getSpriteRenderableTemplate = [](NHashedString const& name) -> NRenderable* {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetSpriteRenderableTemplate(name) : nullptr;
    };
    host.getSpriteRenderableMaterial = [](NHashedString const& name) -> NMaterialInterface* {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetSpriteRenderableMaterial(name) : nullptr;
    };
    host.getNewDepthBackdropRenderable = []() -> NRenderableInterface* {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetNewDepthBackdropRenderable() : nullptr;
    };
    host.getNewDepthBackdropMaterial = []() -> NMaterialInterface* {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetNewDepthBackdropMaterial() : nullptr;
    };
    host.getDefaultBackdropGroupName = []() {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetDefaultBackdropGroupName() : NHashedString("__VORK_Default_Backdrop_Group");
    };
    host.getTitleScreenTextureFilename = []() -> char const* {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetDefaultTitleScreenTextureFilename() : "default_title.dds";
    };
    host.getTitleScreenPlacement = [](float& scale, float& offset, float& scroll) {
        NBaseGame* const g = NBaseGame::GetInstance();
        if (g == nullptr) return;
        scale = g->GetDefaultTitleScreenScale();
        offset = g->GetDefaultTitleScreenOffset();
        // The material scales the scroll for the screen's aspect itself.
        scroll = 0.0f;
        if (NMenuMgr const* const menus = NMenuMgr::PeekInstance()) {
            scroll = menus->scrollOffset;
            float lift = 0.0f;
            menus->ApplyTitleYOffset(lift);
            offset += lift;
        }
    };
    host.getDefaultFont = []() -> NFont* {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetDefaultFont() : nullptr;
    };
    host.getSpriteRenderableGroupName = []() {
        NBaseGame* const g = NBaseGame::GetInstance();
        return g != nullptr ? g->GetSpriteRenderableGroupName() : NHashedString("__VORK_Default_Group");
    };
    NRendererHost::Install(host);
}

// The control configuration sits below the application, so it reaches it through these.
void DefaultBindingsRoutine() {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->SetUpDefaultControlBindings();
}

void ActiveCategoryChanged(int32_t oldCategory, int32_t newCategory) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->OnInputCategoryChanged(oldCategory, newCategory);
}

}  // namespace

void NBaseGame::Milestone(char const* text) {
    if (!Logging()) return;
    gTimer.Update();
    LogLine(text);
}

// ---- Stage 1 --------------------------------------------------------------------------------------

void NBaseGame::preinit() {
    // Not a line reaches "Log.txt" before this copy holds the user folder: a second copy's first line would
    // otherwise empty the log of the copy that runs there. Its lines go to the console alone.
    NLogger::HoldFileLines();
    delete NStartup::GetInstance();
    Milestone("preinit");
    startupStopwatch.Reset();
    OnPreInitBegin();
    if (!TakeUserFolder()) return;

    SDL_DisplayMode mode;
    memset(&mode, 0, sizeof(mode));
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        DesktopWidth = mode.w;
        DesktopHeight = mode.h;
    }

    addStreamSources();
    if (startStopped) return;

    Milestone("#### Show splash screen!!! (This needs to happen as soon as possible!)");
    ShowSplashScreen(GetSplashScreenFileName());

    NConfigFile* const config = Config();
    config->SetDeferCallbacks(true);
    registerConfigVars();
    config->SetDeferCallbacks(false);
    configVarsPending = false;

    Milestone("#### Load version info.");
    versionFile.Load(GetVersionFileName(), false, false, false);

    char version[kVersionStringBytes];
    memset(version, 0, sizeof(version));
    GetVersionString(version, kVersionStringBytes);
    Milestone(version);

    NString const libConfig = FormatString("Lib config:\r\n%s", GetLibConfig().text);
    NUtilVector<NString> lines;
    libConfig.Split(NString("\r\n"), lines);
    for (uint32_t i = 0; i < lines.count; ++i) Milestone(lines[i].text);

    // The languages there are, before the configuration file names one.
    AddLocLanguages();

    Milestone("Loading config vars from file...");
    // Logging after start-up is on only when the configuration file turns it on.
    ConfigVariable* const doLogging = config->GetVariable(NoSection(), NHashedString("DoLogging"));
    if (doLogging->value.b != 0) {
        doLogging->value.b = 0;
        ConfigVariable::NotifyChanged(doLogging);
    }
    NString const configPath = ConfigFilePath(this, GetPreferencesFileName());
    if (configPath.length > 0) config->LoadFromFile(configPath.text);

    Milestone("Initializing localization... (CRITICAL)");
    Milestone("Load table of contents...");
    AddLocStringFiles();

    Milestone("Set default path...");
    NLocMgr::GetInstance()->SetDefaultPath(true);
    ApplyLanguage(true);

    Milestone("Registering console command callbacks...");
    RegisterConsoleCommands();

    Milestone("Running command line arguments (first pass)...");
    RunCommandLine(commandLine.text, false);

    Milestone("Get and parse screen modes...");
    GetScreenResolutions(screenModes);
    NString::InitOperatorTokens();

    // The engine's creators and handlers, in their order (entity classes, components, logic actions and
    // conditions, render-path elements, post materials); a game adds its own after calling this.
    InstallEngineComponents();
    InstallEntityLayerHooks();
    // The logic core's lists start empty here, so the engine's built-in commands and conditions come first.
    InstallEngineLogicHandlers();
    InstallLogicHooks();
    InstallDialogHooks();
    RegisterRenderAssetFactories();
    InstallRendererHost();
    RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
    RegisterPostMaterialCreator(&CreateEnginePostMaterial);
    SetRenderPathColorReader(&ReadConfigColor);

    gDefFileNameResolver.functions.setSize(0);
    gDefFileNameResolver.functions.push(&ResolveDefFileNameCallback);
    NLogicCore::TokenResolvers& tokenResolvers = NLogicCore::GetTokenResolvers();
    tokenResolvers.functions.setSize(0);
    tokenResolvers.functions.push(&ResolveLogicTokenCallback);
    BuildColorBlindMatrices();

    Milestone("Initializing localization... (NON-CRITICAL)");
    Milestone("Set default path...");
    NLocMgr::GetInstance()->SetDefaultPath(false);
    ApplyLanguage(false);
}

bool NBaseGame::TakeUserFolder() {
    // One running copy per user folder; a second one stops here, before it reads or writes the player's
    // files, leaving only the folders made on the way and the lock file.
    NString const productFolder = GetUserDataPath(GetLocalAppDataPathName(), "", true);
    NString why("there is no user folder (none of VORK_USER_DIR, XDG_DATA_HOME and HOME is set)");
    NInstanceLock::Result const lock = productFolder.length == 0 ? NInstanceLock::kUnavailable : NInstanceLock::Acquire(productFolder, &why);
    if (lock == NInstanceLock::kRefused) {
        StopStart(why, productFolder);
        return false;
    }
    if (lock == NInstanceLock::kUnavailable) {
        // Another copy may run here unseen: its log, and the temporary files of its writes, are left alone.
        NLogger::DropFileLines();
        LogWarning(FormatString("This copy runs without a log file, since it cannot tell whether another copy runs with its user folder: %s", why.text));
        return true;
    }
    if (lock == NInstanceLock::kHeldWithoutName) {
        LogWarning(FormatString("A second copy is kept out by the lock file alone, since %s", why.text));
    }
    NLogger::ReleaseFileLines();
    // Now that no other copy writes here: the temporary files of writes an earlier run was killed in the
    // middle of. The deepest folder written is a saved game's backup (Saves/<profile>/<game>/backup).
    constexpr int kUserFolderDepth = 4;
    RemoveStrayAtomicTempFiles(productFolder.text, kUserFolderDepth);
    return true;
}

// ---- Stage 2 --------------------------------------------------------------------------------------

void NBaseGame::init() {
    if (startStopped) return;
    Milestone("init");
    engineTime = 0.0f;
    frameDelta = 0.0f;
    gameTime = 0.0f;
    gameFrameDelta = 0.0f;
    simulationTime = 0.0f;
    stepLength = 0.0f;
    accumulator = 0.0f;
    interpolationFraction = 0.0f;
    stepCount = 0;
    clampedDelta = 0.0f;
    interpolatedTime = 0.0f;
    engineTimeSum = 0.0;
    gameTimeSum = 0.0;
    timeDilations.clear();
    globalTimeScale = 1.0f;

    Milestone("Set current screen res...");
    SetCurrentScreenRes();

    Milestone("Date and time logging...");
    char host[kHostNameBytes];
    memset(host, 0, sizeof(host));
    // gethostname need not terminate a name that fills the buffer.
    if (gethostname(host, sizeof(host) - 1) != 0) host[0] = '\0';
    clientName = NString::FromText(host);

    Milestone("Setting up windows...");
    if (DoLogging()) NLogger::GetInstance()->LogToFile("Window class registering");
    // From the window's set-up to the renderer's start, an X error is the reason the renderer could not
    // start, not the end of the process.
    NDisplayErrors::Begin();
    setupWindowClass();
    setupWindow();

    Milestone("Default RNG seeding");
    srand(static_cast<unsigned int>(time(nullptr)));

    Milestone("Initializing frame time array");
    int const frameTimeCount = GetNumFrameTimes() > 0 ? GetNumFrameTimes() : 1;
    delete[] frameTimes;
    frameTimes = new float[frameTimeCount]();
    frameTimeIndex = 0;
    frameTimeSum = 0.0f;

    Milestone("Initializing step num array");
    int const stepNumCount = GetNumStepNums() > 0 ? GetNumStepNums() : 1;
    delete[] stepNums;
    stepNums = new float[stepNumCount]();
    stepNumIndex = 0;
    stepNumSum = 0.0f;

    initSubSystems();
    NDisplayErrors::End();
    // A renderer that could not start stopped the start: the remaining stages would only fail after it.
    if (startStopped) return;

    Milestone("Initialize console...");
    console.WriteHeader();
    Milestone("Load console memory...");
    console.LoadMemory(GetConsoleMemoryPath().text);

    // The save-data store scans its folders as it answers; the lists themselves are not kept.
    NSerialResource* const saves = NSerialResource::GetInstance();
    NUtilVector<NPlayerProfile> profiles;
    saves->GetProfiles(profiles);
    for (uint32_t i = 0; i < profiles.count; ++i) {
        NUtilVector<NSavedGame> games;
        saves->GetSavedGames(profiles[i], games);
    }

    CreateRenderPasses();
    if (startStopped) return;
    UpdateFinalPassViewport();
    CreateSoundGroups();
    CreateControls();
    LoadControlBindings();
    PreLoadEngineAssets();
    LoadEngineAssets();
}

void NBaseGame::initSubSystems() {
    Milestone("initSubSystems");
    gProductNameProviders.functions.setSize(0);
    gProductNameProviders.functions.push(&ResolveDeviceName);
    InitInput();

    Milestone(" -- Init renderer");
    InitAchievements();
    NSteamworks::GetInstance()->Init();

    NConfigFile* const config = Config();
    NHashedString const video("Video");
    bool vsync = config->GetBool(video, NHashedString("VSync"));
    bool const vsyncBefore = vsync;
    NUtilVector<NHashedString> rendererWarnings;
    int width = WindowWidth;
    int height = WindowHeight;
    NRenderer* const renderer = NRenderer::GetInstance();
    SDL_Window* window = MainWindow != nullptr ? MainWindow->GetSDLWindow() : nullptr;
    // Image textures are decoded by the render-assets library, which the renderer cannot reach by itself.
    NTextureImageDecoder::Install();
    bool rendererUp = renderer->Init(window, width, height, vsync, rendererWarnings);
    // Settings that broke the renderer would break every later start as well: once more with the defaults,
    // which are kept only when they work. Where nothing can be shown at all, the display offers no OpenGL
    // or refused the context, no settings would help: the start stops with that reason.
    NString const cannotStart = rendererUp ? NString() : WhyTheRendererCannotStart();
    ConfigValue playersVideo[kVideoSettingCount];
    if (!rendererUp && cannotStart.length == 0 && UseDefaultVideoSettings(playersVideo)) {
        LogWarning("The renderer could not start with the configured video settings; trying the default video settings");
        SetCurrentScreenRes();
        setupWindow();
        window = MainWindow != nullptr ? MainWindow->GetSDLWindow() : nullptr;
        width = WindowWidth;
        height = WindowHeight;
        vsync = config->GetBool(video, NHashedString("VSync"));
        rendererWarnings.setSize(0);
        rendererUp = renderer->Init(window, width, height, vsync, rendererWarnings);
        if (rendererUp) LogWarning("The renderer started with the default video settings; they are kept");
        else PutBackVideoSettings(playersVideo);
    }
    if (vsync != vsyncBefore) {
        ConfigVariable* const v = config->GetVariable(video, NHashedString("VSync"));
        v->value.b = vsync ? 1 : 0;
        ConfigVariable::NotifyChanged(v);
    }
    renderer->AddPreResetHook(&PreResetRendererCallback);
    renderer->AddPostResetHook(&PostResetRendererCallback);
    renderer->AddDeviceLostHook(&LostDeviceCallback);
    // Where the cause is known, that is what the player is told, not the graphics device's warnings.
    bool const warned = cannotStart.length == 0 && ShowInitWarnings("D3DInitWarnings", rendererWarnings);

    if (rendererUp) {
        Milestone("Presenting a blank scene");
        renderer->BeginScene();
        renderer->Clear(0xFF000000u);
        renderer->EndScene();
        renderer->Present();
    } else if (cannotStart.length > 0) {
        StopStart(FormatString("The renderer could not start: %s", cannotStart.text));
    } else {
        // Nothing can be drawn without a context: the run ends through the normal shutdown, which writes
        // none of the player's files, as after any start that stopped: it only tried their settings.
        LogFailure("The renderer could not start; quitting");
        if (!warned) ShowMessageBox("The renderer could not start.", GetProjectName(), kMessageBoxError);
        startStopped = true;
        Exit();
    }
    if (startStopped) return;

    Milestone(" -- Init audio");
    // A machine without a sound device runs silent: the manager logs it and names it as a warning.
    NUtilVector<NHashedString> audioWarnings;
    NHashedString const audio("Audio");
    NAudioMgr* const audioMgr = NAudioMgr::GetInstance();
    audioMgr->OpenDevice(window, audioWarnings);
    audioMgr->SetMasterVolume(config->GetFloat(audio, NHashedString("Volume")) * (config->GetBool(audio, NHashedString("Mute")) ? 0.0f : 1.0f));
    audioMgr->streamLength = config->GetFloat(audio, NHashedString("StreamLength"));
    audioMgr->streamUpdatePercent = config->GetFloat(audio, NHashedString("StreamUpdatePercent"));
    audioMgr->streamWriteDelay = config->GetFloat(audio, NHashedString("StreamWriteDelay"));
    audioMgr->muteWhenUnfocused = config->GetBool(audio, NHashedString("MuteWhenUnfocused"));
    audioMgr->multiSynthExclusiveChannels = config->GetBool(audio, NHashedString("MultiSynthExclusiveChannels"));
    audioMgr->musicVolume = config->GetFloat(audio, NHashedString("MusicVolume"));
    audioMgr->soundVolume = config->GetFloat(audio, NHashedString("SoundVolume"));
    audioMgr->StartMusicThread();
    ShowInitWarnings("DSoundInitWarnings", audioWarnings);
}

NString NBaseGame::WhyTheRendererCannotStart() const {
    NString why = NWindow::WhyNothingIsShown(NStartup::VideoStartFailed());
    // A window for OpenGL that could not be made: for want of OpenGL on the display, when it cannot load.
    bool const windowRefused = MainWindow != nullptr && MainWindow->GetSDLWindow() == nullptr;
    if (why.length == 0 && windowRefused) why = NWindow::WhyNoOpenGL();
    NString const refused = NDisplayErrors::First();
    if (why.length == 0 && refused.length > 0) why = FormatString("the display refused to set up OpenGL (%s)", refused.text);
    return why;
}

NString NBaseGame::BuildInitWarningText(char const* section, NUtilVector<NHashedString> const& warnings) {
    NLocMgr* const loc = NLocMgr::GetInstance();
    NHashedString const file("General");
    NHashedString const sectionName(section);
    NString text = loc->GetString(file, sectionName, NHashedString("Header"));
    text += "\n\n";
    for (uint32_t i = 0; i < warnings.count; ++i) {
        text += loc->GetString(file, sectionName, warnings[i]);
        text += "\n";
    }
    text += "\n";
    text += loc->GetString(file, sectionName, NHashedString("Footer"));
    return text;
}

// ---- Stage 3 --------------------------------------------------------------------------------------

void NBaseGame::postinit() {
    if (startStopped) return;
    Milestone("postinit");
    HideSplashScreen();
    mainWindowUp = true;

    NRenderer* const renderer = NRenderer::GetInstance();
    SDL_Window* const window = MainWindow != nullptr ? MainWindow->GetSDLWindow() : nullptr;
    if (window != nullptr) {
        if (renderer->context != nullptr) SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(renderer->context));
        SDL_ShowWindow(window);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // Applying the resolution resets the renderer already; a second reset would change nothing.
        SetVideoResolution(width, height);
    }

    UpdateCursorState(true);
    UpdateCursorGrab(false);
    ResetGameState(false);
    AddSplashCinematics();

    // Two updates without time make the previous and current input states agree.
    NInputHandler* const input = NInputHandler::GetInstance();
    input->Update(0.0f);
    input->Update(0.0f);
    NControlConfig::GetInstance()->ResetControlValues();

    gTimer.Update();
    Milestone("####");
    Milestone(FormatTempString("#### Initialization took %f seconds. Resetting gTimer.", gTimer.GetElapsedTime()));
    Milestone("####");
    gTimer.Reset();

    // The first thing on screen: the splashes, one after another, and after them the first screen.
    NDefaultSplashCinematic* const cinematic = PopSplashCinematic();
    if (cinematic != nullptr) StartSplashCinematic(cinematic);
    else ShowFirstScreen();

    if (Config()->GetBool(NoSection(), NHashedString("StartInConsole")) && (!Config()->GetBool(NoSection(), NHashedString("DemoMode")) || AllowConsoleInDemoMode())) {
        console.Toggle();
    }

    Milestone("Running command line arguments (second pass)...");
    RunCommandLine(commandLine.text, true);
}

// ---- Small operations of the stages ---------------------------------------------------------------

void NBaseGame::addStreamSources() {
    Milestone("addStreamSources");
    // Nothing runs without the engine's own data: the start stops with the reason rather than running on.
    if (NStreamMgr::GetInstance()->AddPackage(kEnginePackageName)) return;
    NString const folder = GetCurrentDirectory();
    StopStart(FormatString("The engine package \"%s\" is missing or cannot be read in the data folder \"%s\"", kEnginePackageName, folder.text), folder);
}

void NBaseGame::StopStart(NString const& reason, NString const& path) {
    LogFailure(FormatString("%s; the game cannot start", reason.text));
    ShowMessageBox(FormatString("%s; the game cannot start.", reason.text).text, GetProjectName(), kMessageBoxError, path.length > 0 ? path.text : nullptr);
    startStopped = true;
    Exit();
}

void NBaseGame::OnPreInitBegin() {}

void NBaseGame::GetVersionString(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    snprintf(buffer, static_cast<size_t>(size), "%s (%s) %s (%s)", GetProjectName(), GetProjectVersion(), GetEngineName(), GetEngineVersion());
}

int NBaseGame::GetVersionFileChangelist() const {
    NString value;
    if (!versionFile.GetValue(NHashedString("Version"), NHashedString("EngineVersion"), value)) return 0;
    // atoi's decimal reading, held to the int range (atoi itself may not be given a number that overflows).
    long const number = strtol(value.text, nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

NString NBaseGame::ResolveDefFileNameCallback(NString name) {
    NBaseGame* const game = GetInstance();
    if (game == nullptr) return name;
    return game->ResolveDefFileName(name);
}

// ---- Command line ---------------------------------------------------------------------------------

void NBaseGame::RunCommandLine(char const* text, bool secondPass) {
    if (text == nullptr || text[0] == '\0') return;
    NUtilVector<char*> tokens;
    TokenizeConsoleLine(text, tokens);
    HandleCommandLine(tokens, secondPass);
    tokens.setSize(0);
    TokenizeConsoleLine("", tokens);
}

void NBaseGame::HandleCommandLine(NUtilVector<char*>& tokens, bool secondPass) {
    if (secondPass) return;
    for (uint32_t i = 0; i < tokens.count; ++i) {
        char const* const token = tokens[i];
        if (strcasecmp(token, "TestLoc") == 0) {
            NLocMgr::GetInstance()->testMode = true;
        } else if (strcasecmp(token, "FontGen") == 0) {
            // Recognised; font generation is a tool of its own.
        } else if (strcasecmp(token, "QuitAfterFrames") == 0 && i + 1 < tokens.count) {
            char* end = nullptr;
            long const frames = strtol(tokens[i + 1], &end, 10);
            if (end != tokens[i + 1] && *end == '\0' && frames >= 0 && frames <= 0x7FFFFFFF) quitAfterFrames = static_cast<int>(frames);
            ++i;
        } else if (strcasecmp(token, "QuitAfterSeconds") == 0 && i + 1 < tokens.count) {
            char* end = nullptr;
            double const seconds = strtod(tokens[i + 1], &end);
            if (end != tokens[i + 1] && *end == '\0' && seconds >= 0.0 && seconds <= kMaxQuitAfterSeconds) quitAfterSeconds = static_cast<float>(seconds);
            ++i;
        }
    }
}

// RegisterConsoleCommands and RunConsoleCommand live with the console's commands (NBaseGameConsoleCommands.cpp).

// ---- Input set-up ---------------------------------------------------------------------------------

void NBaseGame::CreateControls() {
    // The control configuration reaches the application through these routines.
    NControlConfig* const controls = NControlConfig::GetInstance();
    controls->defaultBindingsRoutine.functions.pushUniqueElement(&DefaultBindingsRoutine);
    controls->activeCategoryChanged.functions.pushUniqueElement(&ActiveCategoryChanged);
    NEngineControls::CreateControls();
}

void NBaseGame::SetUpDefaultControlBindings() { NEngineControls::SetUpDefaultControlBindings(); }

void NBaseGame::LoadControlBindings() { NEngineControls::LoadControlBindings(NEngineControls::GetControlBindingsPath(GetControlBindingsFileName()).text); }

void NBaseGame::InitInput() { NEngineControls::InitInput(MainWindow); }

void NBaseGame::DeinitInput() { NEngineControls::DeinitInput(); }

NString NBaseGame::ResolveDeviceName(NHashedString model) { return NEngineControls::ResolveDeviceName(model); }

void NBaseGame::OnInputCategoryChanged(int, int) { OnActiveDeviceChanged(); }

// ---- Start-up registrations -----------------------------------------------------------------------

void NBaseGame::AddLocLanguages() {
    Milestone("AddLocLanguages");
    NINIFile languages;
    if (!languages.Load(GetLanguageListFileName(), false, false, false)) return;
    auto const* const prefixes = languages.sections.find(NHashedString("Prefixes"));
    if (prefixes == nullptr) return;
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (NUtilMap<NString, NHashedString>::Iter it(prefixes->value); it.valid(); it.next()) loc->AddKnownLanguage(NString(it.node->key).text, it.node->value.text);
}

void NBaseGame::AddLocStringFiles() {
    Milestone("AddLocStringFiles");
    static char const* const kEngineStringFiles[] = {"Startup.txt", "General.txt", "Input.txt", "EngineControls.txt", "Menus.txt"};
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (char const* file : kEngineStringFiles) loc->AddStringFile(file);
}

void NBaseGame::CreateSoundGroups() {
    Milestone("CreateSoundGroups");
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    audio->CreateSoundGroup(GetAudioGroupSFX());
    audio->CreateSoundGroup(GetAudioGroupBGM());
    // The groups exist now, so the configured volumes can reach them.
    OnConfigAudioChanged();
}

namespace {

// A glyph set with its material, in its render group, registered under its family and name.
template <class Set, class Material>
NGlyphSet* MakeGlyphSet(NHashedString const& group, char const* family, char const* name) {
    NGlyphSet* const set = new Set(kEnforce);
    set->SetMaterial(NHUDMaterialFactory::BuildHUDMaterial<Material>());
    NRenderer::GetInstance()->AddToRenderGroup(set, group);
    NGlyphSetMgr::GetInstance()->RegisterGlyphSet(set, NHashedString(family), NHashedString(name));
    return set;
}

}  // namespace

void NBaseGame::PreLoadEngineAssets() {
    Milestone("PreLoadEngineAssets");
    NGlyphSet** const sets = engineGlyphSets;
    sets[0] = MakeGlyphSet<NXboxGlyphs, NXboxGlyphsMaterial>(GetHUDGlyphGroupName(), "xbox", "xbox_hud");
    sets[1] = MakeGlyphSet<NXboxGlyphs, NXboxGlyphsMaterial_Menu>(GetMenuGlyphGroupName(), "xbox", "xbox_menu");
    sets[2] = MakeGlyphSet<NXboxGlyphs, NXboxGlyphsMaterial>(GetConsoleGlyphGroupName(), "xbox", "xbox_console");
    sets[3] = MakeGlyphSet<NPSGlyphs, NPSGlyphsMaterial>(GetHUDGlyphGroupName(), "ps", "ps_hud");
    sets[4] = MakeGlyphSet<NPSGlyphs, NPSGlyphsMaterial_Menu>(GetMenuGlyphGroupName(), "ps", "ps_menu");
    sets[5] = MakeGlyphSet<NPSGlyphs, NPSGlyphsMaterial>(GetConsoleGlyphGroupName(), "ps", "ps_console");
    sets[6] = MakeGlyphSet<NGenGlyphs, NGenGlyphsMaterial>(GetHUDGlyphGroupName(), "gen", "gen_hud");
    sets[7] = MakeGlyphSet<NGenGlyphs, NGenGlyphsMaterial_Menu>(GetMenuGlyphGroupName(), "gen", "gen_menu");
    sets[8] = MakeGlyphSet<NGenGlyphs, NGenGlyphsMaterial>(GetConsoleGlyphGroupName(), "gen", "gen_console");
    sets[9] = MakeGlyphSet<NUIGlyphs, NUIGlyphsMaterial_Menu>(GetMenuGlyphGroupName(), "ui", "ui_menu");
}

namespace {

// A default font with its material, in its render group, with the glyph sets it names per family.
template <class Material>
NFont* MakeDefaultFont(NHashedString const& group, char const* suffix) {
    NFont* const font = new NDefaultFont(kEnforce);
    font->SetMaterial(NHUDMaterialFactory::BuildHUDMaterial<Material>());
    NRenderer::GetInstance()->AddToRenderGroup(font, group);
    static char const* const kFamilies[] = {"xbox", "gen", "ps"};
    for (char const* family : kFamilies) {
        font->glyphSetNames.insert(NHashedString(FormatTempString("%s%s", family, suffix)), NHashedString(family));
    }
    return font;
}

}  // namespace

void NBaseGame::LoadEngineAssets() {
    Milestone("LoadEngineAssets");
    hudFont = MakeDefaultFont<NDefaultFontMaterial>(GetHUDGroupName(), "_hud");
    menuFont = MakeDefaultFont<NDefaultMenuFontMaterial>(GetMenuGroupName(), "_menu");
    // Menu sliders draw their track and knob as interface pictures in this font; unmapped, the pictures
    // measure nothing and a slider has no track to place its knob on.
    menuFont->glyphSetNames.insert(NHashedString("ui_menu"), NHashedString("ui"));
    consoleBackdrop = new NConsoleBackdrop(kEnforce);
    consoleBackdrop->SetMaterial(new NConsoleBackdropMaterial(kEnforce, 0));
    NRenderer::GetInstance()->AddToRenderGroup(consoleBackdrop, GetConsoleBackdropGroupName());
    consoleBackdrop->SetVisible(console.IsOpen());  // the console shows it when it opens
    console.backdrop = consoleBackdrop;
    consoleFont = MakeDefaultFont<NDefaultFontMaterial>(GetConsoleGroupName(), "_console");
    CreateCamera();
    ApplyHighPerfMode();
    if (GameWantsDepthBackdrop()) {
        static NHashedString const kDepthBackdrop("Depth Backdrop");
        NEntity* const backdrop = GetNewDepthBackdropEntity();
        auto* const previous = namedEntities.find(kDepthBackdrop);
        if (previous != nullptr && previous->value != nullptr && previous->value != backdrop) NEntityFactory::DestroyEntity(previous->value);
        namedEntities.insert(backdrop, kDepthBackdrop);
    }
}
