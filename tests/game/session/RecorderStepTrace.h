#pragma once
// A trace of each fixed step an input recording records or replays, for the tests that hold a replay to its
// recording step for step: the hero, every flyer, every shooter and every bullet, by definition, exact place
// and health, in the game's order; and whether each shooter held its fire at that step.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BulletComponent.h"
#include "FlyingComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NSpatialComponent.h"
#include "NTickableBase.h"
#include "QuenorGame.h"

// Ticked after every other tickable of the step, so every step is seen however many a frame runs; the
// wait before a replay's first step is not traced.
class RecorderStepTrace : public NTickableBase {
public:
    explicit RecorderStepTrace(QuenorGame* traced) : NTickableBase(kTickGroupFixedStep), game(traced) { SetPriority(1 << 30); }
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float) override {
        NInputRecorder const* const recorder = NInputRecorder::PeekInstance();
        if ((group & kTickGroupFixedStep) == 0 || recorder == nullptr || recorder->mode == NInputRecorder::kIdle || recorder->step == 0) return;
        if (steps.count(recorder->step) != 0) return;  // a paused game's steps stand still
        static NHashedString const bullet("Bullet.ndd");
        std::vector<std::string>& seen = steps[recorder->step];
        int& holding = shootersHolding[recorder->step];
        // The hero first, whether or not the game's list holds him.
        for (int32_t i = -1; i < static_cast<int32_t>(game->gameEntities.count); ++i) {
            NEntity* const e = i < 0 ? game->PlayerEntity : game->gameEntities[static_cast<uint32_t>(i)];
            if (e == nullptr || (i >= 0 && e == game->PlayerEntity)) continue;
            NSpatialComponent const* const body = e->GetComponent<NSpatialComponent>();
            NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
            if (body == nullptr || (deletion != nullptr && deletion->IsDead()) || e->defFiles.count == 0) continue;
            NHashedString const definition = e->defFiles[e->defFiles.count - 1];
            bool const shooter = e->GetComponent<BulletComponent>() != nullptr;
            bool const traced = i < 0 || e->GetComponent<FlyingComponent>() != nullptr || shooter || definition == bullet;
            if (!traced) continue;
            if (shooter && BulletComponent::HoldsFire(body->Game_Curr.Position)) ++holding;
            if (FlyingComponent const* const flyer = e->GetComponent<FlyingComponent>()) {
                if (flyersSeen.insert(flyer).second && steps.size() > 1) ++flyersMadeWhileRunning;
            }
            NHealthComponent const* const health = e->GetComponent<NHealthComponent>();
            char text[192];
            std::snprintf(text, sizeof(text), "%s (%.9g, %.9g) health %.9g", NString(definition).text, static_cast<double>(body->Game_Curr.Position.x),
                          static_cast<double>(body->Game_Curr.Position.y), health != nullptr ? static_cast<double>(health->Health) : -1.0);
            seen.push_back(text);
        }
    }

    // How many of the step's entries are of that definition ("Bullet.ndd", "Hive Drone.ndd").
    static int Count(std::vector<std::string> const& seen, char const* definition) {
        int count = 0;
        for (std::string const& entry : seen) count += entry.rfind(std::string(definition) + " (", 0) == 0 ? 1 : 0;
        return count;
    }

    QuenorGame* game;
    std::map<int32_t, std::vector<std::string>> steps;
    std::map<int32_t, int> shootersHolding;  // by step: the shooters that held their fire
    std::set<FlyingComponent const*> flyersSeen;
    int flyersMadeWhileRunning = 0;  // flyers first seen after the first step traced
};

// Where two traces of one step part: the first entry that differs, or the count; empty when alike.
inline std::string StepTraceDifference(std::vector<std::string> const& recorded, std::vector<std::string> const& replayed) {
    for (size_t i = 0; i < recorded.size() && i < replayed.size(); ++i) {
        if (recorded[i] != replayed[i]) return "recorded " + recorded[i] + ", replayed " + replayed[i];
    }
    if (recorded.size() != replayed.size()) return std::to_string(recorded.size()) + " entities recorded, " + std::to_string(replayed.size()) + " replayed";
    return std::string();
}

// Each of the recording's first `steps` steps replayed as recorded: the first step that was not traced or
// that parts is reported, and every step must be compared.
inline void ExpectReplayedAsRecorded(std::map<int32_t, std::vector<std::string>> const& recorded, std::map<int32_t, std::vector<std::string>> const& replayed,
                                     int steps) {
    int compared = 0;
    for (auto const& [step, seen] : recorded) {
        if (step > steps) break;
        auto const found = replayed.find(step);
        ASSERT_NE(found, replayed.end()) << "replayed step " << step << " was not traced";
        ++compared;
        ASSERT_EQ(StepTraceDifference(seen, found->second), "") << "replayed step " << step;
    }
    EXPECT_EQ(compared, steps);
}
