#include "TelevisionCopy.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>

#include "NConfigFile.h"
#include "NCore.h"
#include "NGLObjectRenderTarget.h"
#include "NMenuMgr.h"
#include "NPostMaterial.h"
#include "NRenderGroup.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderTarget.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NSubPalMgr.h"
#include "NRendererHost.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "QuenorGame.h"
#include "QuenorPreHUDPassMaterial.h"

namespace {

// The groups the scene's passes draw (the engine's scene and the television's).
char const* const kSceneGroups[] = {"__VORK_Default_Backdrop_Group", "__VORK_Default_Title_Screen_Group", "__VORK_Default_Group", "__VORK_Default_Alpha_Group",
                                    "Screen Group", "No CRT Group", "RZQ Backdrop", "RZQ Grid", "RZQ Horizon", "RZQ Glow", "RZQ Logo", "RZQ Final Logo"};

uint64_t Mix(uint64_t hash, uint32_t word) {
    // FNV-1a over the word's four bytes.
    for (int i = 0; i < 4; ++i) {
        hash ^= (word >> (8 * i)) & 0xFFu;
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t const kHashStart = 14695981039346656037ull;

NRenderTarget* TargetOfTexture(char const* name) {
    NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString(name));
    return texture != nullptr ? texture->renderTarget : nullptr;
}

// The target's pixels as 8-bit RGBA, read through its framebuffer (the draw binding and the textures'
// bindings stay as they were). Empty when the target has no framebuffer.
void ReadTarget(NRenderTarget* target, std::vector<uint8_t>& pixels) {
    if (target == nullptr || target->framebuffer == nullptr || target->width <= 0 || target->height <= 0) {
        pixels.clear();
        return;
    }
    pixels.resize(static_cast<size_t>(target->width) * static_cast<size_t>(target->height) * 4u);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer->glName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target->width, target->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
}

}  // namespace

bool TelevisionCopy::Inputs::operator==(Inputs const& o) const {
    return width == o.width && height == o.height && menuOpacity == o.menuOpacity && backdropOpacity == o.backdropOpacity &&
           filmicOpacity == o.filmicOpacity && fadeOut == o.fadeOut && paletteFade == o.paletteFade && settings == o.settings && sceneGroups == o.sceneGroups &&
           std::memcmp(view, o.view, sizeof(view)) == 0 && preHUDMaterial == o.preHUDMaterial;
}

TelevisionCopy& TelevisionCopy::Get() {
    static TelevisionCopy copy;
    return copy;
}

void TelevisionCopy::Install(QuenorGame* game) {
    TelevisionCopy& copy = Get();
    copy.Forget();
    copy.game = game;
    copy.servedFrames = 0;
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    if (game == nullptr) {
        renderer->frameWatch = NRenderer::FrameWatch();
        return;
    }
    // A device reset makes the targets again, empty.
    renderer->AddPostResetHook([] { Get().Forget(); });
    renderer->AddDeviceLostHook([] { Get().Forget(); });
    renderer->frameWatch.begin = [] { Get().Begin(); };
    renderer->frameWatch.targetDone = [](NRenderPass_SetTarget* setter) { Get().TargetDone(setter); };
    renderer->frameWatch.end = [] { Get().End(); };
}

void TelevisionCopy::Uninstall(QuenorGame const* game) {
    if (game != nullptr && Get().game == game) Install(nullptr);
}

void TelevisionCopy::Forget() {
    valid = false;
    stillFrames = 0;
    keptSignal.clear();
    keptConsole.clear();
    candidate = false;
    servedLastFrame = false;
    keptLastFrame = false;
    QuenorPreHUDPassMaterial::ResetShakeRead();
}

uint64_t TelevisionCopy::HashSettings() {
    NConfigFile* const config = NConfigFile::GetInstance();
    uint64_t hash = kHashStart;
    int const sections = config->GetSectionCount();
    for (int s = 0; s < sections; ++s) {
        ConfigVariableSet const* const section = config->GetSection(config->GetSectionName(s));
        if (section == nullptr) continue;
        for (uint32_t i = 0; i < section->variables.count; ++i) {
            for (uint32_t word : section->variables[i].value.words) hash = Mix(hash, word);
        }
    }
    return hash;
}

void TelevisionCopy::ShakeAsPictureTransform(NCamera& shaken, NCamera& steady, NVec4& x, NVec4& y, NVec4& w) {
    // A point of the shaken picture is a ray from the eye both cameras share; where the steady camera sees
    // that ray is where the steady picture holds it. A turn and a zoom about the eye take the one picture's
    // plane to the other's by a projective map, which the images of the picture's four corners fix: the
    // map of the unit square onto the quadrilateral they make.
    auto image = [&](float u, float v) {
        NVec3 const world = shaken.Unproject(NVec3(2.0f * u - 1.0f, 2.0f * v - 1.0f, 0.5f));
        NVec3 const seen = steady.Project(world);
        return NVec2(0.5f + 0.5f * seen.x, 0.5f + 0.5f * seen.y);
    };
    NVec2 const p0 = image(0.0f, 0.0f), p1 = image(1.0f, 0.0f), p2 = image(1.0f, 1.0f), p3 = image(0.0f, 1.0f);
    float const sx = p0.x - p1.x + p2.x - p3.x;
    float const sy = p0.y - p1.y + p2.y - p3.y;
    float const dx1 = p1.x - p2.x, dx2 = p3.x - p2.x, dy1 = p1.y - p2.y, dy2 = p3.y - p2.y;
    float const den = dx1 * dy2 - dx2 * dy1;
    float g = 0.0f, h = 0.0f;
    if (den != 0.0f && std::isfinite(den)) {
        g = (sx * dy2 - dx2 * sy) / den;
        h = (dx1 * sy - sx * dy1) / den;
    }
    x = NVec4(p1.x - p0.x + g * p1.x, p3.x - p0.x + h * p3.x, p0.x, 0.0f);
    y = NVec4(p1.y - p0.y + g * p1.y, p3.y - p0.y + h * p3.y, p0.y, 0.0f);
    w = NVec4(g, h, 1.0f, 0.0f);
    // A camera that cannot see the other's picture (nothing finite) leaves the read as it is.
    for (float const f : {x.x, x.y, x.z, y.x, y.y, y.z, w.x, w.y}) {
        if (!std::isfinite(f)) {
            x = NVec4(1.0f, 0.0f, 0.0f, 0.0f);
            y = NVec4(0.0f, 1.0f, 0.0f, 0.0f);
            w = NVec4(0.0f, 0.0f, 1.0f, 0.0f);
            return;
        }
    }
}

bool TelevisionCopy::IsCandidate() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    if (!enabled || game == nullptr || NCore::PeekInstance() != game || renderer == nullptr || menus == nullptr || game->GetCamera() == nullptr) return false;
    // A menu over the paused game on the television (the title's menu stands over a moving picture),
    // faded in and at rest; the shake is worked in where the camera effects read the picture.
    if (!game->IsCRTSimulationActive() || !game->IsPaused() || menus->NoMenusOpen() || menus->IsTitleScreenMenuOpen()) return false;
    if (!menus->IsIdle() || !(menus->GetMenuOpacity() >= 1.0f) || !(game->GetFilmicEffectOpacity() > 0.0f)) return false;
    // The scene goes to the pre-HUD texture, and the pre-HUD pass reads it.
    auto* const setter = renderer->GetRenderPass<NRenderPass_SetTarget>(game->GetPreHUDRTSetterName());
    auto* const pass = renderer->GetRenderPass<NRenderPassInterface>(game->GetPreHUDPassName());
    NRenderTarget* const preHUD = TargetOfTexture("__VORK_PreHUD_Pass_Texture");
    return setter != nullptr && setter->visible && pass != nullptr && pass->visible && preHUD != nullptr && setter->target == preHUD;
}

