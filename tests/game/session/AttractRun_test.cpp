// The attract mode with the demonstrations the game ships, met as an unattended demonstration machine
// shows them on the virtual display: left on the title's prompt in demo mode, the title plays the first
// recording, whose hero walks about the room; a key ends it back at the title, and the next wait plays the
// next recording. A demonstration shown twice, with another between and at another pace of frames, replays
// alike step for step; so does each one the game ships, shown whole at frames shorter than a step and at
// frames of several steps.
//
// The same file holds the driver that makes those recordings with this build (see the README's
// "Remaking the attract recordings"): with QUENOR_RECORD_ATTRACT naming a folder it starts a new game,
// records each scripted demonstration through the "attract" console command and writes the recordings and
// their saved states there under the names the title looks for.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "FontWatchedGame.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NMenuMgr.h"
#include "NPhysicsComponent.h"
#include "NPlayerProfile.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "NTickableBase.h"
#include "QuenorGameRunFixture.h"
#include "QuenorTitleScreenMenu.h"
#include "ThreeSlot.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Set to a folder, the driver below records the demonstrations into it; unset, it does nothing.
constexpr char kRecordInto[] = "QUENOR_RECORD_ATTRACT";
// The passes the demonstration's hero has to move in, well past the recorder's second of waiting.
constexpr int kPassesToMove = 900;
// How far the hero must walk to count as moving: two tiles.
constexpr float kMovedUnits = 32.0f;
// Pixels of the picture that must change as the hero moves that far: its sprite where it was and is.
constexpr int kHeroPixels = 150;

// Passes the hero must stand on one spot to count as at rest.
constexpr int kPassesAtRest = 10;
// Replayed steps compared between two showings: a dozen seconds of the demonstration at its 60 a second.
constexpr int kComparedSteps = 720;
// A pass of one fixed step, and a slow one of 0.15 s, which the game cuts to a tenth of a second (its lowest
// simulated frame rate): six steps a pass.
constexpr float kEvenFrame = 1.0f / 60.0f;
constexpr float kSlowFrame = 0.15f;
// Replayed steps the demonstration shown between the two runs before a key ends it.
constexpr int kStepsBetween = 120;
// Frames shorter than a step (four frames to three steps) and frames of several steps (about four and a
// half), both within the tenth of a second the game simulates at most in a frame.
constexpr float kFastFrame = 1.0f / 80.0f;
constexpr float kSeveralStepsFrame = 1.0f / 13.0f;
// Asked for as the steps to trace: every step until the demonstration ends by itself.
constexpr int kWholeDemonstration = 1 << 30;
// The replays are compared by what the steps did, never by a pixel: Mesa's software renderer, most of a
// showing's time, skips texturing, blending and the depth test (it reads this as its screen is made), as
// the journey's replay does. Every draw is still made.
constexpr char kDrawLightly[] = "no_tex,no_blend,no_depth,no_mipmap,no_linear,no_alphatest";

NSubroutine* Running(char const* name) { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }
AttractMode* Attract() { return dynamic_cast<AttractMode*>(Running(AttractMode::kName)); }
QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }
ThreeSlot* Screen() { return static_cast<ThreeSlot*>(Running(ThreeSlot::kSubroutineName)); }

// One demonstration as the driver plays it: a base name and a script of beats, "keys:passes" separated
// by spaces, where keys are "-" (none) or names joined by "+" (left, right, up, down, jump, attack) held
// for that many passes of the loop (a pass is one fixed step at the recording rate).
struct Demonstration {
    char const* name;
    char const* script;
};

// Walking and jumping through the first rooms; a fight; a climb back. Each runs about half a minute.
Demonstration const kDemonstrations[] = {
    {"fennel1",
     "-:30 right:120 right+jump:24 right:90 -:20 right+jump:30 right:120 left:40 -:20 right+jump:20 right:150 jump:20 -:30 right:180 "
     "right+jump:26 right:160 -:40 left:60 right+jump:30 right:140 -:2"},
    {"vs1",
     "-:20 right:60 attack:6 -:14 attack:6 -:14 right:40 jump+right:24 attack:6 -:20 left:30 attack:6 -:14 right:90 attack:6 -:10 "
     "right+jump:30 right:120 attack:6 -:20 right:160 attack:6 -:14 attack:6 -:30 right+jump:24 right:200 attack:6 -:30 left:80 attack:6 -:20 left+jump:30 left:90 attack:6 -:30 right:60 -:2"},
    {"basil1",
     "-:30 left:120 left+jump:26 left:100 -:20 right:80 right+jump:30 right:60 up:30 -:20 left+jump:30 left:140 down:30 -:20 right:200 "
     "right+jump:24 right:180 jump:20 -:20 left:120 -:2"},
};

// Where everything stood after one replayed step: the hero (place and health), then every other entity of
// the game with a place (and its health when it has one), in the game's entity order.
struct StepState {
    std::vector<float> values;
    bool operator==(StepState const& o) const { return values == o.values; }
};
using StepTrace = std::map<int, StepState>;

