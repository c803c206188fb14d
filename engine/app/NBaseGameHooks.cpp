// Start-up throttling, achievements, the rendering hooks, build banners and the hooks a game fills in.

#include <SDL.h>

#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NAchievementsComponent.h"
#include "NAudioMgr.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NCore.h"
#include "NEntityFactory.h"
#include "NFixedStepClock.h"
#include "NGameplayHooks.h"
#include "NConsoleBackdrop.h"
#include "NEntity.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NFont.h"
#include "NGlyphSet.h"
#include "NHUDMaterials.h"
#include "NMaterialInterface.h"
#include "NHLVIntroSplashShiny.h"
#include "NIntroCinematicSpacer.h"
#include "NInputHandler.h"
#include "NLogger.h"
#include "NLogicCore.h"
#include "NMathUtils.h"
#include "NFinalPassMaterial.h"
#include "NPreHUDPassMaterial.h"
#include "NRenderPathLoader.h"
#include "NRenderer.h"
#include "ResolveComponent.h"
#include "NSerialResource.h"
#include "NStringMgr.h"
#include "NTimedSubroutine.h"
#include "NTimer.h"

using namespace NBaseGameInternal;

namespace {

// The debug camera: units and radians per second of a held key, radians per pixel of mouse motion.
constexpr float kDebugCameraSpeed = 3.0f;
constexpr float kDebugCameraRollSpeed = 1.5f;
constexpr float kDebugCameraMouseTurn = 0.001f;

// Where the donation button leads.
char const kDonationAddress[] = "https://www.halvane.net/donate";

char const* MetText(bool met) { return met ? "MET" : "not met"; }

}  // namespace

// Decides whether game time may run yet. While it may not, the caller's frame delta is overwritten
// with zero through the reference. The test reads gTimer.Delta, not that parameter, so the zeroing
// never feeds back into the decision. Once lifted, throttling stays lifted, because the first line
// returns early from then on.
void NBaseGame::UpdateStartupThrottling(float& frameDelta) {
    if (throttlingDone) return;
    float const delta = static_cast<float>(gTimer.Delta);
    float const elapsed = gTimer.GetElapsedTime();
    float const averageFPS = GetAverageFPS();
    bool const deltaMet = delta < kThrottleMaxDelta;
    bool const elapsedMet = elapsed > kThrottleTimeLimit;
    bool const fpsMet = averageFPS > kThrottleMinFPS;
    // Two ways out: a short frame together with a good average rate, or the time limit alone. A
    // short frame with a poor average before the limit still holds the game, while past the limit
    // even a long frame and a poor average let it go, so a slow machine is not held forever.
    if (!((deltaMet && fpsMet) || elapsedMet)) {
        // Game time stands still while start-up is still hitching.
        frameDelta = 0.0f;
        return;
    }
    NString const report = FormatString(
        "#### Startup throttling threshold reached.\r\n####     True delta: %f (%s)\r\n####     True absolute: %f (%s)\r\n####     Average FPS: %f (%s)",
        static_cast<double>(delta), MetText(deltaMet), static_cast<double>(elapsed), MetText(elapsedMet), static_cast<double>(averageFPS),
        MetText(fpsMet));
    LogLine(report);
    // The latch is set before the hook is called, so whatever an override runs already finds
    // throttling finished, and the hook fires once.
    throttlingDone = true;
    OnStartupThrottlingDone();
}

void NBaseGame::OnStartupThrottlingDone() {}
void NBaseGame::InitAchievements() {}
void NBaseGame::CheckAchievement(NHashedString) {}

void NBaseGame::PlayDialogAudio(int) {}

// With no component resolved from the game's achievements entity the reset does nothing, so a game
// without achievements may still call it.
void NBaseGame::ResetAchievements() {
    // The component is found as an unlock finds it: the game hands over its entity, not the component.
    if (NAchievementsComponent* const achievements = ResolveComponent<NAchievementsComponent>(GetAchievementsEntity().GetObject())) {
        achievements->ResetAchievements();
    }
}

