/*
 * Plays the intro as one timed cinematic: the constructor reads the scenes and derives the time
 * limit from them, Init builds the card and starts the music, and Update turns the elapsed time
 * into a scene, a palette level and a caption. ShowScene changes the picture when the scene
 * changes, with currentScene remembering which one is up. Deinit takes down what Init put up and
 * then hands over to the base; the destructor covers a card that is still left.
 */
#include "QuenorIntroSequence.h"

#include "FrontEndEase.h"
#include "FrontEndServices.h"
#include "IntroCard.h"
#include "NBaseGame.h"
#include "NEntityFactory.h"
#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"
#include "NSubPalMgr.h"

namespace {

constexpr int32_t kTuneKindMusic = 1;

NFont* InGameFont() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultInGameFont() : nullptr;
}

void SetPaletteFade(float level) {
    if (NSubPalMgr* const palette = NSubPalMgr::PeekInstance()) palette->SetFadeLevel(level);
}

NStreamingAudio_NMS* TunePlayer() {
    FrontEndServices const& links = GetFrontEndServices();
    return links.getTunePlayer != nullptr ? links.getTunePlayer() : nullptr;
}

}  // namespace

QuenorIntroSequence::QuenorIntroSequence(bool fadeInFromBlack) : currentScene(-1), card(nullptr), fadeIn(fadeInFromBlack) {
    name = NHashedString("Quenor Intro Sequence");
    groupMask = kGroupGameFrame;
    blocksGameInput = true;
    skippableAfter = kLeadIn;
    confirmTime = 0.0f;
    priority = 0;
    cutscene::ReadScenes(NHashedString(kFileName), InGameFont(), scenes);
    // The scenes must be read before this sum: scenes lasting 10 s together give a limit of 11.5
    // s, and an empty list leaves the bare 1.5 s.
    timeLimit = kLeadIn + cutscene::TotalDuration(scenes);
}

QuenorIntroSequence::~QuenorIntroSequence() {
    if (card != nullptr) NEntityFactory::DestroyEntity(card);
    card = nullptr;
}

NHashedString QuenorIntroSequence::TuneName() { return NHashedString("CutsceneTune"); }

void QuenorIntroSequence::ShowScene(CutscenePlace const& place) {
    // Outside the scenes the first scene's picture stands waiting (none when there are no scenes).
    int const index = place.index >= 0 ? place.index : (scenes.count > 0 ? 0 : -1);
    // Update comes here on every call, so this return keeps the same picture from being put up
    // again while its scene lasts.
    if (index < 0 || index == currentScene) return;
    currentScene = index;
    bool const shown = cutscene::ShowPicture(scenes[static_cast<uint32_t>(index)]);
    if (card != nullptr) card->SetVisible(shown);
}

void QuenorIntroSequence::Init() {
    NDefaultSplashCinematic::Init();
    FrontEndServices const& links = GetFrontEndServices();
    if (links.showScreenView != nullptr) links.showScreenView();
    NUtilVector<NHashedString> const none;
    card = NEntityFactory::BuildEntity<IntroCard>(none, NHandle(), 0xFFFFFFFFu);
    if (card != nullptr) card->SetVisible(false);
    // A step of zero time, taken once the card exists, puts up the first picture and sets both
    // fades before the first real update.
    Update(0.0f, 0.0f);
    NStreamingAudio_NMS* const tunes = TunePlayer();
    if (tunes != nullptr && !tunes->IsTunePlaying(TuneName())) {
        NM2Tune const tune(kTuneFile);
        tunes->PlayTune(tune, TuneName(), kTuneKindMusic);
    }
}

bool QuenorIntroSequence::Update(float time, float dt) {
    CutscenePlace const place = cutscene::FindScene(scenes, kLeadIn, elapsedTime);
    ShowScene(place);
    bool const running = NDefaultSplashCinematic::Update(time, dt);
    // Read again after the base's step: e can have reached the lead-in while place, found before
    // that step, still has index -1. The caption below therefore tests both.
    float const e = elapsedTime;
    SetScreenFade(fadeIn ? SmootherStep(e / kLeadIn) : 1.0f);
    if (scenes.count == 0) {
        SetPaletteFade(1.0f);
        return running;
    }
    SetPaletteFade(cutscene::PaletteFadeLevel(e, kLeadIn, place));
    if (e >= kLeadIn && place.index >= 0) {
        NString const& text = scenes[static_cast<uint32_t>(place.index)].text;
        cutscene::QueueCaption(InGameFont(), text, cutscene::TypedCharacters(text, place.local));
    }
    return running;
}

void QuenorIntroSequence::Deinit(bool stopped) {
    // The card and its picture go before the chain step: what follows (the title screen) starts clean.
    NStreamingAudio_NMS* const tunes = TunePlayer();
    if (tunes != nullptr && tunes->IsTunePlaying(TuneName())) tunes->StopTune(TuneName());
    if (card != nullptr) NEntityFactory::DestroyEntity(card);
    card = nullptr;
    cutscene::ReleasePicture();
    // ShowScene skips the scene it believes is up, so forgetting it here lets a later Init show
    // the first picture again.
    currentScene = -1;
    SetPaletteFade(0.0f);
    SetScreenFade(1.0f);
    NDefaultSplashCinematic::Deinit(stopped);
}
