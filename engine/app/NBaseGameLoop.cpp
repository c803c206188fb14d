// The application's main loop: the passes between the start-up stages and the shutdown, the event
// pump, the frame timing with its fixed-step accumulator, the fixed step, the post-update, rendering
// and the delivery of typed text at the end of the frame.

#include "NBaseGame.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "NAudioMgr.h"
#include "NBaseGameInternal.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NHTTPManager.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NNamedControl.h"
#include "NPlatformKeyTimes.h"
#include "NQuitSignal.h"
#include "NRenderer.h"
#include "NStringMgr.h"
#include "NSteamworks.h"
#include "NSubroutineMgr.h"
#include "NTickableBase.h"
#include "NTickableManager.h"
#include "NTimer.h"
#include "NWindow.h"
#include "ZLTMTextInput.h"

namespace {

// A frame never runs more fixed steps than this. The maximum frame delta normally bounds the count
// (MinGameFPS 10 with a 1/60 s step gives 6), but a configuration without it and a tiny step would
// otherwise run millions of steps in one frame; the time beyond the limit is dropped.
constexpr int kMaxFixedStepsPerFrame = 10000;

// What a key is to typing as things stand: a modifier; a key that types a character (SDL makes text
// events, the key's symbol is a printable character and no Control, Alt or system key is held, with which
// it is a shortcut); or a key that acts.
NTypingOrder::KeyKind KindOfKey(SDL_Keysym const& keysym) {
    SDL_Scancode const code = keysym.scancode;
    if ((code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_CAPSLOCK || code == SDL_SCANCODE_MODE) return NTypingOrder::kKeyModifier;
    if (SDL_IsTextInputActive() == SDL_FALSE || (keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return NTypingOrder::kKeyActs;
    SDL_Keycode const sym = keysym.sym;
    return sym >= ' ' && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0 ? NTypingOrder::kKeyTypes : NTypingOrder::kKeyActs;
}

}  // namespace

// ---- The loop -------------------------------------------------------------------------------------

void NBaseGame::Run(void* arg1, intptr_t arg2, char const* commandLineText, int arg4) {
    startArg1 = arg1;
    startArg2 = arg2;
    commandLine = NString(commandLineText != nullptr ? commandLineText : "");
    startArg4 = arg4;

    preinit();
    init();
    postinit();

    while (PumpEvents()) {
        RunPass();
        SDL_Delay(0);  // yields the processor without waiting
    }

    Shutdown();
}

void NBaseGame::RunPass() {
    BeginFrame();
    if (ShouldRunFrame()) {
        for (int i = 0; i < stepCount; ++i) {
            simulationTime += stepLength;
            // Each step reads the keys as they stood at its place in the frame's time.
            NInputHandler::GetInstance()->stepFraction = StepShareOfFrame(i);
            FixedUpdate();
        }
        NInputHandler::GetInstance()->stepFraction = 1.0f;
        NControlConfig::GetInstance()->EndFixedSteps();
        bool fixed = false;
        float step = 0.0f;
        GetFixedTimeStep(fixed, step);
        interpolatedTime = simulationTime;
        if (fixed) interpolatedTime += step * interpolationFraction;
        Update();
        PostUpdate();
        PreRender();
        Render();
        PostRender();
    }
    EndFrame();
    ++framesRun;
    // The automation switches end the run the way closing the window does.
    bool const framesDone = quitAfterFrames >= 0 && framesRun >= quitAfterFrames;
    bool const secondsDone = quitAfterSeconds >= 0.0f && elapsedTime >= quitAfterSeconds;
    if ((framesDone || secondsDone) && !NCore::IsQuitting()) {
        if (DoLogging()) {
            LogLine(framesDone ? FormatTempString("QuitAfterFrames: %d frames run, quitting", framesRun)
                               : FormatTempString("QuitAfterSeconds: %.1f s run in %d frames, quitting", static_cast<double>(elapsedTime), framesRun));
        }
        quitByAutomation = true;
        EndGame();
        Exit();
    }
}

bool NBaseGame::PumpEvents() {
    // A quit signal (SIGTERM, SIGINT, SIGHUP) ends the run as closing the window does, through the shutdown.
    if (GetQuitSignal() != 0 && !NCore::IsQuitting()) {
        LogLine(FormatTempString("Quitting on signal %d", GetQuitSignal()));
        EndGame();
        Exit();
    }
    bool result = !NCore::IsQuitting();
    // The keys this frame takes (this pump's, and those that waited for it), handed to the input handler
    // together once the pump is over with the platform's times of its other events (all are put on the
    // handler's clock together); reused from pump to pump.
    static NUtilVector<NInputHandler::PumpedKey> keys;
    static NUtilVector<uint32_t> otherTimes;
    keys.setSize(0);
    otherTimes.setSize(0);
    // The platform's own time of the key event SDL queues next, when it gave one (X11): valid for the
    // very next event only, which is the key event SDL made of it unless SDL dropped that one.
    bool platformTimeWaiting = false;
    uint32_t platformTime = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        bool closing = false;  // the window's close button or the system's quit
        bool const platformTimeForThis = platformTimeWaiting && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP);
        // A key SDL made no event of (the release of an automatic repeat) still tells the time.
        if (platformTimeWaiting && !platformTimeForThis) otherTimes.push(platformTime);
        platformTimeWaiting = false;
        switch (event.type) {
        case SDL_SYSWMEVENT: {
            uint32_t time = 0;
            bool key = false;
            if (ReadPlatformEventTime(event, time, key)) {
                if (key) platformTime = time;
                else otherTimes.push(time);
                platformTimeWaiting = key;
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // Every text event is a character typed once: SDL stamps the events it makes in one pump
            // with the same millisecond, so keys typed faster than the frames come all share a stamp,
            // and the stamp tells nothing about a repeat.
            // SDL terminates the text within its array; the bound guards a damaged event all the same.
            // Typed text is plain bytes: a 0x7F in it is no escape.
            typingOrder.AddText(NString::FromBytes(event.text.text, static_cast<int>(strnlen(event.text.text, kTextInputBytes - 1))));
            break;
        }
        case SDL_TEXTEDITING:
            DispatchTextEditing(event);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_RESIZED:
                if (event.window.event == SDL_WINDOWEVENT_MAXIMIZED) mainWindowMaximized = true;
                if (event.window.event == SDL_WINDOWEVENT_RESTORED) mainWindowMaximized = false;
                if (MainWindow != nullptr && MainWindow->GetSDLWindow() != nullptr) {
                    int width = 0;
                    int height = 0;
                    SDL_GetWindowSize(MainWindow->GetSDLWindow(), &width, &height);
                    if (!NConfigFile::GetInstance()->GetBool(NHashedString("Video"), NHashedString("Fullscreen"))) SetVideoResolution(width, height);
                    ResetRenderer();
                }
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closing = true;
                break;
            default:
                break;
            }
            break;
        case SDL_QUIT:
            closing = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys and mouse buttons reach the input handler in order, so that a press and release that
            // both come before the next read still count; the rest is read as device state.
            typingOrder.AddKey(NInputHandler::PumpedKey{event.key.keysym.scancode, event.type == SDL_KEYDOWN, platformTimeForThis ? platformTime : event.key.timestamp,
                                                        platformTimeForThis},
                               event.key.repeat != 0, KindOfKey(event.key.keysym), IsConsoleKey(event.key.keysym.scancode));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            NInputHandler::NoteMouseButtonEvent(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.timestamp);
            break;
        default:
            // Mouse motion and controllers are read as device state by the input handler.
            break;
        }
        if (closing) {
            EndGame();
            Exit();
            result = false;
        }
    }
    if (platformTimeWaiting) otherTimes.push(platformTime);
    // The keys and text this frame takes, in the order they came: while something takes typed text, a
    // press that types and one that does not never fall into one frame.
    static NUtilVector<NString> texts;
    static NUtilVector<int32_t> textKeys;
    texts.setSize(0);
    textKeys.setSize(0);
    typingOrder.TakeFrame(textInputStack.count > 0, keys, texts, &textKeys);
    for (uint32_t i = 0; i < texts.count; ++i) {
        SDLTextInputMirror mirror;
        mirror.text = texts[i];
        mirror.key = i < textKeys.count ? textKeys[i] : -1;
        textInputQueue.push(mirror);
    }
    NInputHandler::NotePumpedKeys(keys.data, static_cast<int>(keys.count), otherTimes.data, static_cast<int>(otherTimes.count));
    return result;
}

bool NBaseGame::ShouldRunFrame() { return true; }

float NBaseGame::StepShareOfFrame(int step) const {
    float const even = static_cast<float>(step + 1) / static_cast<float>(stepCount);
    // Where the frame's game time is its clock's time, the steps lie a step length apart on that clock,
    // the last one the accumulator's rest before the frame's end: a press is then as many steps long as
    // its length makes, whatever the pace of the frames (shared out evenly, a short frame after a long one
    // packed its steps closely, and a 40 ms press could span four of them). Otherwise the frame's time is
    // shared out evenly.
    bool const realTime = fixedEngineFrameTime <= 0.0f && frameDelta > 0.0f && clampedDelta == frameDelta && stepLength > 0.0f;
    if (!realTime) return even;
    float const behind = accumulator + static_cast<float>(stepCount - 1 - step) * stepLength;
    float const share = 1.0f - behind / frameDelta;
    if (!(share >= 0.0f)) return 0.0f;
    return share > 1.0f ? 1.0f : share;
}

void NBaseGame::BeginFrame() {
    UpdateFrameTiming();
    RunFrameServices();
    // The menus' update closes the last menu once its fade-out is over, after the timing took the frame as
    // paused: the game goes on in this frame, with its time. Left as a paused frame, its one step of no
    // length would run unpaused, and the input recorder would count it as a step of the recording that a
    // replay, which holds no pause, runs in full: the replay a step ahead from there.
    if (framePaused && !IsPaused()) TimeGameFrame();
}

// ---- Frame timing ---------------------------------------------------------------------------------

void NBaseGame::UpdateFrameTiming() {
    gTimer.Update();
    elapsedTime = gTimer.GetElapsedTime();
    rawDelta = static_cast<float>(gTimer.Delta);

    frameDelta = fixedEngineFrameTime > 0.0f ? fixedEngineFrameTime : rawDelta;
    UpdateStartupThrottling(frameDelta);
    engineTime = NBaseGameInternal::AddToSum(engineTimeSum, engineTime, frameDelta);
    if (fixedEngineFrameTime > 0.0f && frameDelta > 0.0f) frameDelta = fixedEngineFrameTime;
    TimeGameFrame();
}

void NBaseGame::TimeGameFrame() {
    framePaused = IsPaused();
    if (framePaused) {
        gameFrameDelta = 0.0f;
        stepLength = 0.0f;
        stepCount = 1;
        clampedDelta = 0.0f;
        return;
    }

    clampedDelta = frameDelta;
    if (maxFrameDelta > 0.0f && maxFrameDelta < clampedDelta) clampedDelta = maxFrameDelta;
    clampedDelta = GetTimeScale() * clampedDelta * globalTimeScale;
    // A NaN or infinite scale from game code would poison the game clock and the accumulator for good:
    // such a frame gives the game no time instead.
    if (!std::isfinite(clampedDelta)) clampedDelta = 0.0f;
    gameFrameDelta = clampedDelta;
    gameTime = NBaseGameInternal::AddToSum(gameTimeSum, gameTime, clampedDelta);

    bool fixed = false;
    float step = 0.0f;
    GetFixedTimeStep(fixed, step);
    if (!fixed) {
        stepLength = clampedDelta;
        accumulator = 0.0f;
        interpolationFraction = 1.0f;
        stepCount = 1;
    } else if (step > 0.0f) {
        stepLength = step;
        accumulator += clampedDelta;
        stepCount = 0;
        while (accumulator >= step) {
            float const rest = accumulator - step;
            // A step too small to change the accumulator would never end the count.
            if (!(rest < accumulator) || stepCount >= kMaxFixedStepsPerFrame) {
                accumulator = 0.0f;
                break;
            }
            accumulator = rest;
            ++stepCount;
        }
        interpolationFraction = accumulator / step;
    } else {
        // A recorder that holds: one step of no length, and the time stays where it was.
        stepCount = 1;
        stepLength = 0.0f;
        if (accumulator < 0.0f) accumulator = 0.0f;
        interpolationFraction = 0.0f;
    }

    if (stepCount == 0 && !(clampedDelta > 0.0f)) {
        stepCount = 1;
        stepLength = 0.0f;
    }
}

void NBaseGame::RunFrameServices() {
    NInputHandler* const input = NInputHandler::GetInstance();
    input->Update(frameDelta);
    input->CaptureRestState();
    input->ApplyDeviceQuirks();
    NControlConfig::GetInstance()->Update(NControlConfig::kPassPerFrame, frameDelta, engineTime);
    NStringMgr::GetInstance()->FreeAll();
    NHTTPManager::DispatchCompleted();  // web replies reach their callbacks here, on the main thread
    NAudioMgr::GetInstance()->UpdateSounds();
    NTickableManager::GetInstance()->Tick(kTickGroupEngine, frameDelta);
    NSubroutineMgr::GetInstance()->UpdateSubroutines(kTickGroupEngine, engineTime, frameDelta);
    NMenuMgr::GetInstance()->Update(engineTime);
    NSteamworks::GetInstance()->Update();
}

void NBaseGame::GetFixedTimeStep(bool& fixed, float& step) {
    step = fixedGameStep;
    fixed = step > 0.0f;
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    if (recorder->mode == 1 || recorder->mode == 2) {
        step = recorder->GetTimeStep();
        fixed = true;
    }
}

float NBaseGame::GetTimeScale() const {
    float scale = 1.0f;
    for (NUtilMap<float, NHashedString>::Iter it(timeDilations); it.valid(); it.next()) scale *= it.node->value;
    return scale;
}

// ---- The stages after the update ------------------------------------------------------------------

void NBaseGame::FixedUpdate() {
    NControlConfig::GetInstance()->Update(NControlConfig::kPassFixedStep, stepLength, simulationTime);
    NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, stepLength);
    NSubroutineMgr::GetInstance()->UpdateSubroutines(kTickGroupFixedStep, simulationTime, stepLength);
    DestroyDeadGameEntities();
    if (GameWantsDebugCameraMovement()) UpdateDebugCamera();
}

