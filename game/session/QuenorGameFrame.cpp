// The game's per-frame work: the two composite frames in turn, the developer key combinations, the demo
// hashtag and the play-time readout, the filmic camera effect (shake and field of view) and the music's
// ducking under menus.

#include "QuenorGame.h"

#include "Staging_Ending.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "CRTMaterials.h"
#include "CompositeMaterial.h"
#include "NAudioInterface.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NEntity.h"
#include "NFont.h"
#include "NInputHandler.h"
#include "NLocMgr.h"
#include "NMaterialInterface.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NRenderPass_SetTarget.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NWander.h"
#include "SceneMaterials.h"
#include "SessionCounters.h"
#include "Staging_GameOver.h"
#include "ThreeSlotNotices.h"

namespace {

// Hashed on the first call and shared after that; it names the config section that FrameCRT and
// the camera code read.
NHashedString const& CRT() {
    static NHashedString const crt("CRT");
    return crt;
}

// Nothing is kept here: each call asks the config again, so callers that run every frame follow a
// setting changed during play.
float FrameCRT(char const* name) { return NConfigFile::GetInstance()->GetFloat(CRT(), NHashedString(name)); }

bool KeyDown(int scancode) { return NInputHandler::GetInstance()->current.keys[scancode] != 0; }
// True only in the frame where the key is down now and was up in the previous input state, so a
// held key fires once. The play-time toggle relies on this; with KeyDown it would flip every
// frame.
bool KeyWentDown(int scancode) {
    NInputHandler const* const input = NInputHandler::GetInstance();
    return input->current.keys[scancode] != 0 && input->previous.keys[scancode] == 0;
}
bool CtrlHeld() { return KeyDown(SDL_SCANCODE_LCTRL) || KeyDown(SDL_SCANCODE_RCTRL); }

// A colour value in the fonts' ARGB order (alpha in the top byte).
NColor32 FontColor(uint32_t argb) {
    // The casts keep the low byte of each shift, and the constructor takes red, green, blue,
    // alpha. 0xFF00FFFF gives red 0x00, green 0xFF, blue 0xFF and alpha 0xFF.
    return NColor32(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
}

// The hashtag the attract mode shows in the top right corner.
char const kDemoHashtag[] = "@Ferrowyn";
constexpr uint32_t kHashtagColor = 0x60FFFFFFu;    // white at about three eighths
constexpr uint32_t kReadoutColor = 0xFF00FFFFu;    // opaque cyan
constexpr uint32_t kSecondColor = 0xFFFFFFFFu;
constexpr float kHashtagReferenceHeight = 720.0f;  // the hashtag is 0.55 of the font's size at this screen height
constexpr float kHashtagScale = 0.55f;
constexpr float kHashtagMargin = 6.0f;
constexpr float kDemoResetSeconds = 5.99f;  // the demo reset key's countdown: "5" at once

// The cinematics during which the filmic camera effect applies even without a menu.
char const* const kFilmicSubroutines[] = {"Intro Splash Cinematic", "Intro Splash Cinematic (PUBLIC_TEST_BUILD)", "Quenor Intro Sequence", "The Attract Mode"};

// 1 / |v|, 0 when that is not finite (a wander at rest).
float InverseLength(NVec2 const& v) {
    // A zero vector divides by zero and gives infinity. Returning 0 instead keeps the products in
    // UpdateShakyCamera at 0, where 0 times infinity would put a NaN into the camera's angles.
    float const inverse = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    return std::isfinite(inverse) ? inverse : 0.0f;
}

}  // namespace

void QuenorGame::Update() {
    UpdateCompositeFrames();
    NBaseGame::Update();
    EndSpentReplayInPlay();

    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const none;
    if (CtrlHeld() && KeyWentDown(SDL_SCANCODE_T)) {
        ConfigVariable* const v = config->GetVariable(none, NHashedString("ShowPlayTime"));
        v->value.b = v->value.b != 0 ? 0 : 1;
        ConfigVariable::NotifyChanged(v);
        SavePreferences();
    }

    if (config->GetBool(none, NHashedString("DemoMode"))) {
        if (DemoHashtagFont != nullptr) {
            // Scales with the screen height so the hashtag keeps its share of the picture: at a
            // height of 1080 it is 1080 / 720 * 0.55 = 0.825.
            float const scale = static_cast<float>(GameHeight) / kHashtagReferenceHeight * kHashtagScale;
            // The layout gets a writable copy because it may alter its text, while the constant
            // itself is what gets queued. The array's size counts the terminator, hence the - 1 in
            // the lengths.
            char hashtag[sizeof(kDemoHashtag)];
            memcpy(hashtag, kDemoHashtag, sizeof(kDemoHashtag));
            float width = 0.0f;
            float height = 0.0f;
            DemoHashtagFont->LayoutString(hashtag, static_cast<int>(sizeof(kDemoHashtag)) - 1, &width, &height, false, scale, scale, 0.0f, 0.0f, 1.0f);
            DemoHashtagFont->QueueString(kDemoHashtag, static_cast<int>(sizeof(kDemoHashtag)) - 1, FontColor(kHashtagColor), FontColor(kSecondColor), false,
                                         static_cast<float>(GameWidth) - width - kHashtagMargin, 0.0f, scale, scale, 0.0f, 0.0f, 1.0f, false);
        }
        // Nested in the demo-mode test, so the reset key does nothing outside demo mode.
        if (CtrlHeld() && KeyWentDown(SDL_SCANCODE_R)) {
            NMenuMgr::GetInstance()->CloseAll(1);
            // The reset key gives no choice: the prompt counts down to the title without Resume.
            OpenDemoIdlePrompt(true, kDemoResetSeconds);
        }
    }

    UpdateShakyCamera(false);

    // Ducking is re-evaluated once per interval, not per frame. The timer restarts at the full
    // interval, so any overshoot is dropped.
    duckingTimer -= frameDelta;
    if (duckingTimer <= 0.0f) {
        duckingTimer = kDuckingInterval;
        if (MultiSynthStream != nullptr && !bMusicDuckingSuspended) {
            NMenuMgr const* const menus = NMenuMgr::PeekInstance();
            float const backdrop = menus != nullptr ? menus->GetBackdropOpacity(false) : 0.0f;
            // With no backdrop the volume is 1; a full backdrop lowers it by kDuckingDepth.
            float const volume = 1.0f - kDuckingDepth * backdrop;
            // The stream is called only when the value differs from the last one computed, so a
            // steady backdrop costs no volume calls.
            if (volume != lastDuckingVolume) MultiSynthStream->SetVolume(volume);
            lastDuckingVolume = volume;
        }
    }

    if (config->GetBool(none, NHashedString("ShowPlayTime")) && GetSessionEventEntity() != nullptr) {
        PlayTimeComponent* const clock = GetSessionEventEntity()->GetComponent<PlayTimeComponent>();
        NFont* const font = GetDefaultFont();
        if (clock != nullptr && font != nullptr) {
            NString const readout = FormatPlayTimeReadout(clock->PlayTime);
            // Measured on a copy: the layout may write line breaks into the text it is given.
            NString measured = readout;
            float width = 0.0f, height = 0.0f;
            font->LayoutString(measured.text, measured.length, &width, &height, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
            // Placed four text heights plus 8 below the top edge: a measured height of 16 puts it
            // at 72.
            font->QueueString(readout.text, readout.length, FontColor(kReadoutColor), FontColor(kReadoutColor), false, 8.0f, 4.0f * height + 8.0f, 1.0f,
                              1.0f, 0.0f, 0.0f, 1.0f, false);
        }
    }

    // A slot's save that could not be read or written is told in a message box once the menus can take it.
    ThreeSlotNotices::ShowPending();
}

// The label is looked up and shortened on the first call, then reused for as long as
// playTimeLabelFetched stays set. With the label "Time", 75.5 seconds reads "Time: 75.50".
NString QuenorGame::FormatPlayTimeReadout(float seconds) {
    if (!playTimeLabelFetched) {
        NString const label = NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString("Config"), NHashedString("PlayTime"));
        playTimeLabel = label.length > kPlayTimeLabelBytes ? label.Left(kPlayTimeLabelBytes) : label;
        playTimeLabelFetched = true;
    }
    // The label is data: it is placed as text, never used as the format.
    NString readout = FormatString("%s: %.2f", playTimeLabel.text, static_cast<double>(seconds));
    // This second limit covers the whole line and cuts from its end, so an overlong readout loses
    // digits before it loses label.
    if (readout.length > kPlayTimeReadoutBytes) readout = readout.Left(kPlayTimeReadoutBytes);
    return readout;
}

// Alternates two render targets. With parity false the composite pass draws into frame 1 and the
// materials get false; the next call uses frame 2 and true. The parity flips only after both uses,
// since flipping between them would leave the pass and the materials disagreeing about the current
// frame. A missing texture yields a null target.
void QuenorGame::UpdateCompositeFrames() {
    NTexMgr* const textures = NTexMgr::GetInstance();
    NTexture const* const frame1 = textures->FindTexture(NHashedString("Composite Frame 1"));
    NTexture const* const frame2 = textures->FindTexture(NHashedString("Composite Frame 2"));
    NRenderTarget* const target1 = frame1 != nullptr ? frame1->renderTarget : nullptr;
    NRenderTarget* const target2 = frame2 != nullptr ? frame2->renderTarget : nullptr;
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        if (NRenderPass_SetTarget* const pass = renderer->GetRenderPass<NRenderPass_SetTarget>(NHashedString("Composite Pass"))) {
            pass->target = bCompositeFrameParity ? target2 : target1;
        }
    }
    SetCompositeFrameFlags(bCompositeFrameParity);
    bCompositeFrameParity = !bCompositeFrameParity;
    ShowBackdropBehindTelevisionOnly();
}

