// The program at a fast machine's pace: passes of 0.2 ms (5,000 a second, as a small window runs with no
// frame cap and vsync off) and of 0.05 ms, beside the sixtieth of a second of a capped display, on a driven
// clock with the real data and fonts. Keys come at their times inside the frames. Every pace must give the
// same answers: a menu key tapped for 16, 40 or 100 ms moves the selection once and Enter opens one page, a
// held one repeats as often, text typed at the console arrives whole and in order, and a tap and a hold of
// jump lift the hero alike step for step.
//
// Nothing here reads a pixel, and drawing is nearly all of a pass's time under the software renderer (a
// millisecond and more a pass, where the rest of it takes a fortieth of that): at the short paces the
// program draws one pass in each sixtieth of a second of its clock, as a display would show them, and every
// pass at 60 frames a second. What a pass decides of the keys, the menus and the fixed steps comes before
// its drawing, in every pass. The software renderer skips texturing, blending and the depth test, as the
// replays' tests have it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "NGameMenu.h"
#include "NMenuMgr.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "QuenorGameRunFixture.h"
#include "QuenorOptionsMenu.h"
#include "QuenorTitleScreenMenu.h"
#include "support/DrivenClock.h"
#include "support/StepWatch.h"

namespace {

using test_support::DrivenClock;
using test_support::KeyScript;

struct ShortPace {
    char const* name;
    double frame;
};
ShortPace const kSixtieth = {"at 60 frames a second", 1.0 / 60.0};
ShortPace const kFifthOfAMillisecond = {"in frames of 0.2 ms", 0.0002};
ShortPace const kTwentiethOfAMillisecond = {"in frames of 0.05 ms", 0.00005};
ShortPace const kShortPaces[] = {kSixtieth, kFifthOfAMillisecond, kTwentiethOfAMillisecond};

constexpr char kDrawWithoutPixels[] = "no_tex,no_blend,no_depth,no_mipmap,no_linear,no_alphatest";
// When a script's first key goes down: a little into the run, inside a frame at every pace.
constexpr double kKeyLead = 0.0251;
// How long a test waits, on the program's clock, for what should come within a second or two.
constexpr double kWaitLimit = 10.0;

// The game, drawing only the passes the test asks it to.
class SparselyDrawnGame : public QuenorGame {
public:
    bool drawThisPass = true;
    void Render() override {
        if (drawThisPass) QuenorGame::Render();
    }
};

class QuenorGameShortFrames : public QuenorGameRunTest {
protected:
    // The game started with those settings in a small window, its clocks driven from then on.
    void StartDriven(std::string const& settings) {
        drawn = new SparselyDrawnGame();
        ASSERT_NO_FATAL_FAILURE(Start(settings + "\r\n\r\n" + std::string(test_support::kSmallWindowVideo), drawn));
        DriveTheClock();
    }

    void TearDown() override {
        script.reset();
        clock.reset();
        QuenorGameRunTest::TearDown();
    }

    // The program's clocks taken over from here on; once the program is up.
    void DriveTheClock() {
        clock = std::make_unique<DrivenClock>();
        script = std::make_unique<KeyScript>(*clock);
    }

    // Passes of the loop, each a frame's length after the last, the keys due by then pushed before its pump,
    // each followed by look(seconds since the start), until it answers true or the span has gone.
    template <typename Look>
    bool Loop(double frame, double span, Look look) {
        double const start = clock->Seconds();
        while (clock->Seconds() - start < span - 1e-9) {
            clock->Advance(frame);
            script->PushDue();
            sinceDrawn += frame;
            drawn->drawThisPass = sinceDrawn >= kSixtiethOfASecond - 1e-9;
            if (drawn->drawThisPass) sinceDrawn = 0.0;
            game->PumpEvents();
            game->RunPass();
            if (look(clock->Seconds() - start)) return true;
        }
        return false;
    }
    void Run(double frame, double span) {
        Loop(frame, span, [](double) { return false; });
    }
    template <typename Done>
    bool RunUntil(double frame, double span, Done done) {
        return done() || Loop(frame, span, [&](double) { return done(); });
    }
    // The key held that long from kKeyLead into a run of span seconds, each pass looked at.
    template <typename Look>
    void Press(SDL_Scancode key, double hold, double frame, double span, Look look) {
        script->Start({{kKeyLead, key, true}, {kKeyLead + hold, key, false}});
        Loop(frame, span, [&](double t) {
            look(t);
            return false;
        });
        EXPECT_TRUE(script->Done()) << "the run outlasts the press";
        EXPECT_FALSE(script->Failed()) << SDL_GetError();
    }

