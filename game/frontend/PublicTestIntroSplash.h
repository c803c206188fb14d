#pragma once
// The notice of a public test build: a fixed text, white on the screen and sized to fit the window, with
// the picture behind it fading in and out over two minutes. The start-up list does not hold it; the
// console command "publictestnotice" queues it to play after whatever splash runs (or at once). From 3 s
// a press shows the confirm prompt, and a second press while it shows ends the splash.
//
// It draws with a font of its own, CalibriFont, and that font's material, which exist only for it.

#include "NDefaultHUDMaterial.h"
#include "NDefaultSplashCinematic.h"
#include "NFont.h"
#include "NResolutionSensitive.h"
#include "NString.h"

class CalibriFontMaterial : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(CalibriFontMaterial, NDefaultHUDMaterial)
public:
    CalibriFontMaterial();  // "Calibri_24_1024.dds" ("FONT_Calibri_24_1024") in the default font shader
};

class CalibriFont : public NFont {
    N_DECLARE_RTTI(CalibriFont, NFont)
public:
    CalibriFont();  // the glyph table "Calibri_24_1024.uv"
};

// The largest text scale at which a text laid out in a box keeps within its height, found by halving
// the interval between a scale known to fit (lower) and one that may not (upper), one layout a step.
struct NoticeScaleSearch {
    float current = 1.0f;
    float lower = 0.0f;
    float upper = 1.0f;
    bool settled = false;

    void Reset();  // back to scale 1, unsettled
    // One step: lays text out at the current scale in wrapWidth by maxHeight and narrows the interval.
    void Step(NFont& font, NString& text, float wrapWidth, float maxHeight);
};

class PublicTestIntroSplash : public NDefaultSplashCinematic, public NResolutionSensitive {
public:
    static constexpr float kTimeLimit = 120.0f;
    static constexpr int kStepsPerUpdate = 5;   // layouts of the whole notice an update may spend
    static constexpr float kMargin = 32.0f;     // pixels between the notice and each edge of the window

    CalibriFont* font;  // owned; null outside Init..Deinit, and without a renderer
    NoticeScaleSearch scale;
    NString notice;

    PublicTestIntroSplash();
    ~PublicTestIntroSplash() override;

    void Init() override;
    bool Update(float time, float dt) override;  // false once finished
    void Deinit(bool stopped) override;
    void OnResolutionChanged(int width, int height) override;  // the fitting starts again

    static NHashedString SplashName();  // "Intro Splash Cinematic (PUBLIC_TEST_BUILD)"
    static char const* NoticeText();
    // The screen fade at elapsed time e of a splash with the time limit: in over the first 30% of it
    // from 0.2 s, out over the last 30% to 0.05 s before the end, eased.
    static float ScreenFade(float e, float limit);
    // Fits the notice to a render size of width by height: at most kStepsPerUpdate steps of the search.
    void FitNotice(NFont& with, float width, float height);

private:
    void ReleaseFont();
};
