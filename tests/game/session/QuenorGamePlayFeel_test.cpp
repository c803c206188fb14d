// Play feel at real frame rates, as a player's hands meet it: the program runs its own loop (its pump,
// then its frame) in frames of a sixtieth of a second and in a slow machine's frames of 60 ms, in which the
// game runs several fixed steps, while keys come at their times inside the frames: a press and release in
// the same instant, 40 ms, 100 ms and 600 ms apart. The program's clock is driven by the test, so those
// are the times the program meets on any machine, however loaded. Measured: the hop and the full jump
// (height and time in the air), the rows a menu key moves and when a held one repeats, the steps a slider
// moves, the first press at the title and in play, and what a foe's touch does to the hero (health, push,
// safe time) and his swings to the foe, and where a flyer stands on its bob at each step. Each pace must
// give the same answers.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClimbComponent.h"
#include "FlyingComponent.h"
#include "NConfigFile.h"
#include "NDeleteComponent.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NGameMenu.h"
#include "NGameplayHooks.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "NMenuSlider.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NTickableBase.h"
#include "NWindow.h"
#include "NewGameStart.h"
#include "PlayerWorld.h"
#include "TileTypes.h"
#include "World.h"
#include "QuenorAudioMenu.h"
#include "QuenorGameRunFixture.h"
#include "QuenorOptionsMenu.h"
#include "QuenorTitleScreenMenu.h"
#include "support/DrivenClock.h"
#include "support/StepWatch.h"
#include "support/PlatformKeys.h"
#include "support/PushedKeys.h"

namespace {

using test_support::DrivenClock;
using test_support::KeyScript;
using test_support::TimedKey;

// The paces the program runs at: a frame a sixtieth of a second long, and a slow machine's frame of 60 ms
// (three or four fixed steps each).
struct Pace {
    char const* name;
    double frame;
};
Pace const kPaces[] = {{"at 60 frames a second", 1.0 / 60.0}, {"in frames of 60 ms", 0.06}};

// How long a key is held: 0 is a press and release in the same instant, which land in the same frame.
struct Hold {
    char const* name;
    double seconds;
};
Hold const kSameInstant = {"pressed and released in the same instant", 0.0};
Hold const kTap = {"a tap of 40 ms", 0.04};
Hold const kShortPress = {"a press of 100 ms", 0.1};
Hold const kLongPress = {"a press of 600 ms", 0.6};

// How much longer than asked the X server may hold a key and still count as holding it as asked: the
// press then touches no more fixed steps than the asked one can.
constexpr int64_t kServerSlackMilliseconds = 5;
// When a script's first key goes down: a little into the run, so that it falls inside a frame.
constexpr double kLead = 0.025;
// How long a test waits, on the program's clock, for what should come within a second or two of play.
constexpr double kPatience = 10.0;


// One jump measured: how high the feet rose and how long they were off the ground.
struct Jump {
    float rise = 0.0f;
    double apexAfterTakeOff = 0.0;
    double airTime = -1.0;
};

class QuenorGamePlayFeel : public QuenorGameRunTest {
protected:
    void TearDown() override {
        keyboard.reset();
        script.reset();
        clock.reset();
        QuenorGameRunTest::TearDown();
    }

    // The program's clocks taken over from here on; once the program is up.
    void DriveTheClock() {
        clock = std::make_unique<DrivenClock>();
        script = std::make_unique<KeyScript>(*clock);
    }

    // The machine's own clocks from here on, and keys through the X server (its own key events, stamped with
    // the server's time) instead of pushed ones: the program's frames are as long as its work and the rests
    // between them.
    void UseTheMachinesClocksAndKeyboard() {
        script.reset();
        clock.reset();
        keyboard = std::make_unique<test_support::PlatformKeyboard>();
        ASSERT_TRUE(keyboard->IsValid()) << keyboard->Why();
        test_support::PlatformKeyboard::Focus(game->MainWindow->GetSDLWindow());
    }

