// The fixed parts of the game's scene, built once during initialisation: placeholder textures that
// campaigns fill, the CRT passes and the NTSC look-up texture, the simulated monitor and its calibration
// tuner, the menu sound, the two orthographic 2D cameras, the persistent scene entities and the music
// stream. Everything built here lives until the shutdown's tear-down.

#include "QuenorGame.h"

#include "GroupManager.h"
#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NCamera.h"
#include "CRTMaterials.h"
#include "CRTRef.h"
#include "NConfigFile.h"
#include "NDialogBackdrop.h"
#include "NEntityFactory.h"
#include "NHandleTable.h"
#include "NIndexBuffer.h"
#include "NLogger.h"
#include "NM3DFile.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "NPlainEntity.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NRenderPassInterface.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NVertexStreamSet.h"
#include "NWalkComponent.h"
#include "NVertStr.h"
#include "NWander.h"
#include "SceneMaterials.h"
#include "SpriteMaterials.h"
#include "TunerMaterials.h"
#include "WorldEntity.h"

namespace {

// The tuner quads: a unit square with the texture's top row at the top.
float const kTunerPositions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
float const kTunerTexCoords[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
unsigned short const kTunerIndices[6] = {0, 1, 2, 0, 2, 3};

// The main camera looks at the monitor model from in front of it, 2.35 units away before the field of
// view places it, and sees further than the model is deep.
NVec3 const kMainCameraStart(-2.35f, 0.0f, 0.0f);
constexpr float kMainCameraNear = 1.0f;
constexpr float kMainCameraFar = 5000.0f;
constexpr float kMinAspectRatio = 1.333333f;  // below 4:3 the camera keeps a 4:3 horizontal view

// The 2D cameras frame one room of 256 by 208 pixels from 17 units in front of it, y down the screen.
constexpr float kSceneFOV = 90.0f;
constexpr float kSceneAspect = 1.2307693f;  // 256 / 208
constexpr float kSceneRoomHeight = 208.0f;
NVec3 const kSceneCameraPosition(128.0f, 104.0f, -17.0f);
constexpr float kSceneNear = 1.0f;
constexpr float kSceneFar = 33.0f;

NMesh* MakeTunerMesh() {
    NMesh* const mesh = new NMesh(kEnforce);
    NVertStr const streams[2] = {NVertStr(kTunerPositions, sizeof(kTunerPositions[0]), SU_POSITION, false),
                                 NVertStr(kTunerTexCoords, sizeof(kTunerTexCoords[0]), SU_TEXCOORD0, false)};
    mesh->vertexStreams = new NVertexStreamSet(streams, 2, 4, false);
    mesh->indexBuffer = new NIndexBuffer(kTunerIndices, 6, false);
    return mesh;
}

void LogIfLogging(NString const& text) {
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) LogLine(text);
}

NEntity* MakePlainEntity() { return NEntityFactory::BuildEntity<NPlainEntity>(NUtilVector<NHashedString>(), NHandle(), kNoGUID); }

// Loads a monitor model into the mesh and turns its texture upside down (the models are authored with
// v running up, the screen's targets with v running down). A missing model or one without texture
// coordinates leaves the mesh empty or unflipped, with a log line: the scene then lacks that piece.
void LoadMonitorModel(char const* path, NMesh* mesh) {
    if (!NStreamMgr::GetInstance()->FileExists(path, 3)) {
        LogIfLogging(FormatString("The monitor model \"%s\" is not in the data; the CRT monitor is not drawn", path));
        return;
    }
    LoadM3DFile(path, mesh);
    NVertexStreamSet* const streams = mesh->vertexStreams;
    if (streams == nullptr) return;
    if (streams->FindStream(SU_TEXCOORD0) < 0) {
        LogIfLogging(FormatString("The monitor model \"%s\" has no texture coordinates", path));
        return;
    }
    // The model's pictures are stored top row first.
    if (!streams->FlipSecondCoordinate(SU_TEXCOORD0)) {
        LogIfLogging(FormatString("The monitor model \"%s\" has texture coordinates that cannot be turned upright (fewer than two values a vertex, or a buffer that cannot be mapped); its picture is drawn as stored", path));
    }
}

NCamera* MakeSceneCamera() {
    NCamera* const camera = new NCamera(kSceneFOV, kSceneAspect, 0.1f, 100.0f);
    camera->SetProjection(true, kSceneRoomHeight);
    camera->SetPosition(kSceneCameraPosition);
    camera->SetDirection(NVec3(0.0f, 0.0f, 1.0f));
    camera->SetUp(NVec3(0.0f, -1.0f, 0.0f));
    camera->SetNearPlane(kSceneNear);
    camera->SetFarPlane(kSceneFar);
    camera->SetPixelSnap(true);
    camera->useWorldUp = false;
    return camera;
}

}  // namespace

