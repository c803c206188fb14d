/*
 * Checks the input recorder end to end: recording control changes by fixed step, playing them back
 * over live input, switching modes, and reading and writing its files. A fixture builds a small
 * control configuration around the recorder singleton; the tests set control values, run the
 * recorder's two tick calls, then inspect its fields and the controls it wrote to. Controls and
 * recorder are shared through singletons, so order matters within a step: values first, then the
 * ticks, then the checks. The file tests assemble their byte images by hand, so reader and writer
 * are held to a fixed layout and not merely to each other.
 */
#include "NInputRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "NControlConfig.h"
#include "NDefinedInput.h"
#include "NInputHandler.h"
#include "NNamedControl.h"
#include "NStreamMgr.h"
#include "NTickableManager.h"
#include "SDL.h"
#include "support/TestFiles.h"

namespace {

NHashedString const kGameplay("Gameplay");
NHashedString const kJump("Jump");
NHashedString const kLeft("Left");
NHashedString const kRight("Right");
float const kStep = 1.0f / 60.0f;

// Shifts the low byte out first, so the image is little-endian whatever the host is: 3 becomes 03
// 00 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the bit pattern instead of converting the number, so NaN and negative values reach the
// file as they are: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

// A ".nir" image: magic, version, the time step when given, the count, then (channel, step, value) per event.
std::vector<uint8_t> MakeFile(uint16_t major, uint16_t minor, float const* timeStep, int32_t count, std::vector<RecEvent> const& events) {
    // With a time step the header takes 8 + 4 + 4 = 16 bytes, without one 12, and an event adds 12
    // more. A file with a time step and two events is therefore 40 bytes long.
    std::vector<uint8_t> out = {'.', 'n', 'i', 'r', static_cast<uint8_t>(major), static_cast<uint8_t>(major >> 8), static_cast<uint8_t>(minor),
                                static_cast<uint8_t>(minor >> 8)};
    if (timeStep != nullptr) PutFloat(out, *timeStep);
    // The count is the caller's and is not checked against the events, which lets a test write a
    // file that lies about its length. A count of -1 goes in as FF FF FF FF.
    PutU32(out, static_cast<uint32_t>(count));
    for (RecEvent const& e : events) {
        PutU32(out, static_cast<uint32_t>(e.channel));
        PutU32(out, static_cast<uint32_t>(e.step));
        PutFloat(out, e.value);
    }
    return out;
}

// Gives a test a fresh recorder, three recordable controls, two groups that must stay out of
// recordings, and a temporary folder for files.
class NInputRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        NControlConfig* const config = NControlConfig::GetInstance();
        // The engine's per-frame groups are left out of recordings; the game's group is recorded.
        config->AddControlGroup(NHashedString("General"), false, false, true, true);
        config->AddNamedControl(NHashedString("General"), NHashedString("Console"), false);
        config->AddControlGroup(kGameplay, true, true, false, false);
        // The order of these three calls fixes the channel numbers that the tests write out by
        // hand: Jump is 0, Left is 1, Right is 2.
        config->AddNamedControl(kGameplay, kJump, false);
        config->AddNamedControl(kGameplay, kLeft, false);
        config->AddNamedControl(kGameplay, kRight, false);
        config->AddControlGroup(NHashedString("Menus"), false, false, true, false);
        config->AddNamedControl(NHashedString("Menus"), NHashedString("Accept"), false);
        recorder = NInputRecorder::GetInstance();
        // The step dictated during recording and playback is this field, so it needs a real length
        // before a test toggles a mode.
        recorder->timeStep = kStep;
        // A failure here makes googletest skip the test body, while TearDown still runs.
        ASSERT_TRUE(folder.IsValid());
    }

    // The singletons outlive a test's fixture object, so without this the next test would inherit
    // control values, recorded events and the recorder's mode.
    void TearDown() override {
        NInputRecorder::DestroyInstance();
        NControlConfig::DestroyInstance();
        NStreamMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
    }

    static NNamedControl* Control(NHashedString name) { return NControlConfig::GetInstance()->GetNamedControl(kGameplay, name); }

    // Sets the three controls as an update would: the old value becomes the previous one.
    static void SetControls(float jump, float left, float right) {
        float const values[] = {jump, left, right};
        NHashedString const names[] = {kJump, kLeft, kRight};
        for (int i = 0; i < 3; ++i) {
            NNamedControl* const c = Control(names[i]);
            // The shift must come before the new value is stored, since a change is seen as the
            // difference between the two fields. Calling this twice with the same values therefore
            // leaves no change to record.
            c->previousValue = c->value;
            c->value = values[i];
        }
    }

    // One fixed step as the tickable manager runs it for the recorder.
    void Step() {
        // Tick and PostTick are run as a pair, and the values a test reads afterwards are those
        // left by both.
        recorder->Tick(kTickGroupFixedStep, kStep);
        recorder->PostTick(kTickGroupFixedStep, kStep);
    }

    std::string Path(char const* name) const { return folder.Join(name); }

    // The looping tests write their cases to one path, so they rely on a write replacing the
    // earlier content. A failed ASSERT_TRUE leaves this helper only; the calling test goes on.
    static void WriteBytes(std::string const& path, std::vector<uint8_t> const& bytes) {
        ASSERT_TRUE(WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
    }

    // Goes stale when the singleton is destroyed, so a test that recreates the recorder must
    // assign it again.
    NInputRecorder* recorder = nullptr;
    TempFolder folder{"vork_recorder"};
};