// Traces every replayed step of the recorder's playback, after every other tickable of the step has run, by
// the recorder's step number; the wait before the first replayed step is not traced.
class ReplayTracer : public NTickableBase {
public:
    explicit ReplayTracer(QuenorGame* traced) : NTickableBase(kTickGroupFixedStep), game(traced) { SetPriority(kLast); }
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float) override {
        NInputRecorder const* const recorder = NInputRecorder::PeekInstance();
        if ((group & kTickGroupFixedStep) == 0 || recorder == nullptr || recorder->mode != NInputRecorder::kPlaying || recorder->step == 0) return;
        // The step the wait ends in still has the number 0. While the game is paused the number stands still
        // and the world does not move: the first state of a number is the one kept.
        if (trace.count(recorder->step) != 0) return;
        if (recorder->events.count > 0) lastEventStep = recorder->events[recorder->events.count - 1].step;
        WatchTheHerosFlash();
        if (trace.empty()) foesAtTheFirstStep = CountFoes();
        StepState state;
        Add(state, game->PlayerEntity);
        for (uint32_t i = 0; i < game->gameEntities.count; ++i)
            if (game->gameEntities[i] != game->PlayerEntity) Add(state, game->gameEntities[i]);
        trace.emplace(recorder->step, state);
    }

    QuenorGame* game;
    StepTrace trace;
    int flashesEnded = 0;           // hurt flashes of the hero that ended in the traced steps
    int flashesEndedInOthers = 0;   // of those, the ones that left him in colours not his own
    int lastEventStep = -1;         // the step of the recording's last event
    int foesAtTheFirstStep = -1;    // entities with health beside the hero after the first replayed step

private:
    static constexpr int kLast = 1 << 30;
    bool wasHurt = false;

    // A blow the replay deals him flashes the hero; once it is over he wears his own sub-palette again.
    void WatchTheHerosFlash() {
        NEntity* const hero = game->PlayerEntity;
        NHealthComponent* const health = hero != nullptr ? hero->GetComponent<NHealthComponent>() : nullptr;
        NSpriteComponent* const sprite = hero != nullptr ? hero->GetComponent<NSpriteComponent>() : nullptr;
        if (health == nullptr || sprite == nullptr) return;
        bool const hurt = health->MyHurtState != NHealthComponent::kNotHurt;
        if (wasHurt && !hurt) {
            ++flashesEnded;
            auto const* const own = g_SubpaletteTable.find(NHashedString("Hero"));
            bool same = own != nullptr;
            for (int i = 0; i < 3 && same; ++i) same = sprite->colorKeys[i] == own->value.colors[i];
            if (!same) ++flashesEndedInOthers;
        }
        wasHurt = hurt;
    }
    int CountFoes() const {
        int foes = 0;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const entity = game->gameEntities[i];
            if (entity != nullptr && entity != game->PlayerEntity && entity->GetComponent<NHealthComponent>() != nullptr) ++foes;
        }
        return foes;
    }
    static void Add(StepState& state, NEntity* entity) {
        NSpatialComponent* const spatial = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
        if (spatial == nullptr) return;
        state.values.push_back(spatial->Game_Curr.Position.x);
        state.values.push_back(spatial->Game_Curr.Position.y);
        if (NHealthComponent* const health = entity->GetComponent<NHealthComponent>()) state.values.push_back(health->Health);
    }
};

std::string Describe(int step, StepState const& state) {
    std::string text = "step " + std::to_string(step) + ":";
    for (float v : state.values) text += " " + std::to_string(v);
    return text;
}

// The first step that both traces hold and at which they part, or that only one holds, described; empty when
// they hold the same steps and agree on each.
std::string FirstDifference(StepTrace const& a, StepTrace const& b) {
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        if (i->first != j->first) return "step " + std::to_string(std::min(i->first, j->first)) + " is in one trace only";
        if (!(i->second == j->second)) return "first difference:\n  first  " + Describe(i->first, i->second) + "\n  second " + Describe(j->first, j->second);
    }
    if (i != a.end() || j != b.end()) return "the traces end at different steps: " + std::to_string(a.rbegin()->first) + " and " + std::to_string(b.rbegin()->first);
    return std::string();
}

SDL_Scancode KeyNamed(std::string const& name) {
    if (name == "left") return SDL_SCANCODE_LEFT;
    if (name == "right") return SDL_SCANCODE_RIGHT;
    if (name == "up") return SDL_SCANCODE_UP;
    if (name == "down") return SDL_SCANCODE_DOWN;
    if (name == "jump") return SDL_SCANCODE_X;
    if (name == "attack") return SDL_SCANCODE_E;
    return SDL_SCANCODE_UNKNOWN;
}

