#include "AttractMode.h"

#include <cmath>

#include "FrontEndEase.h"
#include "FrontEndServices.h"
#include "NBaseGame.h"
#include "NControlConfig.h"
#include "NFont.h"
#include "NInputRecorder.h"
#include "NLocMgr.h"
#include "NMenuMgr.h"
#include "NSerialResource.h"
#include "NSubPalMgr.h"
#include "QuenorTitleScreenMenu.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kSineEntries = 256;
// The prompt blinks four radians of the sine a second, starting at its top (hidden).
constexpr float kBlinkRate = 4.0f;
constexpr float kBlinkPhase = 1.57079632679489661923f;
// Where the prompt is drawn in the game screen: centred across its 256 units.
constexpr float kGameScreenWidth = 256.0f;

NBaseGame* Game() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

}  // namespace

AttractMode::AttractMode(NString const& recording, ReplayLoader replayLoader) : recordingName(recording), starting(true), loader(replayLoader) {
    name = NHashedString(kName);
    priority = 0;
    groupMask = kGroupGameFrame;
    // The skip is read here from "Menus" (never recorded, so the replay cannot press it), not by the
    // timed step, which would read the replayed "GameTimeSubs" controls in this pass.
    skippableAfter = -1.0f;
    confirmTime = 0.0f;
    elapsedTime = 0.0f;
    timeLimit = -1.0f;
}

float AttractMode::TableSine(float x) {
    static float table[kSineEntries];
    static bool const filled = [] {
        for (int k = 0; k < kSineEntries; ++k) table[k] = std::sin(kTwoPi * static_cast<float>(k) / static_cast<float>(kSineEntries));
        return true;
    }();
    (void)filled;
    if (!std::isfinite(x)) return 0.0f;
    float const whole = std::floor(x);
    float const fraction = x - whole;
    int const first = static_cast<int>(std::fmod(whole, static_cast<float>(kSineEntries)) + static_cast<float>(kSineEntries)) % kSineEntries;
    int const second = (first + 1) % kSineEntries;
    return table[first] + (table[second] - table[first]) * fraction;
}

bool AttractMode::PromptShownAt(float t) {
    float const angle = kBlinkRate * t + kBlinkPhase;
    return TableSine(angle * static_cast<float>(kSineEntries) / kTwoPi) < kPromptShownBelow;
}

float AttractMode::FadeLevelAt(float t, float end) {
    if (t < kFadeSeconds) return FrontEndClamp01(1.0f - t / kFadeSeconds);
    if (end > 0.0f && t >= end - kFadeSeconds) return FrontEndClamp01(1.0f - (end - t) / kFadeSeconds);
    return 0.0f;
}

void AttractMode::RefreshPrompt(bool force) {
    promptControl.group = NHashedString("VisOnly");
    promptControl.control = NHashedString("PressStart");
    bool changed = false;
    NString const& shown = promptControl.GetString(&changed);
    if (!changed && !force && prompt.length > 0) return;
    prompt = NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString("QuenorTitleMenu"), NHashedString("PressStart"))
                 .Replace(NString("%s"), shown);
}

void AttractMode::Init() {
    NTimedSubroutine::Init();
    FrontEndServices const& links = GetFrontEndServices();
    if (links.resetDefinitionFileNames != nullptr) links.resetDefinitionFileNames();
    NMenuMgr::GetInstance()->CloseAll(kMenuNavUp);
    NBaseGame* const game = Game();
    if (game != nullptr) game->ResetGame(false);
    NSerialResource::GetInstance()->Clear();
    if (game != nullptr) game->StartGame();
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    starting = true;
    if (loader != nullptr) {
        // The recording is in the recorder already; its loader builds the room whole, as it stood when the
        // recording began: nothing waits for the first replayed step. One it cannot build is not shown; the
        // title comes back.
        starting = false;
        if (!loader(recordingName)) {
            recorder->Reset();
            finished = true;
        }
    } else {
        recorder->LoadFromResource(recordingName + ".nir");
        // The session is emptied and the saved state applied before the first replayed step.
        if (links.loadAttractState != nullptr) links.loadAttractState(recordingName + ".nsd");
    }
    if (!finished) recorder->TogglePlayback();
    RefreshPrompt(false);
}

bool AttractMode::SkipPressed() const {
    static NHashedString const menus("Menus"), accept("Accept"), cancel("Cancel"), click("Click");
    NControlConfig* const controls = NControlConfig::GetInstance();
    return controls->WasControlPressed(menus, accept, 0.5f) || controls->WasControlPressed(menus, cancel, 0.5f) || controls->WasControlPressed(menus, click, 0.5f);
}

// The recorder waits a fixed number of steps of no length before its first replayed step, one a frame, so
// the frame whose step ends the wait is always followed by this update before any replayed step runs. The
// room's waiting instances are built there: at the same step of the replay whatever the frames' length, as
// they stood live when the recording began. (The frame clock would bring them in before or after the first
// replayed step, by the pace of the frames.)
bool AttractMode::ReplayAboutToBegin() {
    NInputRecorder const* const recorder = NInputRecorder::PeekInstance();
    // Nothing to replay (no recording, or a damaged one that never started): nothing to wait for.
    if (recorder == nullptr || recorder->mode != NInputRecorder::kPlaying) return true;
    return recorder->countdown <= 0;
}

bool AttractMode::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    float const t = elapsedTime;
    NBaseGame* const game = Game();
    // The keys of a pause (the developer's console open over the showing) are not the showing's: Enter there
    // runs the console's line.
    bool const paused = game != nullptr && game->IsPaused();
    if (t >= kFadeSeconds && !paused && SkipPressed()) finished = true;
    NSubPalMgr::GetInstance()->SetFadeLevel(FadeLevelAt(t, timeLimit));
    if (starting && ReplayAboutToBegin()) {
        starting = false;
        if (FrontEndServices const& links = GetFrontEndServices(); links.spawnPendingEntityInstances != nullptr) links.spawnPendingEntityInstances();
    }
    if (game != nullptr) game->pauseMenuSuppressed = true;
    NInputRecorder const* const recorder = NInputRecorder::PeekInstance();
    bool const playing = recorder != nullptr && recorder->mode == NInputRecorder::kPlaying && recorder->playing;
    if (!playing && !(timeLimit > 0.0f)) timeLimit = t + kFadeSeconds;
    RefreshPrompt(false);
    DrawPrompt();
    return running && !finished;
}

void AttractMode::DrawPrompt() {
    NBaseGame* const game = Game();
    NFont* const font = game != nullptr ? game->GetDefaultInGameFont() : nullptr;
    if (font == nullptr || prompt.length <= 0 || !PromptShownAt(elapsedTime)) return;
    NFontParams params(prompt.text);
    params.topColor = params.bottomColor = NColor32(248, 248, 248, 255);
    float width = 0.0f;
    float height = 0.0f;
    font->MeasureString(params, &width, &height);
    params.x = (kGameScreenWidth - width) * 0.5f;
    params.y = kPromptY;
    font->DrawString(params);
}

void AttractMode::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    // A demonstration that ends in any way leaves no recording playing into the game after it.
    NInputRecorder* const recorder = NInputRecorder::PeekInstance();
    if (recorder != nullptr && recorder->mode == NInputRecorder::kPlaying) recorder->TogglePlayback();
    if (stopped) return;
    QuenorTitleScreenMenu::ResetToPressStart();
}