    // Seconds on the driven clock, or on the machine's once that is in use.
    double Now() const {
        if (clock != nullptr) return clock->Seconds();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Passes of the program's loop for that long, each one frame's length after the last, with the keys
    // due by then pushed before its pump, each followed by look(seconds since the start), until it answers
    // true. On the machine's clocks each pass follows a rest of a frame's length after the last one's work.
    template <typename Look>
    bool Loop(double frame, double span, Look look) {
        double const start = Now();
        for (;;) {
            if (Now() - start >= span - 1e-9) return false;
            if (clock != nullptr) {
                clock->Advance(frame);
                script->PushDue();
            } else {
                std::this_thread::sleep_for(std::chrono::duration<double>(frame));
            }
            game->PumpEvents();
            game->RunPass();
            if (look(Now() - start)) return true;
        }
    }
    template <typename Look>
    void Run(double frame, double span, Look look) {
        Loop(frame, span, [&](double t) {
            look(t);
            return false;
        });
    }
    void Run(double frame, double span) {
        Run(frame, span, [](double) {});
    }
    // Passes until done answers true or the span has gone; whether it did.
    template <typename Done>
    bool RunUntil(double frame, double span, Done done) {
        return done() || Loop(frame, span, [&](double) { return done(); });
    }
    // Keys played from the next pass on, while the passes run.
    void Play(std::vector<TimedKey> keys) { script->Start(std::move(keys)); }

    // The key pressed kLead into a run of span seconds and released after the hold, each pass looked at.
    template <typename Look>
    void Press(SDL_Scancode key, Hold const& hold, double frame, double span, Look look) {
        Play({{kLead, key, true}, {kLead + hold.seconds, key, false}});
        Run(frame, span, look);
        EXPECT_TRUE(script->Done()) << "the run outlasts the press";
        EXPECT_FALSE(script->Failed()) << SDL_GetError();
    }
    // The same through the X server on the machine's clocks: the key goes down kLead into the first rest
    // and comes up after the hold, whatever the passes are doing meanwhile.
    template <typename Look>
    void PressOnThePlatform(SDL_Scancode key, Hold const& hold, double rest, double span, Look look) {
        EXPECT_TRUE(keyboard->Press(key, kLead, hold.seconds)) << "the X server cannot be asked";
        Run(rest, span, look);
    }
    // A key tapped as one moves through menus, and the frames after it.
    void Tap(SDL_Scancode key, double frame = kPaces[0].frame) {
        Press(key, kSameInstant, frame, 0.15, [](double) {});
    }

    NSpatialComponent* Body(NEntity* e) const { return e->GetComponent<NSpatialComponent>(); }
    NVec3 HeroAt() const { return Body(game->PlayerEntity)->Game_Curr.Position; }
    NHealthComponent* HeroHealth() const { return game->PlayerEntity->GetComponent<NHealthComponent>(); }
    NPhysicsComponent* HeroPhysics() const { return game->PlayerEntity->GetComponent<NPhysicsComponent>(); }

    // A new game in slot 1 on the fixed seed, started as the save-slot screen starts one.
    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
        test_support::KeepLoadedLibraries();
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        DriveTheClock();
        ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [] { return !NSubroutineMgr::GetInstance()->IsGameInputBlocked(); })) << "the level's opening ends";
        ASSERT_TRUE(Settle(kPaces[0].frame)) << "the hero lands in the start room";
    }

    // Passes until the hero has stood still on the ground for a fifth of a second; whether he did.
    bool Settle(double frame) {
        float y = HeroAt().y;
        double stillSince = -1.0;
        return Loop(frame, kPatience, [&](double t) {
            bool const still = HeroPhysics()->bGrounded && HeroAt().y == y;
            y = HeroAt().y;
            if (!still) stillSince = -1.0;
            else if (stillSince < 0.0) stillSince = t;
            return still && t - stillSince >= 0.2;
        });
    }

    // A City watchman built from its shipped definition, standing at x on the hero's floor, facing him.
    NEntity* AddFoe(float x) {
        NEntity* const foe = NEntityFactory::BuildEntity<NEntity>(NHashedString("City Watchman.ndd"), NHandle(), kNoGUID);
        if (foe == nullptr) return nullptr;
        NGameplayHooks::AddGameEntity(foe);  // the game's own list destroys it
        NSpatialComponent* const at = Body(foe);
        at->Game_Curr.Position = NVec3(x, HeroAt().y + 2.0f, at->Game_Curr.Position.z);
        at->Game_Curr.Velocity = NVec3();
        at->ResetInterpolation();
        at->NotifyPrimitivesMoved();
        foe->GetComponent<NFacingComponent>()->FaceToward(game->PlayerEntity->GetHandle());
        return foe;
    }
    int LiveCoins() const { return ::LiveCoins(*game); }

    // What a foe's touches did to the hero standing with no key pressed, watched for that long after every
    // fixed step on the game's clock: the blows he took, and how many of them found him not yet parted from
    // the foe since the blow before (their bodies, each 10 wide, never 8 pixels apart in between): struck
    // again as his safe second ends while he still stands in it; and whether the first blow parted them
    // before his safe second after it ran out, as its push is to.
    struct Touches {
        int blows = 0;
        int unparted = 0;
        bool partedInFirstSafeSecond = false;
    };
    Touches WatchTouches(NEntity* foe, double seconds) {
        NHealthComponent* const health = HeroHealth();
        NHandle const handle = foe->GetHandle();
        Touches touches;
        float last = health->Health;
        bool parted = true;
        StepWatch const watch([&] {
            if (health->Health < last) {
                ++touches.blows;
                if (!parted) ++touches.unparted;
                parted = false;
            }
            last = health->Health;
            NEntity* const still = Cast<NEntity>(handle.GetObject());
            if (still == nullptr || std::fabs(Body(still)->Game_Curr.Position.x - HeroAt().x) - 10.0f > 8.0f) parted = true;
            if (touches.blows == 1 && parted && health->RemInvTime > 0.0f) touches.partedInFirstSafeSecond = true;
        });
        Run(kPaces[0].frame, seconds);
        return touches;
    }

    // The jump one press makes (pressIt makes it, and the passes meanwhile), from the hero standing still
    // on the ground, measured at every fixed step on the game's own clock until he lands (frame: the frames
    // of the passes around it).
    template <typename PressIt>
    Jump JumpFrom(double frame, PressIt pressIt) {
        Jump jump;
        if (!Settle(frame)) {
            ADD_FAILURE() << "the hero never stood still";
            return jump;
        }
        float const ground = HeroAt().y;
        double leftAt = -1.0;
        StepWatch const watch([&] {
            double const now = game->simulationTime;
            bool const grounded = HeroPhysics()->bGrounded;
            if (!grounded && leftAt < 0.0) leftAt = now;
            float const rise = ground - HeroAt().y;
            if (rise > jump.rise) {
                jump.rise = rise;
                jump.apexAfterTakeOff = now - leftAt;
            }
            if (grounded && leftAt >= 0.0 && jump.airTime < 0.0) jump.airTime = now - leftAt;
        });
        pressIt();
        EXPECT_TRUE(RunUntil(frame, kPatience, [&] { return jump.airTime >= 0.0; })) << "landed";
        return jump;
    }
    static NGameMenu* Top() { return NMenuMgr::GetInstance()->GetTopMenu(); }
    static bool Idle() { return NMenuMgr::GetInstance()->IsIdle(); }
    // Down tapped until the widget of that id is selected.
    void SelectWithKeys(char const* id) {
        NHashedString const wanted(id);
        for (int i = 0; i < 10 && Top() != nullptr && Top()->GetSelectedId() != wanted; ++i) Tap(SDL_SCANCODE_DOWN);
        ASSERT_NE(Top(), nullptr);
        ASSERT_EQ(Top()->GetSelectedId(), wanted) << id;
    }

    std::unique_ptr<DrivenClock> clock;
    std::unique_ptr<KeyScript> script;
    std::unique_ptr<test_support::PlatformKeyboard> keyboard;
};