class AttractRun : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // The game with its start-up splashes put away and the title opened as they would open it.
    void OpenTitle(std::string const& topLines) {
        ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\n" + topLines + "\r\n" + test_support::kSmallWindowVideo, new FontWatchedGame()));
        test_support::StartPushingKeys();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->ShowFirstScreen();
        ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); })) << "the title never settled";
    }

    // Where the player stands, or NaN without one.
    float PlayerX() const {
        NEntity* const player = game->PlayerEntity;
        NSpatialComponent* const spatial = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
        return spatial != nullptr ? spatial->Game_Curr.Position.x : std::nanf("");
    }

    float PlayerY() const {
        NEntity* const player = game->PlayerEntity;
        NSpatialComponent* const spatial = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
        return spatial != nullptr ? spatial->Game_Curr.Position.y : std::nanf("");
    }

    // Plays a script of held keys, one pass a step.
    void PlayScript(char const* script) {
        std::set<SDL_Scancode> held;
        std::istringstream beats(script);
        std::string beat;
        while (beats >> beat) {
            size_t const colon = beat.find(':');
            ASSERT_NE(colon, std::string::npos) << beat;
            std::set<SDL_Scancode> wanted;
            std::string const keys = beat.substr(0, colon);
            if (keys != "-") {
                std::istringstream names(keys);
                std::string name;
                while (std::getline(names, name, '+')) {
                    SDL_Scancode const key = KeyNamed(name);
                    ASSERT_NE(key, SDL_SCANCODE_UNKNOWN) << name;
                    wanted.insert(key);
                }
            }
            for (SDL_Scancode key : held)
                if (wanted.count(key) == 0) ASSERT_TRUE(test_support::PushKey(key, false));
            for (SDL_Scancode key : wanted)
                if (held.count(key) == 0) ASSERT_TRUE(test_support::PushKey(key, true));
            held = wanted;
            int const passes = std::atoi(beat.c_str() + colon + 1);
            for (int i = 0; i < passes; ++i) game->RunPass();
        }
        for (SDL_Scancode key : held) ASSERT_TRUE(test_support::PushKey(key, false));
        game->RunPass();
    }

    // The replayed controls move the hero two tiles, and the picture shows it.
    void ExpectTheHeroToMove() {
        float const x0 = PlayerX();
        std::vector<uint32_t> const before = test_support::ReadBackFrameTopDown(kWidth, kHeight);
        bool const moved = RunUntil([&] { return Attract() == nullptr || std::fabs(PlayerX() - x0) > kMovedUnits; }, kPassesToMove);
        ASSERT_NE(Attract(), nullptr) << "the demonstration ended before its hero moved";
        EXPECT_TRUE(moved) << "the hero stayed near x " << x0 << " (now " << PlayerX() << ")";
        game->RunPass();
        std::vector<uint32_t> const after = test_support::ReadBackFrameTopDown(kWidth, kHeight);
        ASSERT_EQ(before.size(), after.size());
        int changed = 0;
        for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
        // The hero's sprite is about 12 by 16 pixels here: moved away, it changes both places it stood.
        EXPECT_GT(changed, kHeroPixels) << "the picture barely changed as the hero moved";
    }

    // From the title's idle prompt: the demonstration at the cursor shown at one length of frame, every one of
    // its first replayed steps traced, then ended by a key back at the title.
    // With kWholeDemonstration for steps, every step is traced until the demonstration ends by itself.
    StepTrace ShowDemonstration(int cursor, float frame, int steps, int* flashesEnded = nullptr, int* flashesEndedInOthers = nullptr,
                                int* lastEventStep = nullptr, int* foesAtTheFirstStep = nullptr) {
        bool const whole = steps == kWholeDemonstration;
        QuenorTitleScreenMenu::AttractCursor = cursor;
        game->fixedEngineFrameTime = kEvenFrame;
        Title()->timeSinceCreation = QuenorTitleScreenMenu::kAttractAfterSeconds - 0.1f;
        EXPECT_TRUE(RunUntil([] { return Attract() != nullptr; }, 300)) << "no demonstration from the idle prompt";
        ReplayTracer tracer(game);
        game->fixedEngineFrameTime = frame;
        // The frames are of a fixed length whatever the clock says: no pause between them.
        int const passes = whole ? 20000 : 4 * steps + 600;
        for (int pass = 0; pass < passes && Attract() != nullptr && static_cast<int>(tracer.trace.size()) < steps; ++pass) game->RunPass();
        game->fixedEngineFrameTime = kEvenFrame;
        if (whole) {
            EXPECT_EQ(Attract(), nullptr) << "the demonstration did not end by itself after " << tracer.trace.size() << " steps";
        } else {
            EXPECT_NE(Attract(), nullptr) << "the demonstration ended after " << tracer.trace.size() << " steps";
        }
        if (Attract() != nullptr) Tap(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); }, 3000)) << "no title after the demonstration";
        // The key's pass may have run a step or two more: the comparison holds the steps asked for.
        while (static_cast<int>(tracer.trace.size()) > steps) tracer.trace.erase(std::prev(tracer.trace.end()));
        if (flashesEnded != nullptr) *flashesEnded = tracer.flashesEnded;
        if (flashesEndedInOthers != nullptr) *flashesEndedInOthers = tracer.flashesEndedInOthers;
        if (lastEventStep != nullptr) *lastEventStep = tracer.lastEventStep;
        if (foesAtTheFirstStep != nullptr) *foesAtTheFirstStep = tracer.foesAtTheFirstStep;
        return tracer.trace;
    }

    // The title's Play, the first save slot's new game, and the level's opening, into play.
    void StartNewGame() {
        ASSERT_NO_FATAL_FAILURE(OpenTheSaveSlotScreen());
        ASSERT_NO_FATAL_FAILURE(PlayTheFirstSlot());
    }

    // From the title's prompt: the menu, then Play, and the save-slot screen faded in.
    void OpenTheSaveSlotScreen() {
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled(); })) << "no menu view";
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([] { return Screen() != nullptr && Screen()->elapsedTime > ThreeSlot::kFadeInEnd; })) << "Play opened no save-slot screen";
        game->RunPass();
    }

    // What the save-slot screen's row of slot 1, the only one with a save, shows of it: its play time and
    // its streak, as drawn in the last frame.
    std::vector<std::string> FirstSlotRow() const {
        std::vector<std::string> row;
        for (std::string const& text : static_cast<FontWatchedGame*>(game)->queued) {
            bool const time = text.size() >= 7 && text[text.size() - 3] == ':' && text[text.size() - 6] == ':';
            if (time || text.rfind("STREAK ", 0) == 0) row.push_back(text);
        }
        return row;
    }

    // The line of "attract play nostate", whose recording is there and whose saved state was never made: it
    // names the state, a saved game of the last player profile, as missing.
    static std::string NoState() {
        NUtilVector<NPlayerProfile> profiles;
        NSerialResource::GetInstance()->GetProfiles(profiles);
        std::string const profile = profiles.count > 0 ? NString(profiles[profiles.count - 1].name.GetString()).ToLower().text : "";
        return "The attract recording \"nostate\" is not played: the saved state \"ATTR_nostate\" of profile \"" + profile + "\" it starts from is missing.";
    }

    // The first slot's lasting save as it lies on the disk.
    std::string FirstSlotSave() const { return ReadFileBytes(userDir.Join("Halvane/Ferrowyn/Saves/slot1/defaultsave/packages.nsd")); }

    // The one life lost: the death, the game-over card, and the title after it.
    void LoseTheGame() {
        game->ExecuteConsoleLine("die");
        ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") != nullptr; }, 600)) << "no game-over card";
        ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") == nullptr && Title() != nullptr && Title()->IsSettled(); }, 900)) << "no title after the game over";
        ASSERT_TRUE(Title()->pressStartView);
    }

    // On the save-slot screen: the first slot taken, and the level's opening, into play.
    void PlayTheFirstSlot() {
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([] { return Screen() == nullptr; })) << "the save-slot screen never ended";
        ASSERT_TRUE(RunUntil([] { return Running("Level Title Card") == nullptr && Running("Level Intro") == nullptr; })) << "the level's opening never ended";
        ASSERT_NE(game->PlayerEntity, nullptr);
        NPhysicsComponent* const physics = game->PlayerEntity->GetComponent<NPhysicsComponent>();
        ASSERT_NE(physics, nullptr);
        ASSERT_TRUE(RunUntil([&] { return physics->bGrounded; }, 600)) << "the player never landed";
    }

    // The hero at rest: standing on the same spot for a run of passes. The end of the level's opening leaves
    // him marked as standing while he still hangs where it placed him; a recording begun then starts from a
    // fall that its replay, whose wait before the first step clears the mark, begins a step sooner.
    void WaitForTheHeroAtRest() {
        float lastX = PlayerX(), lastY = PlayerY();
        int still = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                float const x = PlayerX(), y = PlayerY();
                still = x == lastX && y == lastY ? still + 1 : 0;
                lastX = x;
                lastY = y;
                return still >= kPassesAtRest;
            },
            600))
            << "the hero never came to rest";
    }
};

