// The game object: its construction, the start-up stages with the hooks it installs into the engine,
// the fixed step and the shutdown with the scene's tear-down.

#include "QuenorGame.h"

#include "DamageRules.h"
#include "GameActions.h"
#include "GameComponentFactory.h"
#include "GameConditions.h"
#include "GameEntityClasses.h"
#include "GameLookCreators.h"
#include "GroupManager.h"
#include "LookSettings.h"
#include "LookShaders.h"
#include "LootComponent.h"
#include "Player.h"
#include "NAudioMgr.h"
#include "ConfigVariable.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NDefFileNode.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFont.h"
#include "NGlyphSet.h"
#include "NHealthComponent.h"
#include "NIndexBuffer.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NLogicCore.h"
#include "NMaterialInterface.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "NPath.h"
#include "NPostMaterialCreators.h"
#include "NRenderer.h"
#include "NRenderPathLoader.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NVertexStreamSet.h"
#include "TelevisionCopy.h"
#include "NWander.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

// The game's string tables, in the order the table of contents lists them.
char const* const kGameStringFiles[] = {"Controls.txt", "QuenorMenus.txt", "QuenorGame.txt", "Vendors.txt", "SessionEvents.txt"};

// Deletes a mesh the game built, with its material and the buffers the mesh does not own.
void DeleteSceneMesh(NMesh*& mesh) {
    if (mesh == nullptr) return;
    delete mesh->material;
    mesh->material = nullptr;
    delete mesh->vertexStreams;
    mesh->vertexStreams = nullptr;
    delete mesh->indexBuffer;
    mesh->indexBuffer = nullptr;
    delete mesh;
    mesh = nullptr;
}

void DestroySceneEntity(NEntity*& entity) {
    if (entity == nullptr) return;
    NEntityFactory::DestroyEntity(entity);
    entity = nullptr;
}

}  // namespace

QuenorGame* QuenorGame::GetInstance() {
    NCore* const core = NCore::PeekInstance();
    if (core != nullptr) return dynamic_cast<QuenorGame*>(core);
    QuenorGame* const game = new QuenorGame();
    NCore::SetInstance(game);
    return game;
}

QuenorGame::QuenorGame()
    : GameMenuFont(nullptr),
      DemoHashtagFont(nullptr),
      GameInGameFont(nullptr),
      bCompositeFrameParity(false),
      ScreenMesh(nullptr),
      ScreenEntity(nullptr),
      MonitorMesh(nullptr),
      MonitorEntity(nullptr),
      TunerBackMesh(nullptr),
      TunerBallMesh(nullptr),
      TunerBackEntity(nullptr),
      TunerBallEntity(nullptr),
      HUDClearQuad(nullptr),
      UnderwaterQuad(nullptr),
      bTunerShown(false),
      NTSCLUTTexture(nullptr),
      GameCamera(nullptr),
      TransitionCamera(nullptr),
      bScreenGroupsReady(false),
      PlayerEntity(nullptr),
      worldEntity(nullptr),
      dynWorldEntity(nullptr),
      MultiSynthStream(nullptr),
      bMusicDuckingSuspended(false),
      bSessionBuildActive(false),
      bSeedRerollPending(false),
      bSeedRerollArgument(false),
      GroupManagerEntity(nullptr),
      ActiveThreeSlot(nullptr),
      DailiesReplyCallback(nullptr),
      duckingTimer(0.0f),
      lastDuckingVolume(0.0f),
      playTimeLabelFetched(false) {
    for (NGlyphSet*& set : GameGlyphSets) set = nullptr;
    for (NWander*& wander : ShakeWanders) wander = nullptr;
    CurrentProfile = NHashedString("etc");
    ResetDefinitionFileNames();
}

QuenorGame::~QuenorGame() {
    // The renderer can outlive the game: it stops handing this game's frames to the kept picture.
    TelevisionCopy::Uninstall(this);
    // The scene's objects were freed by the shutdown; a game that never started has none.
    EntryCandidates.free();
    SpriteTemplates.clear();
    SpriteMaterials.clear();
}

// ---- Start-up -------------------------------------------------------------------------------------

