/*
 * Turns a definition file into timed picture cards and answers, for a moment of playback, which
 * card shows, how dark it is and how much of its caption is typed. FindScene maps the sequence
 * time to a place, whose local time feeds TypedCharacters and PaletteFadeLevel. Those functions
 * keep no state; the picture lives in one named texture that ShowPicture replaces and
 * ReleasePicture drops.
 */
#include "CutsceneScene.h"

#include <cmath>

#include "IntroCard.h"
#include "NColor.h"
#include "NDefMgr.h"
#include "NFont.h"
#include "NLocMgr.h"
#include "NRenderer.h"
#include "NSubPalMgr.h"

namespace cutscene {

void ReadScenes(NHashedString const& fileName, NFont* font, NUtilVector<CutsceneScene>& scenes) {
    scenes.free();
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(fileName);
    NDefFileNode const* const intro = root != nullptr ? root->GetChildByName(NHashedString("Intro")) : nullptr;
    if (intro == nullptr || intro->dummy != 0) return;
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (NDefFileNodeIter it(intro, NHashedString("Scene")); it.IsValid(); it.Next()) {
        NDefFileNode const* const node = it.Get();
        CutsceneScene scene;
        NString const& image = node->GetKeyValue(NHashedString("Image"));
        if (image.length > 0) scene.image.LoadBMP(image.text);
        scene.text = loc->GetStringFromKeyPath(node->GetKeyValue(NHashedString("Text")).text).ConvertEscapedNewlines();
        if (font != nullptr && scene.text.length > 0) {
            float width = 0.0f, height = 0.0f;
            // The layout writes its line breaks into the text's own buffer, so the caption types
            // out already wrapped; the measured size goes unused.
            font->LayoutString(scene.text.text, scene.text.charCount, &width, &height, true, 1.0f, 1.0f, kCaptionWidth, kCaptionHeight, kCaptionLineSpacing);
        }
        // 64 characters take 64 x 0.03125 + 4.125 = 6.125 s; an empty caption still gets 4.125 s.
        scene.duration = static_cast<float>(scene.text.charCount > 0 ? scene.text.charCount : 0) * kTypingSeconds + kSceneExtraSeconds;
        scenes.push(scene);
    }
}

float TotalDuration(NUtilVector<CutsceneScene> const& scenes) {
    float total = 0.0f;
    for (uint32_t i = 0; i < scenes.count; ++i) total += scenes[i].duration;
    return total;
}

CutscenePlace FindScene(NUtilVector<CutsceneScene> const& scenes, float leadIn, float e) {
    float start = leadIn;
    for (uint32_t i = 0; i < scenes.count; ++i) {
        float const end = start + scenes[i].duration;
        if (start <= e && e <= end) return CutscenePlace{static_cast<int>(i), e - start, scenes[i].duration};
        start = end;
    }
    // Local time 0 makes PaletteFadeLevel answer 1, so the screen stays dark after the last scene.
    return CutscenePlace{-1, 0.0f, 1.0f};
}

int TypedCharacters(NString const& text, float t) {
    int const total = text.charCount > 0 ? text.charCount : 0;
    // 32 is 1 / kTypingSeconds and must change with it; t = 0.1 gives floor(3.2) = 3 characters.
    float const typed = std::floor(32.0f * t);
    if (!(typed > 0.0f)) return 0;
    return typed >= static_cast<float>(total) ? total : static_cast<int>(typed);
}

float PaletteFadeLevel(float e, float leadIn, CutscenePlace const& p) {
    if (e < leadIn) return 1.0f;
    float const t = p.local;
    if (t < kFadeInSeconds) return 1.0f - t / kFadeInSeconds;
    // In a 6.125 s scene u is 5.75: the level climbs from 0 at 5.125 s to 1 at 5.75 s, then holds.
    float const u = p.duration - kDarkSeconds;
    if (u - kFadeOutSeconds < t && t <= u) return (t - (u - kFadeOutSeconds)) / kFadeOutSeconds;
    return t > u ? 1.0f : 0.0f;
}

bool ShowPicture(CutsceneScene const& scene) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return false;
    // Comes before the size check, so a scene without a picture does not keep the previous card's.
    IntroCard::ReleaseTexture();
    // A picture that could not be read makes no texture: the card is hidden rather than drawn blank.
    if (scene.image.width <= 0 || scene.image.height <= 0) return false;
    return renderer->CreateTextureFromBitmap(&scene.image, IntroCard::TextureName(), nullptr) != nullptr;
}

void ReleasePicture() { IntroCard::ReleaseTexture(); }

void QueueCaption(NFont* font, NString const& text, int characters) {
    NSubPalMgr const* const palette = NSubPalMgr::PeekInstance();
    if (font == nullptr || characters <= 0 || (palette != nullptr && palette->GetFadeStep() >= kDarkestFadeStep)) return;
    // The caption is data: it is drawn as it is, never read as a format.
    NColor32 const white(248, 248, 248, 255);
    // The count is in characters but the font takes bytes, hence GetByteOffset for multi-byte
    // text.
    font->QueueString(text.text, text.GetByteOffset(characters), white, white, false, kCaptionX, kCaptionY, 1.0f, 1.0f, kCaptionWidth, kCaptionHeight,
                      kCaptionLineSpacing, false);
}

}  // namespace cutscene