// The driver: not a check of the game, a way to remake its demonstrations (it passes by doing nothing
// when the folder is not given).
TEST_F(AttractRun, RecordTheDemonstrationsWhenAskedTo) {
    char const* const into = std::getenv(kRecordInto);
    if (into == nullptr || into[0] == '\0') GTEST_SKIP() << "set " << kRecordInto << " to a folder to record the demonstrations into it";
    // One pass is one step of the recording's rate, whatever the machine's speed.
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DevMode: true\r\nFixedEngineFPS: 60\r\nRecGameFPS: 60"));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_NO_FATAL_FAILURE(WaitForTheHeroAtRest());
    for (Demonstration const& demo : kDemonstrations) {
        float const x0 = PlayerX();
        game->ExecuteConsoleLine((std::string("attract record ") + demo.name).c_str());
        ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kRecording) << demo.name;
        ASSERT_NO_FATAL_FAILURE(PlayScript(demo.script));
        game->ExecuteConsoleLine((std::string("attract stop ") + demo.name).c_str());
        ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle) << demo.name;
        std::printf("%s: %d events over %d steps, the player from x %.1f to %.1f\n", demo.name, static_cast<int>(NInputRecorder::GetInstance()->events.count),
                    NInputRecorder::GetInstance()->events.count > 0 ? NInputRecorder::GetInstance()->events[NInputRecorder::GetInstance()->events.count - 1].step : 0, x0,
                    PlayerX());
        // The console keeps them in the user folder; they ship as "SHIP_attr_<name>".
        std::string const ship = std::string(into) + "/SHIP_attr_" + demo.name;
        std::error_code error;
        std::filesystem::copy_file(userDir.Join(std::string("Halvane/Ferrowyn/TEMP_Attract/attr_") + demo.name + ".nir"), ship + ".nir",
                                   std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << demo.name << ": " << error.message();
        std::string saved;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(userDir.Join("Halvane/Ferrowyn/Saves"))) {
            std::string const path = entry.path().string();
            if (path.find(std::string("/attr_") + demo.name + "/packages.nsd") != std::string::npos && path.find("/backup/") == std::string::npos) saved = path;
        }
        ASSERT_FALSE(saved.empty()) << demo.name << ": no saved state";
        std::filesystem::copy_file(saved, ship + ".nsd", std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << demo.name << ": " << error.message();
    }
}

