// A new game after a demonstration draws its lands from its own seed, whatever was shown before: the
// "FixedSeed" one when it is set (the same lands as a new game before any demonstration), else one of its
// own, never the demonstration's. Met as the machine's visitor meets it, in demo mode (the idle title shows
// a shipped demonstration, Play starts the demo's game) and out of it (a recording shown by "attract play" at
// the title, Play and the save-slot screen). Before, a demo-mode game after a demonstration entered the
// demonstration's lands, laid out from where its saved state had left the generator, and played their tunes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "AttractMode.h"
#include "BackgroundTune.h"
#include "NInputRecorder.h"
#include "NPath.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NPlayerProfile.h"
#include "TitleKeys.h"

namespace new_game_after_demonstration {

// The shipped demonstration shown in every case, and the name it is kept under as a console recording.
constexpr char kShipped[] = "SHIP_attr_fennel1";
constexpr char kConsoleName[] = "fennel1";
// Replayed steps of the demonstration watched before a key ends it: its room built and its hero moving.
constexpr int kStepsShown = 60;

struct Case {
    char const* name;
    bool demoMode;
    int fixedSeed;  // 0: none set
};

Case const kCases[] = {
    {"DemoModeFixedSeed", true, 3},
    {"DemoModeOwnSeed", true, 0},
    {"FixedSeed", false, 3},
    {"OwnSeed", false, 0},
};

AttractMode* Attract() { return dynamic_cast<AttractMode*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(AttractMode::kName))); }

// What a session's lands are: the session's seed, each campaign map with its tune, the seed the first land's
// layout was drawn from (the "Generation seed" the log names) and the first land's regions.
struct Lands {
    uint32_t seed = 0;
    uint32_t layoutSeed = 0;
    std::string maps;

    bool operator==(Lands const& o) const { return seed == o.seed && layoutSeed == o.layoutSeed && maps == o.maps; }
};

std::ostream& operator<<(std::ostream& out, Lands const& lands) {
    return out << "seed " << lands.seed << ", layout seed " << lands.layoutSeed << ", maps " << lands.maps;
}

class NewGameAfterDemonstration : public TitleKeysTest, public ::testing::WithParamInterface<Case> {
protected:
    Lands LandsInPlay() const {
        Lands lands;
        lands.seed = game->GetFixedTimeSeed();
        if (game->LandStreamStarts.count > 0) {
            unsigned int sets = 0, index = 0;
            game->LandStreamStarts[0].GetState(lands.layoutSeed, sets, index);
        }
        for (uint32_t i = 0; i < game->world.maps.count; ++i) {
            CampaignMap const& map = game->world.maps[i];
            lands.maps += std::string(map.campaignName.GetString() != nullptr ? map.campaignName.GetString() : "?") + ":" +
                          (map.musicName.text != nullptr ? map.musicName.text : "") + " ";
        }
        lands.maps += "| first land:";
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            RoomRect const& box = game->world.activeRegions[i].bounds;
            lands.maps += " " + std::to_string(game->world.activeRegions[i].kind) + "@" + std::to_string(box.minX) + "," + std::to_string(box.minY) + "-" +
                          std::to_string(box.maxX) + "," + std::to_string(box.maxY);
        }
        return lands;
    }

    // From the settled title by the keys: into its menu, Play, and (out of demo mode) Return on the save-slot
    // screen's first slot, into play once the level's opening is over. The lands of the new game.
    Lands PlayANewGame() {
        if (Title()->pressStartView) Tap(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(RunUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled() && MenusAtRest(); })) << "no menu view";
        EXPECT_TRUE(SelectByKeys(SDL_SCANCODE_DOWN, "PlayGame"));
        Tap(SDL_SCANCODE_RETURN);
        if (!GetParam().demoMode) {
            EXPECT_TRUE(RunUntil([] { return Screen() != nullptr && Screen()->elapsedTime > ThreeSlot::kFadeInEnd; })) << "Play opened no save-slot screen";
            Tap(SDL_SCANCODE_RETURN);
        }
        EXPECT_TRUE(RunUntil([] { return Screen() == nullptr && Running("Level Title Card") == nullptr && Running("Level Intro") == nullptr && QuenorGame::GetInstance()->PlayerEntity != nullptr; }))
            << "the new game's opening never ended";
        return LandsInPlay();
    }

    // The shipped demonstration kept where the console keeps the recordings it makes: its controls in the user
    // folder, the state it begins from as a saved game of the last player profile.
    void KeepTheShippedDemonstrationAsTheConsoles() {
        std::string const source = std::string(VORK_ENGINE_DATA_DIR) + "/../game/" + kShipped;
        std::string const controls = ReadFileBytes(source + ".nir"), state = ReadFileBytes(source + ".nsd");
        ASSERT_FALSE(controls.empty() || state.empty()) << source;
        NString const recording = GetUserDataFilePath(NString((std::string("TEMP_Attract/attr_") + kConsoleName + ".nir").c_str()), kPathNoTrailingSlash);
        ASSERT_TRUE(WriteFileBytes(recording.text, controls));
        NUtilVector<NPlayerProfile> profiles;
        NSerialResource::GetInstance()->GetProfiles(profiles);
        ASSERT_GT(profiles.count, 0u);
        NString const saved = NSerialResource::GetInstance()->GetSaveFilePath(profiles[profiles.count - 1], NSavedGame(NHashedString((std::string("ATTR_") + kConsoleName).c_str())), false);
        ASSERT_GT(saved.length, 0);
        ASSERT_TRUE(WriteFileBytes(saved.text, state));
    }

    // The demonstration shown from the settled title as the mode shows one (in demo mode the idle prompt,
    // whose wait is cut short; out of it "attract play"), watched until its hero moves and ended by a key
    // back on the title. The lands it showed.
    Lands ShowTheDemonstration() {
        Lands shown;
        if (GetParam().demoMode) {
            QuenorTitleScreenMenu::AttractCursor = 0;
            EXPECT_TRUE(Title()->pressStartView);
            Title()->timeSinceCreation = QuenorTitleScreenMenu::kAttractAfterSeconds - 0.1f;
        } else {
            game->ExecuteConsoleLine((std::string("attract play ") + kConsoleName).c_str());
        }
        EXPECT_TRUE(RunUntil([] { return Attract() != nullptr; }, 300)) << "no demonstration";
        if (Attract() == nullptr) return shown;
        EXPECT_TRUE(RunUntil(
            [] {
                NInputRecorder const* const recorder = NInputRecorder::GetInstance();
                return Attract() == nullptr || (recorder->mode == NInputRecorder::kPlaying && recorder->step >= kStepsShown);
            },
            1200))
            << "the demonstration never replayed";
        EXPECT_NE(Attract(), nullptr) << "the demonstration ended before its steps were watched";
        shown = LandsInPlay();
        Tap(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(RunUntil([] { return Attract() == nullptr && Title() != nullptr && Title()->IsSettled() && MenusAtRest(); })) << "no title after the demonstration";
        return shown;
    }
};

