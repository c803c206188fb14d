// The two logo splashes and their shared backdrop quad.
#include "NHLVIntroSplashShiny.h"

#include <cmath>

#include "HLV_Mesh_Material.h"
#include "NAudioMgr.h"
#include "NCamera.h"
#include "NHLVMaterial.h"
#include "NM3DFile.h"
#include "NMesh.h"
#include "NRenderGroup.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

namespace {

// The camera's flight: it settles at this distance for a 5-degree view after starting wide at 120.
constexpr float kCameraDistance = 2.3576908f;
constexpr float kStartFieldOfView = 120.0f;
constexpr float kFieldOfViewSweep = 115.0f;
constexpr float kTargetX = -0.425f;
constexpr float kTargetY = -0.0875f;
constexpr float kPi = 3.14159265f;
// The logo appears 0.2 s in; the stinger plays then.
constexpr float kLeadIn = 0.2f;

constexpr char const* kStingerFile = "hlv3.wav";
constexpr char const* kStingerName = "HLV Stinger";
constexpr char const* kMeshFile = "hlv.m3d";

float ShinyClamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// Takes the hook itself and not its result, so a missing hook and a missing renderer both come out
// as null, which the callers read as no group to draw in.
NRenderGroup* Group(NHashedString (*name)()) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || name == nullptr) return nullptr;
    return renderer->GetRenderGroup(name());
}

void RemoveFromGroups(NMesh* mesh) {
    NDefaultSplashCinematic::AppHooks const& hooks = NDefaultSplashCinematic::GetAppHooks();
    if (NRenderGroup* const title = Group(hooks.getTitleScreenGroupName)) title->Remove(mesh);
    if (NRenderGroup* const scene = Group(hooks.getDefaultGroupName)) scene->Remove(mesh);
}

// Order matters: the mesh leaves the render groups while it still exists, so that neither keeps a
// pointer to freed memory, and lets go of its material, which ReleaseAll deletes afterwards. The
// caller's pointer is nulled, which makes a second call do nothing.
void DestroyMesh(NMesh*& mesh) {
    if (mesh == nullptr) return;
    RemoveFromGroups(mesh);
    mesh->SetMaterial(nullptr);
    mesh->DeleteGeometry();
    delete mesh;
    mesh = nullptr;
}

// Meshes and materials need the renderer; without one (no window) the splash only takes its time.
bool CanDraw() { return NRenderer::PeekInstance() != nullptr; }

}  // namespace