TEST_F(AttractRun, TheIdleTitlePlaysTheShippedDemonstrationsInTurnAndAKeyEndsEach) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true"));
    // The list holds what the game's package carries, in the order the title plays it.
    std::vector<std::string> shipped;
    for (uint32_t i = 0; i < QuenorTitleScreenMenu::AttractRecordings.count; ++i) shipped.push_back(QuenorTitleScreenMenu::AttractRecordings[i].text);
    ASSERT_EQ(shipped, (std::vector<std::string>{"SHIP_attr_fennel1", "SHIP_attr_vs1", "SHIP_attr_basil1"})) << "the package's demonstrations";
    QuenorTitleScreenMenu::AttractCursor = 0;

    for (size_t turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(shipped[turn]);
        // Left on the prompt, the title plays the next demonstration.
        ASSERT_TRUE(Title() != nullptr && Title()->pressStartView);
        Title()->timeSinceCreation = QuenorTitleScreenMenu::kAttractAfterSeconds - 0.1f;
        ASSERT_TRUE(RunUntil([] { return Attract() != nullptr; }, 300)) << "no demonstration from the idle prompt";
        EXPECT_EQ(std::string(Attract()->recordingName.text), shipped[turn]);
        ASSERT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->IsEmpty(); }, 300)) << "the title stays over the demonstration";
        ASSERT_NE(game->PlayerEntity, nullptr) << "the saved state brought no hero";
        EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);

        // Once the fade is over and the recorder's wait is spent, the replayed controls move the hero (watched
        // in the first; the second is ended once it runs, which is what the turn is about).
        ASSERT_TRUE(RunUntil([] { return Attract() == nullptr || Attract()->elapsedTime > 2.0f * AttractMode::kFadeSeconds; }, 600));
        ASSERT_NE(Attract(), nullptr) << "the demonstration ended before it showed anything";
        if (turn == 0) ASSERT_NO_FATAL_FAILURE(ExpectTheHeroToMove());

        // Any menu key ends it, back at the title's prompt, with the replay stopped.
        Tap(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(RunUntil([] { return Attract() == nullptr; }, 10)) << "the key did not end the demonstration";
        EXPECT_NE(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
        ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); }, 3000)) << "no title after the demonstration";
        EXPECT_TRUE(Title()->pressStartView);
    }
}

// The replay is made of the recorder's steps alone: how many steps each frame runs, what the title did before
// and which demonstration was shown last leave every step of it as it was. (How long the showing lasts on the
// clock is another matter: the recorder's wait is counted in frames, and frames longer than a tenth of a second
// are cut, so a slow machine shows the same play later and slower.)
TEST_F(AttractRun, ADemonstrationReplaysAlikeAtAnyPaceAndAfterAnother) {
    ScopedEnvVar const drawLightly("LP_PERF", kDrawLightly);
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true\r\nFixedEngineFPS: 60"));
    ASSERT_GE(QuenorTitleScreenMenu::AttractRecordings.count, 2u) << "the package's demonstrations";

    int flashes = 0, flashesInOthers = 0;
    StepTrace const first = ShowDemonstration(0, kEvenFrame, kComparedSteps, &flashes, &flashesInOthers);
    ASSERT_FALSE(HasFailure());
    StepTrace const between = ShowDemonstration(1, kEvenFrame, kStepsBetween);
    ASSERT_FALSE(HasFailure());
    StepTrace const second = ShowDemonstration(0, kSlowFrame, kComparedSteps);
    ASSERT_FALSE(HasFailure());

    ASSERT_EQ(first.size(), static_cast<size_t>(kComparedSteps));
    ASSERT_FALSE(first.begin()->second.values.empty()) << "the saved state brought no hero";
    EXPECT_EQ(between.size(), static_cast<size_t>(kStepsBetween)) << "the demonstration between replayed";
    EXPECT_EQ(first.begin()->first, 1) << "the trace starts at the first replayed step";
    // Not a trace of a hero standing still: the demonstration walks him through rooms.
    float lowest = first.begin()->second.values.at(0), highest = lowest;
    for (auto const& entry : first) {
        lowest = std::min(lowest, entry.second.values.at(0));
        highest = std::max(highest, entry.second.values.at(0));
    }
    EXPECT_GT(highest - lowest, 4.0f * kMovedUnits) << "the hero hardly moved in the traced steps";
    EXPECT_EQ(FirstDifference(first, second), "") << "the second showing, after another and at slow frames, against the first";
    // The blows the recording's foes deal him flash him, and each flash leaves him in his own colours.
    EXPECT_GT(flashes, 0) << "no blow reached the hero in the traced steps";
    EXPECT_EQ(flashesInOthers, 0) << "of " << flashes << " hurt flashes";
}