// Scripted control values, one row per fixed step (jump, left, right).
struct Row {
    float jump;
    float left;
    float right;
};
// Covers a held press, an analogue ramp, two controls changing in one step, and rows that repeat
// the one before. Counted from all zeros, Jump changes 4 times, Left 3 and Right 4, which gives
// the 11 events expected below.
Row const kScript[] = {
    {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.25f}, {1.0f, 0.0f, 0.75f}, {0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.0f},  {0.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.0f},
};
int const kScriptSteps = static_cast<int>(sizeof(kScript) / sizeof(kScript[0]));

// Records the script, stops, then plays it back from idle and compares the controls with the
// script row by row.
TEST_F(NInputRecorderTest, ScriptedRecordingPlaysBackStepForStep) {
    float step = -1.0f;
    EXPECT_FALSE(recorder->GetDictatedTimeStep(step));  // idle: the game's own step is in force
    recorder->ToggleRecording();
    ASSERT_EQ(recorder->mode, NInputRecorder::kRecording);
    ASSERT_EQ(recorder->channels.count, 3u);  // the game's group only
    ASSERT_TRUE(recorder->GetDictatedTimeStep(step));
    EXPECT_FLOAT_EQ(step, kStep);
    for (Row const& r : kScript) {
        SetControls(r.jump, r.left, r.right);
        Step();
    }
    EXPECT_EQ(recorder->step, kScriptSteps);
    recorder->ToggleRecording();
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_EQ(recorder->step, 0);
    // One event per change: 11 changes in the script.
    EXPECT_EQ(recorder->events.count, 11u);

    recorder->TogglePlayback();
    ASSERT_EQ(recorder->mode, NInputRecorder::kPlaying);
    EXPECT_TRUE(recorder->playing);
    // Playback from idle holds for 60 steps of length 0: nothing is applied and the step does not move.
    for (int i = 0; i < NInputRecorder::kPlaybackCountdown; ++i) {
        ASSERT_TRUE(recorder->GetDictatedTimeStep(step));
        EXPECT_EQ(step, 0.0f);
        // 0.5 stands for live input, and finding it unchanged after the step shows that playback
        // writes nothing during the hold.
        SetControls(0.5f, 0.5f, 0.5f);
        Step();
        EXPECT_EQ(recorder->step, 0);
        EXPECT_EQ(Control(kJump)->value, 0.5f);
    }
    // The hold is used up after 60 steps, so the recorded step length is dictated again and script
    // row 0 comes next.
    ASSERT_TRUE(recorder->GetDictatedTimeStep(step));
    EXPECT_FLOAT_EQ(step, kStep);
    for (int i = 0; i < kScriptSteps; ++i) {
        // -3 occurs nowhere in the script, so a control that playback failed to write would show.
        // Row 0 has no events at all, yet must read 0: a channel is played as 0 until its first
        // event.
        SetControls(-3.0f, -3.0f, -3.0f);  // live input is overridden
        Step();
        EXPECT_EQ(Control(kJump)->value, kScript[i].jump) << "step " << i;
        EXPECT_EQ(Control(kLeft)->value, kScript[i].left) << "step " << i;
        EXPECT_EQ(Control(kRight)->value, kScript[i].right) << "step " << i;
    }
    EXPECT_FALSE(recorder->playing);
    EXPECT_EQ(recorder->mode, NInputRecorder::kPlaying);  // stays until toggled
    recorder->TogglePlayback();
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
}

