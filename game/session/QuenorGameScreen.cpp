// Which picture the game draws (through the simulated CRT monitor or flat) and keeping that applied when
// the high-performance mode changes; the title-screen entry with its theme tune; the cameras' reset
// places and the main camera's distance for the field of view; the game's presentation assets.

#include "QuenorGame.h"

#include <cmath>

#include "GameFonts.h"
#include "GroupManager.h"
#include "NCamera.h"
#include "NEngineGlyphSets.h"
#include "NGlyphSetMgr.h"
#include "NoCRTMaterial.h"
#include "QuenorPreHUDPassMaterial.h"
#include "SceneMaterials.h"
#include "TelevisionCopy.h"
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

// A name the renderer does not know is passed over, so the callers need not check that a group has
// been created.
void SetGroupVisible(NRenderer* renderer, char const* name, bool visible) {
    if (NRenderGroup* const group = renderer->GetRenderGroup(NHashedString(name))) group->visible = visible;
}

void SetPassVisible(NRenderer* renderer, char const* name, bool visible) {
    if (NRenderPassInterface* const pass = renderer->GetRenderPass<NRenderPassInterface>(NHashedString(name))) pass->visible = visible;
}

// Gives null both for a missing stream and for a stream of another kind; the callers take either
// to mean that there is no music to control.
NStreamingAudio_NMS* MusicStream(NAudioInterface* stream) { return stream != nullptr ? dynamic_cast<NStreamingAudio_NMS*>(stream) : nullptr; }

}  // namespace

// The ready flag is set first because ApplyHighPerfMode shows neither picture group without it.
// From here on exactly one of the two is visible: with the simulation active "Screen Group" is on
// and "No CRT Group" off, otherwise the reverse.
void QuenorGame::SetUpScreenGroups() {
    bScreenGroupsReady = true;
    bool const crt = IsCRTSimulationActive();
    NRenderer* const renderer = NRenderer::GetInstance();
    SetGroupVisible(renderer, "Screen Group", crt);
    SetGroupVisible(renderer, "No CRT Group", bScreenGroupsReady && !crt);
    ResetSceneCameras();
    // From now on the backdrop behind the television takes the CRT background colour.
    auto* const backdrop = namedEntities.find(NHashedString("Depth Backdrop"));
    // The named-entity map can hold a name whose entity is null, so the entry and its value are
    // tested separately before the component is asked for.
    NRenderableComponent* const renderables = backdrop != nullptr && backdrop->value != nullptr ? backdrop->value->GetComponent<NRenderableComponent>() : nullptr;
    NRenderableInterface* const quad = renderables != nullptr ? renderables->GetRenderable(NHashedString()) : nullptr;
    if (QuenorBackdropMaterial* const material = quad != nullptr ? Cast<QuenorBackdropMaterial>(quad->GetMaterial()) : nullptr) material->useOwnColor = false;
    ShowBackdropBehindTelevisionOnly();
}

// "Fade Setter" is the opposite of the four console passes: when crt is true those four run and it
// does not, and when crt is false it alone is on.
void QuenorGame::ShowConsolePassesFor(bool crt) {
    NRenderer* const renderer = NRenderer::GetInstance();
    SetPassVisible(renderer, "Fade Setter", !crt);
    for (char const* name : {"NTSC Pass", "Downsample Setter", "Upsample Setter", "Composite Pass"}) SetPassVisible(renderer, name, crt);
}