// A recording made at the console ("attract record") and played ("attract play") with no game in play: at
// the title after a game over, and on the save-slot screen opened from it by keys. The title shows it as it
// shows its own demonstrations, the menus and the screen closed, the replayed steps running under the
// blinking prompt and walking the hero where he walked, and the title comes back at its end. Before, the
// recording's room was built behind the title (or the save-slot screen), no step ran (the front end held
// them), and Enter opened the title's menu over the frozen room. A name never recorded, a recording that is
// none, one whose saved state is missing, and "attract record" with no game in play, are refused with a
// line and leave the title as it was.
TEST_F(AttractRun, AttractPlayTypedWithNoGameInPlayShowsTheConsolesRecordingAndTheTitleComesBack) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DevMode: true\r\nFixedEngineFPS: 60\r\nRecGameFPS: 60"));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_NO_FATAL_FAILURE(WaitForTheHeroAtRest());
    float const startX = PlayerX();
    game->ExecuteConsoleLine("attract record walk");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kRecording);
    // Walked right, then still long enough to come to rest.
    ASSERT_NO_FATAL_FAILURE(PlayScript("right:90 -:40"));
    game->ExecuteConsoleLine("attract stop walk");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);
    float const recordedX = PlayerX();
    ASSERT_GT(recordedX - startX, kMovedUnits) << "the recorded walk";

    // The one life ended: the game over leads to the title.
    game->ExecuteConsoleLine("die");
    ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") != nullptr; }, 600)) << "no game-over card";
    ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") == nullptr && Title() != nullptr && Title()->IsSettled(); }, 900)) << "no title after the game over";
    ASSERT_TRUE(Title()->pressStartView);

    // Refused at the title, each with a line, leaving it as it was: among them the walk's controls under a
    // name whose saved state was never made (before, a room with no hero showed under "Playing back input",
    // and an empty folder of the state was left behind).
    uint32_t const entitiesAtTheTitle = game->gameEntities.count;
    std::string const folder = userDir.Join("Halvane/Ferrowyn");
    ASSERT_TRUE(WriteFileBytes(folder + "/TEMP_Attract/attr_garbled.nir", "not a recording"));
    ASSERT_TRUE(WriteFileBytes(folder + "/TEMP_Attract/attr_nostate.nir", ReadFileBytes(folder + "/TEMP_Attract/attr_walk.nir")));
    for (char const* name : {"never_recorded", "garbled"}) {
        game->ExecuteConsoleLine((std::string("attract play ") + name).c_str());
        EXPECT_EQ(ConsoleLine(), std::string("The attract recording \"") + name + "\" could not be read.");
        EXPECT_EQ(Attract(), nullptr) << name;
    }
    game->ExecuteConsoleLine("attract play nostate");
    EXPECT_EQ(ConsoleLine(), NoState());
    EXPECT_EQ(Attract(), nullptr) << "nostate";
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder + "/Saves")) {
        EXPECT_NE(entry.path().filename().string(), "attr_nostate") << "a folder was made for the missing state";
    }
    game->ExecuteConsoleLine("attract record walk2");
    EXPECT_NE(std::string(game->console.GetOutputLine(23)).find("no game in play"), std::string::npos) << game->console.GetOutputLine(23);
    game->RunPass();
    EXPECT_EQ(Attract(), nullptr);
    EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);
    ASSERT_TRUE(Title() != nullptr && Title()->pressStartView) << "the title was left";
    EXPECT_EQ(game->gameEntities.count, entitiesAtTheTitle) << "a room was built behind the title";

    for (char const* where : {"the title after a game over", "the save-slot screen"}) {
        SCOPED_TRACE(where);
        if (std::string(where) == "the save-slot screen") {
            Tap(SDL_SCANCODE_RETURN);
            ASSERT_TRUE(RunUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled(); })) << "no menu view";
            Tap(SDL_SCANCODE_RETURN);
            ASSERT_TRUE(RunUntil([] { return Screen() != nullptr && Screen()->elapsedTime > ThreeSlot::kFadeInEnd; })) << "Play opened no save-slot screen";
        }
        game->ExecuteConsoleLine("attract play walk");
        ASSERT_NE(Attract(), nullptr) << "no demonstration shown";
        EXPECT_EQ(std::string(Attract()->recordingName.text), "walk");
        ASSERT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->IsEmpty() && Screen() == nullptr; }, 300)) << "the front end stays over the recording";
        // The replayed steps run and walk the hero where he walked, the prompt drawn over them; then the title.
        int lastStep = 0, passesWithThePrompt = 0;
        float lastX = std::nanf("");
        ASSERT_TRUE(RunUntil(
            [&] {
                if (Attract() == nullptr) return true;
                NInputRecorder const* const recorder = NInputRecorder::GetInstance();
                if (recorder->mode == NInputRecorder::kPlaying && recorder->step > 0) {
                    lastStep = recorder->step;
                    lastX = PlayerX();
                }
                FontWatchedGame const* const watched = static_cast<FontWatchedGame*>(game);
                bool const prompt = std::find(watched->queued.begin(), watched->queued.end(), "Press Enter") != watched->queued.end();
                if (prompt && Title() == nullptr && Screen() == nullptr) ++passesWithThePrompt;
                return false;
            },
            3000))
            << "the demonstration never ended";
        EXPECT_GT(lastStep, 90) << "the replayed steps";
        EXPECT_FLOAT_EQ(lastX, recordedX) << "where the replayed hero came to rest, against the recorded one (from x " << startX << ")";
        EXPECT_GT(passesWithThePrompt, 0) << "no prompt over the replay";
        EXPECT_NE(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
        ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); }, 3000)) << "no title after the recording";
        EXPECT_TRUE(Title()->pressStartView);
        EXPECT_EQ(Screen(), nullptr);
    }
}