void NBaseGame::PostUpdate() {
    NTickableManager::GetInstance()->Tick(kTickGroupGameFrame, gameFrameDelta);
    NSubroutineMgr::GetInstance()->UpdateSubroutines(kTickGroupGameFrame, gameTime, gameFrameDelta);
}

void NBaseGame::PreRender() {}

void NBaseGame::PostRender() {}

void NBaseGame::Render() {
    if (NCore::IsQuitting()) return;
    NRenderer* const renderer = NRenderer::GetInstance();
    if (renderer->bDeviceLost) {
        if (DoLogging()) NLogger::GetInstance()->LogToFile("### Resetting due to inability to render due to lost device");
        ResetRenderer();
        return;
    }
    // Asked every frame: the names are made once.
    static NHashedString const videoSection("Video");
    static NHashedString const delayPresentationName("DelayPresentation");
    bool const delayPresentation = NConfigFile::GetInstance()->GetBool(videoSection, delayPresentationName);
    if (delayPresentation) renderer->Present();
    RouteScene();
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->FoldBackdrop();
    renderer->BeginScene();
    renderer->RenderFrame();
    renderer->EndScene();
    if (!delayPresentation) renderer->Present();
}

void NBaseGame::EndFrame() {
    textInputQueue.locked = true;
    for (uint32_t i = 0; i < textInputQueue.count; ++i) {
        // The console's keys type nothing: the character of the key that opens or closes the console is
        // no part of its line, whenever its text comes (with the press, a pump later, or with a held key's
        // repeats), and a binding that types nothing (the second key, a pad's button) leaves what is typed
        // after it whole.
        if (IsConsoleKey(textInputQueue[i].key)) continue;
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = SDL_TEXTINPUT;
        NString const& text = textInputQueue[i].text;
        int const length = text.length < kTextInputBytes - 1 ? text.length : kTextInputBytes - 1;
        if (length > 0) memcpy(event.text.text, text.text, static_cast<size_t>(length));
        event.text.text[length] = '\0';
        DispatchTextInput(event);
    }
    textInputQueue.setSize(0);
}