TelevisionCopy::Inputs TelevisionCopy::Gather() {
    NRenderer* const renderer = NRenderer::GetInstance();
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    Inputs in;
    in.width = renderer->backBufferWidth;
    in.height = renderer->backBufferHeight;
    in.menuOpacity = menus->GetMenuOpacity();
    in.backdropOpacity = menus->GetBackdropOpacity(true);
    in.filmicOpacity = game->GetFilmicEffectOpacity();
    in.fadeOut = NRendererHost::FadeOutLevel();
    NSubPalMgr const* const palettes = NSubPalMgr::PeekInstance();
    in.paletteFade = palettes != nullptr ? palettes->GetFadeStep() : 0;
    in.settings = HashSettings();
    uint64_t groups = kHashStart;
    for (char const* name : kSceneGroups) {
        NRenderGroup const* const group = renderer->GetRenderGroup(NHashedString(name));
        if (group == nullptr || !group->visible) {
            groups = Mix(groups, 0u);
            continue;
        }
        uint32_t shown = 1;
        for (uint32_t i = 0; i < group->renderables.count; ++i) shown += group->renderables[i] != nullptr && group->renderables[i]->visible ? 1u : 0u;
        groups = Mix(groups, shown);
    }
    in.sceneGroups = groups;
    NMatrix const view = game->GetCamera()->GetViewProjMatrix();
    std::memcpy(in.view, view.m, sizeof(in.view));
    NRenderableInterface* const quad = renderer->GetFirstInRenderGroup(game->GetPreHUDGroupName());
    in.preHUDMaterial = quad != nullptr ? quad->GetMaterial() : nullptr;
    return in;
}