    // The title shown as the program shows it first, settled at 60 frames a second.
    void ShowTheTitle() {
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->ShowFirstScreen();
        ASSERT_TRUE(RunUntil(kSixtieth.frame, kWaitLimit, [&] { return Title() != nullptr && Title()->IsSettled(); })) << "the title settles";
    }
    static QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(Top()); }
    static NGameMenu* Top() { return NMenuMgr::GetInstance()->GetTopMenu(); }
    static bool Idle() { return NMenuMgr::GetInstance()->IsIdle(); }

    static constexpr double kSixtiethOfASecond = 1.0 / 60.0;
    ScopedEnvVar drawWithoutPixels{"LP_PERF", kDrawWithoutPixels};
    SparselyDrawnGame* drawn = nullptr;  // the game, owned by the fixture
    double sinceDrawn = 0.0;
    std::unique_ptr<DrivenClock> clock;
    std::unique_ptr<KeyScript> script;
};

// The title's menu and the Options page, by keys at each pace: Down tapped for 16, 40 and 100 ms moves the
// selection one row each time; Enter tapped for 40 ms opens the page once (the page does not take the press
// again); Down held for 1.5 s there moves the rows as many times at every pace, the press and then a repeat
// 0.35 s on and every 0.075 s after; Escape goes back.
TEST_F(QuenorGameShortFrames, AMenuKeyTappedMovesOnceAndAHeldOneRepeatsAsOftenAtEveryPace) {
    ASSERT_NO_FATAL_FAILURE(StartDriven("DoLogging: false"));
    ASSERT_NO_FATAL_FAILURE(ShowTheTitle());
    // The prompt's Enter, at the shortest frames.
    Press(SDL_SCANCODE_RETURN, 0.04, kTwentiethOfAMillisecond.frame, 0.1, [](double) {});
    ASSERT_FALSE(Title()->pressStartView) << "Enter leaves the prompt";
    ASSERT_TRUE(RunUntil(kSixtieth.frame, kWaitLimit, [&] { return Title()->IsSettled(); }));

    std::vector<int> heldMoves;
    for (ShortPace const& pace : kShortPaces) {
        SCOPED_TRACE(pace.name);
        ASSERT_NE(Title(), nullptr);
        for (double const hold : {0.016, 0.04, 0.1}) {
            SCOPED_TRACE(testing::Message() << "Down held " << hold * 1000.0 << " ms");
            int moves = 0;
            int selected = Top()->selected;
            Press(SDL_SCANCODE_DOWN, hold, pace.frame, hold + 0.1, [&](double) {
                if (Top()->selected == selected) return;
                selected = Top()->selected;
                ++moves;
            });
            EXPECT_EQ(moves, 1);
        }
        // Onto Options, and Enter.
        for (int i = 0; i < 3 && Top()->GetSelectedId() != NHashedString("Options"); ++i) {
            Press(SDL_SCANCODE_DOWN, 0.04, kSixtieth.frame, 0.15, [](double) {});
        }
        ASSERT_EQ(Top()->GetSelectedId(), NHashedString("Options"));
        int opened = 0;
        NGameMenu* shown = Top();
        Press(SDL_SCANCODE_RETURN, 0.04, pace.frame, 0.1, [&](double) {
            if (Top() == shown) return;
            shown = Top();
            if (dynamic_cast<QuenorOptionsMenu*>(shown) != nullptr) ++opened;
        });
        ASSERT_TRUE(RunUntil(kSixtieth.frame, kWaitLimit, [&] { return dynamic_cast<QuenorOptionsMenu*>(Top()) != nullptr && Idle(); }))
            << "Enter opens the Options page";
        EXPECT_LE(opened, 1) << "once";
        Run(kSixtieth.frame, 0.2);
        ASSERT_NE(dynamic_cast<QuenorOptionsMenu*>(Top()), nullptr) << "the page does not take the Enter again";

        // Down held on the page.
        int moves = 0;
        int selected = Top()->selected;
        Press(SDL_SCANCODE_DOWN, 1.5, pace.frame, 1.55, [&](double) {
            if (Top()->selected == selected) return;
            selected = Top()->selected;
            ++moves;
        });
        heldMoves.push_back(moves);
        EXPECT_GE(moves, 16) << "the press, and a repeat at 0.35 s and every 0.075 s to 1.5 s";
        EXPECT_LE(moves, 17);
        Press(SDL_SCANCODE_ESCAPE, 0.04, kSixtieth.frame, 0.1, [](double) {});
        ASSERT_TRUE(RunUntil(kSixtieth.frame, kWaitLimit, [&] { return Title() != nullptr && Title()->IsSettled() && Idle(); })) << "back at the title";
    }
    ASSERT_EQ(heldMoves.size(), 3u);
    EXPECT_EQ(heldMoves[1], heldMoves[0]) << "as many moves in frames of 0.2 ms as at 60 frames a second";
    EXPECT_EQ(heldMoves[2], heldMoves[0]) << "and in frames of 0.05 ms";
}