// A replay typed at the console is not the player's play: the first slot's save, and the row the save-slot
// screen shows of it, hold the player's own play alone, whichever way the replay is typed. In play, the
// replay takes the place of the game and the slot keeps the save it held as that game began, through the
// replay and the game over after it; on the game-over card it is refused until the title is up, and the
// card counts the player's own loss; at the title it is shown as the title's own demonstrations are. A
// recording whose saved state is gone is refused in play with a line naming the missing state, the hero left
// in play. Before, a replay in play wrote the recording's play time and streak into the slot at the game
// over, and one typed on the card replaced the player's loss with the recording's and left "Playing back
// input" on the title.
TEST_F(AttractRun, AReplayLeavesTheSlotHoldingThePlayersOwnPlay) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DevMode: true\r\nFixedEngineFPS: 60\r\nRecGameFPS: 60"));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_NO_FATAL_FAILURE(WaitForTheHeroAtRest());
    // The recording starts from the first game, before any loss: its saved state has a streak of 0.
    game->ExecuteConsoleLine("attract record walk");
    ASSERT_NO_FATAL_FAILURE(PlayScript("right:90 -:40"));
    game->ExecuteConsoleLine("attract stop walk");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);
    float const recordedX = PlayerX();
    std::string const folder = userDir.Join("Halvane/Ferrowyn");
    ASSERT_TRUE(WriteFileBytes(folder + "/TEMP_Attract/attr_nostate.nir", ReadFileBytes(folder + "/TEMP_Attract/attr_walk.nir")));

    // The same controls under a name whose saved state was never made: refused, the hero left in play.
    NEntity* const hero = game->PlayerEntity;
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play nostate"));
    EXPECT_EQ(ConsoleLine(), NoState());
    EXPECT_EQ(game->PlayerEntity, hero) << "the session was torn down";
    EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder + "/Saves")) {
        EXPECT_NE(entry.path().filename().string(), "attr_nostate") << "a folder was made for the missing state";
    }
    ASSERT_NO_FATAL_FAILURE(LoseTheGame());

    // The second game, lost, with the recording typed on its game-over card: refused until the title is up.
    ASSERT_NO_FATAL_FAILURE(OpenTheSaveSlotScreen());
    std::vector<std::string> const afterOneLoss = FirstSlotRow();
    ASSERT_EQ(afterOneLoss.size(), 2u);
    EXPECT_EQ(afterOneLoss[1], "STREAK -1");
    ASSERT_NO_FATAL_FAILURE(PlayTheFirstSlot());
    game->ExecuteConsoleLine("die");
    ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") != nullptr; }, 600)) << "no game-over card";
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play walk"));
    EXPECT_EQ(ConsoleLine(), "The attract recording \"walk\" is not played while the hero's death, the game-over card or the ending runs.");
    ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") == nullptr && Title() != nullptr && Title()->IsSettled(); }, 900)) << "no title after the game over";
    EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle) << "\"Playing back input\" over the title";
    EXPECT_EQ(Attract(), nullptr);

    // The third game: the replay typed in play takes its place, and the slot keeps the save it began with.
    ASSERT_NO_FATAL_FAILURE(OpenTheSaveSlotScreen());
    std::vector<std::string> const afterTwoLosses = FirstSlotRow();
    ASSERT_EQ(afterTwoLosses.size(), 2u);
    EXPECT_EQ(afterTwoLosses[1], "STREAK -2") << "the loss on the card is the player's";
    EXPECT_GE(afterTwoLosses[0], afterOneLoss[0]) << "play time";
    ASSERT_NO_FATAL_FAILURE(PlayTheFirstSlot());
    std::string const asTheGameBegan = FirstSlotSave();
    ASSERT_FALSE(asTheGameBegan.empty());
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play walk"));
    EXPECT_EQ(ConsoleLine(), "The replay takes the place of the game in play; slot \"slot1\" keeps its save as it was.");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
    ASSERT_TRUE(RunUntil([] { return !NInputRecorder::GetInstance()->playing; })) << "the replay never ran out";
    EXPECT_FLOAT_EQ(PlayerX(), recordedX) << "the replayed hero";
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract stop walk"));
    ASSERT_NO_FATAL_FAILURE(LoseTheGame());
    EXPECT_TRUE(FirstSlotSave() == asTheGameBegan) << "the slot's save was written over by the replay's game";

    // At the title, shown as the title's demonstrations are; the slot is left alone by it too.
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play walk"));
    ASSERT_NE(Attract(), nullptr) << "no demonstration at the title";
    ASSERT_TRUE(RunUntil([] { return Attract() == nullptr; })) << "the demonstration never ended";
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); })) << "no title after the demonstration";
    EXPECT_TRUE(FirstSlotSave() == asTheGameBegan) << "the slot's save was written over by the title's showing";
    ASSERT_NO_FATAL_FAILURE(OpenTheSaveSlotScreen());
    EXPECT_EQ(FirstSlotRow(), afterTwoLosses) << "the first slot's row";
}

