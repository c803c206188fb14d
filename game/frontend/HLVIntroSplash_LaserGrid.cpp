/*
 * Runs the laser-grid splash off one clock. Init builds the camera, loads the stinger and makes
 * six quads with their materials; Update copies the elapsed time into the timeline and sets the
 * screen fade; the materials take the rest from the timeline or through InformShaderParam. Moments
 * are kept as keys, which KeyTime turns into seconds for Envelope and ZoomEase. The materials are
 * handed pointers into the splash, so ReleaseAll, run from both Deinit and the destructor, must
 * free them while the splash still stands.
 */
#include "HLVIntroSplash_LaserGrid.h"

#include "FrontEndEase.h"
#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NResSensCamera.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"
#include "RZQMaterial_FinalLogo.h"
#include "RZQMaterial_Horizon.h"

namespace {

// Serves as the aspect when none is known, as the camera's least aspect, and as the limit under
// which the zoom's lift is cut.
constexpr float kLaserGridFourThirds = 4.0f / 3.0f;
// The camera looks down the z axis from just over four units away, tilted a little below level, so that
// the grid plane runs back to the horizon in the upper part of the screen.
constexpr float kFieldOfView = 60.0f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 100.0f;
constexpr float kCameraDistance = 4.08364f;
constexpr float kCameraPitch = -0.14451326f;  // -8.28 degrees
// Glow and logo shrink from these sizes to kRestScale, rising by kLift (of the half screen) as they go.
constexpr float kGlowStartScale = 3.5f;
constexpr float kLogoStartScale = 4.0f;
constexpr float kRestScale = 0.615f;
constexpr float kLift = 0.22f;

// Indexed by EQuad, as is the material table in Init; the orders must agree or a layer lands in
// another's group.
char const* const kGroups[HLVIntroSplash_LaserGrid::kQuadCount] = {"RZQ Backdrop", "RZQ Grid", "RZQ Horizon", "RZQ Glow", "RZQ Logo", "RZQ Final Logo"};

float LaserGridScreenAspect() {
    NDefaultSplashCinematic::AppHooks const& hooks = NDefaultSplashCinematic::GetAppHooks();
    float const a = hooks.getAspectRatio != nullptr ? hooks.getAspectRatio() : kLaserGridFourThirds;
    // A ratio of zero, below zero or not a number fails this test too, so ZoomMatrix gets a
    // positive one.
    return a > 0.0f ? a : kLaserGridFourThirds;
}

}  // namespace

// The span repeats the 0.2 and 0.05 of startTime and endMargin: 5 - 0.2 - 0.05 = 4.75 seconds.
// Changing one place alone would move the last key off the end margin.
HLVIntroSplash_LaserGrid::HLVIntroSplash_LaserGrid()
    : camera(nullptr),
      stingerPlayed(false),
      startTime(0.2f),
      endMargin(0.05f),
      span(kTimeLimit - 0.2f - 0.05f),
      screenFadeKeys{0.0f, 0.05f, 0.95f, 1.0f},
      meshColorKeys{0.0f, 0.4f, 0.55f, 0.85f},
      logoColorKeys{0.45f, 0.6f, 0.9f, 1.0f},
      zoomKeys{0.0f, 0.5f},
      stingerKey(0.05f) {
    for (NMesh*& mesh : meshes) mesh = nullptr;
    timeLimit = kTimeLimit;
    groupMask = kGroupGameFrame;
    blocksGameInput = true;
    skippableAfter = 0.0f;
    confirmTime = 0.0f;
    priority = 0;
    timeline.timeLimit = timeLimit;
    timeline.startOffset = startTime;
    timeline.endMargin = endMargin;
    // The zoom window is handed over as keys, not seconds; here 0 and 0.5 stand for 0.2 and 2.575
    // seconds.
    timeline.logoWindowStart = zoomKeys[0];
    timeline.logoWindowEnd = zoomKeys[1];
}

