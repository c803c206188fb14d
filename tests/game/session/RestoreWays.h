#pragma once
// The ways a save is brought back into play, for the whole-program tests of what a restore gives back: the
// save each way makes (the quick save, the console's "forcesave", an "attract record" with the save it
// starts from), and the way it is brought back (the quick load, "forcerebuild", "attract play", a fresh
// program continuing the quick save). Play may go on between the two.

#include <gtest/gtest.h>

#include "NInputRecorder.h"
#include "NewGameStart.h"
#include "QuenorGame.h"

namespace restore_ways {

enum class Way { QuickLoad, ForceRebuild, AttractPlay, FreshProgram };

struct WayCase {
    Way way;
    char const* name;
};

inline WayCase const kWays[] = {
    {Way::QuickLoad, "quick load"},
    {Way::ForceRebuild, "forcerebuild"},
    {Way::AttractPlay, "attract play"},
    {Way::FreshProgram, "a fresh program continuing the save"},
};

// The save that the way brings back, of the session as it stands.
inline void Save(QuenorGame& game, Way way) {
    switch (way) {
        case Way::QuickLoad:
        case Way::FreshProgram:
            ASSERT_TRUE(game.QuickSave());
            break;
        case Way::ForceRebuild:
            game.ExecuteConsoleLine("forcesave");
            break;
        case Way::AttractPlay:
            game.ExecuteConsoleLine("attract record restored");
            game.ExecuteConsoleLine("attract stop restored");
            break;
    }
}

// The save brought back the way given; the session has its hero.
inline void Restore(QuenorGame& game, Way way) {
    switch (way) {
        case Way::QuickLoad:
            ASSERT_TRUE(game.QuickLoad());
            break;
        case Way::ForceRebuild:
            game.ExecuteConsoleLine("forcerebuild");
            break;
        case Way::AttractPlay:
            game.ExecuteConsoleLine("attract play restored");
            ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
            game.ExecuteConsoleLine("attract stop restored");
            break;
        case Way::FreshProgram:
            ASSERT_NO_FATAL_FAILURE(ContinueTheQuickSaveAsAFreshProgram(game));
            break;
    }
    ASSERT_NE(Cast<Player>(game.PlayerEntity), nullptr) << "the session has its hero";
}

// Saves the session and brings it back the given way.
inline void SaveAndRestore(QuenorGame& game, Way way) {
    ASSERT_NO_FATAL_FAILURE(Save(game, way));
    ASSERT_NO_FATAL_FAILURE(Restore(game, way));
}

}  // namespace restore_ways