void NBaseGame::UnlockAchievement(NHashedString name) {
    if (NAchievementsComponent* const achievements = ResolveComponent<NAchievementsComponent>(GetAchievementsEntity().GetObject())) {
        achievements->UnlockAchievement(name);
    }
}

// The setting is read at each call and nothing is cached here, so callers that ask again see a
// changed setting.
bool NBaseGame::IsPostProcessingAvailable() { return !Config()->GetBool(NHashedString(), "HighPerfMode"); }

// Each call makes a new material and keeps no pointer to it, so ownership goes to the caller. The
// FXAA value is read once, at construction.
NMaterialInterface* NBaseGame::GetNewPreHUDPassMaterial() { return new NPreHUDPassMaterial(kEnforce, Config()->GetInt(NHashedString("Video"), "FXAA")); }

NMaterialInterface* NBaseGame::GetNewFinalPassMaterial() { return new NFinalPassMaterial(kEnforce); }

NMaterialInterface* NBaseGame::GetMeshUnderlayMaterial() { return NHUDMaterialFactory::BuildHUDMaterial<NMenuUnderlayMaterial>(); }

void NBaseGame::CreateRenderPasses() {
    Milestone("CreateRenderPasses");
    // Without the engine's render path nothing is ever drawn and the loop would spin on a black window:
    // the start stops with the file named, as it does for a missing engine package.
    static char const kEngineRenderPath[] = "RenderPath_Engine.ndd";
    if (LoadRenderPath(kEngineRenderPath)) return;
    StopStart(FormatString("The engine's render path \"%s\" is missing or cannot be read from the data packages", kEngineRenderPath));
}

// The banners are joined in this fixed order with nothing put between them, so line breaks have to
// come from the banners themselves.
NString NBaseGame::GetLibConfig() {
    NString banners(GetMathLibConfig());
    banners += GetUtilLibConfig();
    banners += GetRendererLibConfig();
    banners += GetAudioLibConfig();
    banners += GetGameLibConfig();
    return banners;
}

// The base version has a constant seed of 0, the same value the entity layer's hook gives when
// there is no game. A game that wants a varying seed has to override this and the reroll together,
// since the reroll below changes nothing.
uint32_t NBaseGame::GetFixedTimeSeed() { return 0; }
void NBaseGame::RerollFixedTimeSeed() {}

void NBaseGame::OpenURL(NString const& address) {
    LogToFileOnly(FormatTempString("Opening URL %s in a new window", address.text));
    ExitFullscreenForURL();
}

void NBaseGame::ExitFullscreenForURL() {
    // ToggleFullscreen flips the mode, so the setting is checked first. Without the check a
    // windowed game would be thrown into fullscreen when a link is opened.
    if (Config()->GetBool(NHashedString("Video"), "Fullscreen")) ToggleFullscreen();
}

void NBaseGame::OpenDonationWindow() {
    LogToFileOnly("Opening donation window");
    OpenURL(NString(kDonationAddress));
}

void NBaseGame::OnPostSerializeEntity(NEntity*) {}
void NBaseGame::OnPreSerializeEntity(NEntity*, bool) {}
void NBaseGame::OnEntitySerialDataLoaded(NEntity*, NSerialDataPackage const&) {}
// Zero for every pair means the base game has no preference about save order. A game that needs a
// particular order overrides this with a consistent comparison.
int NBaseGame::CompareEntitiesForSave(NEntity*, NEntity*) { return 0; }
// The base game names no special entities: these four return empty handles, and the forwarding
// hooks further down return the same when no game exists. Callers therefore have to cope with an
// empty handle in both cases.
NHandle NBaseGame::GetPlayerEntity() { return NHandle(); }
NHandle NBaseGame::GetFallbackPlayerEntity() { return NHandle(); }
NHandle NBaseGame::GetWorldEntity() { return NHandle(); }
NHandle NBaseGame::GetAchievementsEntity() { return NHandle(); }
NString NBaseGame::ResolveContentPath(NString path) { return path; }
void NBaseGame::OnCheckpoint(NHandle, NHandle, NString) {}
NString NBaseGame::ResolveDefFileName(NString name) { return name; }
bool NBaseGame::ResolveLogicToken(NHandle, NHandle, NString const&, GenericData&) { return false; }