// Runs the same loop twice, recording real key states and then playing them, and compares the
// values as well as the press query, which depends on the previous value too.
TEST_F(NInputRecorderTest, PlaybackThroughTheControlUpdateRepeatsValuesAndPresses) {
    NControlConfig* const config = NControlConfig::GetInstance();
    config->AddDefinedInput(kGameplay, kJump, NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_SPACE));
    config->AddDefinedInput(kGameplay, kLeft, NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_LEFT));
    config->AddDefinedInput(kGameplay, kRight, NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_RIGHT));
    NInputHandler* const input = NInputHandler::GetInstance();
    // Keys held per fixed step while recording.
    std::vector<std::vector<int>> const keys = {{}, {SDL_SCANCODE_SPACE}, {SDL_SCANCODE_SPACE, SDL_SCANCODE_RIGHT}, {SDL_SCANCODE_RIGHT}, {},
                                                {SDL_SCANCODE_LEFT}, {SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE}, {}, {SDL_SCANCODE_SPACE}, {}};
    struct Seen {
        float jump, left, right;
        bool jumpPressed;
    };
    float time = 0.0f;
    // One fixed step as the application runs it: the device state, the control update, then the recorder.
    auto step = [&](std::vector<int> const& down) {
        // The old state has to be saved before the keys are cleared, or the handler would lose
        // what was held in the step before.
        input->previous = input->current;
        std::memset(input->current.keys, 0, sizeof(input->current.keys));
        for (int k : down) input->current.keys[k] = 1;
        // Time runs on through both passes, so playback happens at later times than the recording
        // did and must still give the same presses.
        time += kStep;
        // The update must precede the recorder's ticks: it turns keys into control values, which
        // the recorder then records or, in playback, overwrites.
        config->Update(NControlConfig::kPassFixedStep, kStep, time);
        Step();
        // Queried after the recorder has run, so in playback these are the played values and not
        // those of the held key.
        return Seen{config->GetControlValue(kGameplay, kJump), config->GetControlValue(kGameplay, kLeft), config->GetControlValue(kGameplay, kRight),
                    config->WasControlPressed(kGameplay, kJump, 0.5f)};
    };

    std::vector<Seen> recorded;
    recorder->ToggleRecording();
    for (std::vector<int> const& down : keys) recorded.push_back(step(down));
    recorder->ToggleRecording();
    recorder->TogglePlayback();
    // Skips the 60-step hold, so that played step i lines up with recorded[i].
    recorder->countdown = 0;
    // During playback the player holds Left throughout; the recording wins.
    for (size_t i = 0; i < keys.size(); ++i) {
        Seen const played = step({SDL_SCANCODE_LEFT});
        EXPECT_EQ(played.jump, recorded[i].jump) << "step " << i;
        EXPECT_EQ(played.left, recorded[i].left) << "step " << i;
        EXPECT_EQ(played.right, recorded[i].right) << "step " << i;
        // The press queries read the played values: the update before put the last played value into previousValue.
        EXPECT_EQ(played.jumpPressed, recorded[i].jumpPressed) << "step " << i;
    }
    // TearDown does not destroy the input handler, so the one test that uses it does so itself;
    // otherwise its key state would carry over.
    NInputHandler::DestroyInstance();
}

// Walks through the toggles in one chain, each part starting from the mode and events the previous
// one left.
TEST_F(NInputRecorderTest, ModeTransitions) {
    recorder->ToggleRecording();
    SetControls(1.0f, 0.0f, 0.0f);
    Step();
    // Recording to playback: at once, with what was just recorded.
    recorder->TogglePlayback();
    EXPECT_EQ(recorder->mode, NInputRecorder::kPlaying);
    EXPECT_EQ(recorder->countdown, 0);
    EXPECT_EQ(recorder->events.count, 1u);
    // Live Jump is let go here, so the 1 read after the step can only come from the recording.
    SetControls(0.0f, 0.0f, 0.0f);
    Step();
    EXPECT_EQ(Control(kJump)->value, 1.0f);
    // Playing to recording: events kept and appended to, the new ones numbered from step 0 again.
    recorder->ToggleRecording();
    EXPECT_EQ(recorder->mode, NInputRecorder::kRecording);
    EXPECT_EQ(recorder->step, 0);
    // Jump keeps the value playback gave it, so only Left changes.
    SetControls(1.0f, 1.0f, 0.0f);
    Step();
    ASSERT_EQ(recorder->events.count, 2u);
    // Both events now carry step 0, so the list as a whole is not sorted by step once a recording
    // has been appended to.
    EXPECT_EQ(recorder->events[1].step, 0);
    EXPECT_EQ(recorder->events[1].channel, 1);
    recorder->ToggleRecording();
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_EQ(recorder->events.count, 2u);

    // Started from idle, playback gets the full hold, unlike the switch from recording above.
    // Toggling again inside the hold must also clear what is left of it.
    recorder->TogglePlayback();
    EXPECT_EQ(recorder->countdown, NInputRecorder::kPlaybackCountdown);
    recorder->TogglePlayback();
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_EQ(recorder->countdown, 0);

    // Raised by hand, so that the reset is seen to leave it alone; ClearPlaying is what lowers it.
    recorder->playing = true;
    recorder->Reset();
    EXPECT_EQ(recorder->events.count, 0u);
    EXPECT_EQ(recorder->timeStep, 0.0f);
    EXPECT_TRUE(recorder->playing);  // the flag survives a reset
    recorder->ClearPlaying();
    EXPECT_FALSE(recorder->playing);
}