// A key going down or up at a time (seconds after its script starts), as a keyboard gives them: a key that
// types goes down and SDL makes its character right after it.
struct TypedEvent {
    double at;
    SDL_Scancode key;
    bool down;
    char text[4];  // the character the key types as it goes down; empty for none
};

SDL_Scancode ScancodeOfLetter(char c) {
    if (c == ' ') return SDL_SCANCODE_SPACE;
    return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
}

// The line typed from kKeyLead on, a character every 30 ms: the first half each held 20 ms, the rest each
// pressed and let go in the same instant (so in the same frame, at every pace); then Enter 30 ms after
// the last.
std::vector<TypedEvent> TypingOf(std::string const& line) {
    std::vector<TypedEvent> events;
    double at = kKeyLead;
    for (size_t i = 0; i < line.size(); ++i, at += 0.03) {
        double const held = i < line.size() / 2 ? 0.02 : 0.0;
        TypedEvent down = {at, ScancodeOfLetter(line[i]), true, {line[i], 0, 0, 0}};
        events.push_back(down);
        events.push_back({at + held, ScancodeOfLetter(line[i]), false, {0, 0, 0, 0}});
    }
    events.push_back({at, SDL_SCANCODE_RETURN, true, {0, 0, 0, 0}});
    events.push_back({at + 0.02, SDL_SCANCODE_RETURN, false, {0, 0, 0, 0}});
    return events;
}

// Pushes the events due by the clock's reading (seconds since start), a key with its character after it.
bool PushTypedDue(std::vector<TypedEvent> const& events, size_t& next, double start, DrivenClock const& clock) {
    for (; next < events.size() && start + events[next].at <= clock.Seconds() + 1e-9; ++next) {
        TypedEvent const& e = events[next];
        if (!DrivenClock::PushKey(e.key, e.down, start + e.at)) return false;
        if (e.text[0] == 0) continue;
        SDL_Event text;
        SDL_zero(text);
        text.type = SDL_TEXTINPUT;
        text.text.timestamp = test_support::DrivenTicksAfter(static_cast<uint64_t>(std::llround((start + e.at) * 1e9)));
        SDL_strlcpy(text.text.text, e.text, sizeof(text.text.text));
        if (SDL_PeepEvents(&text, 1, SDL_ADDEVENT, 0, 0) != 1) return false;
    }
    return true;
}

// The console at the title, opened by its key (which types its own character too, as a keyboard's does),
// and a line typed into it at each pace: every character reaches the line once and in order, and Enter runs
// the whole line, into the console's memory.
TEST_F(QuenorGameShortFrames, TextTypedAtTheConsoleArrivesWholeAndInOrderAtEveryPace) {
    ASSERT_NO_FATAL_FAILURE(StartDriven("DoLogging: false"));
    ASSERT_NO_FATAL_FAILURE(ShowTheTitle());
    char const* const lines[] = {"typed at sixty a second", "typed in fifths of a millisecond", "typed in twentieths of one"};
    for (ShortPace const& pace : kShortPaces) {
        SCOPED_TRACE(pace.name);
        std::string const line = lines[&pace - kShortPaces];
        std::vector<TypedEvent> events = {{kKeyLead, SDL_SCANCODE_GRAVE, true, {'`', 0, 0, 0}}, {kKeyLead + 0.04, SDL_SCANCODE_GRAVE, false, {0, 0, 0, 0}}};
        size_t next = 0;
        double start = clock->Seconds();
        bool pushed = true;
        Loop(pace.frame, 0.1, [&](double) {
            pushed = pushed && PushTypedDue(events, next, start, *clock);
            return false;
        });
        ASSERT_TRUE(game->console.IsOpen()) << "the console key opens the console";
        EXPECT_STREQ(game->console.GetEditLine(), "") << "without its character";

        events = TypingOf(line);
        next = 0;
        start = clock->Seconds();
        std::string shown;  // the edit line as each pass left it, while it grew
        bool inOrder = true;
        Loop(pace.frame, kKeyLead + 0.03 * static_cast<double>(line.size()) + 0.1, [&](double) {
            pushed = pushed && PushTypedDue(events, next, start, *clock);
            std::string const now = game->console.GetEditLine();
            if (now.size() > shown.size()) {
                inOrder = inOrder && line.compare(0, now.size(), now) == 0;
                shown = now;
            }
            return false;
        });
        ASSERT_TRUE(pushed) << SDL_GetError();
        EXPECT_EQ(next, events.size()) << "the run outlasts the typing";
        EXPECT_TRUE(inOrder) << "the line as it grew: " << shown;
        EXPECT_EQ(shown, line) << "every character, once";
        EXPECT_STREQ(game->console.GetMemoryLine(NGameConsole::kLineCount - 1), line.c_str()) << "Enter ran the whole line";
        EXPECT_STREQ(game->console.GetEditLine(), "");

        script->Start({{kKeyLead, SDL_SCANCODE_ESCAPE, true}, {kKeyLead + 0.04, SDL_SCANCODE_ESCAPE, false}});
        Run(kSixtieth.frame, 0.15);
        ASSERT_FALSE(game->console.IsOpen()) << "Escape closes the console";
    }
}