TEST_F(QuenorGamePlayFeel, ATapOfJumpIsAHopAndAHeldJumpIsFullAtEitherPace) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    float const full = HeroPhysics()->CANON_JUMP_HEIGHT;
    ASSERT_NEAR(full, 34.0f, 0.01f);
    struct Case {
        Hold hold;
        float minRise, maxRise;
        double minAir, maxAir;
    };
    // The shortest jump is the hop of the README, about 12 pixels; a longer press rises higher, up to the
    // full 34 at the top of the jump, 0.32 s after take-off. The fall is the quicker half.
    Case const cases[] = {
        {kSameInstant, 11.5f, 12.5f, 0.15, 0.19},
        {kTap, 13.0f, 17.5f, 0.18, 0.24},
        {kShortPress, 21.0f, 27.0f, 0.28, 0.36},
        {kLongPress, full - 0.3f, full + 0.3f, 0.56, 0.61},
    };
    std::vector<float> firstPaceRises;
    for (Pace const& pace : kPaces) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(pace.name) + ", " + c.hold.name);
            Jump const jump = JumpFrom(pace.frame, [&] { Press(SDL_SCANCODE_X, c.hold, pace.frame, c.hold.seconds + 0.1, [](double) {}); });
            EXPECT_GE(jump.rise, c.minRise);
            EXPECT_LE(jump.rise, c.maxRise);
            EXPECT_GE(jump.airTime, c.minAir);
            EXPECT_LE(jump.airTime, c.maxAir);
            if (c.hold.seconds == kLongPress.seconds) EXPECT_NEAR(jump.apexAfterTakeOff, 0.32, 0.03) << "the full jump tops out at its time";
            if (&pace == &kPaces[0]) {
                firstPaceRises.push_back(jump.rise);
            } else {
                float const before = firstPaceRises[static_cast<size_t>(&c - cases)];
                EXPECT_NEAR(jump.rise, before, 3.0f) << "the same press jumps as high at either pace";
            }
        }
    }
    // The first Escape in play opens the pause menu, however short the press.
    ASSERT_TRUE(NMenuMgr::GetInstance()->NoMenusOpen());
    Press(SDL_SCANCODE_ESCAPE, kSameInstant, kPaces[1].frame, 0.3, [](double) {});
    EXPECT_FALSE(NMenuMgr::GetInstance()->NoMenusOpen()) << "Escape pressed and let go inside one frame opens the pause menu";
    EXPECT_TRUE(game->IsPaused());
    // A key while the menu still fades in goes to nothing: the next press comes once it stands.
    ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [] { return Idle(); })) << "the pause menu fades in";
    Press(SDL_SCANCODE_ESCAPE, kSameInstant, kPaces[0].frame, 0.1, [](double) {});
    EXPECT_TRUE(RunUntil(kPaces[0].frame, kPatience, [] { return NMenuMgr::GetInstance()->NoMenusOpen(); })) << "and the next one closes it";

    // The keyboard's own key events, through the X server at real times: on a slow machine's 6 frames a
    // second, where a short press and its release both come between two frames and are taken by one pump,
    // and at the machine's full pace. The X server's times of the keys make the press as long as it was:
    // the same heights as the presses above. (A slow frame's game time is not cut here, so that the press
    // is measured against the whole of it.)
    ASSERT_TRUE(NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), NHashedString("MinGameFPS"), "2"));
    ASSERT_NO_FATAL_FAILURE(UseTheMachinesClocksAndKeyboard());
    Run(kPaces[0].frame, 0.3);  // the window takes the keyboard's focus
    struct RealPace {
        char const* name;
        double rest;  // between the passes of the loop, after each one's work
    };
    RealPace const realPaces[] = {{"from the X server at 6 frames a second", 0.15}, {"from the X server at the machine's pace", 0.0}};
    // On a machine busy with other work the server itself may be kept from running and take a release
    // later than asked (never sooner): the press is then longer by its own times, and the program rightly
    // jumps higher. The heights are held to the table above when the server held the key as asked; never
    // is a press the hop of a press and release in one instant.
    test_support::PlatformKeyWatch const held;
    for (RealPace const& pace : realPaces) {
        for (Case const& c : {cases[1], cases[2], cases[3]}) {
            SCOPED_TRACE(std::string(pace.name) + ", " + c.hold.name);
            Jump const jump = JumpFrom(pace.rest, [&] { PressOnThePlatform(SDL_SCANCODE_X, c.hold, pace.rest, c.hold.seconds + 0.1, [](double) {}); });
            int64_t const asked = std::llround(c.hold.seconds * 1000.0);
            ASSERT_GE(held.HeldMilliseconds(), asked) << "the press came through the X server";
            EXPECT_GE(jump.rise, c.minRise);
            if (held.HeldMilliseconds() <= asked + kServerSlackMilliseconds) EXPECT_LE(jump.rise, c.maxRise) << "held " << held.HeldMilliseconds() << " ms";
        }
    }
}