TEST_F(NInputRecorderTest, RecorderTicksFirstAndOnlyInTheFixedStep) {
    EXPECT_EQ(recorder->GetPriority(), NInputRecorder::kTickPriority);
    recorder->ToggleRecording();
    SetControls(1.0f, 0.0f, 0.0f);
    recorder->Tick(kTickGroupGameFrame, kStep);
    EXPECT_EQ(recorder->step, 0);
    EXPECT_EQ(recorder->events.count, 0u);
    // Recording is stopped first because going straight from recording to playback starts with no
    // hold, and the check below needs a full countdown that a wrong tick could reduce.
    recorder->ToggleRecording();
    recorder->TogglePlayback();
    recorder->PostTick(kTickGroupGameFrame, kStep);
    EXPECT_EQ(recorder->countdown, NInputRecorder::kPlaybackCountdown);
}

// A recording holds changes and no starting values, so a control held from before it began leaves
// no trace and is released in playback.
TEST_F(NInputRecorderTest, UnchangedControlGivesNoEventsAndPlaysAsZero) {
    SetControls(0.0f, 1.0f, 0.0f);
    SetControls(0.0f, 1.0f, 0.0f);  // Left already held before recording began
    recorder->ToggleRecording();
    for (int i = 0; i < 5; ++i) {
        SetControls(0.0f, 1.0f, 0.0f);
        Step();
    }
    EXPECT_EQ(recorder->events.count, 0u);
    recorder->ToggleRecording();
    recorder->TogglePlayback();
    recorder->countdown = 0;
    // Left is still 1 from the loop above, so reading 0 shows that playback wrote to a channel
    // without events.
    Step();
    EXPECT_EQ(Control(kLeft)->value, 0.0f);
    EXPECT_FALSE(recorder->playing);  // nothing ahead
}

TEST_F(NInputRecorderTest, NaNChangesAreNotRecorded) {
    recorder->ToggleRecording();
    NNamedControl* const jump = Control(kJump);
    // Comparisons with NaN are false except for !=, so a plain value != previousValue test would
    // record an event here. The recorder must pass over the change instead.
    jump->previousValue = std::nanf("");
    jump->value = 1.0f;
    Step();
    EXPECT_EQ(recorder->events.count, 0u);
}

// The playing flag and PlayedEveryEvent end at different moments: the flag falls as soon as no
// more than the last event remains, the other turns true after that event has been applied.
TEST_F(NInputRecorderTest, PlayingFlagClearsWhenOnlyTheLastEventIsAheadAndEveryEventIsPlayedAfterIt) {
    recorder->events.push(RecEvent(0, 1.0f, 0));
    recorder->events.push(RecEvent(1, 1.0f, 2));
    recorder->events.push(RecEvent(2, 1.0f, 4));
    recorder->TogglePlayback();
    EXPECT_FALSE(recorder->PlayedEveryEvent()) << "in the countdown";
    recorder->countdown = 0;
    // With events at steps 0, 2 and 4, step 2 uses up the second one and leaves just the last
    // ahead, so the flag is down from index 2 on.
    bool const playingAfter[] = {true, true, false, false, false};
    // Every event applied only once the last one's step has run.
    bool const spentAfter[] = {false, false, false, false, true};
    float const rightAfter[] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_EQ(recorder->playing, playingAfter[i]) << "step " << i;
        EXPECT_EQ(recorder->PlayedEveryEvent(), spentAfter[i]) << "step " << i;
        EXPECT_EQ(Control(kRight)->value, rightAfter[i]) << "step " << i;  // the last event still applies
    }
    // Set at step 2 and still held: a played value stays until its channel's next event.
    EXPECT_EQ(Control(kLeft)->value, 1.0f);
    recorder->TogglePlayback();
    // All events were applied, but the answer also depends on the mode, so it is false once
    // playback has stopped.
    EXPECT_FALSE(recorder->PlayedEveryEvent()) << "stopped";
}

