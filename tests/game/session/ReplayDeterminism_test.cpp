// A life ended by a foe, recorded with the input recorder and replayed: a City watchman set down on the
// street beside the hero at the start of play, the hero walked into it and kept there until dead. The life
// is recorded in a new game over passes of uneven lengths, then played back twice in slot 1 continued after
// a game over (the same maps and the same start), over even and over slow passes. Every run keeps a trace
// of each fixed step (the hero's place and health, every foe's place and health); a replay must give the
// recording's trace step for step, and the first step that differs is reported with both sides, as it
// names what drifted.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "NEntityFactory.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "Playthrough.h"

namespace {

// The foe set down this far to the right of the hero, on the street's floor of the start room.
constexpr float kFoeOffset = 40.0f;
// Fixed steps a life may take before the test gives up on the death.
constexpr int kStepLimit = 1500;

// One fixed step as the trace keeps it.
struct StepState {
    int step = 0;
    float heroX = 0.0f, heroY = 0.0f, heroHealth = 0.0f;
    std::vector<float> foes;  // x, y and health of every foe in play, in the game's entity order

    bool operator==(StepState const& o) const {
        return step == o.step && heroX == o.heroX && heroY == o.heroY && heroHealth == o.heroHealth && foes == o.foes;
    }
    std::string Describe() const {
        char line[160];
        std::snprintf(line, sizeof(line), "step %d hero %.3f %.3f health %.2f foes", step, static_cast<double>(heroX), static_cast<double>(heroY),
                      static_cast<double>(heroHealth));
        std::string text = line;
        for (size_t i = 0; i + 2 < foes.size(); i += 3) {
            std::snprintf(line, sizeof(line), " (%.3f %.3f %.2f)", static_cast<double>(foes[i]), static_cast<double>(foes[i + 1]), static_cast<double>(foes[i + 2]));
            text += line;
        }
        return text;
    }
};

// A life's trace: the state after the first pass that ran each fixed step, by the recorder's step number.
using Trace = std::map<int, StepState>;

// The first step that both traces hold and at which they part, described; empty when they agree on every
// step both hold.
std::string FirstDifference(Trace const& expected, Trace const& actual) {
    for (auto const& entry : expected) {
        auto const other = actual.find(entry.first);
        if (other != actual.end() && !(entry.second == other->second))
            return "first difference:\n  expected " + entry.second.Describe() + "\n  actual   " + other->second.Describe();
    }
    return std::string();
}

// How many steps both traces hold.
size_t CommonSteps(Trace const& a, Trace const& b) {
    size_t n = 0;
    for (auto const& entry : a) n += b.count(entry.first);
    return n;
}

// Lengths of the passes of the loop, taken in turn: a machine's frames never come evenly.
std::vector<float> const kEvenFrames = {1.0f / 60.0f};
std::vector<float> const kUnevenFrames = {1.0f / 30.0f, 1.0f / 144.0f, 1.0f / 90.0f, 1.0f / 45.0f, 1.0f / 240.0f};
std::vector<float> const kSlowFrames = {1.0f / 24.0f, 1.0f / 50.0f};

class ReplayDeterminism : public PlaythroughRun {
protected:
    // From the settled title: slot 1 played (a new game, or continued when saved) and a watchman set down
    // beside the hero, falling onto the floor in the first steps.
    void StartWithFoe(bool saved) {
        ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle(saved));
        ASSERT_NE(ThePlayer(), nullptr);
        NEntity* const foe = NEntityFactory::BuildEntity<NEntity>(NHashedString("City Watchman.ndd"), NHandle(), kNoGUID);
        ASSERT_NE(foe, nullptr) << "the game's data builds the City watchman";
        game->gameEntities.push(foe);
        foeHandle = foe->GetHandle();
        NSpatialComponent* const spatial = foe->GetComponent<NSpatialComponent>();
        NVec3 const at = ThePlayer()->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        spatial->Game_Curr.Position = NVec3(at.x + kFoeOffset, at.y - 4.0f, 0.0f);
        spatial->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
        spatial->ResetInterpolation();
    }