void QuenorGame::preinit() {
    NBaseGame::preinit();
    if (startStopped) return;
    // Configurations written before the game ran fixed steps hold the engine's 0 (one step per frame),
    // which this game does not run at: they get its rate.
    ConfigVariable* const fixedGameFPS = NConfigFile::GetInstance()->GetVariable(NHashedString(), NHashedString("FixedGameFPS"));
    if (fixedGameFPS != nullptr && !(fixedGameFPS->value.f > 0.0f)) {
        fixedGameFPS->value.f = kFixedGameFPS;
        ConfigVariable::NotifyChanged(fixedGameFPS);
    }
    // The engine's own creators and handlers were installed by the engine's stage; the game's follow
    // them, so an engine name always wins.
    NEntityFactory::RegisterEntityCreator(&CreateGameEntity);
    RegisterComponentCreator(&CreateGameComponent);
    InstallWorldLinks();
    InstallFrontEndLinks();
    NLogicCore::RegisterActionHandler(&DispatchGameAction);
    NLogicCore::RegisterConditionHandler(&HandleGameCondition);
    RegisterRenderPathAssetCreator(&CreateGameRenderPathAsset);
    RegisterPostMaterialCreator(&CreateGamePostMaterial);
    // The look's shaders share lines through include files, resolved as each GLSL file is read.
    InstallLookShaderIncludes();
    // The look's materials ask the game for its picture state through these links.
    GameLookLinks looks;
    looks.getPixelAspectRatio = [] { QuenorGame* const g = GetInstance(); return g != nullptr ? g->GetPixelAspectRatio() : 1.0f; };
    looks.getFilmicEffectOpacity = [] { QuenorGame* const g = GetInstance(); return g != nullptr ? g->GetFilmicEffectOpacity() : 0.0f; };
    looks.isCRTSimulationActive = [] { QuenorGame* const g = GetInstance(); return g != nullptr && g->IsCRTSimulationActive(); };
    GameLookLinks::Install(looks);
    // The hook list lives for the whole process: a second start-up in one run must not add it twice.
    NHealthComponent::GlobalDamageHooks.functions.pushUniqueElement(&ApplyDamageRulesHook);
}

void QuenorGame::init() {
    NBaseGame::init();
    if (startStopped) return;
    SetUpScene();
    ApplyHighPerfMode();
}

void QuenorGame::addStreamSources() {
    NBaseGame::addStreamSources();
    if (startStopped) return;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    // Without its own package the game has no rooms, entities or texts: the start stops with the reason.
    if (!streams->AddPackage(kGamePackageName)) {
        NString const folder = GetCurrentDirectory();
        StopStart(FormatString("The game package \"%s\" is missing or cannot be read in the data folder \"%s\"", kGamePackageName, folder.text), folder);
        return;
    }
    // Every save is stamped with the version this package gives; without it a save would carry 0 and a
    // later build would take the slot for one too old to continue. No start, then, rather than a lost slot.
    if (!streams->AddPackage(kVersionPackageName)) {
        NString const folder = GetCurrentDirectory();
        StopStart(FormatString("The version package \"%s\" is missing or cannot be read in the data folder \"%s\"", kVersionPackageName, folder.text), folder);
        return;
    }
    versionFile.Load(GetVersionFileName(), false, false, false);
    int const engine = GetEngineChangelist();
    int const version = GetGameVersion();
    if (engine < static_cast<int>(kMinSaveEngineChangelist) || version < static_cast<int>(kMinSaveProjectChangelist)) {
        StopStart(FormatString("The version file \"%s\" is missing or damaged (it gives engine %d and game %d; saves are written from %u and %u on)",
                               GetVersionFileName(), engine, version, kMinSaveEngineChangelist, kMinSaveProjectChangelist));
        return;
    }
    // Further content packages, in the order the sources list them; one that cannot be read adds nothing.
    NUtilVector<NString> extraPackages;
    streams->ListFiles(extraPackages, "*.qpk", false);
    for (uint32_t i = 0; i < extraPackages.count; ++i) {
        if (!streams->AddPackage(extraPackages[i].text)) LogWarning(FormatString("The content package \"%s\" is damaged or cannot be read; it is not used", extraPackages[i].text));
    }
}

void QuenorGame::CreateRenderPasses() {
    NBaseGame::CreateRenderPasses();
    // The CRT chain's targets and passes; a missing file adds none (the engine's path alone draws the scene).
    LoadRenderPath("RenderPath_Quenor.ndd");
}