// Jump pressed and let go in one instant (in one frame at every pace), tapped for 40 ms and held for 600 ms
// in play, the press placed alike against the fixed steps at every pace (5 ms after a step): the hero's
// height at each step of the jump, until he lands, is the same in frames of 0.2 and 0.05 ms as at 60 frames
// a second.
TEST_F(QuenorGameShortFrames, AJumpsTapAndHoldLiftTheHeroAlikeStepForStepAtEveryPace) {
    ASSERT_NO_FATAL_FAILURE(StartDriven("FixedSeed: 20261213"));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    ASSERT_TRUE(RunUntil(kSixtieth.frame, kWaitLimit, [] { return !NSubroutineMgr::GetInstance()->IsGameInputBlocked(); })) << "the level's opening ends";
    NPhysicsComponent* const physics = game->PlayerEntity->GetComponent<NPhysicsComponent>();
    NSpatialComponent* const body = game->PlayerEntity->GetComponent<NSpatialComponent>();
    ASSERT_NE(physics, nullptr);
    ASSERT_NE(body, nullptr);
    // Passes until the hero has stood still on the ground for a fifth of a second; whether he did.
    auto const settle = [&] {
        float y = body->Game_Curr.Position.y;
        double stillSince = -1.0;
        return Loop(kSixtieth.frame, kWaitLimit, [&](double t) {
            bool const still = physics->bGrounded && body->Game_Curr.Position.y == y;
            y = body->Game_Curr.Position.y;
            if (!still) stillSince = -1.0;
            else if (stillSince < 0.0) stillSince = t;
            return still && t - stillSince >= 0.2;
        });
    };
    for (double const hold : {0.0, 0.04, 0.6}) {
        SCOPED_TRACE(testing::Message() << "jump held " << hold * 1000.0 << " ms");
        std::vector<std::vector<float>> rises;  // per pace, the height above the ground after each step
        for (ShortPace const& pace : kShortPaces) {
            SCOPED_TRACE(pace.name);
            ASSERT_TRUE(settle()) << "the hero stands still";
            float const ground = body->Game_Curr.Position.y;
            // A pass at the pace that runs a step: the next step is a step length after it on the clock.
            ASSERT_TRUE(Loop(pace.frame, 0.1, [&](double) { return game->stepCount > 0 && game->stepLength > 0.0f; }));
            double const nextStep = 1.0 / 60.0 - static_cast<double>(game->accumulator);
            script->Start({{nextStep + 0.005, SDL_SCANCODE_X, true}, {nextStep + 0.005 + hold, SDL_SCANCODE_X, false}});
            // Each step from the next one on, until the one that lands him.
            std::vector<float> rise;
            bool left = false;
            bool landed = false;
            StepWatch const watch([&] {
                if (landed) return;
                rise.push_back(ground - body->Game_Curr.Position.y);
                left = left || !physics->bGrounded;
                landed = left && physics->bGrounded;
            });
            EXPECT_TRUE(Loop(pace.frame, kWaitLimit, [&](double) { return script->Done() && landed; })) << "landed";
            EXPECT_FALSE(script->Failed()) << SDL_GetError();
            rises.push_back(rise);
        }
        ASSERT_EQ(rises.size(), 3u);
        ASSERT_FALSE(rises[0].empty());
        float top = 0.0f;
        for (float const r : rises[0]) top = std::fmax(top, r);
        EXPECT_GT(top, hold < 0.1 ? 10.0f : 30.0f) << "a hop, or the full jump";
        for (size_t p = 1; p < rises.size(); ++p) {
            SCOPED_TRACE(kShortPaces[p].name);
            ASSERT_EQ(rises[p].size(), rises[0].size()) << "steps from the press to the landing";
            for (size_t i = 0; i < rises[0].size(); ++i) EXPECT_FLOAT_EQ(rises[p][i], rises[0][i]) << "step " << i;
        }
    }
}

}  // namespace
