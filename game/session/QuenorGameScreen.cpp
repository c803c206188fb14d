// Which picture the game draws (through the simulated CRT monitor or flat) and keeping that applied when
// the high-performance mode changes; the title-screen entry with its theme tune; the cameras' reset
// places and the main camera's distance for the field of view; the game's presentation assets.

#include "QuenorGame.h"

#include <cmath>

#include "NCamera.h"
#include "NConfigFile.h"
#include "NEntity.h"
#include "NM2Tune.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderPassInterface.h"
#include "NStreamingAudio_NMS.h"
#include "NSubroutineMgr.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

// The title theme plays under this name on the music stream, so that entering the title screen again
// finds it playing rather than starting it twice.
char const* const kTitleThemeTune = "TitleThemeTune";
char const* const kTitleThemeFile = "theme.nm2";
constexpr int32_t kTuneKindMusic = 1;

void SetGroupVisible(NRenderer* renderer, char const* name, bool visible) {
    if (NRenderGroup* const group = renderer->GetRenderGroup(NHashedString(name))) group->visible = visible;
}

void SetPassVisible(NRenderer* renderer, char const* name, bool visible) {
    if (NRenderPassInterface* const pass = renderer->GetRenderPass<NRenderPassInterface>(NHashedString(name))) pass->visible = visible;
}

NStreamingAudio_NMS* MusicStream(NAudioInterface* stream) { return stream != nullptr ? dynamic_cast<NStreamingAudio_NMS*>(stream) : nullptr; }

}  // namespace

void QuenorGame::SetUpScreenGroups() {
    bScreenGroupsReady = true;
    bool const crt = IsCRTSimulationActive();
    NRenderer* const renderer = NRenderer::GetInstance();
    SetGroupVisible(renderer, "Screen Group", crt);
    SetGroupVisible(renderer, "No CRT Group", bScreenGroupsReady && !crt);
    ResetSceneCameras();
    // Waits for the CRT look materials: the "Depth Backdrop" entity's default renderable's
    // QuenorBackdropMaterial gets its own-colour flag cleared, so it takes the CRT background colour.
}

void QuenorGame::ApplyHighPerfMode() {
    NBaseGame::ApplyHighPerfMode();
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderableInterface* const flat = renderer->GetFirstInRenderGroup(NHashedString("No CRT Group"));
    if (flat != nullptr) {
        bool const crt = IsCRTSimulationActive();
        SetPassVisible(renderer, "NTSC Pass", crt);
        SetPassVisible(renderer, "Composite Pass", crt);
        SetGroupVisible(renderer, "Screen Group", bScreenGroupsReady && crt);
        SetGroupVisible(renderer, "No CRT Group", bScreenGroupsReady && !crt);
        RefreshCameraEffectsPass();
        // Waits for the CRT look materials: NoCRTMaterial::UpdateTechnique on the flat quad's material.
    }
    SetPassVisible(renderer, "HighPerfOptOut", !NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("HighPerfMode")));
}

void QuenorGame::ResetSceneCameras() {
    // The centre of a 256 by 208 room, 17 units in front of it.
    NVec3 const place(128.0f, 104.0f, -17.0f);
    if (GameCamera != nullptr) GameCamera->SetPosition(place);
    if (TransitionCamera != nullptr) TransitionCamera->SetPosition(place);
}

void QuenorGame::EnterTitleScreen() {
    NBaseGame::EnterTitleScreen();
    SetUpScreenGroups();
    // The title screen holds no campaign: the world forgets its swatches and edits, and where it was.
    world.Clear();
    if (WorldComponent* const component = GetWorldComponent()) {
        component->CurLoc = WorldLocation();
        component->NextLoc = WorldLocation();
        component->DestRec.clear();
    }
    SetWorldVisible(false);
    DestroyGameEntities(false);
    // Waits for the session entities: the session, world loot, procedural generation and session event
    // entities are destroyed here; and for the game components: the group manager's data values emptied.
    NSubroutineMgr::GetInstance()->StopAllSubroutines(false);
    if (NStreamingAudio_NMS* const stream = MusicStream(MultiSynthStream)) {
        if (!bMusicDuckingSuspended) stream->StopAllTunes();
    }
    PlayTitleThemeTune();
    if (NCamera* const camera = GetCamera()) {
        camera->SetPosition(NVec3(-2.35f, 0.0f, 0.0f));
        camera->SetDirection(NVec3(1.0f, 0.0f, 0.0f));
        OnCameraFOVChanged(GetCurrentFOV());
    }
    ResetSceneCameras();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        if (NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>(NHashedString("World Layer 0 Clear"))) clear->color = NColor32(0, 0, 0, 0);
    }
    CurrentProfile = NHashedString("etc");
}

void QuenorGame::SetWorldVisible(bool visible) {
    if (worldEntity != nullptr) worldEntity->SetLayersVisible(visible);
    if (dynWorldEntity != nullptr) dynWorldEntity->SetLayersVisible(visible);
    if (PlayerEntity != nullptr) {
        if (NRenderableComponent* const renderables = PlayerEntity->GetComponent<NRenderableComponent>()) {
            if (NRenderableInterface* const renderable = renderables->GetRenderable(NHashedString())) renderable->visible = visible;
        }
    }
    SetGameEntitiesVisible(visible);
}

void QuenorGame::PlayTitleThemeTune() {
    NStreamingAudio_NMS* const stream = MusicStream(MultiSynthStream);
    NHashedString const name(kTitleThemeTune);
    if (stream == nullptr || stream->IsTunePlaying(name)) return;
    NM2Tune const tune(kTitleThemeFile);
    stream->PlayTune(tune, name, kTuneKindMusic);
}

void QuenorGame::StopTitleThemeTune() {
    NStreamingAudio_NMS* const stream = MusicStream(MultiSynthStream);
    NHashedString const name(kTitleThemeTune);
    if (stream != nullptr && stream->IsTunePlaying(name)) stream->StopTune(name);
}

void QuenorGame::OnCameraFOVChanged(float) {
    NCamera* const camera = GetCamera();
    if (camera == nullptr) return;
    // The distance at which the monitor model fills the view: cot of half the field of view.
    double const half = static_cast<double>(GetCurrentFOV() * 0.5f * kDegToRad);
    float const distance = static_cast<float>((1.0 / std::sin(half)) * std::cos(half));
    camera->SetPosition(NVec3(-distance, 0.0f, 0.0f));
    float const nearPlane = 0.99f * distance;
    camera->SetNearPlane(nearPlane < 1.0f ? nearPlane : 1.0f);
    camera->SetFarPlane(distance + 10.0f);
}

void QuenorGame::OnSetScreenRes() { UpdateFinalPassViewport(); }

void QuenorGame::PreLoadEngineAssets() {
    NBaseGame::PreLoadEngineAssets();
    // Waits for the CRT look materials: the game's glyph sets (Xbox, PlayStation, generic and HUD glyphs
    // with their *_Screen materials in "Glyph Group", registered as "xbox_pixel", "ps_pixel", "gen_pixel"
    // and "hud_glyphs") and its fonts (the menu font, the demo hashtag font and the in-game font with
    // their family maps) are made here into GameGlyphSets and the three font fields.
}

void QuenorGame::ReapplyCursorLock() { OnWindowActivated(false); }