TEST_F(QuenorGamePlayFeel, OnePressOfAMenuKeyIsOneRowOrSliderStepAndAHeldOneRepeatsAfterItsDelayAtEitherPace) {
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    test_support::KeepLoadedLibraries();
    DriveTheClock();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    NMenuMgr::GetInstance()->DeleteAllMenus();
    game->ShowFirstScreen();
    auto const title = [] { return dynamic_cast<QuenorTitleScreenMenu*>(Top()); };
    ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return title() != nullptr && title()->IsSettled(); })) << "the title settles";
    // The first Enter at the prompt counts, however short, on a slow machine too.
    Press(SDL_SCANCODE_RETURN, kSameInstant, kPaces[1].frame, 0.2, [](double) {});
    ASSERT_FALSE(title()->pressStartView) << "Enter pressed and let go inside one frame leaves the prompt";
    ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return title()->IsSettled(); }));
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Options"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return dynamic_cast<QuenorOptionsMenu*>(Top()) != nullptr && Idle(); })) << "no options menu";

    // Rows: a tap moves one, a held key moves one and then repeats, first after 0.35 s.
    struct RowCase {
        Hold hold;
        int minRows, maxRows;
    };
    RowCase const rowCases[] = {{kSameInstant, 1, 1}, {kTap, 1, 1}, {kShortPress, 1, 1}, {kLongPress, 2, 5}};
    for (Pace const& pace : kPaces) {
        for (RowCase const& c : rowCases) {
            SCOPED_TRACE(std::string(pace.name) + ", Down " + c.hold.name);
            std::vector<double> moves;
            int selected = Top()->selected;
            Press(SDL_SCANCODE_DOWN, c.hold, pace.frame, c.hold.seconds + 0.3, [&](double t) {
                if (Top()->selected == selected) return;
                selected = Top()->selected;
                moves.push_back(t);
            });
            EXPECT_GE(static_cast<int>(moves.size()), c.minRows);
            EXPECT_LE(static_cast<int>(moves.size()), c.maxRows);
            if (moves.size() >= 2) EXPECT_GE(moves[1] - moves[0], 0.35 - pace.frame) << "the first repeat waits for its delay";
        }
    }

    // A slider: a tap of Right moves the volume one step.
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Audio"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return dynamic_cast<QuenorAudioMenu*>(Top()) != nullptr && Idle(); })) << "no audio page";
    NMenuSlider* slider = nullptr;
    for (int i = 0; i < 10 && slider == nullptr; ++i) {
        slider = dynamic_cast<NMenuSlider*>(Top()->GetSelectedButton());
        if (slider == nullptr) Tap(SDL_SCANCODE_DOWN);
    }
    ASSERT_NE(slider, nullptr) << "the keys reach a volume slider";
    float const step = slider->step * (slider->maximum - slider->minimum);
    ASSERT_GT(step, 0.0f);
    Tap(SDL_SCANCODE_LEFT);  // off the top end, if it stood there
    for (Pace const& pace : kPaces) {
        for (Hold const& hold : {kSameInstant, kTap, kShortPress}) {
            SCOPED_TRACE(std::string(pace.name) + ", Left " + hold.name);
            float const before = slider->GetValue();
            int changes = 0;
            float last = before;
            Press(SDL_SCANCODE_LEFT, hold, pace.frame, hold.seconds + 0.25, [&](double) {
                if (slider->GetValue() != last) ++changes;
                last = slider->GetValue();
            });
            EXPECT_EQ(changes, 1);
            EXPECT_NEAR(before - slider->GetValue(), step, 0.001f) << "one press, one step";
        }
    }
}