TEST_F(NInputRecorderTest, EventsOfUnknownChannelsAreIgnored) {
    // Valid channels here are 0 to 2, so -1 and 3 lie just outside both ends. The valid event
    // comes after them in the same step, which shows that a bad one is skipped and does not end
    // the step.
    recorder->events.push(RecEvent(-1, 9.0f, 0));
    recorder->events.push(RecEvent(3, 9.0f, 0));  // the excluded groups' controls are no channels
    recorder->events.push(RecEvent(1, 0.5f, 0));
    recorder->TogglePlayback();
    recorder->countdown = 0;
    Step();
    EXPECT_EQ(Control(kJump)->value, 0.0f);
    EXPECT_EQ(Control(kLeft)->value, 0.5f);
    EXPECT_EQ(NControlConfig::GetInstance()->GetControlValue(NHashedString("Menus"), NHashedString("Accept")), 0.0f);
}

TEST_F(NInputRecorderTest, SavedRecordingLoadsBackTheSame) {
    // Differs from the 1/60 that SetUp assigns, so a load that left the field untouched would be
    // noticed.
    recorder->timeStep = 1.0f / 30.0f;
    recorder->events.push(RecEvent(0, 1.0f, 3));
    recorder->events.push(RecEvent(2, -0.25f, 3));
    recorder->events.push(RecEvent(1, 0.5f, 0));  // a second recording's events restart at step 0
    std::string const path = Path("demo.nir");
    ASSERT_TRUE(recorder->SaveToFile(path.c_str()));

    // The layout: magic, 1.1, time step, count, then channel, step, value.
    float const fileStep = 1.0f / 30.0f;
    std::vector<uint8_t> const expected = MakeFile(1, 1, &fileStep, 3, {RecEvent(0, 1.0f, 3), RecEvent(2, -0.25f, 3), RecEvent(1, 0.5f, 0)});
    EXPECT_EQ(recorder->BuildFileBytes(), expected);

    // A new recorder has none of the events in memory, so what is checked next comes from the
    // file. The control configuration is kept, and the three channels are found from it again.
    NInputRecorder::DestroyInstance();
    recorder = NInputRecorder::GetInstance();
    ASSERT_TRUE(recorder->LoadFromFile(path.c_str()));
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_EQ(recorder->channels.count, 3u);
    EXPECT_FLOAT_EQ(recorder->timeStep, 1.0f / 30.0f);
    ASSERT_EQ(recorder->events.count, 3u);
    EXPECT_EQ(recorder->events[1].channel, 2);
    EXPECT_EQ(recorder->events[1].step, 3);
    EXPECT_EQ(recorder->events[1].value, -0.25f);
    EXPECT_EQ(recorder->events[2].step, 0);

    NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    recorder->timeStep = 0.0f;
    // The name is looked up through the folder just added to the stream manager. Still finding 3
    // events, not 6, shows that a load replaces the list and does not append to it.
    ASSERT_TRUE(recorder->LoadFromResource("demo.nir"));
    EXPECT_EQ(recorder->events.count, 3u);
    EXPECT_FLOAT_EQ(recorder->timeStep, 1.0f / 30.0f);
}

TEST_F(NInputRecorderTest, OlderVersionsLoadWithoutATimeStep) {
    struct Case {
        uint16_t major;
        uint16_t minor;
        bool hasStep;
    };
    // The time step is present from version 1.1 on, and the major number has to be compared first:
    // 0.7 has none although its minor is above 1, and 2.0 has one although its minor is 0.
    Case const cases[] = {{1, 0, false}, {0, 7, false}, {1, 1, true}, {2, 0, true}};
    for (Case const& c : cases) {
        float const fileStep = 0.02f;
        std::string const path = Path("old.nir");
        WriteBytes(path, MakeFile(c.major, c.minor, c.hasStep ? &fileStep : nullptr, 2, {RecEvent(0, 1.0f, 0), RecEvent(1, 1.0f, 5)}));
        // Put back for each case, so that the 0 expected from the older versions shows the load
        // clearing it.
        recorder->timeStep = kStep;
        ASSERT_TRUE(recorder->LoadFromFile(path.c_str())) << c.major << "." << c.minor;
        EXPECT_EQ(recorder->events.count, 2u);
        EXPECT_FLOAT_EQ(recorder->timeStep, c.hasStep ? 0.02f : 0.0f) << c.major << "." << c.minor;
    }
}