    // The hero and the foes as they stand after the recorder's last step.
    StepState Sample() const {
        StepState s;
        s.step = NInputRecorder::GetInstance()->step;
        Player* const player = ThePlayer();
        if (player == nullptr) return s;
        NVec3 const at = player->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        s.heroX = at.x;
        s.heroY = at.y;
        s.heroHealth = player->GetComponent<NHealthComponent>()->Health;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NHealthComponent* const health = e != player ? e->GetComponent<NHealthComponent>() : nullptr;
            NSpatialComponent* const spatial = e->GetComponent<NSpatialComponent>();
            if (health == nullptr || spatial == nullptr) continue;
            s.foes.push_back(spatial->Game_Curr.Position.x);
            s.foes.push_back(spatial->Game_Curr.Position.y);
            s.foes.push_back(health->Health);
        }
        return s;
    }

    // Passes of the given lengths until the hero is dying or the step limit passes, each step's state
    // traced; steer, when given, pushes the keys of the pass before it runs.
    Trace Run(std::vector<float> const& frames, std::function<void(int)> const& steer) {
        Trace trace;
        float const even = game->fixedEngineFrameTime;
        for (int i = 0; NInputRecorder::GetInstance()->step < kStepLimit; ++i) {
            if (ThePlayer() == nullptr || ThePlayer()->IsDying()) break;
            if (steer) steer(i);
            game->fixedEngineFrameTime = frames[static_cast<size_t>(i) % frames.size()];
            Pass();
            StepState const state = Sample();
            trace.emplace(state.step, state);
        }
        game->fixedEngineFrameTime = even;
        return trace;
    }

    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        EXPECT_TRUE(test_support::PushKey(key, down)) << SDL_GetError();
    }

    // The life recorded: the hero walked into the watchman wherever its blows throw him, and pressed against
    // it until dead. The recording's bytes.
    std::vector<uint8_t> RecordDeath(std::vector<float> const& frames, Trace& trace) {
        StartRecorder(nullptr);
        trace = Run(frames, [this](int pass) {
            NEntity* const foe = Cast<NEntity>(foeHandle.GetObject());
            float const dx = foe != nullptr ? foe->GetComponent<NSpatialComponent>()->Game_Curr.Position.x -
                                                  ThePlayer()->GetComponent<NSpatialComponent>()->Game_Curr.Position.x
                                            : 0.0f;
            Hold(SDL_SCANCODE_RIGHT, dx > 0.0f);
            Hold(SDL_SCANCODE_LEFT, dx < 0.0f);
            // Now and then a jump toward it, held for a varying while: the jump's height follows the hold.
            Hold(SDL_SCANCODE_X, pass % 50 < 3 + (pass / 50) % 20);
        });
        Hold(SDL_SCANCODE_RIGHT, false);
        Hold(SDL_SCANCODE_LEFT, false);
        Hold(SDL_SCANCODE_X, false);
        Pass();
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        recorder->ToggleRecording();
        return recorder->BuildFileBytes();
    }

    // The recording played from this pass (at once, as it was made), traced until the hero dies or the
    // recording runs out.
    Trace Replay(std::vector<uint8_t> const& bytes, std::vector<float> const& frames) {
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        recorder->Reset();
        EXPECT_TRUE(NInputRecorder::ParseFile(bytes.data(), bytes.size(), recorder->timeStep, recorder->events, nullptr));
        recorder->TogglePlayback();
        recorder->countdown = 0;
        Trace trace = Run(frames, nullptr);
        recorder->TogglePlayback();  // stops it
        return trace;
    }

    // The dying hero through the game over into the title, a life that did not end by the console's word.
    void EndLife() {
        if (ThePlayer() != nullptr && !ThePlayer()->IsDying()) game->ExecuteConsoleLine("die");
        ASSERT_NO_FATAL_FAILURE(GameOverToTheTitle());
    }

    NHandle foeHandle;                     // the watchman set down for this life
    bool held[SDL_NUM_SCANCODES] = {};     // the keys the recording pilot holds
};

TEST_F(ReplayDeterminism, ALifeEndedByAFoeReplaysStepForStepAndTwoReplaysAgree) {
    ResetLoggedFailureCount();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    // The recording made in a new game; the replays each in slot 1 continued after a game over.
    ASSERT_NO_FATAL_FAILURE(StartWithFoe(false));
    Trace recorded;
    std::vector<uint8_t> const bytes = RecordDeath(kUnevenFrames, recorded);
    ASSERT_FALSE(recorded.empty());
    ASSERT_TRUE(ThePlayer()->IsDying()) << "the watchman's blows end the recorded life: " << recorded.rbegin()->second.Describe();
    ASSERT_NO_FATAL_FAILURE(EndLife());

    ASSERT_NO_FATAL_FAILURE(StartWithFoe(true));
    Trace const first = Replay(bytes, kEvenFrames);
    bool const firstDied = ThePlayer() != nullptr && ThePlayer()->IsDying();
    ASSERT_NO_FATAL_FAILURE(EndLife());

    ASSERT_NO_FATAL_FAILURE(StartWithFoe(true));
    Trace const second = Replay(bytes, kSlowFrames);
    bool const secondDied = ThePlayer() != nullptr && ThePlayer()->IsDying();

    // Uneven passes run none, one or several steps each: the traces meet at the steps both saw.
    EXPECT_GT(CommonSteps(recorded, first), recorded.size() / 2);
    EXPECT_GT(CommonSteps(first, second), second.size() / 2);
    EXPECT_EQ(FirstDifference(recorded, first), "") << "the replay against the recording";
    EXPECT_EQ(FirstDifference(first, second), "") << "the second replay against the first";
    EXPECT_TRUE(firstDied) << "the replayed hero dies as the recorded one did";
    EXPECT_TRUE(secondDied);
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

}  // namespace