TEST_F(QuenorGamePlayFeel, AFoesTouchHurtsOncePushesTheHeroClearAndGivesHimASafeSecondAndHisSwingsFellItAtEitherPace) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    // Away from the narrator who greets a new game, so that the interact key swings the sword.
    float const from = HeroAt().x;
    Play({{0.0, SDL_SCANCODE_RIGHT, true}});
    ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return HeroAt().x >= from + 96.0f; })) << "the hero walks right";
    Play({{0.0, SDL_SCANCODE_RIGHT, false}});
    ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return HeroPhysics()->bGrounded && std::fabs(Body(game->PlayerEntity)->Game_Curr.Velocity.x) < 1.0f; }));
    int coinsBefore = LiveCoins();

    for (Pace const& pace : kPaces) {
        SCOPED_TRACE(pace.name);
        NHealthComponent* const health = HeroHealth();
        ASSERT_TRUE(RunUntil(pace.frame, kPatience, [&] { return health->RemInvTime <= 0.0f && HeroPhysics()->bGrounded; }));
        // A watchman two tiles to the right, walking into the still hero.
        NEntity* const foe = AddFoe(HeroAt().x + 20.0f);
        ASSERT_NE(foe, nullptr);
        NHandle const foeHandle = foe->GetHandle();
        float const before = health->Health;
        ASSERT_TRUE(RunUntil(pace.frame, kPatience, [&] { return health->Health < before; })) << "the watchman walks into the hero";
        float const touchedAt = HeroAt().x;
        EXPECT_EQ(health->Health, before - 1.0f) << "a touch costs one point";
        // The safe second: no further blow within it; and the hero thrown back, clear of the foe.
        double hurtAgainAt = -1.0;
        float farthest = touchedAt;
        float widestGap = -10.0f;
        double const safe = static_cast<double>(health->MyInvDuration);
        ASSERT_NEAR(safe, 1.0, 0.001);
        // On the game's clock, step by step.
        double const touchTime = game->simulationTime;
        StepWatch const watch([&] {
            double const t = game->simulationTime - touchTime;
            if (health->Health < before - 1.0f && hurtAgainAt < 0.0) hurtAgainAt = t;
            if (t >= safe) return;
            farthest = std::fmin(farthest, HeroAt().x);
            if (NEntity* const them = Cast<NEntity>(foeHandle.GetObject())) {
                widestGap = std::fmax(widestGap, Body(them)->Game_Curr.Position.x - HeroAt().x - 10.0f);  // each body 10 wide
            }
        });
        ASSERT_TRUE(RunUntil(pace.frame, kPatience, [&] { return game->simulationTime - touchTime >= safe + 0.2; }));
        if (hurtAgainAt >= 0.0) EXPECT_GE(hurtAgainAt, safe - 0.02) << "a blow within the safe second";
        EXPECT_LE(farthest, touchedAt - 16.0f) << "the blow throws the hero back";
        EXPECT_GT(widestGap, 8.0f) << "clear of the foe";
        NEntity* const still = Cast<NEntity>(foeHandle.GetObject());
        ASSERT_NE(still, nullptr);

        // The hero, facing it, swings with short taps as it comes on, until it falls and leaves its coin.
        ASSERT_EQ(game->PlayerEntity->GetComponent<NFacingComponent>()->facing, NFacingComponent::kRight);
        NHealthComponent* const life = still->GetComponent<NHealthComponent>();
        bool fell = false;
        for (int swing = 0; swing < 12 && !fell; ++swing) {
            Press(SDL_SCANCODE_E, swing % 2 == 0 ? kSameInstant : kTap, pace.frame, 0.4, [&](double) {
                fell = fell || Cast<NEntity>(foeHandle.GetObject()) == nullptr || life->Health <= 0.0f;
            });
        }
        EXPECT_TRUE(fell) << "the foe never fell to the hero's swings";
        EXPECT_TRUE(RunUntil(pace.frame, kPatience, [&] { return LiveCoins() > coinsBefore; })) << "and it leaves its coin";
        EXPECT_GT(health->Health, 0.0f);
        coinsBefore = LiveCoins();
    }
}