void QuenorGame::ShowBackdropBehindTelevisionOnly() { QuenorBackdropMaterial::ShowBehindTelevisionOnly(GetDefaultBackdropGroupName(), IsCRTSimulationActive()); }

// The composite material and both CRT meshes must carry the same parity. A mesh that is absent or
// has another kind of material is skipped.
void QuenorGame::SetCompositeFrameFlags(bool parity) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    NRenderableInterface* const composite = renderer != nullptr ? renderer->GetFirstInRenderGroup(NHashedString("Composite Group")) : nullptr;
    if (CompositeMaterial* const material = composite != nullptr ? Cast<CompositeMaterial>(composite->GetMaterial()) : nullptr) material->frameFlag = parity;
    for (NMesh* const mesh : {ScreenMesh, MonitorMesh}) {
        if (CRTBaseMaterial* const material = mesh != nullptr ? Cast<CRTBaseMaterial>(mesh->GetMaterial()) : nullptr) material->frameFlag = parity;
    }
}

// Strength of the filmic look, used for both shake and field of view. With the CRT simulation off
// it is 0 before anything else is asked, so neither the staged cards nor ForceCameraEffects can
// raise it.
float QuenorGame::GetFilmicEffectOpacity() {
    if (!IsCRTSimulationActive()) return 0.0f;
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    NSubroutineMgr const* const subroutines = NSubroutineMgr::PeekInstance();
    int const stacked = menus != nullptr ? static_cast<int>(menus->menus.count) : 0;
    bool const openPending = menus != nullptr && menus->IsOpenMenuPending();
    bool applies = stacked > 0 || openPending || splashCinematics.count > 0;
    // Subroutines are searched only while no menu, pending menu or splash cinematic has already
    // settled the answer.
    for (char const* name : kFilmicSubroutines) {
        if (applies) break;
        applies = subroutines != nullptr && subroutines->IsSubroutineRunning(NHashedString(name));
    }

    float opacity = 0.0f;
    if (applies) {
        float const strength = FrameCRT("CameraEffects");
        float menuOpacity = menus != nullptr ? menus->GetMenuOpacity() : 0.0f;
        float const backdrop = menus != nullptr ? menus->GetBackdropOpacity(true) : 0.0f;
        // From here the order matters, as each later case overrides the earlier ones: a lone title
        // menu counts as fully open, a first menu still opening uses its own value, deeper stacks
        // follow the DevMode split, and a pending close of all menus returns to the plain menu
        // opacity.
        if (menus != nullptr && menus->IsTitleScreenMenuOpen() && stacked == 1) menuOpacity = 1.0f;
        // openPending can be true only when a menu manager exists, so the pointer needs no test
        // here.
        if (stacked == 0 && openPending) menuOpacity = menus->GetFilmicEffectOpacityForOpeningFrame();
        if (NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("DevMode"))) {
            if (stacked > 2) menuOpacity = 1.0f;
        } else if (stacked > 1) {
            // Outside DevMode a second menu drops the menu's share to 0, leaving the backdrop
            // alone to carry the effect.
            menuOpacity = 0.0f;
        }
        if (menus != nullptr && menus->IsCloseAllPending()) menuOpacity = menus->GetMenuOpacity();
        float const strongest = menuOpacity > backdrop ? menuOpacity : backdrop;
        // The stronger of the two is scaled, not their sum: strength 0.8, menu 0.5 and backdrop
        // 0.25 give 0.4.
        float const wanted = strength * strongest;
        // Never quite 0 while the effect applies, so the camera-effects pass stays on under a fading menu.
        opacity = wanted > 1e-4f ? wanted : 1e-4f;
    }
    // The game-over card and the ending draw the filmic look in over their fades.
    if (subroutines != nullptr) {
        if (Staging_GameOver* const card = dynamic_cast<Staging_GameOver*>(subroutines->FindSubroutine(NHashedString("Game Over Card")))) card->GetFilmicEffectOpacity(opacity);
        if (auto* const ending = dynamic_cast<Staging_Ending*>(subroutines->FindSubroutine(NHashedString(Staging_Ending::kName)))) ending->GetFilmicEffectOpacity(opacity);
    }
    // Replaces whatever was worked out above, including the staged cards' part.
    if (NConfigFile::GetInstance()->GetBool(CRT(), NHashedString("ForceCameraEffects"))) opacity = FrameCRT("CameraEffects");
    return opacity;
}