void QuenorGame::AddLocStringFiles() {
    NBaseGame::AddLocStringFiles();
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (char const* file : kGameStringFiles) loc->AddStringFile(file);

    // Each campaign definition brings the string table of its campaign or kernel.
    static NHashedString const campaignName("Campaign"), kernelName("Kernel"), idKey("ID");
    NUtilVector<NString> campaigns;
    NStreamMgr::GetInstance()->ListFiles(campaigns, "*.qdd", false);
    for (uint32_t i = 0; i < campaigns.count; ++i) {
        NDefFile definition;
        definition.LoadNDD(campaigns[i].text);
        NString const& campaignID = definition.GetChildByName(campaignName)->GetKeyValue(idKey);
        NString const& kernelID = definition.GetChildByName(kernelName)->GetKeyValue(idKey);
        NString const& id = campaignID.length > 0 ? campaignID : kernelID;
        if (id.length <= 0) continue;
        NString const stringFile = id + NString("_Strings.txt");
        loc->AddStringFile(stringFile.text);
    }
}

// ---- The fixed step -------------------------------------------------------------------------------

void QuenorGame::FixedUpdate() {
    NBaseGame::FixedUpdate();
    // The drops of foes struck down in the tickables' post pass, built once the pass is over.
    LootComponent::BuildPendingDrops();
    // Actions deferred by events run at the end of the step that queued them, after the engine's work.
    NLogicCore::ExecuteDeferredActions();
    world.UpdateTileEdits();
    SpawnHeldOpportunities();
    // Quick save and quick load (QuickSave, QuickLoad) would be asked of the control group "GameUtil" here
    // while not paused; the game creates no such group, so no key reaches them and the saves are reached
    // through the menus.
}

// ---- Shutdown -------------------------------------------------------------------------------------

void QuenorGame::Shutdown() {
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    TearDownScene();
    NBaseGame::Shutdown();
}

void QuenorGame::TearDownScene() {
    // Each entity goes before its mesh: the entity takes the mesh out of its render groups as it goes.
    DestroySceneEntity(TunerBackEntity);
    DeleteSceneMesh(TunerBackMesh);
    DestroySceneEntity(TunerBallEntity);
    DeleteSceneMesh(TunerBallMesh);
    DeleteSceneMesh(HUDClearQuad);
    DeleteSceneMesh(UnderwaterQuad);
    DestroySceneEntity(ScreenEntity);
    DeleteSceneMesh(ScreenMesh);
    DestroySceneEntity(MonitorEntity);
    DeleteSceneMesh(MonitorMesh);

    for (NGlyphSet*& set : GameGlyphSets) {
        if (set == nullptr) continue;
        delete set->material;
        delete set;
        set = nullptr;
    }
    for (NFont** font : {&GameMenuFont, &DemoHashtagFont, &GameInGameFont}) {
        if (*font == nullptr) continue;
        delete (*font)->material;
        delete *font;
        *font = nullptr;
    }

    DestroySceneEntity(PlayerEntity);
    DestroyGameEntities(false);

    for (NUtilMapIter<NMesh*, NHashedString> it(SpriteTemplates); it.valid(); it.next()) DeleteSceneMesh(it.node->value);
    SpriteTemplates.clear();
    for (NUtilMapIter<NMaterialInterface*, NHashedString> it(SpriteMaterials); it.valid(); it.next()) delete it.node->value;
    SpriteMaterials.clear();

    for (NWander*& wander : ShakeWanders) {
        delete wander;
        wander = nullptr;
    }
    delete GameCamera;
    GameCamera = nullptr;
    delete TransitionCamera;
    TransitionCamera = nullptr;

    // The world's queues and animated tiles refer to the entities; they go first.
    world.Clear();
    NEntity* worldEntities[2] = {worldEntity, dynWorldEntity};
    for (NEntity*& entity : worldEntities) DestroySceneEntity(entity);
    worldEntity = nullptr;
    dynWorldEntity = nullptr;

    if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) {
        static NHashedString const boop("Boop"), multiSynth("MultiSynth");
        if (audio->FindSound(boop) != nullptr) audio->ReleaseSound(boop);
        if (MultiSynthStream != nullptr) audio->ReleaseSound(multiSynth);
    }
    MultiSynthStream = nullptr;

    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        for (char const* texture : {"Texture_WorldTiles", "NTSC_LUT_Texture", "Texture_Subpalette_Atlas"}) renderer->ReleaseTexture(NHashedString(texture));
    }
    NTSCLUTTexture = nullptr;

    delete GroupManagerEntity;
    GroupManagerEntity = nullptr;
}