// The caller owns the quad. Its corners span the whole -1..1 square, so a matrix only has to turn
// and scale it; the triangles (0, 2, 1) and (1, 2, 3) share the diagonal between corners 1 and 2.
NMesh* BuildSplashBackdrop() {
    static float const positions[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
    static float const texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    static unsigned short const indices[] = {0, 2, 1, 1, 2, 3};
    NMesh* const quad = new NMesh(kEnforce);
    quad->SetGeometry(4, positions, nullptr, nullptr, texCoords, 6, indices);
    return quad;
}

// ---- NHLVIntroSplashShiny -----------------------------------------------------------------------

NHLVIntroSplashShiny::NHLVIntroSplashShiny()
    : stingerPlayed(false), backdrop(nullptr), backdropMaterial(nullptr), logo(nullptr), logoMaterial(nullptr), camera(nullptr) {
    timeLimit = kLogoSeconds;
    blocksGameInput = true;
}

NHLVIntroSplashShiny::~NHLVIntroSplashShiny() { ReleaseAll(); }

// Eases a ramp so that it starts and ends without speed or acceleration: 0 gives 0, 0.5 gives
// 0.125 * 4 = 0.5, 1 gives 1. Outside 0..1 the curve runs away, so the callers clamp first.
float NHLVIntroSplashShiny::Smoothstep5(float x) { return x * x * x * (x * (6.0f * x - 15.0f) + 10.0f); }

// Linear; Update does the easing. With the 4.5 s limit a is 4.25 and g is 0.2 + 1.7 = 1.9, so the
// flight runs from 0.2 s to 1.9 s and then holds at 1.
float NHLVIntroSplashShiny::Progress(float t, float limit) {
    float const a = limit - 0.25f;
    float const g = kLeadIn + 0.4f * a;
    return t <= g ? ShinyClamp01((t - kLeadIn) / (g - kLeadIn)) : 1.0f;
}

// Fades in with the flight and out before the end: with limit 4.5 it rises from 0.2 s to 1.9 s,
// stays at 1, then falls from f = 4.45 - 1.275 = 3.175 s to 0 at 4.45 s, which leaves the last
// 0.05 s black.
float NHLVIntroSplashShiny::ScreenFade(float t, float limit) {
    float const a = limit - 0.25f;
    float const g = kLeadIn + 0.4f * a;
    float const e = limit - 0.05f;
    float const f = e - 0.3f * a;
    float x = 1.0f;
    if (t <= g) x = ShinyClamp01((t - kLeadIn) / (g - kLeadIn));
    else if (t >= f) x = ShinyClamp01((e - t) / (e - f));
    return Smoothstep5(x);
}

// Up and straight down again: with limit 4.5 k is 1.275, so the mesh is brightest at 1.475 s and
// back to 0 at 2.75 s.
float NHLVIntroSplashShiny::MeshModColor(float t, float limit) {
    float const k = 0.3f * (limit - 0.25f);
    float const x = t <= kLeadIn + k ? ShinyClamp01((t - kLeadIn) / k) : ShinyClamp01((kLeadIn + 2.0f * k - t) / k);
    return Smoothstep5(x);
}

// Overlaps the fall of MeshModColor, which makes the dissolve: with limit 4.5 the picture rises
// from s0 = 1.156 s to 2.431 s, is already full at the branch change at 2.75 s, and falls from
// 3.175 s to 0 at 4.45 s, in step with ScreenFade.
float NHLVIntroSplashShiny::ModColor(float t, float limit) {
    float const a = limit - 0.25f;
    float const k = 0.3f * a;
    float const s0 = kLeadIn + 0.225f * a;
    float const e = limit - 0.05f;
    float x = 1.0f;
    if (t <= kLeadIn + 2.0f * k) x = ShinyClamp01((t - s0) / k);
    else if (t >= e - k) x = ShinyClamp01((e - t) / k);
    return Smoothstep5(x);
}

void NHLVIntroSplashShiny::Init() {
    NDefaultSplashCinematic::Init();
    stingerPlayed = false;
    AppHooks const& hooks = GetAppHooks();
    if (CanDraw()) {
        backdrop = BuildSplashBackdrop();
        backdropMaterial = new NHLVMaterial();
        // As the material's parent informant the splash receives the parameters the material does
        // not answer itself, such as ModColor.
        backdropMaterial->SetParentInformant(this);
        backdrop->SetMaterial(backdropMaterial);
        if (NRenderGroup* const title = Group(hooks.getTitleScreenGroupName)) title->Add(backdrop);

        logo = new NMesh(kEnforce);
        LoadM3DFile(kMeshFile, logo);
        logoMaterial = new HLV_Mesh_Material();
        logoMaterial->SetParentInformant(this);
        logo->SetMaterial(logoMaterial);
        if (NRenderGroup* const scene = Group(hooks.getDefaultGroupName)) scene->Add(logo);
    }
    float const aspect = hooks.getAspectRatio != nullptr ? hooks.getAspectRatio() : 4.0f / 3.0f;
    camera = new NCamera(90.0f, aspect > 0.0f ? aspect : 4.0f / 3.0f, 0.1f, 100.0f);
    camera->SetMinAspectRatio(4.0f / 3.0f);
    // In flight the camera always has its target's x, so the view direction has no x part and an
    // up vector along x can never line up with it.
    camera->useWorldUp = false;
    camera->SetUp(NVec3(1.0f, 0.0f, 0.0f));
    camera->SetPosition(NVec3(kTargetX, kTargetY, kCameraDistance));
    camera->SetDirection(NVec3(0.0f, 0.0f, -1.0f));
    if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) {
        audio->LoadSound(kStingerFile, NHashedString(kStingerName), hooks.getSoundEffectsGroupName != nullptr ? hooks.getSoundEffectsGroupName() : NHashedString(),
                         false);
    }
    // Black from the start, until the first Update sets the fade by the clock.
    SetScreenFade(0.0f);
}