// ---- Text input -----------------------------------------------------------------------------------

bool NBaseGame::IsConsoleKey(int32_t scancode) const {
    if (scancode < 0) return false;
    static NHashedString const utilityGroup("Utility");
    static NHashedString const openConsoleControl("OpenConsole");
    NControlConfig const* const controls = NControlConfig::PeekInstance();
    NNamedControl const* const control = controls != nullptr ? controls->GetNamedControl(utilityGroup, openConsoleControl) : nullptr;
    if (control == nullptr) return false;
    for (uint32_t i = 0; i < control->effectiveInputs.count; ++i) {
        NDefinedInput const& input = control->effectiveInputs[i];
        if (input.kind == NDefinedInput::kKindButton && input.source == NDefinedInput::kButtonKey && input.index == scancode) return true;
    }
    return false;
}

void NBaseGame::DispatchTextEditing(SDL_Event const& event) {
    if (textInputStack.count == 0) return;
    textInputStack[textInputStack.count - 1]->OnTextEditing(event.edit.text, event.edit.start, event.edit.length);
}

void NBaseGame::DispatchTextInput(SDL_Event const& event) {
    if (textInputStack.count == 0) return;
    textInputStack[textInputStack.count - 1]->OnTextInput(event.text.text);
}

void NBaseGame::RegisterTextInput(ZLTMTextInput* receiver) {
    if (receiver != nullptr) textInputStack.pushUniqueElement(receiver);
}

void NBaseGame::UnregisterTextInput(ZLTMTextInput* receiver) { textInputStack.eraseElement(receiver); }