// Each case differs from a well-formed image in one respect, and must fail as a whole, with no
// events kept from its readable part.
TEST_F(NInputRecorderTest, DamagedRecordingsAreRefusedWholeAndDoNotPlay) {
    float const step = kStep;
    float const badStep = std::nanf("");
    std::vector<uint8_t> const good = MakeFile(1, 1, &step, 2, {RecEvent(0, 1.0f, 0), RecEvent(1, 1.0f, 5)});
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[1] = 'x';
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
    };
    // The good image is 40 bytes, so cutting at 10 ends inside the time step, and a count of 3
    // would need 52. The huge count asks for 0x7fffffff * 12 bytes, which wraps to -12 in signed
    // 32-bit arithmetic, so a size check done that way would let it through. The time step case
    // has no events, which leaves the NaN as its one defect.
    Case const cases[] = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"last event cut short", truncated},
        {"count beyond the file", MakeFile(1, 1, &step, 3, {RecEvent(0, 1.0f, 0), RecEvent(1, 1.0f, 5)})},
        {"huge count", MakeFile(1, 1, &step, 0x7fffffff, {RecEvent(0, 1.0f, 0)})},
        {"negative count", MakeFile(1, 1, &step, -1, {})},
        {"bytes after the events", trailing},
        {"wrong magic", wrongMagic},
        {"time step not a number", MakeFile(1, 1, &badStep, 0, {})},
        {"value not a number", MakeFile(1, 1, &step, 1, {RecEvent(0, std::nanf(""), 0)})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const path = Path("bad.nir");
        WriteBytes(path, c.bytes);
        // Gives the refused load something to drop; with an empty list the count check below would
        // prove nothing.
        recorder->events.push(RecEvent(0, 1.0f, 0));
        EXPECT_FALSE(recorder->LoadFromFile(path.c_str()));
        EXPECT_EQ(recorder->events.count, 0u);
        EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
        EXPECT_TRUE(recorder->loadFailed);
        // After a failed load the toggle must be ignored, leaving neither the mode nor the
        // countdown changed.
        recorder->TogglePlayback();
        EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
        EXPECT_EQ(recorder->countdown, 0);
        NString why;
        float t = 0.0f;
        NUtilVector<RecEvent> events;
        // Parses the same bytes without a recorder or a file, to check that a refusal also gives a
        // reason. For the empty case the data pointer may be null, with a size of 0.
        EXPECT_FALSE(NInputRecorder::ParseFile(c.bytes.data(), c.bytes.size(), t, events, &why));
        EXPECT_GT(why.length, 0);
    }
    // A good load afterwards plays again.
    std::string const path = Path("good.nir");
    WriteBytes(path, good);
    // The recorder still carries the last case's failure here, so playing afterwards shows that a
    // good load lifts the block.
    ASSERT_TRUE(recorder->LoadFromFile(path.c_str()));
    recorder->TogglePlayback();
    EXPECT_EQ(recorder->mode, NInputRecorder::kPlaying);
}

// An absent file resets the recorder as a damaged one does, including the time step from SetUp,
// but does not count as a failed load.
TEST_F(NInputRecorderTest, MissingRecordingLeavesItResetAndIdle) {
    recorder->events.push(RecEvent(0, 1.0f, 0));
    EXPECT_FALSE(recorder->LoadFromFile(Path("absent.nir").c_str()));
    EXPECT_FALSE(recorder->LoadFromResource("absent.nir"));
    EXPECT_EQ(recorder->events.count, 0u);
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_EQ(recorder->timeStep, 0.0f);
    EXPECT_FALSE(recorder->loadFailed);
}

TEST_F(NInputRecorderTest, SavingToAnUnwritablePathWritesNothing) {
    recorder->events.push(RecEvent(0, 1.0f, 0));
    // The subfolder is never created, so opening the file fails. The fopen check then shows that
    // saving did not create the folder and file on its own.
    std::string const path = Path("missing/demo.nir");
    EXPECT_FALSE(recorder->SaveToFile(path.c_str()));
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

}  // namespace
