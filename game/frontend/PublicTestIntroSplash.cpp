/*
 * Shows a fixed notice, sized to the window, while the screen fade eases in and later out. Init
 * makes the font, each Update spends a few layouts on finding the text scale, queues the text at
 * the scale reached so far and sets the fade from the elapsed time, and Deinit gives the font back
 * and restores the fade. The search keeps its state between updates, so the text may change size
 * over the first few until the scale settles. A change of resolution just resets that search.
 */
#include "PublicTestIntroSplash.h"

#include <cmath>

#include "FrontEndEase.h"
#include "FrontEndFonts.h"
#include "NBaseGame.h"
#include "NColor.h"
#include "NRenderer.h"

namespace {

// How close the search's bounds come before the scale counts as found.
constexpr float kScaleTolerance = 0.00001f;
constexpr float kFadeStart = 0.2f;
constexpr float kFadeEndMargin = 0.05f;
// The fades take 30% each of the time after a quarter second.
constexpr float kFadeShare = 0.3f;
constexpr float kDrawMaxHeight = 2000.0f;
// Used when there is no application to ask (a library test).
constexpr int kFallbackWidth = 1024;
constexpr int kFallbackHeight = 768;

// The last line opens with the three UTF-8 bytes of an em dash. A hex escape runs on for as long
// as hex digits follow it, so the space after \x94 also ends the escape.
char const kNotice[] =
    "This is a vertical-slice build of Ferrowyn: a single level taken to the quality we want for the whole game, made "
    "public and free for everyone, so that we can hear what you think of its structure and of how it feels to play.\n\n"
    "This is representative of a level from somewhere in the middle of the game, and as such, you'll begin with some "
    "extra gear that you would ordinarily find or buy in earlier stages.\n\n"
    "Whatever you think of it, good or bad, please tell us: write to feedback@halvane.example, or leave a note on the "
    "project's page at halvane.example/ferrowyn.\n\n"
    "This build will not be patched or updated. It is a one-off build intended for the purposes of evaluating the "
    "gameplay experience only.\n\n"
    "Thank you for your participation!\n\n"
    " \xE2\x80\x94 The Halvane team";

// Both sizes fall back together: if either dimension is zero or negative, the pair 1024 by 768 is
// used rather than a mix of real and fallback values.
void RenderSize(float& width, float& height) {
    NBaseGame const* const game = NBaseGame::GetInstance();
    bool const known = game != nullptr && game->GameWidth > 0 && game->GameHeight > 0;
    width = static_cast<float>(known ? game->GameWidth : kFallbackWidth);
    height = static_cast<float>(known ? game->GameHeight : kFallbackHeight);
}

}  // namespace

CalibriFontMaterial::CalibriFontMaterial() {
    shaderFile = "__VORK_Default_HUD.fxo";
    shaderName = NHashedString("__Default_Font Shader");
    techniqueName = NHashedString("HUD");
    elementTextureFile = "Calibri_24_1024.dds";
    elementTextureName = NHashedString("FONT_Calibri_24_1024");
    modTextureFile = "mod_white.dds";
    modTextureName = NHashedString("__Default_Mod");
}

// The glyph table belongs with the texture that CalibriFontMaterial names; change the two
// together.
CalibriFont::CalibriFont() : NFont(kEnforce) { LoadFontData("Calibri_24_1024.uv"); }

void NoticeScaleSearch::Reset() {
    current = 1.0f;
    lower = 0.0f;
    upper = 1.0f;
    settled = false;
}

// LayoutString returns where it stopped, so a pointer short of the end of the text means that the
// box was too low at this scale. The first step tries scale 1: if the text fits, lower and upper
// are both 1 and the search settles at once. If not, the next tries are 0.5, then 0.25 or 0.75,
// and so on.
void NoticeScaleSearch::Step(NFont& font, NString& text, float wrapWidth, float maxHeight) {
    if (settled) return;
    float width = 0.0f, height = 0.0f;
    char const* const stop = font.LayoutString(text.text, text.charCount, &width, &height, false, current, current, wrapWidth, maxHeight, 1.0f);
    bool const overflows = stop != nullptr && stop < text.text + text.length;
    if (overflows) upper = current;
    else lower = current;
    current = lower + (upper - lower) * 0.5f;
    // Once the midpoint is this close to upper, the result drops to lower, the last scale that was
    // seen to fit, instead of a midpoint that was never laid out. The next line then finds current
    // equal to lower and settles. After an overflow at scale 1 this takes 17 steps, which is the
    // fourth update at five steps each.
    if (std::fabs(current - upper) < kScaleTolerance) current = lower;
    if (std::fabs(current - lower) < kScaleTolerance) settled = true;
}