// Reaches the running game through GetInstance, so it needs no object from its caller. False means
// the token was not resolved, either because there is no game or because the game declined it. The
// base ResolveLogicToken declines every token and leaves the result untouched.
bool NBaseGame::ResolveLogicTokenCallback(NHandle self, NHandle other, NString const& token, GenericData& result) {
    NBaseGame* const game = GetInstance();
    return game != nullptr && game->ResolveLogicToken(self, other, token, result);
}

namespace {

// A drawable's material goes first, then the drawable.
template <class T>
void DeleteWithMaterial(T*& drawable) {
    // The pointer is taken by reference and cleared at the end, so a second call on the same
    // variable stops here.
    if (drawable == nullptr) return;
    NMaterialInterface* const material = drawable->GetMaterial();
    // The drawable lets go of its material before either is deleted, so its destructor cannot
    // reach freed memory. The material must belong to this drawable alone: a second drawable
    // sharing it would lead to a double delete.
    drawable->SetMaterial(nullptr);
    delete material;
    delete drawable;
    drawable = nullptr;
}

}  // namespace

// Every pointer released here is set to null afterwards, so calling this twice does no harm.
// Anyone who copied one of these pointers must drop it before the call.
void NBaseGame::UnloadEngineAssets() {
    DeleteWithMaterial(hudFont);
    DeleteWithMaterial(menuFont);
    // The loop variable is a reference to the array slot, so the slot itself is cleared and not a
    // copy of it.
    for (NGlyphSet*& set : engineGlyphSets) DeleteWithMaterial(set);
    DeleteWithMaterial(consoleFont);
    // The console holds its own pointer to the backdrop, which has to be cleared before the
    // backdrop is deleted or it would dangle.
    console.backdrop = nullptr;
    DeleteWithMaterial(consoleBackdrop);
    delete MainCamera;
    MainCamera = nullptr;
}

// Moves the camera by one simulation step, so it is meant to run once per step and not once per
// frame. Nothing moves while the game is paused or there is no window or camera.
void NBaseGame::UpdateDebugCamera() {
    if (MainWindow == nullptr || IsPaused()) return;
    NCamera* const camera = GetCamera();
    if (camera == nullptr) return;
    NInputHandler* const input = NInputHandler::GetInstance();
    uint8_t const* const keys = input->current.keys;
    float const d = stepLength;
    // Mouse turning is scaled by the share of the frame this step covers.
    float const f = frameDelta > 0.0f ? d / frameDelta : 0.0f;
    // The keys are tested independently, so several add up and opposite ones cancel. Holding W
    // through a step of 0.01 seconds moves the camera 3.0 * 0.01 = 0.03 units.
    if (keys[SDL_SCANCODE_W]) camera->MoveForward(kDebugCameraSpeed * d);
    if (keys[SDL_SCANCODE_S]) camera->MoveForward(-kDebugCameraSpeed * d);
    if (keys[SDL_SCANCODE_A]) camera->MoveRight(kDebugCameraSpeed * d);
    if (keys[SDL_SCANCODE_D]) camera->MoveRight(-kDebugCameraSpeed * d);
    if (keys[SDL_SCANCODE_Q]) camera->Roll(-kDebugCameraRollSpeed * d);
    if (keys[SDL_SCANCODE_E]) camera->Roll(kDebugCameraRollSpeed * d);
    if (keys[SDL_SCANCODE_SPACE]) camera->MoveUp(kDebugCameraSpeed * d);
    if (keys[SDL_SCANCODE_LCTRL]) camera->MoveUp(-kDebugCameraSpeed * d);
    // The mouse motion belongs to the whole frame, but several steps may read it. For 100 pixels
    // in a 0.02 second frame with 0.01 second steps, f is 0.5 and each step turns 0.05 radians,
    // 0.1 in total. Unscaled, the turn would grow with the number of steps.
    camera->Yaw(static_cast<float>(input->current.mouseDeltaX) * -kDebugCameraMouseTurn * f);
    camera->Pitch(static_cast<float>(input->current.mouseDeltaY) * -kDebugCameraMouseTurn * f);
}