void QuenorGame::OnMenuChanged() {
    RefreshCameraEffectsPass();
    QuenorGame* const game = dynamic_cast<QuenorGame*>(NCore::PeekInstance());
    if (game != nullptr) game->UpdateShakyCamera(true);
}

void QuenorGame::SetUpScene() {
    NRenderer* const renderer = NRenderer::GetInstance();
    // Placeholders that a campaign replaces with its tile atlas and sub-palette atlas.
    renderer->LoadTexture("blank.bmp", NHashedString("Texture_WorldTiles"), nullptr);
    renderer->LoadTexture("blank.bmp", NHashedString("Texture_Subpalette_Atlas"), nullptr);

    // Opening or closing a menu re-applies the camera effects at once.
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    menus->stackListeners.setSize(0);
    menus->openListeners.setSize(0);
    menus->stackListeners.push(&OnMenuChanged);
    menus->openListeners.push(&OnMenuChanged);

    NCamera* const camera = GetCamera();
    if (camera != nullptr) {
        camera->SetUp(NVec3(0.0f, 0.0f, 1.0f));
        camera->useWorldUp = false;
        camera->dirty = true;
        camera->SetNearPlane(kMainCameraNear);
        camera->SetFarPlane(kMainCameraFar);
        camera->SetMinAspectRatio(kMinAspectRatio);
    }
    bCompositeFrameParity = false;
    RefreshBloomDownsample();
    ShowConsolePassesFor(IsCRTSimulationActive());
    if (camera != nullptr) {
        camera->SetPosition(kMainCameraStart);
        camera->SetDirection(NVec3(1.0f, 0.0f, 0.0f));
    }
    OnCameraFOVChanged(GetCurrentFOV());

    // The NTSC colour look-up: 1024 by 32, RGBA8, no mipmaps.
    NTSCLUTTexture = renderer->CreateTexture(1024, 32, 2, NHashedString("NTSC_LUT_Texture"), false, false, false);
    RebuildNTSCLUT();

    HUDClearQuad = new NMesh(kEnforce);
    HUDClearQuad->CreateQuad(256.0f, 32.0f, false);
    HUDClearQuad->SetMaterial(new HUDClearMaterial());
    renderer->AddToRenderGroup(HUDClearQuad, NHashedString("HUD Clear Group"));

    // The water of a flooded room, over the room view; the room load shows it.
    UnderwaterQuad = new NMesh(kEnforce);
    UnderwaterQuad->CreateQuad(256.0f, 208.0f, false);
    UnderwaterQuad->SetMaterial(new UnderwaterMaterial());
    UnderwaterQuad->visible = false;
    renderer->AddToRenderGroup(UnderwaterQuad, NHashedString("Underwater Group"));

    // The calibration tuner: a background and a ball, hidden until a CRT menu shows them.
    TunerBackEntity = MakePlainEntity();
    TunerBackMesh = MakeTunerMesh();
    if (NPlainEntity* const plain = Cast<NPlainEntity>(TunerBackEntity)) plain->AttachRenderable(TunerBackMesh, new TunerBackMaterial(), NHashedString("Tuner Back Group"));
    TunerBallEntity = MakePlainEntity();
    TunerBallMesh = MakeTunerMesh();
    if (NPlainEntity* const plain = Cast<NPlainEntity>(TunerBallEntity)) plain->AttachRenderable(TunerBallMesh, new TunerBallMaterial(), NHashedString("Tuner Ball Group"));
    TunerBackMesh->visible = false;
    TunerBallMesh->visible = false;

    // The simulated monitor: its screen and its casing.
    ScreenEntity = MakePlainEntity();
    ScreenMesh = new NMesh(kEnforce);
    if (NPlainEntity* const plain = Cast<NPlainEntity>(ScreenEntity)) plain->AttachRenderable(ScreenMesh, new ScreenMaterial(), NHashedString("Screen Group"));
    LoadMonitorModel("Screen.m3d", ScreenMesh);
    MonitorEntity = MakePlainEntity();
    MonitorMesh = new NMesh(kEnforce);
    if (NPlainEntity* const plain = Cast<NPlainEntity>(MonitorEntity)) plain->AttachRenderable(MonitorMesh, new MonitorMaterial(), NHashedString("Screen Group"));
    MonitorMesh->visible = NConfigFile::GetInstance()->GetBool(NHashedString("Lighting"), NHashedString("ShowBorder"));
    LoadMonitorModel("Monitor4.m3d", MonitorMesh);

    NAudioMgr* const audio = NAudioMgr::GetInstance();
    static NHashedString const boop("Boop");
    if (audio->LoadSound("menu.wav", boop, GetAudioGroupSFX(), false) != nullptr) menus->menuSound = boop;
    // The walk's footsteps, four of each foot, played by name ("Footstep_Right_3") by every walker.
    for (char const* foot : {"Right", "Left"}) {
        for (int n = 1; n <= NWalkComponent::kFootstepVariants; ++n) {
            NString const name = FormatString("Footstep_%s_%d", foot, n);
            audio->LoadSound(FormatString("%s.wav", name.text).text, NHashedString(name.text), GetAudioGroupSFX(), false);
        }
    }

    for (NWander*& wander : ShakeWanders) wander = new NWander();

    SpriteMaterials.insert(new SpriteMaterial(), NHashedString("SpriteMat"));
    SpriteMaterials.insert(new SpriteMaterialNoDepthTest(), NHashedString("SpriteMatNoDepthTest"));
    SpriteTemplates.insert(new QuenorSprite(), NHashedString("SpriteTemplate"));

    GameCamera = MakeSceneCamera();
    TransitionCamera = MakeSceneCamera();

    // The one holder of the entity groups' shared values, built by class name like every entity class.
    if (GroupManagerEntity == nullptr) {
        NEntity* const made = NEntityFactory::CreateEntityOfClass(GroupManager::StaticGetClassName());
        GroupManagerEntity = Cast<GroupManager>(made);
        if (GroupManagerEntity == nullptr) delete made;
    }
    // The world's entities: "World.ndd" gives the static one its components (renderable, camera, collision,
    // spatial, world); the dynamic one makes its own.
    NUtilVector<NHashedString> worldDefinitions;
    worldDefinitions.push(NHashedString("World.ndd"));
    worldEntity = NEntityFactory::BuildEntity<WorldEntity>(worldDefinitions, NHandle(), kNoGUID);
    if (worldEntity == nullptr) LogWarning("The world entity could not be built from \"World.ndd\"; no room is drawn or collides");
    dynWorldEntity = NEntityFactory::BuildEntity<DynWorldEntity>(NUtilVector<NHashedString>(), NHandle(), kNoGUID);
    // The reference overlay, hidden until the "crtref" command shows it.
    CRTRef* const reference = NEntityFactory::BuildEntity<CRTRef>(NUtilVector<NHashedString>(), NHandle(), kNoGUID);
    if (reference != nullptr) {
        namedEntities.insert(reference, NHashedString("Debug Background Entity"));
        if (NRenderableComponent* const renderables = reference->GetComponent<NRenderableComponent>()) {
            if (NRenderableInterface* const quad = renderables->GetRenderable(NHashedString())) quad->visible = false;
        }
    }

    static NHashedString const dialogBackdropName("Dialog Backdrop");
    NDialogBackdrop* const dialogBackdrop = NEntityFactory::BuildEntity<NDialogBackdrop>(NUtilVector<NHashedString>(), NHandle(), kNoGUID);
    if (dialogBackdrop != nullptr) {
        namedEntities.insert(dialogBackdrop, dialogBackdropName);
        dialogBackdrop->CreatePanels(NHashedString("HUD Backdrop Group"));
    }

    MultiSynthStream = audio->LoadSound(nullptr, NHashedString("MultiSynth"), NHashedString(), true);
    if (MultiSynthStream != nullptr) MultiSynthStream->Play(true);
    ApplyReverbSettings();
}