// Where a push is stopped, a watchman's touch costs the hero one point as it does anywhere and parts him
// from it: at the start room's left wall (a solid tile column), against it and a tap of the key off it, and
// at the start area's right side, where the hero is held while he is thrown. Walked there by the arrow
// keys, he stands with no key pressed and a watchman walks into him from the room's side: thrown against
// the wall or the side, he is not left there in the foe (which would walk on onto his very spot) to be
// struck again each time his safe second ends, but thrown back through it while that second lasts. The
// watchman turns back at the wall or the side and may walk into him again: each touch is a point, and each
// finds him parted from it since the last.
TEST_F(QuenorGamePlayFeel, AFoesTouchAtAWallOrTheSideOfTheRoomAreaCostsOnePointAndPartsTheHeroFromTheFoe) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    World const* const world = GetPlayerWorld();
    ASSERT_NE(world, nullptr);
    NHealthComponent* const health = HeroHealth();
    // The watchman walks into him from the room's side; four seconds of play with no key pressed (one
    // walking after him costs a point each 1.3 s or so: he lives through them).
    auto const touchedThere = [&](float toTheRoom) {
        ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return health->RemInvTime <= 0.0f; }));
        health->Refill(NHandle());  // each place met on full health
        NEntity* const foe = AddFoe(HeroAt().x + 20.0f * toTheRoom);
        ASSERT_NE(foe, nullptr);
        float const full = health->Health;
        Touches const touches = WatchTouches(foe, 4.0);
        EXPECT_GE(touches.blows, 1) << "the watchman's touch";
        EXPECT_EQ(touches.unparted, 0) << "blows of " << touches.blows << " that found the hero still in the watchman";
        EXPECT_TRUE(touches.partedInFirstSafeSecond) << "the first touch parts the hero from the watchman while his safe second lasts";
        EXPECT_EQ(health->Health, full - static_cast<float>(touches.blows)) << "each touch costs one point";
        foe->GetComponent<NDeleteComponent>()->MarkDeleted(true);
    };

    // Against the wall, and a hair off it: a tap of 40 ms of the key away from it leaves him a pixel or two
    // off, and the push then carries him that far before the wall stops it.
    constexpr float kAgainstTheWall = 13.0f;  // the middle of his body 10 wide against the wall's face at x 8
    ASSERT_EQ(world->GetTileTypeAt(0, 0, 0, 22, world->currentRect), PM_XTT_Solid) << "the start room's left wall by its floor";
    for (bool const tappedAway : {false, true}) {
        SCOPED_TRACE(tappedAway ? "a hair off the start room's left wall" : "at the start room's left wall");
        Play({{0.0, SDL_SCANCODE_LEFT, true}});
        ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return HeroAt().x <= kAgainstTheWall + 0.1f; })) << "the hero walks up to the wall";
        Play({{0.0, SDL_SCANCODE_LEFT, false}});
        ASSERT_TRUE(Settle(kPaces[0].frame));
        ASSERT_NEAR(HeroAt().x, kAgainstTheWall, 0.1f);
        if (tappedAway) {
            Press(SDL_SCANCODE_RIGHT, kTap, kPaces[0].frame, 0.2, [](double) {});
            ASSERT_TRUE(Settle(kPaces[0].frame));
            ASSERT_GT(HeroAt().x, kAgainstTheWall + 1.0f) << "the tap took him off the wall";
            ASSERT_LT(HeroAt().x, kAgainstTheWall + 4.0f) << "by a hair";
        }
        ASSERT_NO_FATAL_FAILURE(touchedThere(1.0f));
        EXPECT_GE(HeroAt().x, kAgainstTheWall - 0.1f) << "never into the wall";
    }
    {
        SCOPED_TRACE("at the start area's right side");
        float const right = world->viewBounds[3];
        // Walked by the arrow key to just inside the area's right side (his body's 5 pixels and a few more):
        // held most of the way, then tapped, each tap one step of the walk.
        Play({{0.0, SDL_SCANCODE_RIGHT, true}});
        ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return HeroAt().x >= right - 32.0f; })) << "the hero walks to the area's right side";
        Play({{0.0, SDL_SCANCODE_RIGHT, false}});
        ASSERT_TRUE(Settle(kPaces[0].frame));
        for (int tap = 0; tap < 40 && HeroAt().x < right - 9.0f; ++tap) Press(SDL_SCANCODE_RIGHT, kSameInstant, kPaces[0].frame, 0.1, [](double) {});
        ASSERT_TRUE(Settle(kPaces[0].frame));
        ASSERT_EQ(world->viewBounds[3], right) << "still in the start area";
        ASSERT_GE(HeroAt().x, right - 12.0f);
        ASSERT_NO_FATAL_FAILURE(touchedThere(-1.0f));
        EXPECT_EQ(world->viewBounds[3], right) << "the hero was kept in the area";
    }
}