PublicTestIntroSplash::PublicTestIntroSplash() : font(nullptr), notice(kNotice) {
    name = SplashName();
    groupMask = kGroupEngine;
    timeLimit = kTimeLimit;
    blocksGameInput = true;
    skippableAfter = 3.0f;
    confirmTime = 4.0f;
    priority = 0;
}

PublicTestIntroSplash::~PublicTestIntroSplash() { ReleaseFont(); }

NHashedString PublicTestIntroSplash::SplashName() { return NHashedString("Intro Splash Cinematic (PUBLIC_TEST_BUILD)"); }

char const* PublicTestIntroSplash::NoticeText() { return kNotice; }

// With a limit of 120, d is 119.75 * 0.3 = 35.925: the fade rises from 0.2 s to 36.125 s, stays at
// x = 1, and falls from 84.025 s to 119.95 s. Outside those ends x is negative, so the value there
// is up to SmootherStep.
float PublicTestIntroSplash::ScreenFade(float e, float limit) {
    float const d = (limit - 0.25f) * kFadeShare;
    // A limit of 0.25 s or less leaves no time to fade and would divide by zero or a negative d;
    // the picture is then shown at full. Written as a negation, the test catches a NaN too.
    if (!(d > 0.0f)) return 1.0f;
    float x = 1.0f;
    if (e <= kFadeStart + d) x = (e - kFadeStart) / d;
    else if (e >= (limit - kFadeEndMargin) - d) x = (e - (limit - kFadeEndMargin)) / -d;
    return SmootherStep(x);
}

// The margin comes off both sides, so a 1024 by 768 window gives a box of 960 by 704. Once the
// scale has settled the loop does no layouts.
void PublicTestIntroSplash::FitNotice(NFont& with, float width, float height) {
    for (int i = 0; i < kStepsPerUpdate && !scale.settled; ++i) scale.Step(with, notice, width - 2.0f * kMargin, height - 2.0f * kMargin);
}

void PublicTestIntroSplash::Init() {
    NDefaultSplashCinematic::Init();
    SetScreenFade(0.0f);
    NRenderer* const renderer = NRenderer::PeekInstance();
    NBaseGame const* const game = NBaseGame::GetInstance();
    // Without a renderer or a game the font stays null, and Update then runs the fade without any
    // text.
    if (renderer == nullptr || game == nullptr) return;
    font = MakeScreenFont<CalibriFont, CalibriFontMaterial>(renderer, game->GetHUDGroupName());
}

bool PublicTestIntroSplash::Update(float time, float dt) {
    bool const running = NDefaultSplashCinematic::Update(time, dt);
    if (font != nullptr) {
        float width = 0.0f, height = 0.0f;
        RenderSize(width, height);
        FitNotice(*font, width, height);
        // The notice is a fixed text, queued as it is.
        NColor32 const white(255, 255, 255, 255);
        // The height passed here is not the one used for fitting: the scale alone keeps the notice
        // inside the window, and until the search settles the text may run past the bottom.
        font->QueueString(notice.text, notice.length, white, white, false, kMargin, kMargin, scale.current, scale.current, width - 2.0f * kMargin,
                          kDrawMaxHeight, 1.0f, false);
    }
    SetScreenFade(ScreenFade(elapsedTime, timeLimit));
    return running;
}

// Called from Deinit and again from the destructor, so that a splash destroyed without Deinit
// still gives up its font.
void PublicTestIntroSplash::ReleaseFont() { DeleteScreenFont(font); }

void PublicTestIntroSplash::Deinit(bool stopped) {
    ReleaseFont();
    // The last update may have left the fade near 0, so it goes back to 1 for whatever is shown
    // next.
    SetScreenFade(1.0f);
    NDefaultSplashCinematic::Deinit(stopped);
}

// The new size is not needed here, since Update asks RenderSize for it each time.
void PublicTestIntroSplash::OnResolutionChanged(int, int) { scale.Reset(); }