void NBaseGame::SetDepthBackdropMaterial(NMaterialInterface* material) {
    // The quad of the entity "Depth Backdrop" adopts the material (its old one deleted); without a
    // backdrop the material is not wanted.
    auto* const node = namedEntities.find(NHashedString("Depth Backdrop"));
    // A name can be registered with a null entity, so both the node and its value are checked
    // before the component is asked for.
    NRenderableComponent* const renderables = node != nullptr && node->value != nullptr ? node->value->GetComponent<NRenderableComponent>() : nullptr;
    NRenderableInterface* const quad = renderables != nullptr ? renderables->GetRenderable(NHashedString()) : nullptr;
    if (quad == nullptr) {
        // The function owns the material from the moment it is called, so it is deleted here and
        // the caller must not use it afterwards.
        delete material;
        return;
    }
    NMaterialInterface* const old = quad->GetMaterial();
    quad->SetMaterial(material);
    // The new material is in place before the old one goes, so the quad never points at a deleted
    // one. Passing the material the quad already has must not delete it, hence the comparison.
    if (old != material) delete old;
}

void NBaseGame::AddSplashCinematics() { QueueSplashCinematic(new NHLVIntroSplashShiny()); }

// Adds a splash and the pauses around it to the queue. A null cinematic is ignored before any
// spacer is made, so it leaves no stray pause. From an empty queue, one call leaves three entries
// and a second call five.
void NBaseGame::QueueSplashCinematic(NDefaultSplashCinematic* cinematic) {
    if (cinematic == nullptr) return;
    // A quick or direct start plays every splash for no time at all.
    bool const instant = GetStartMode() != 0;
    // Short pauses go before the first splash and after each one: spacer, splash, spacer, splash, spacer.
    if (splashCinematics.count == 0) {
        // Only an empty queue gets a leading spacer; otherwise the trailing spacer of the previous
        // splash already serves as the pause before this one.
        NIntroCinematicSpacer* const lead = new NIntroCinematicSpacer();
        if (instant) lead->timeLimit = 0.0f;
        splashCinematics.push(lead);
    }
    // An instant start overwrites whatever time limit the caller gave the cinematic.
    if (instant) cinematic->timeLimit = 0.0f;
    splashCinematics.push(cinematic);
    NIntroCinematicSpacer* const trail = new NIntroCinematicSpacer();
    if (instant) trail->timeLimit = 0.0f;
    splashCinematics.push(trail);
}

// ---- The entity layer's hooks into the application ---------------------------------------------------

namespace {

// This and the functions below are plain functions that can be stored as function pointers. Those
// that forward to the game look it up at every call and fall back to doing nothing or to a neutral
// value when there is none.
void EntityPostSerialize(NEntity* entity) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->OnPostSerializeEntity(entity);
}

void EntityPreSerialize(NEntity* entity, bool staying) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->OnPreSerializeEntity(entity, staying);
}

void EntitySerialDataLoaded(NEntity* entity, NSerialDataPackage const& package) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->OnEntitySerialDataLoaded(entity, package);
}

// The arguments point at elements of an array of entity pointers, as a sort callback receives
// them, so each is dereferenced once before the game compares them.
int CompareEntitiesForSave(NEntity* const* a, NEntity* const* b) {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->CompareEntitiesForSave(*a, *b) : 0;
}

uint32_t FixedTimeSeed() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetFixedTimeSeed() : 0u;
}