HLVIntroSplash_LaserGrid::~HLVIntroSplash_LaserGrid() { ReleaseAll(); }

float HLVIntroSplash_LaserGrid::KeyTime(float key) const { return startTime + key * span; }

float HLVIntroSplash_LaserGrid::Envelope(float const keys[4], float e) const {
    float const t0 = KeyTime(keys[0]), t1 = KeyTime(keys[1]), t2 = KeyTime(keys[2]), t3 = KeyTime(keys[3]);
    // Two equal keys would divide by zero, so they make a step instead of a ramp.
    if (e <= t1) return SmootherStep(t1 > t0 ? (e - t0) / (t1 - t0) : (e >= t1 ? 1.0f : 0.0f));
    // Measured backwards from t3, giving 1 at t2 and 0 at t3. The screen fade falls from 4.7125 to
    // 4.95 seconds, so 4.83125 gives 0.5 before easing.
    if (e >= t2) return SmootherStep(t3 > t2 ? (e - t3) / (t2 - t3) : (e <= t2 ? 1.0f : 0.0f));
    return 1.0f;
}

float HLVIntroSplash_LaserGrid::ZoomEase(float e) const {
    float const a = KeyTime(zoomKeys[0]), b = KeyTime(zoomKeys[1]);
    // Equal keys count as a finished zoom. Halfway through, at 1.3875 seconds, p is 0.5 and the
    // step below is asked for 0.75.
    float const p = FrontEndClamp01(b > a ? (e - a) / (b - a) : 1.0f);
    // The upper half of the smoother step: fast at once, settling gently.
    return 2.0f * SmootherStep((p + 1.0f) * 0.5f) - 1.0f;
}

NMatrix HLVIntroSplash_LaserGrid::ZoomMatrix(float startScale, float e) const {
    float const s = ZoomEase(e);
    float const a = LaserGridScreenAspect();
    // On a screen narrower than 4:3 the lift shrinks with the aspect: a square one ends at 0.22 x
    // 0.75 = 0.165.
    float const y = a >= kLaserGridFourThirds ? kLift * s : kLift * (a / kLaserGridFourThirds) * s;
    // Linear in the eased s: the glow at s = 0.5 is 3.5 - 2.885 x 0.5 = 2.0575.
    float const k = startScale - (startScale - kRestScale) * s;
    return NMatrix::MakeScale(NVec3(k, k, k)) * NMatrix::MakeTranslation(NVec3(0.0f, y, 0.0f));
}

void HLVIntroSplash_LaserGrid::Init() {
    NDefaultSplashCinematic::Init();
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->ApplyHighPerfMode();
    camera = new NResSensCamera(kFieldOfView, LaserGridScreenAspect(), kNearPlane, kFarPlane);
    camera->SetMinAspectRatio(kLaserGridFourThirds);
    camera->useWorldUp = false;
    camera->SetUp(NVec3(1.0f, 0.0f, 0.0f));
    camera->SetPosition(NVec3(0.0f, 0.0f, kCameraDistance));
    camera->SetDirection(NVec3(0.0f, 0.0f, -1.0f));
    // Pitch turns the direction set just above, so it comes last; setting the direction afterwards
    // would lose the tilt.
    camera->Pitch(kCameraPitch);
    timeline.camera = camera;
    timeline.elapsed = 0.0f;
    if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) {
        NHashedString const group = GetAppHooks().getSoundEffectsGroupName != nullptr ? GetAppHooks().getSoundEffectsGroupName() : NHashedString();
        audio->LoadSound(kStingerFile, NHashedString(kStingerName), group, false);
    }
    SetScreenFade(0.0f);
    // Meshes and materials need the renderer; without one the splash only keeps its time.
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    // The horizon and the final logo take the splash itself, the other four its timeline. Each
    // mesh carries its material until ReleaseAll deletes both.
    NMaterialInterface* const materials[kQuadCount] = {new RZQMaterial_Backdrop(&timeline), new RZQMaterial_Grid(&timeline),
                                                       new RZQMaterial_Horizon(this),         new RZQMaterial_Glow(&timeline),
                                                       new RZQMaterial_Logo(&timeline),       new RZQMaterial_FinalLogo(this)};
    for (int i = 0; i < kQuadCount; ++i) {
        meshes[i] = new NMesh(kEnforce);
        meshes[i]->CreateGrid(1, 1);
        meshes[i]->SetMaterial(materials[i]);
        static_cast<NMaterial*>(materials[i])->SetParentInformant(this);
        renderer->AddToRenderGroup(meshes[i], NHashedString(kGroups[i]));
    }
}