// The start room's first ladder climbs from its floor through a one-way ledge; Up grabs it from anywhere the
// body overlaps it, 8 and 12 pixels off its middle on either side, and not from 14 pixels off, and the climb
// holds the hero on the middle of the ladder as it is drawn: the two tile columns of it.
TEST_F(QuenorGamePlayFeel, UpGrabsALadderFromBesideItsMiddleAndTheClimbHoldsTheHeroOnTheLadderAsDrawn) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    World const* const world = GetPlayerWorld();
    ASSERT_NE(world, nullptr);
    RoomCoord const room = world->GetCurrentRoom();
    auto const ladder = [&](int tx, int ty) { return world->GetTileTypeAt(RoomCoordX(room), RoomCoordY(room), tx, ty, world->currentRect) == PM_XTT_Ladder; };
    // The nearest ladder left of the hero, in the row at his waist: its columns and its middle.
    int const waistRow = static_cast<int>(std::floor(HeroAt().y / 8.0f));
    int right = static_cast<int>(std::floor(HeroAt().x / 8.0f));
    while (right > 0 && !ladder(right, waistRow)) --right;
    ASSERT_TRUE(ladder(right, waistRow)) << "a ladder stands left of the start";
    int left = right;
    while (ladder(left - 1, waistRow)) --left;
    EXPECT_EQ(right - left + 1, 2) << "the ladder is two tiles wide";
    for (int row = waistRow - 4; row <= waistRow; ++row) {
        EXPECT_TRUE(ladder(left, row) && ladder(right, row)) << "both columns climb, row " << row;
    }
    float const middle = 4.0f * static_cast<float>(left + right + 1);
    ClimbComponent* const climb = game->PlayerEntity->GetComponent<ClimbComponent>();
    ASSERT_NE(climb, nullptr);

    // As far on the ladder's left as on its right: 12 pixels off its middle the body (10 pixels wide)
    // overlaps it by a pixel and takes hold; 14 pixels off it overlaps nothing and does not.
    struct Mark {
        float offset;
        bool holds;
    };
    for (Mark const m : {Mark{8.0f, true}, Mark{-8.0f, true}, Mark{12.0f, true}, Mark{-12.0f, true}, Mark{14.0f, false}, Mark{-14.0f, false}}) {
        float const offset = m.offset;
        SCOPED_TRACE(testing::Message() << offset << " pixels off the ladder's middle");
        // Walked there by the arrow keys: held most of the way, then tapped, each tap one step of the walk.
        float const mark = middle + offset;
        SDL_Scancode const way = HeroAt().x > mark ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        float const sign = way == SDL_SCANCODE_LEFT ? -1.0f : 1.0f;
        auto const short_ = [&](float by) { return (mark - HeroAt().x) * sign > by; };
        if (short_(6.0f)) {
            Play({{0.0, way, true}});
            ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return !short_(6.0f); }));
            Play({{0.0, way, false}});
        }
        ASSERT_TRUE(Settle(kPaces[0].frame));
        for (int tap = 0; tap < 12 && short_(0.7f); ++tap) {
            Press(way, kSameInstant, kPaces[0].frame, 0.1, [](double) {});
        }
        ASSERT_TRUE(Settle(kPaces[0].frame));
        float const from = HeroAt().x;
        EXPECT_NEAR(from, mark, 0.7f) << "a tap is one step, 4/3 of a pixel";
        ASSERT_FALSE(climb->IsClimbing());

        // Up, held: the hero takes hold and climbs, drawn onto the ladder's middle.
        float const floorY = HeroAt().y;
        Play({{0.0, SDL_SCANCODE_UP, true}});
        bool const grabbed = RunUntil(kPaces[0].frame, 1.0, [&] { return climb->IsClimbing(); });
        if (!m.holds) {
            EXPECT_FALSE(grabbed) << "Up at " << from << ", clear of the ladder in " << 8 * left << "-" << 8 * (right + 1) << ", took hold";
            Play({{0.0, SDL_SCANCODE_UP, false}});
            ASSERT_TRUE(Settle(kPaces[0].frame));
            continue;
        }
        EXPECT_TRUE(grabbed) << "Up at " << from << " beside the ladder in " << 8 * left << "-" << 8 * (right + 1) << " did not take hold";
        if (grabbed) {
            EXPECT_TRUE(RunUntil(kPaces[0].frame, kPatience, [&] { return HeroAt().y < floorY - 40.0f; })) << "climbed";
            EXPECT_NEAR(HeroAt().x, middle, 0.25f) << "on the ladder's middle";
        }
        Play({{0.0, SDL_SCANCODE_UP, false}});
        Run(kPaces[0].frame, 0.1);
        // Back down to the floor.
        Play({{0.0, SDL_SCANCODE_DOWN, true}});
        RunUntil(kPaces[0].frame, kPatience, [&] { return !climb->IsClimbing() && HeroPhysics()->bGrounded; });
        Play({{0.0, SDL_SCANCODE_DOWN, false}});
        ASSERT_TRUE(Settle(kPaces[0].frame));
        ASSERT_NEAR(HeroAt().y, floorY, 0.5f) << "back on the floor";
    }
}