void TelevisionCopy::Begin() {
    servedLastFrame = false;
    keptLastFrame = false;
    hidden.clear();
    consoleKept = false;
    candidate = IsCandidate();
    if (!candidate) {
        // Whatever the pre-HUD texture holds from now on is not a steady picture.
        valid = false;
        QuenorPreHUDPassMaterial::ResetShakeRead();
        return;
    }
    // The set is drawn (if at all) from the camera's steady place: at the filmic field of view, looking
    // straight at the television; the shake goes into the pre-HUD pass's read instead.
    NCamera* const camera = game->GetCamera();
    camera->Update();
    savedCamera = *camera;
    cameraSaved = true;
    camera->SetDirection(NVec3(1.0f, 0.0f, 0.0f));
    camera->SetUp(NVec3(0.0f, 0.0f, 1.0f));
    camera->SetFOV(game->GetCurrentFOV());
    camera->Update();
    NVec4 x, y, w;
    ShakeAsPictureTransform(savedCamera, *camera, x, y, w);
    QuenorPreHUDPassMaterial::SetShakeRead(x, y, w);
    frameInputs = Gather();
}

void TelevisionCopy::HideAfter(NHashedString const& parentName, NHashedString const& childName) {
    auto* const parent = NRenderer::GetInstance()->GetRenderPass<NRenderPass_Subpasses>(parentName);
    if (parent == nullptr) return;
    bool after = false;
    for (uint32_t i = 0; i < parent->subpasses.count; ++i) {
        NRenderPassInterface* const pass = parent->subpasses[i];
        if (pass == nullptr) continue;
        if (!after) {
            after = pass->name == childName;
        } else if (pass->visible) {
            pass->visible = false;
            hidden.push_back(pass);
        }
    }
}

void TelevisionCopy::Serve() {
    static NHashedString const consolePass("Quenor Console Pass");
    HideAfter(game->GetPreHUDRTSetterName(), consolePass);
    // With the scene left out, the menu's backdrop may fold into the pre-HUD pass where the scene's draws
    // kept it a full-screen draw of its own: asked again now, before either is drawn.
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->FoldBackdrop();
    servedLastFrame = true;
    ++servedFrames;
}

void TelevisionCopy::TargetDone(NRenderPass_SetTarget* setter) {
    static NHashedString const cleanFrame("Clean Frame Setter");
    static NHashedString const composite("Composite Pass");
    static NHashedString const consolePass("Quenor Console Pass");
    if (!candidate || setter == nullptr) return;
    if (setter->name == cleanFrame) {
        ReadTarget(setter->target, console);
        consoleKept = valid && !console.empty() && frameInputs == keptInputs && console == keptConsole;
        if (!consoleKept || stillFrames < kStillFrames) return;
        // The console shows what it showed when the picture was kept, and its signal has stood still since:
        // the rest of the console's passes and everything the scene's target would be drawn with after them
        // are left out this frame; the pre-HUD texture still holds the picture.
        HideAfter(consolePass, cleanFrame);
        Serve();
        return;
    }
    if (setter->name != composite) return;
    ReadTarget(setter->target, signal);
    if (signal.empty() || console.empty()) {
        valid = false;
        return;
    }
    if (consoleKept && signal == keptSignal) {
        // The signal the kept picture shows, from the same console picture: the scene is left out. Once it
        // has come out the same on frames of either parity (a fading trail of the phosphors, or a dot
        // pattern taking turns between frames, never does), the console's passes are left out as well.
        ++stillFrames;
        Serve();
        return;
    }
    // Drawn in full this frame, from these inputs: the picture is kept for the frames after.
    keptInputs = frameInputs;
    keptConsole = console;
    keptSignal.swap(signal);
    stillFrames = 0;
    valid = true;
    keptLastFrame = true;
}

void TelevisionCopy::End() {
    for (NRenderPassInterface* const pass : hidden) pass->visible = true;
    hidden.clear();
    if (cameraSaved && game != nullptr && game->GetCamera() != nullptr) *game->GetCamera() = savedCamera;
    cameraSaved = false;
    // A candidate frame that neither served nor kept leaves nothing kept.
    if (candidate && !servedLastFrame && !keptLastFrame) valid = false;
    candidate = false;
}