bool NHLVIntroSplashShiny::Update(float time, float dt) {
    bool const running = NDefaultSplashCinematic::Update(time, dt);
    float const t = elapsedTime;
    if (t > kLeadIn && !stingerPlayed) {
        // Set before looking for the audio manager, so the stinger gets one chance and is not
        // tried again on every step.
        stingerPlayed = true;
        if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) audio->PlaySound(NHashedString(kStingerName), false);
    }
    float const p = Progress(t, timeLimit);
    float const s = Smoothstep5(p);
    if (logoMaterial != nullptr) logoMaterial->maskProgress = p;
    if (camera != nullptr) {
        float const fov = kStartFieldOfView - kFieldOfViewSweep * s;
        // Dividing by the tangent cancels the narrowing view, so only the last factor changes the
        // logo's size on screen: it starts about 1 / 0.31 = 3.2 times as large as it ends. The
        // distance grows from 2.358 / 1.732 * 0.31 = 0.42 to 2.358 / 0.0437 = 54, inside the far
        // plane of 100.
        float const distance = kCameraDistance / std::tan(fov * 0.5f * NCamera::kDegreesToRadians) * (0.31f + 0.69f * s);
        NVec3 const target(kTargetX * s, kTargetY * s, 0.0f);
        // From pi down to 0: the cosine takes the camera from behind the logo (-z) to its front
        // (+z), and the sine carries it round through lower y on the way.
        float const angle = kPi * (1.0f - s);
        camera->SetFOV(fov);
        camera->SetPosition(NVec3(target.x, target.y - distance * std::sin(angle), target.z + distance * std::cos(angle)));
        camera->LookAt(target);
    }
    SetScreenFade(ScreenFade(t, timeLimit));
    return running;
}

void NHLVIntroSplashShiny::Deinit(bool stopped) {
    EndWithStinger(stopped, NHashedString(kStingerName));
    ReleaseAll();
}

// Runs from Deinit and again from the destructor, where the nulled pointers leave it nothing to
// do. Meshes go first because they refer to the materials.
void NHLVIntroSplashShiny::ReleaseAll() {
    DestroyMesh(backdrop);
    DestroyMesh(logo);
    delete backdropMaterial;
    backdropMaterial = nullptr;
    delete logoMaterial;
    logoMaterial = nullptr;
    delete camera;
    camera = nullptr;
}

bool NHLVIntroSplashShiny::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kWvp("wvpMat", true), kWorld("worldMat", true), kCamPos("camPos", true), kMeshMod("MeshModColor", true),
        kMod("ModColor", true);
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kWvp && camera != nullptr) {
        mapping->SetMatrix(camera->GetViewProjMatrix());
    } else if (name == kWorld) {
        mapping->SetMatrix(NMatrix::MakeIdentity());
    } else if (name == kCamPos && camera != nullptr) {
        NVec3 const p = camera->GetPosition();
        mapping->SetVector(NVec4(p.x, p.y, p.z, 0.0f));
    } else if (name == kMeshMod) {
        float const c = MeshModColor(elapsedTime, timeLimit);
        mapping->SetVector(NVec4(c, c, c, 1.0f));
    } else if (name == kMod) {
        float const c = ModColor(elapsedTime, timeLimit);
        mapping->SetVector(NVec4(c, c, c, 1.0f));
    } else {
        return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
    }
    return true;
}

// ---- NHLVIntroSplash ----------------------------------------------------------------------------

NHLVIntroSplash::NHLVIntroSplash() : backdrop(nullptr), backdropMaterial(nullptr) {
    timeLimit = kLogoSeconds;
    blocksGameInput = true;
}

NHLVIntroSplash::~NHLVIntroSplash() { ReleaseAll(); }

// With the 2.5 s limit k is 0.75: dark until 0.2 s, full from 0.95 s, then falling from 1.75 s to
// 0 at 2.5 s.
float NHLVIntroSplash::ModColor(float t, float limit) {
    float const k = 0.3f * limit;
    float x = 1.0f;
    if (t <= kLeadIn) x = 0.0f;
    else if (t <= kLeadIn + k) x = (t - kLeadIn) / k;
    else if (t >= 0.7f * limit) x = (limit - t) / k;
    return NHLVIntroSplashShiny::Smoothstep5(ShinyClamp01(x));
}

void NHLVIntroSplash::Init() {
    NDefaultSplashCinematic::Init();
    if (!CanDraw()) return;
    backdrop = BuildSplashBackdrop();
    backdropMaterial = new NHLVMaterial();
    backdropMaterial->SetParentInformant(this);
    backdrop->SetMaterial(backdropMaterial);
    if (NRenderGroup* const title = Group(GetAppHooks().getTitleScreenGroupName)) title->Add(backdrop);
}

void NHLVIntroSplash::Deinit(bool stopped) {
    NDefaultSplashCinematic::Deinit(stopped);
    ReleaseAll();
}

void NHLVIntroSplash::ReleaseAll() {
    DestroyMesh(backdrop);
    delete backdropMaterial;
    backdropMaterial = nullptr;
}

bool NHLVIntroSplash::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kMod("ModColor", true);
    if (mapping != nullptr && mapping->name == kMod) {
        float const c = ModColor(elapsedTime, timeLimit);
        mapping->SetVector(NVec4(c, c, c, 1.0f));
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