float InterpolatedGameTime() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->interpolatedTime : 0.0f;
}

// Without a game the answer is "not paused".
bool GamePaused() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr && game->IsPaused();
}

float GameTime() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->gameTime : 0.0f;
}

NCamera* GameCamera() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetCamera() : nullptr;
}

NCamera* ComponentCamera() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultCameraForComponents() : nullptr;
}

NCamera* PassCamera(NHashedString pass) {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetCameraForPass(pass) : nullptr;
}

// Null covers three cases alike: no game, an unknown name, and a name registered without an
// entity.
NEntity* NamedEntity(NHashedString name) {
    NBaseGame* const game = NBaseGame::GetInstance();
    auto* const node = game != nullptr ? game->namedEntities.find(name) : nullptr;
    return node != nullptr ? node->value : nullptr;
}

// Unlike its neighbours this needs no game, only the configuration. The variable has to exist
// there as a float by the time of the call, because the returned pointer is followed directly; the
// same holds for the flashing setting below.
float ScreenShakeSetting() { return Config()->GetVariable(AccessibilitySection(), "ScreenShake")->value.f; }
float FlashingSetting() { return Config()->GetVariable(AccessibilitySection(), "Flashing")->value.f; }

// The fixed step as motion sees it: the simulation time of the running step, its length, and where the
// frame being drawn lies between the last two steps.
float FixedStepTime() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->simulationTime : 0.0f;
}

float FixedStepLength() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->stepLength : 0.0f;
}

float FrameInterpolationFraction() {
    NBaseGame* const game = NBaseGame::GetInstance();
    // The fallback of 1 places the frame exactly at the latest step, so nothing is drawn lagging
    // behind.
    return game != nullptr ? game->interpolationFraction : 1.0f;
}

// What every save file's header records of the program that wrote it.
void RunningChangelists(uint32_t* engineChangelist, uint32_t* projectChangelist) {
    NBaseGame* const game = NBaseGame::GetInstance();
    *engineChangelist = game != nullptr ? static_cast<uint32_t>(game->GetEngineChangelist()) : 0u;
    *projectChangelist = game != nullptr ? static_cast<uint32_t>(game->GetProjectChangelist()) : 0u;
}

NHandle PlayerEntity() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetPlayerEntity() : NHandle();
}

void AddGameEntity(NEntity* entity) {
    NBaseGame* const game = NBaseGame::GetInstance();
    // The list holds each entity once. Adding one again changes nothing, so a single removal is
    // enough to take it out.
    if (game != nullptr && !game->gameEntities.contains(entity)) game->gameEntities.push(entity);
}

void RemoveGameEntity(NEntity* entity) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->gameEntities.eraseElement(entity);
}

void CheckpointReached(NHandle self, NHandle other, NString const& entry) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->OnCheckpoint(self, other, entry);
}

NString ContentPath(NString const& name) {
    NBaseGame* const game = NBaseGame::GetInstance();
    // With no game the name comes back unchanged, which is also what the base ResolveContentPath
    // does.
    return game != nullptr ? game->ResolveContentPath(name) : name;
}

NFont* HooksInGameFont() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultInGameFont() : nullptr;
}

NHandle FallbackPlayerEntity() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetFallbackPlayerEntity() : NHandle();
}

NHandle WorldEntity() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetWorldEntity() : NHandle();
}

void CheckAchievementHook(NHashedString name) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->CheckAchievement(name);
}

void UnlockAchievementHook(NHashedString name) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->UnlockAchievement(name);
}

NFont* DefaultMenuFont() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultMenuFont() : nullptr;
}

void SetScreenFade(float level) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->fadeOutLevel = level;
}

float ScreenAspect() {
    NBaseGame* const game = NBaseGame::GetInstance();
    // An aspect that is not yet positive is replaced by 4:3, so the result is always above zero
    // and callers can divide by it.
    return game != nullptr && game->GameAspect > 0.0f ? game->GameAspect : 4.0f / 3.0f;
}

