#pragma once
// A recorded demonstration of the game: a fresh game started from a saved state replays a recording of
// the player's controls through the input recorder, under a blinking prompt that names the start
// control. It returns to the title screen's press-start view when the recording runs out, when the player
// dies outright in it, or when a menu button is pressed after the opening fade. It runs as the subroutine
// "The Attract Mode" in the per-frame game pass; other code asks for that name (a kill stops the playback;
// the filmic effects treat it as a cinematic).
//
// A demonstration is named by a base name: "<name>.nir" is the recording and "<name>.nsd" the saved state
// it starts from, both read through the stream sources; or, with a loader of its own (a recording made at
// the console, shown from the title), the recording already read into the input recorder and the state
// built by that loader. Main thread only.

#include "NCachedControlString.h"
#include "NString.h"
#include "NTimedSubroutine.h"

class AttractMode : public NTimedSubroutine {
public:
    static constexpr char const* kName = "The Attract Mode";
    // Seconds of the fade in from black and of the fade out at the end; skipping waits for the first.
    static constexpr float kFadeSeconds = 0.65f;
    // The prompt's line in the 256-unit game screen, and when it shows: while the sine of 4t + pi/2 is
    // below this (hidden for pi/8 s around every multiple of pi/2 s).
    static constexpr float kPromptY = 120.0f;
    static constexpr float kPromptShownBelow = 0.707107f;

    // Builds the state the recording in the input recorder starts from, whole, as it stood when the
    // recording began; false when it cannot be had.
    typedef bool (*ReplayLoader)(NString const& recording);

    NString prompt;
    NCachedControlString promptControl;  // "VisOnly"."PressStart"
    NString recordingName;
    bool starting;  // the room's waiting instances are built once the recorder's wait before its first step is over
    ReplayLoader loader;  // null: the recording and its state are read through the stream sources

    explicit AttractMode(NString const& recording, ReplayLoader replayLoader = nullptr);

    void Init() override;
    void Deinit(bool stopped) override;
    bool Update(float time, float dt) override;

    void RefreshPrompt(bool force);
    // The palette's fade level at t seconds, with the end at `end` seconds (0 or below: not scheduled).
    static float FadeLevelAt(float t, float end);
    // Whether the prompt shows at t seconds.
    static bool PromptShownAt(float t);
    // sin(2 pi x / 256) from a table of 256 entries, linearly between neighbours; x in table steps.
    static float TableSine(float x);

    // Whether the replay's first step is next: the recorder's wait is over (or there is nothing to replay).
    static bool ReplayAboutToBegin();

private:
    bool SkipPressed() const;
    void DrawPrompt();
};