// A flyer's bob runs on its own clock of fixed steps: a slow machine's frame runs several fixed steps, and
// each one moves the flyer along its bob to that step's own time, so that frames of 60 ms move it as
// frames of a sixtieth do, and play, replays and recordings do not hang on how the frames fall. A crow
// hunting the still hero high above him, watched after every fixed step: at either pace each step's height
// lies on its bob at the step's time, and the steps of one frame give it heights of their own.
TEST_F(QuenorGamePlayFeel, EachFixedStepOfASlowFrameMovesAFlyerAlongItsBobToItsOwnTime) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NEntity* const crow = NEntityFactory::BuildEntity<NEntity>(NHashedString("Wilderness Crow.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(crow, nullptr);
    NGameplayHooks::AddGameEntity(crow);  // the game's own list destroys it
    NSpatialComponent* const body = Body(crow);
    body->Game_Curr.Position = NVec3(HeroAt().x + 40.0f, HeroAt().y - 64.0f, body->Game_Curr.Position.z);
    body->ResetInterpolation();
    body->NotifyPrimitivesMoved();
    FlyingComponent const* const flying = crow->GetComponent<FlyingComponent>();
    ASSERT_NE(flying, nullptr);
    Run(kPaces[0].frame, 1.5);  // onto its bob
    ASSERT_TRUE(flying->bLineKnown);
    for (Pace const& pace : kPaces) {
        SCOPED_TRACE(pace.name);
        struct Height {
            int frame;
            double angle;  // of its bob at the step's time
            float off;     // pixels from its bob there
            float y;
        };
        std::vector<Height> heights;
        int frame = 0;
        StepWatch const watch([&] {
            // A step steers by its bob at its time, the flyer's own clock, and carries the flyer on for the
            // step's length.
            double const angle = 3.0 * (static_cast<double>(flying->BobClock()) + static_cast<double>(game->stepLength)) + static_cast<double>(flying->PhaseShift);
            float const y = body->Game_Curr.Position.y;
            heights.push_back({frame, angle, y - (flying->Line + FlyingComponent::kBobHeight * static_cast<float>(std::sin(angle))), y});
        });
        Run(pace.frame, 2.2, [&](double) { ++frame; });  // a whole bob
        ASSERT_FALSE(heights.empty());
        float worst = 0.0f;
        for (Height const& h : heights) worst = std::fmax(worst, std::fabs(h.off));
        EXPECT_LT(worst, 0.1f) << "pixels off its bob at a step's time";
        int shared = 0, together = 0;
        for (size_t i = 1; i < heights.size(); ++i) {
            // Steps of one frame while the bob moves (away from its top and bottom, where it stands still).
            if (heights[i].frame != heights[i - 1].frame || std::fabs(std::cos(heights[i].angle)) < 0.3) continue;
            ++together;
            shared += std::fabs(heights[i].y - heights[i - 1].y) < 0.05f ? 1 : 0;
        }
        if (pace.frame > kPaces[0].frame) EXPECT_GT(together, 30) << "steps run in one frame with another";
        EXPECT_EQ(shared, 0) << "steps of one frame at one height";
    }
}

}  // namespace