NHashedString TitleScreenGroupName() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultTitleScreenGroupName() : NHashedString();
}

NHashedString DefaultGroupName() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultGroupName() : NHashedString();
}

NHashedString SoundEffectsGroupName() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetAudioGroupSFX() : NHashedString();
}

}  // namespace

// Hands the logic core, the timed subroutines and the splash cinematics their ways into the game,
// so those layers need not know NBaseGame. Each table starts zeroed, so an entry left out below is
// null. The forwarders look up the game only when called, so installing them does not require it
// to exist yet.
void NBaseGameInternal::InstallLogicHooks() {
    NLogicCore::GameHooks hooks = {};
    hooks.getPlayerEntity = &PlayerEntity;
    hooks.getFallbackPlayerEntity = &FallbackPlayerEntity;
    hooks.getWorldEntity = &WorldEntity;
    hooks.checkAchievement = &CheckAchievementHook;
    hooks.unlockAchievement = &UnlockAchievementHook;
    hooks.playDialogAudio = &NBaseGameInternal::PlayDialogAudio;
    NLogicCore::SetGameHooks(hooks);
    NTimedSubroutine::AppHooks appHooks = {};
    appHooks.isPaused = &GamePaused;
    appHooks.getDefaultMenuFont = &DefaultMenuFont;
    NTimedSubroutine::SetAppHooks(appHooks);
    NDefaultSplashCinematic::AppHooks splashHooks = {};
    splashHooks.setScreenFade = &SetScreenFade;
    splashHooks.getAspectRatio = &ScreenAspect;
    splashHooks.getTitleScreenGroupName = &TitleScreenGroupName;
    splashHooks.getDefaultGroupName = &DefaultGroupName;
    splashHooks.getSoundEffectsGroupName = &SoundEffectsGroupName;
    NDefaultSplashCinematic::SetAppHooks(splashHooks);
}

// Does the same for entities, the fixed-step clock, gameplay code and serial resources. Some
// forwarders, such as GamePaused and PlayerEntity, are shared with the logic hooks, so all these
// layers get the same answer.
void NBaseGameInternal::InstallEntityLayerHooks() {
    NEntityFactory::GameHooks hooks = {};
    hooks.onPostSerializeEntity = &EntityPostSerialize;
    hooks.onPreSerializeEntity = &EntityPreSerialize;
    hooks.onEntitySerialDataLoaded = &EntitySerialDataLoaded;
    hooks.compareEntitiesForSave = &CompareEntitiesForSave;
    hooks.getFixedTimeSeed = &FixedTimeSeed;
    hooks.getInterpolatedGameTime = &InterpolatedGameTime;
    hooks.isGamePaused = &GamePaused;
    hooks.getGameTime = &GameTime;
    hooks.getCamera = &GameCamera;
    hooks.getDefaultCameraForComponents = &ComponentCamera;
    hooks.getCameraForPass = &PassCamera;
    hooks.getScreenShake = &ScreenShakeSetting;
    hooks.findNamedEntity = &NamedEntity;
    hooks.getFlashing = &FlashingSetting;
    NEntityFactory::SetGameHooks(hooks);
    // These are filled by position: time, length, fraction. All three functions have the same
    // signature, so swapping two would compile and quietly give motion the wrong numbers.
    NFixedStepClock::Set(NFixedStepClock{&FixedStepTime, &FixedStepLength, &FrameInterpolationFraction});
    // Order matters here too: adding and removing an entity have the same signature, so the
    // compiler would not notice them exchanged.
    NGameplayHooks::Set(NGameplayHooks{&PlayerEntity, &AddGameEntity, &RemoveGameEntity, &CheckpointReached, &ContentPath, &HooksInGameFont});
    NSerialResource::SetEntityDataLoadedHook(&NEntityFactory::HandleEntityDataLoaded);
    NSerialResource::SetChangelistQuery(&RunningChangelists);
}