bool HLVIntroSplash_LaserGrid::Update(float time, float dt) {
    bool const running = NDefaultSplashCinematic::Update(time, dt);
    timeline.elapsed = elapsedTime;
    // The key 0.05 falls at 0.4375 seconds, just as the screen fade reaches full. The flag is set
    // before the sound is tried, so a failure is not tried again every frame.
    if (elapsedTime > KeyTime(stingerKey) && !stingerPlayed) {
        stingerPlayed = true;
        NAudioMgr* const audio = NAudioMgr::PeekInstance();
        // A stinger that failed to load plays nothing: there is no instance to set the volume of.
        NAudioInterface* const playing = audio != nullptr ? audio->PlaySound(NHashedString(kStingerName), false) : nullptr;
        if (playing != nullptr) playing->SetVolume(kStingerVolume);
    }
    SetScreenFade(Envelope(screenFadeKeys, elapsedTime));
    return running;
}

void HLVIntroSplash_LaserGrid::Deinit(bool stopped) {
    EndWithStinger(stopped, NHashedString(kStingerName));
    ReleaseAll();
}

void HLVIntroSplash_LaserGrid::ReleaseAll() {
    for (NMesh*& mesh : meshes) {
        if (mesh == nullptr) continue;
        // The mesh leaves the render groups before it is deleted, or they would keep a pointer to
        // freed memory.
        if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RemoveFromAllRenderGroups(mesh);
        NMaterialInterface* const material = mesh->GetMaterial();
        // Detached first, so the mesh does not hold a deleted material while its geometry and then
        // the mesh itself go.
        mesh->SetMaterial(nullptr);
        delete material;
        mesh->DeleteGeometry();
        delete mesh;
        mesh = nullptr;
    }
    timeline.camera = nullptr;
    delete camera;
    camera = nullptr;
}

bool HLVIntroSplash_LaserGrid::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvp("wvpMat", true), kWorld("worldMat", true), kCamPos("camPos", true), kMeshMod("MeshModColor", true),
        kMod("ModColor", true), kGlowZoom("DeferMat_Glow", true), kLogoZoom("DeferMat_Logo", true);
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    // With no camera the name falls through to the base. The world matrix is the identity, so view
    // and projection alone make the whole product.
    if (name == kWvp && camera != nullptr) {
        mapping->SetMatrix(camera->GetViewProjMatrix());
    } else if (name == kWorld) {
        mapping->SetMatrix(NMatrix::MakeIdentity());
    } else if (name == kCamPos && camera != nullptr) {
        NVec3 const p = camera->GetPosition();
        mapping->SetVector(NVec4(p.x, p.y, p.z, 0.0f));
    } else if (name == kMeshMod || name == kMod) {
        // One value fills red, green and blue while alpha stays 1, so the fade is in brightness.
        // The landscape is at full from 2.1 to 2.8125 seconds, the flat logo from 3.05 to 4.475.
        float const v = Envelope(name == kMod ? logoColorKeys : meshColorKeys, elapsedTime);
        mapping->SetVector(NVec4(v, v, v, 1.0f));
    } else if (name == kGlowZoom) {
        mapping->SetMatrix(ZoomMatrix(kGlowStartScale, elapsedTime));
    } else if (name == kLogoZoom) {
        mapping->SetMatrix(ZoomMatrix(kLogoStartScale, elapsedTime));
    } else {
        return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