TEST_P(NewGameAfterDemonstration, DrawsItsLandsFromItsOwnSeed) {
    Case const& c = GetParam();
    std::string settings = "DoLogging: false\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\n";
    settings += c.demoMode ? "DemoMode: true\r\n" : "DevMode: true\r\n";
    if (c.fixedSeed > 0) settings += "FixedSeed: " + std::to_string(c.fixedSeed) + "\r\n";
    ASSERT_NO_FATAL_FAILURE(OpenTitle(settings + "\r\n"));
    if (!c.demoMode) ASSERT_NO_FATAL_FAILURE(KeepTheShippedDemonstrationAsTheConsoles());

    // With a fixed seed, the lands a new game draws before anything was shown.
    Lands before;
    if (c.fixedSeed > 0) {
        before = PlayANewGame();
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(before.seed, static_cast<uint32_t>(c.fixedSeed));
        ASSERT_NO_FATAL_FAILURE(BackToTheTitleByThePauseMenu());
    }

    Lands const shown = ShowTheDemonstration();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(shown.seed, 0u) << "the demonstration's saved state brought its session";
    ASSERT_NE(shown.seed, static_cast<uint32_t>(c.fixedSeed)) << "a demonstration of other lands than the fixed seed's";

    Lands const after = PlayANewGame();
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(after.seed, shown.seed) << "the new game took the demonstration's seed";
    EXPECT_EQ(after.layoutSeed, after.seed) << "the first land's layout comes from the new game's own seed";
    EXPECT_NE(after.maps, shown.maps) << "the new game plays in the demonstration's lands";
    if (c.fixedSeed > 0) {
        EXPECT_EQ(after, before) << "the fixed seed's lands, as before the demonstration";
    }
    // The first land's own tune, as its map drew it.
    std::string const main = background_tune::MainTuneOf(*game, 0);
    EXPECT_TRUE(RunUntil([&] { return background_tune::Playing(*game) == main; }, 120)) << "the first land's main tune, " << main;
}

INSTANTIATE_TEST_SUITE_P(Ways, NewGameAfterDemonstration, ::testing::ValuesIn(kCases), [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

}  // namespace new_game_after_demonstration