// Every demonstration the game ships, replayed whole at frames shorter than a step and at frames of several
// steps, is one replay step for step: the foes of its saved state come in before its first step at either
// pace, as they stood live when it was recorded, and every blow lands at the same step. (The fade in, the
// prompt and the end after the recording are counted in frames, not steps.)
struct ShippedDemonstration {
    int cursor;        // its place in the title's list
    char const* name;  // the list's name without "SHIP_attr_"
    int foes;          // what its saved state brings beside the hero: entities with health
};

// Named in a failure's report by its demonstration.
void PrintTo(ShippedDemonstration const& demo, std::ostream* out) { *out << demo.name; }

class AttractReplay : public AttractRun, public ::testing::WithParamInterface<ShippedDemonstration> {};

TEST_P(AttractReplay, EveryStepIsAlikeAtFastFramesAndAtFramesOfSeveralSteps) {
    ShippedDemonstration const demo = GetParam();
    ScopedEnvVar const drawLightly("LP_PERF", kDrawLightly);
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true\r\nFixedEngineFPS: 60"));
    ASSERT_LT(static_cast<uint32_t>(demo.cursor), QuenorTitleScreenMenu::AttractRecordings.count) << "the package's demonstrations";
    ASSERT_EQ(std::string(QuenorTitleScreenMenu::AttractRecordings[static_cast<uint32_t>(demo.cursor)].text), std::string("SHIP_attr_") + demo.name);

    int lastStep = -1, fastFoes = -1, slowFoes = -1;
    StepTrace fast = ShowDemonstration(demo.cursor, kFastFrame, kWholeDemonstration, nullptr, nullptr, &lastStep, &fastFoes);
    ASSERT_FALSE(HasFailure());
    StepTrace slow = ShowDemonstration(demo.cursor, kSeveralStepsFrame, kWholeDemonstration, nullptr, nullptr, nullptr, &slowFoes);
    ASSERT_FALSE(HasFailure());

    ASSERT_FALSE(fast.empty());
    ASSERT_FALSE(slow.empty());
    EXPECT_EQ(fast.begin()->first, 1) << "the trace starts at the first replayed step";
    EXPECT_EQ(slow.begin()->first, 1) << "the trace starts at the first replayed step";
    ASSERT_FALSE(fast.begin()->second.values.empty()) << "the saved state brought no hero";
    EXPECT_EQ(fastFoes, demo.foes) << "foes at the first replayed step, at fast frames";
    EXPECT_EQ(slowFoes, demo.foes) << "foes at the first replayed step, at frames of several steps";
    // The fade out after the recording is counted in frames, so the two showings end a few steps apart: the
    // comparison holds the steps both replayed, which reach past the recording's last event.
    int const common = std::min(fast.rbegin()->first, slow.rbegin()->first);
    EXPECT_GT(common, lastStep) << "the showings ended before the recording's last event";
    fast.erase(fast.upper_bound(common), fast.end());
    slow.erase(slow.upper_bound(common), slow.end());
    EXPECT_EQ(FirstDifference(fast, slow), "") << "the showing at frames of several steps, against the one at fast frames";
}

// Each in a process of its own, so that the three run side by side.
INSTANTIATE_TEST_SUITE_P(Shipped, AttractReplay,
                         ::testing::Values(ShippedDemonstration{0, "fennel1", 0}, ShippedDemonstration{1, "vs1", 2}, ShippedDemonstration{2, "basil1", 2}),
                         [](::testing::TestParamInfo<ShippedDemonstration> const& info) { return std::string(info.param.name); });

}  // namespace