// The base class applies the mode first, so that the IsCRTSimulationActive answer used below is
// read after the change.
void QuenorGame::ApplyHighPerfMode() {
    NBaseGame::ApplyHighPerfMode();
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderableInterface* const flat = renderer->GetFirstInRenderGroup(NHashedString("No CRT Group"));
    // A renderable in "No CRT Group" shows that the flat picture has been built. Until then the
    // passes, groups and camera effects are left as they are, and only the backdrop is brought up
    // to date.
    if (flat != nullptr) {
        bool const crt = IsCRTSimulationActive();
        ShowConsolePassesFor(crt);
        // Before SetUpScreenGroups has run, the flag is false and both groups are hidden here,
        // whichever way the simulation is set. Dropping the flag from either condition would let a
        // picture appear too early.
        SetGroupVisible(renderer, "Screen Group", bScreenGroupsReady && crt);
        SetGroupVisible(renderer, "No CRT Group", bScreenGroupsReady && !crt);
        RefreshCameraEffectsPass();
        if (NoCRTMaterial* const material = Cast<NoCRTMaterial>(flat->GetMaterial())) material->UpdateTechnique();
    }
    ShowBackdropBehindTelevisionOnly();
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
    // Both locations are reset whole because StartDemoGame later fills in only the campaign of
    // NextLoc before it travels; an old room left there would go along with it.
    if (WorldComponent* const component = GetWorldComponent()) {
        component->CurLoc = WorldLocation();
        component->NextLoc = WorldLocation();
        component->DestRec.clear();
    }
    SetWorldVisible(false);
    DestroyGameEntities(false);
    // Each session entity is looked up by name and a missing one is passed over, so this also
    // works when no session was ever built.
    DestroySessionEntities();
    // The entity groups start afresh with every game.
    ClearEntityDataValues(GroupManagerEntity);
    NSubroutineMgr::GetInstance()->StopAllSubroutines(false);
    if (NStreamingAudio_NMS* const stream = MusicStream(MultiSynthStream)) {
        // While ducking is suspended the running tunes are left alone. If the theme is among them
        // it simply plays on, since PlayTitleThemeTune does nothing when it finds it playing.
        if (!bMusicDuckingSuspended) stream->StopAllTunes();
    }
    PlayTitleThemeTune();
    if (NCamera* const camera = GetCamera()) {
        camera->SetPosition(NVec3(-2.35f, 0.0f, 0.0f));
        // OnCameraFOVChanged next moves the camera along the x axis to its distance for the
        // current field of view but leaves the direction alone, so the look along +x, towards the
        // origin, has to be set here.
        camera->SetDirection(NVec3(1.0f, 0.0f, 0.0f));
        OnCameraFOVChanged(GetCurrentFOV());
    }
    ResetSceneCameras();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        if (NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>(NHashedString("World Layer 0 Clear"))) clear->color = NColor32(0, 0, 0, 0);
    }
    CurrentProfile = NHashedString("etc");
}

// Switches the drawing only: the entities stay in place, so the world component can still be
// reached through a hidden world entity. Each part is tested because it may not exist yet.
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

// Reached both from EnterTitleScreen and through the playTitleTheme link. The name check makes a
// second call harmless, and StopTitleThemeTune finds the tune by the same name.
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

// The argument is ignored and the value is read from GetCurrentFOV, in degrees. It must lie
// strictly between 0 and 180: at 0 the sine below is zero, and at 180 the distance shrinks to
// nothing.
void QuenorGame::OnCameraFOVChanged(float) {
    NCamera* const camera = GetCamera();
    if (camera == nullptr) return;
    // The distance at which the monitor model fills the view: cot of half the field of view.
    double const half = static_cast<double>(GetCurrentFOV() * 0.5f * kDegToRad);
    // At this distance an extent of 1 to either side of the origin just fills the view, because
    // distance times tan(half) is 1. A field of view of 90 degrees gives 1.0, and 60 degrees gives
    // about 1.73.
    float const distance = static_cast<float>((1.0 / std::sin(half)) * std::cos(half));
    camera->SetPosition(NVec3(-distance, 0.0f, 0.0f));
    float const nearPlane = 0.99f * distance;
    // The near plane is the smaller of 1 and 99 percent of the distance, so it stays in front of
    // the origin even for a wide view: at 90 degrees it is 0.99, at 60 degrees it is 1.
    camera->SetNearPlane(nearPlane < 1.0f ? nearPlane : 1.0f);
    // With the camera at -distance, the far plane falls at x = 10 for every field of view.
    camera->SetFarPlane(distance + 10.0f);
}

void QuenorGame::OnSetScreenRes() { UpdateFinalPassViewport(); }