float QuenorGame::GetCurrentFOV() {
    float const normal = FrameCRT("NormalFOV");
    float const filmic = FrameCRT("FilmicFOV");
    float const tn = std::tan(normal * 0.5f * kDegToRad);
    float const tf = std::tan(0.5f * filmic * kDegToRad);
    float const opacity = GetFilmicEffectOpacity();
    // Moves from the normal to the filmic angle in tangent space, as a lens zoom would.
    return 2.0f * std::atan(opacity * (tf - tn) + tn) * kRadToDeg;
}

void QuenorGame::UpdateShakyCamera(bool force) {
    NCamera* const camera = GetCamera();
    if (camera != nullptr) {
        // The axes are reset on every call, even when no shake follows. The yaw, pitch and roll
        // below are relative turns and would otherwise add up from frame to frame.
        camera->SetDirection(NVec3(1.0f, 0.0f, 0.0f));
        camera->SetUp(NVec3(0.0f, 0.0f, 1.0f));
    }
    float const opacity = GetFilmicEffectOpacity();
    // Without the first wander nothing shakes, while a later one that is missing just counts as
    // zero. Force lets the code run at opacity 0, where a positive power makes every strength 0
    // and the camera simply receives the current field of view.
    if (camera == nullptr || ShakeWanders[0] == nullptr || (!(opacity > 0.0f) && !force)) return;

    float const speed = FrameCRT("ShakyCamSpeed");
    NVec2 shakes[kShakeWanderCount];
    for (int i = 0; i < kShakeWanderCount; ++i) {
        if (ShakeWanders[i] != nullptr) {
            ShakeWanders[i]->Speed = speed;
            shakes[i] = ShakeWanders[i]->Evaluate();
        } else {
            shakes[i] = NVec2(0.0f, 0.0f);
        }
    }
    float const power = FrameCRT("ShakyCamPower");
    float inverse[kShakeWanderCount];
    float strength[kShakeWanderCount];
    for (int i = 0; i < kShakeWanderCount; ++i) {
        float const length = std::sqrt(shakes[i].x * shakes[i].x + shakes[i].y * shakes[i].y);
        inverse[i] = InverseLength(shakes[i]);
        // The power bends only the length; the inverse keeps the direction. A shake of (0.3, 0.4)
        // has length 0.5, so at opacity 1 and power 2 the strength is 0.25 and the x part becomes
        // 0.3 * 2 * 0.25 = 0.15.
        strength[i] = std::pow(opacity * length, power);
    }

    float const tn = std::tan(GetCurrentFOV() * 0.5f * kDegToRad);
    float const td = std::tan(NConfigFile::GetInstance()->GetDefaultFloat(CRT(), NHashedString("NormalFOV")) * 0.5f * kDegToRad);
    // Shrinks yaw and pitch as the lens narrows, so the picture moves by a similar amount on
    // screen. It is measured against the default normal angle, not the configured one: 15 degrees
    // against a default of 30 gives about 0.49.
    float const ratio = tn / td;

    NVec2 const& a = shakes[0];
    NVec2 const& b = shakes[1];
    NVec2 const& c = shakes[2];
    float const shaky = FrameCRT("ShakyCam");
    camera->Yaw(a.x * inverse[0] * strength[0] * kTwoPi * 0.001f * shaky * ratio);
    camera->Pitch(a.y * inverse[0] * strength[0] * kTwoPi * 0.001f * shaky * ratio);
    // Roll turns the picture by the same angle at any field of view, so it takes no ratio.
    camera->Roll(b.x * inverse[1] * strength[1] * kTwoPi * 0.0025f * FrameCRT("ShakyCamRoll"));
    // The third wander scales the tangent around 1, so the lens breathes about the current angle:
    // a combined shake of 1 multiplies it by 1.025.
    float const half = std::atan((c.x * inverse[2] * strength[2] * 0.025f * FrameCRT("ShakyCamFOV") + 1.0f) * tn);
    camera->SetFOV(2.0f * half * kRadToDeg);
    // Reports the angle without the breathing applied to the camera just above.
    OnCameraFOVChanged(GetCurrentFOV());
}