namespace {

// The render group, the glyph set manager and the caller are all given the same object, and
// nothing here deletes it. The set name must match the one in a font's alias table for that font
// to find the set.
template <class Set, class Material>
NGlyphSet* MakeScreenGlyphSet(char const* family, char const* setName) {
    NGlyphSet* const set = new Set();
    set->SetMaterial(NHUDMaterialFactory::BuildHUDMaterial<Material>());
    NRenderer::GetInstance()->AddToRenderGroup(set, NHashedString("Glyph Group"));
    NGlyphSetMgr::GetInstance()->RegisterGlyphSet(set, NHashedString(family), NHashedString(setName));
    return set;
}

// The aliases may be null when the count is 0, as the loop then never runs; otherwise the count
// must not exceed the rows of the table.
template <class Font, class Material>
NFont* MakeGameFont(NHashedString const& group, char const* const (*aliases)[2], int aliasCount) {
    NFont* const font = new Font();
    font->SetMaterial(NHUDMaterialFactory::BuildHUDMaterial<Material>());
    NRenderer::GetInstance()->AddToRenderGroup(font, group);
    // The value goes in before the key: the row {"xbox", "xbox_pixel"} makes "xbox" lead to
    // "xbox_pixel".
    for (int i = 0; i < aliasCount; ++i) font->glyphSetNames.insert(NHashedString(aliases[i][1]), NHashedString(aliases[i][0]));
    return font;
}

// The same short name leads to a different set in each font: "xbox" is "xbox_pixel" in the game
// and "xbox_menu" in the menus. The row counts are written out in PreLoadEngineAssets and must
// change with these tables.
char const* const kGameFontAliases[][2] = {{"xbox", "xbox_pixel"}, {"ps", "ps_pixel"}, {"gen", "gen_pixel"}, {"stat", "stat_glyphs"}, {"hud", "hud_glyphs"}};
char const* const kMenuFontAliases[][2] = {{"xbox", "xbox_menu"}, {"ps", "ps_menu"}, {"gen", "gen_menu"}, {"ui", "ui_menu"}};

}  // namespace

void QuenorGame::PreLoadEngineAssets() {
    NBaseGame::PreLoadEngineAssets();
    // Under a still menu the television picture is kept instead of drawn again every frame.
    TelevisionCopy::Install(this);
    GameGlyphSets[kXboxGlyphs] = MakeScreenGlyphSet<NXboxGlyphs, XboxGlyphsMaterial_Screen>("xbox", "xbox_pixel");
    GameGlyphSets[kPSGlyphs] = MakeScreenGlyphSet<NPSGlyphs, PSGlyphsMaterial_Screen>("ps", "ps_pixel");
    GameGlyphSets[kGenGlyphs] = MakeScreenGlyphSet<NGenGlyphs, GenGlyphsMaterial_Screen>("gen", "gen_pixel");
    // This slot must hold a HUDGlyphs, because the end of this method casts it to that type
    // without a check.
    GameGlyphSets[kHUDGlyphs] = MakeScreenGlyphSet<HUDGlyphs, HUDGlyphsMaterial_Screen>("hud", "hud_glyphs");
    GameGlyphSets[kStatGlyphs] = MakeScreenGlyphSet<StatGlyphs, StatGlyphsMaterial_Screen>("stat", "stat_glyphs");
    GameMenuFont = MakeGameFont<FuturaFont, FuturaFontMaterial>(GetMenuGroupName(), kMenuFontAliases, 4);
    // The member has the same name as its type and hides it inside this method, so the word
    // "class" is needed to name the type.
    DemoHashtagFont = MakeGameFont<class DemoHashtagFont, DemoHashtagFontMaterial>(GetMenuGroupName(), nullptr, 0);
    // Has to exist before the HUD glyphs are fitted below, since they take their line height from
    // this font.
    GameInGameFont = MakeGameFont<GameFont, GameFontMaterial>(NHashedString("Font Group"), kGameFontAliases, 5);
    GameInGameFont->untintedImages = true;
    // The HUD's icons stand on the console's 8-pixel grid, whatever the height of the font's lines.
    static_cast<HUDGlyphs*>(GameGlyphSets[kHUDGlyphs])->FitToLineHeight(GameInGameFont->GetLineHeight());
}

// The setting is read as each material is built, so a material made earlier keeps the value it was
// given.
NMaterialInterface* QuenorGame::GetNewPreHUDPassMaterial() {
    return new QuenorPreHUDPassMaterial(NConfigFile::GetInstance()->GetInt(NHashedString("Video"), NHashedString("FXAA")));
}

// SetUpScreenGroups casts the backdrop's material to this type to change its colour source; with
// another type returned here that step would be skipped silently.
NMaterialInterface* QuenorGame::GetNewDepthBackdropMaterial() { return new QuenorBackdropMaterial(); }

NMaterialInterface* QuenorGame::GetMeshUnderlayMaterial() { return QuenorUnderlayMaterial::Create(); }

// Goes through the window activation handler, so whatever else that handler does happens here as
// well.
void QuenorGame::ReapplyCursorLock() { OnWindowActivated(false); }
