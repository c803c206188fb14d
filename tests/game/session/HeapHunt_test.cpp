// A hunt for memory faults in play, run by hand under the sanitizers (scripts/hunt-heap), never by the test
// command: the game started in a land of a seed, the hero untouchable ("god") and driven by pushed keys for
// minutes at a time among the foes of one region and then others: walking into them, away from them into
// walls and off ledges, jumping, swinging, dropping, throwing, knocked about by several at once, with quick
// saves brought back by a quick load, "forcerebuild" and a fresh program in between, often while he is
// still knocked back. It asserts nothing of the play itself: what it looks for is a sanitizer's report,
// which ends the process.
//
// Read from the environment: HUNT_LAND (the land's map name, "Wilderness" by default), HUNT_SEED (the fixed
// seed, 3), HUNT_ROOM ("x,y": a room of the region played first; none: a region with foes drawn by the
// driver's seed), HUNT_MINUTES (wall-clock minutes, 5), HUNT_RNG (the driver's own seed, printed with
// the run), HUNT_GATHER (1: now and then the region's foes, half the time with a few more of them
// built, are set down around the hero, several on him at once), HUNT_SLOW (1: the loop keeps real time, and
// passes slowed now and then run several fixed steps at once, as on a loaded machine), HUNT_START ("title":
// the land begun by the title's developer start, through its menus, rather than by the command line's quick
// start), HUNT_FORCELOADS (a number: after a first minute of play, or a fifth of the run, the hero is
// walked out of the first region's left side and stands still there while, after a "forcesave", a bare
// "forceload" is typed at the console that many times, HUNT_FORCELOAD_EVERY seconds apart (3.8); then the
// play goes on as before), HUNT_WINDOW ("1280x720": the window's size, instead of the tests' small one,
// each frame presented as the game presents it), HUNT_SOUND ("none": no sound device, as on a machine
// without one, where the game runs silent, with no mixing or music thread; otherwise SDL's dummy driver).
// Among the restores the driver makes, "forceload" is typed at the console too, bare or after a "forcesave".

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "LootComponent.h"
#include "NAllegianceComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGodModeComponent.h"
#include "NHealthComponent.h"
#include "NSpatialComponent.h"
#include "NewGameStart.h"
#include "RoadTravel.h"

namespace heap_hunt {

std::string Env(char const* name, char const* otherwise) {
    char const* const value = getenv(name);
    return value != nullptr && value[0] != '\0' ? value : otherwise;
}

// What one run did, printed as it goes.
struct Tally {
    long passes = 0, steps = 0, knockedPasses = 0, quickLoads = 0, rebuilds = 0, freshPrograms = 0, forceLoads = 0, hops = 0, gathers = 0, heroGone = 0;

    void Print(char const* what, double minutes) const {
        std::printf("hunt: %s%.1f minutes, %ld passes of %ld steps (%ld passes knocked back), %ld quick loads, %ld rebuilds, %ld fresh programs, %ld typed forceloads, %ld hops, %ld gathers, %ld times out of play\n",
                    what, minutes, passes, steps, knockedPasses, quickLoads, rebuilds, freshPrograms, forceLoads, hops, gathers, heroGone);
        std::fflush(stdout);
    }
};

class HeapHunt : public RoadTravelTest {
protected:
    NVec3 HeroAt() const { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    bool HeroKnockedBack() const {
        NHealthComponent const* const health = game->PlayerEntity != nullptr ? game->PlayerEntity->GetComponent<NHealthComponent>() : nullptr;
        return health != nullptr && health->IsKnockedBack();
    }
    // God mode on for the hero in play, whichever hero a restore made, and his bombs and shots filled.
    void KeepGodMode() {
        if (game->PlayerEntity == nullptr) return;
        game->ExecuteConsoleLine("refill");
        NGodModeComponent const* const god = game->PlayerEntity->GetComponent<NGodModeComponent>();
        if (god == nullptr || !god->bEnabled) game->ExecuteConsoleLine("god");
        NGodModeComponent const* const lives = game->PlayerEntity->GetComponent<NGodModeComponent>();
        if (lives != nullptr && !lives->bInfiniteLivesEnabled) game->ExecuteConsoleLine("infinitelives");
        if (lives != nullptr && !lives->bNoGameOverEnabled) game->ExecuteConsoleLine("nogameover");
    }

    // Every key the driver holds, let go.
    void LetGo() {
        for (SDL_Scancode key : kKeys) {
            if (held[key]) test_support::PushKey(key, false);
            held[key] = false;
        }
    }
    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        test_support::PushKey(key, down);
        held[key] = down;
    }

    // One pass of the loop, its fixed steps counted.
    void Pass() {
        game->RunPass();
        ++tally.passes;
        tally.steps += std::max(1, game->stepCount);
    }
    // A key pressed as a keyboard presses it: it goes down in one pass, with its text when it types one (a
    // key that types nothing, Enter or Escape, brings no text event), and comes up in the next. Text and
    // the order of keys come through SDL's queue, which a pass of the loop driven from here does not empty:
    // each half is pumped before its pass, as the game's own loop pumps.
    void TypeKey(SDL_Scancode key, char const* text) {
        test_support::PushKey(key, true);
        if (text[0] != '\0') {
            SDL_Delay(2);  // the program keeps one text event per time stamp: the millisecond clock moves on
            SDL_Event event;
            SDL_zero(event);
            event.type = SDL_TEXTINPUT;
            SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
            SDL_PushEvent(&event);
        }
        game->PumpEvents();
        Pass();
        test_support::PushKey(key, false);
        game->PumpEvents();
        Pass();
    }
    // A line typed at the developer console as a player types it: the console key, the line letter by letter,
    // Enter, and Escape to close the console. False when the console did not take the line.
    bool TypeAtTheConsole(char const* line) {
        LetGo();
        // The keys the play pushed since the last pump (the passes driven from here pump only to type), taken
        // first in a pass of their own, as the game's loop would have taken them as they came. Left for the
        // console key's pump, the presses of keys that type but were pushed with no text (jump, swing,
        // throw) were each owed a text: the console key's character was paired with one of them and every
        // letter's with the key before it, Enter then came after text in one frame and waited for the next,
        // and Escape waited with it and a stray text; the next opening of the console swallowed that stray
        // text in place of its key's character, and the key's "`" began the line. A second pump, with
        // nothing new, owes those presses nothing more.
        game->PumpEvents();
        Pass();
        game->PumpEvents();
        if (game->console.IsOpen()) TypeKey(SDL_SCANCODE_ESCAPE, "");
        TypeKey(SDL_SCANCODE_GRAVE, "`");
        if (!game->console.IsOpen()) return false;
        for (char const* c = line; *c != '\0'; ++c) {
            char const letter[2] = {*c, '\0'};
            TypeKey(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(*c)), letter);
        }
        bool const taken = std::strcmp(game->console.GetEditLine(), line) == 0;
        TypeKey(SDL_SCANCODE_RETURN, "");
        TypeKey(SDL_SCANCODE_ESCAPE, "");
        return taken && !game->console.IsOpen();
    }

    // The hero walked out of the region's left side, as a knock back takes him, into the region beside it
    // (first taken back into the region, from wherever the play left him); taken there when walking does not
    // get him out.
    void LeaveByTheLeftSide(RoomRect const& region, int32_t roomX, int32_t roomY) {
        LetGo();
        if (game->PlayerEntity == nullptr) return;
        WorldComponent const* const place = Place();
        if (place->CurLoc.RoomX < region.minX || place->CurLoc.RoomX >= region.maxX || place->CurLoc.RoomY < region.minY || place->CurLoc.RoomY >= region.maxY) {
            MoveToRoom(roomX, roomY);
            RunUntil([] { return !road::Running("Room Transition"); }, 200);
        }
        int walked = 0;
        Hold(SDL_SCANCODE_LEFT, true);
        while (walked < 1200 && game->PlayerEntity != nullptr && Place()->CurLoc.RoomX >= region.minX) {
            Hold(SDL_SCANCODE_X, walked % 40 < 20);  // over what stands in the way
            Pass();
            ++walked;
        }
        LetGo();
        bool const walkedOut = game->PlayerEntity != nullptr && Place()->CurLoc.RoomX < region.minX;
        if (game->PlayerEntity != nullptr && !walkedOut) MoveToRoom(region.minX - 1, region.minY);
        RunUntil([] { return !road::Running("Room Transition"); }, 200);
        std::printf("hunt: step %ld: %s out of the region's left side\n", tally.steps, walkedOut ? "walked" : "taken");
    }

    // The hero left standing while a bare "forceload" is typed count times, every seconds of play apart,
    // after a "forcesave" typed first: each then reads the test save back into the store, as in the run
    // that crashed, rather than finding none. Cut short when the run's time is up.
    template <class TimeUp>
    void StandWhileForceLoading(long count, double seconds, bool slow, TimeUp timeUp) {
        LetGo();
        if (!TypeAtTheConsole("forcesave")) std::printf("hunt: step %ld: the console did not take \"forcesave\"\n", tally.steps);
        for (long i = 0; i < count && !timeUp(); ++i) {
            auto const from = std::chrono::steady_clock::now();
            long const fromStep = tally.steps;
            auto waited = [&] {
                if (slow) return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count() >= seconds;
                return static_cast<double>(tally.steps - fromStep) >= seconds * 60.0;
            };
            while (!waited()) {
                if (game->PlayerEntity == nullptr) {
                    WaitForTheHero();
                    KeepGodMode();
                }
                Pass();
            }
            if (!TypeAtTheConsole("forceload")) std::printf("hunt: step %ld: the console did not take \"forceload\"\n", tally.steps);
            ++tally.forceLoads;
            if ((i + 1) % 20 == 0 || i + 1 == count) {
                NVec3 const hero = game->PlayerEntity != nullptr ? HeroAt() : NVec3();
                std::printf("hunt: step %ld: %ld bare forceloads typed, the hero at (%.0f,%.0f) in room %d,%d, %zu foes\n", tally.steps, i + 1, hero.x, hero.y,
                            Place()->CurLoc.RoomX, Place()->CurLoc.RoomY, Foes().size());
                std::fflush(stdout);
            }
        }
    }

    // A kill god mode lets through (a hazard's, a fall out of the rooms) takes the hero out of play until his
    // death has played out and he is back; a card on the way is passed with Enter. False when he does not come back.
    bool WaitForTheHero() {
        LetGo();
        ++tally.heroGone;
        std::printf("hunt: step %ld: the hero is out of play\n", tally.steps);
        std::fflush(stdout);
        int waited = 0;
        return RunUntil(
            [&] {
                if (++waited % 120 == 60) test_support::PushKey(SDL_SCANCODE_RETURN, true);
                if (waited % 120 == 62) test_support::PushKey(SDL_SCANCODE_RETURN, false);
                return game->PlayerEntity != nullptr;
            },
            3600);
    }

    // The hero taken into a room of the region whose bounds are given, drawn at random.
    void Hop(RoomRect const& b, std::mt19937& rng) {
        LetGo();
        int32_t const x = b.minX + static_cast<int32_t>(rng() % static_cast<uint32_t>(std::max(1, b.maxX - b.minX)));
        int32_t const y = b.minY + static_cast<int32_t>(rng() % static_cast<uint32_t>(std::max(1, b.maxY - b.minY)));
        MoveToRoom(x, y);
        RunUntil([] { return !road::Running("Room Transition"); }, 200);
    }

    // One beat of the driver: keys held for a few dozen fixed steps, chosen from what the hero sees.
    void ChooseBeat(std::mt19937& rng) {
        LetGo();
        std::vector<NEntity*> const foes = Foes();
        NVec3 const hero = HeroAt();
        NEntity* nearest = nullptr;
        float best = 1e30f;
        for (NEntity* e : foes) {
            NVec3 const at = e->GetComponent<NSpatialComponent>()->Game_Curr.Position;
            float const d = (at - hero).LengthSquared();
            if (d < best) best = d, nearest = e;
        }
        SDL_Scancode toward = rng() % 2 == 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        if (nearest != nullptr) {
            toward = nearest->GetComponent<NSpatialComponent>()->Game_Curr.Position.x < hero.x ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        }
        SDL_Scancode const away = toward == SDL_SCANCODE_LEFT ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
        uint32_t const roll = rng() % 100;
        if (roll < 50) {
            Hold(toward, true);  // into the foe
        } else if (roll < 65) {
            Hold(away, true);  // back into a wall or off a ledge, to be caught there
        } else if (roll < 75) {
            Hold(SDL_SCANCODE_DOWN, true);  // crouch, or drop through a ledge with a jump
        } else if (roll < 85) {
            Hold(SDL_SCANCODE_UP, true);  // a door, a ladder
            Hold(toward, true);
        }
        jumpEvery = rng() % 3 == 0 ? 0 : 8 + static_cast<int>(rng() % 40);
        // Swings are rarer than the rest: each crawler falls to one blow, and a region beaten bare knocks no one.
        swingEvery = rng() % 10 < 3 ? 6 + static_cast<int>(rng() % 20) : 0;
        throwEvery = rng() % 4 == 0 ? 20 + static_cast<int>(rng() % 60) : 0;
        beatLeft = 15 + static_cast<int>(rng() % 60);
    }

    // The keys of the running beat that come and go: jumps, swings and throws.
    void PlayBeat(int pass) {
        if (jumpEvery > 0) Hold(SDL_SCANCODE_X, pass % jumpEvery < jumpEvery / 2);
        if (swingEvery > 0) Hold(SDL_SCANCODE_E, pass % swingEvery == 0);
        if (throwEvery > 0) Hold(pass % 2 == 0 ? SDL_SCANCODE_Q : SDL_SCANCODE_C, pass % throwEvery == 0);
    }

    // The region's foes set down around the hero, a little apart, several on him at once.
    void Gather(std::mt19937& rng) {
        NVec3 const hero = HeroAt();
        for (NEntity* e : Foes()) {
            NSpatialComponent* const body = e->GetComponent<NSpatialComponent>();
            body->Game_Curr.Position = hero + NVec3(static_cast<float>(static_cast<int>(rng() % 49) - 24), static_cast<float>(static_cast<int>(rng() % 17) - 12), 0.0f);
            body->ResetInterpolation();
        }
    }

    // More of the region's foes, built as a drop is built (with a drop's GUID, so that a save keeps them) and
    // set down around the hero: a crowd on him at once. None past a dozen in the region.
    int Swarm(std::mt19937& rng) {
        std::vector<NEntity*> const foes = Foes();
        if (foes.empty() || foes.size() >= 12) return 0;
        NEntity const* const model = foes[rng() % foes.size()];
        if (model->defFiles.count == 0) return 0;
        NUtilVector<NHashedString> definitions;
        definitions.push(model->defFiles[model->defFiles.count - 1]);
        int const more = 2 + static_cast<int>(rng() % 4);
        int built = 0;
        for (int i = 0; i < more; ++i) {
            NEntity* const foe = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), LootComponent::NextDropGUID());
            if (foe == nullptr) continue;
            game->gameEntities.push(foe);
            if (NSpatialComponent* const body = foe->GetComponent<NSpatialComponent>()) {
                body->Game_Curr.Position = HeroAt() + NVec3(static_cast<float>(static_cast<int>(rng() % 65) - 32), static_cast<float>(static_cast<int>(rng() % 17) - 12), 0.0f);
                body->ResetInterpolation();
            }
            ++built;
        }
        return built;
    }

    static constexpr SDL_Scancode kKeys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
                                             SDL_SCANCODE_X,    SDL_SCANCODE_E,     SDL_SCANCODE_Q,  SDL_SCANCODE_C};
    bool held[SDL_NUM_SCANCODES] = {};
    Tally tally;
    int jumpEvery = 0, swingEvery = 0, throwEvery = 0, beatLeft = 0;
};

TEST_F(HeapHunt, DISABLED_PlayAmongFoes) {
    std::string const land = Env("HUNT_LAND", "Wilderness"), room = Env("HUNT_ROOM", "");
    int const seed = std::atoi(Env("HUNT_SEED", "3").c_str());
    double const minutes = std::atof(Env("HUNT_MINUTES", "5").c_str());
    uint32_t const rngSeed = static_cast<uint32_t>(std::strtoul(Env("HUNT_RNG", "1").c_str(), nullptr, 10));
    bool const gather = Env("HUNT_GATHER", "1") == "1";
    bool const slow = Env("HUNT_SLOW", "0") == "1";
    long const forceLoads = std::atol(Env("HUNT_FORCELOADS", "0").c_str());
    double const forceLoadEvery = std::atof(Env("HUNT_FORCELOAD_EVERY", "3.8").c_str());
    std::mt19937 rng(rngSeed);

    bool const fromTheTitle = Env("HUNT_START", "") == "title";
    QuenorGame* const made = new QuenorGame();
    if (!fromTheTitle) made->commandLine = NString(("QuickStart \"QP_Quenor Prefabs.qdd\" " + land + " 0 0 useprefab").c_str());
    // One fixed step a pass, or real time: then the steps of a pass follow the time it took.
    std::string const timing = slow ? "FixedGameFPS: 60\r\n" : "FixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\n";
    // The small window of the tests, or the size asked for: a player's window has larger targets, and each
    // frame presented as soon as it is drawn, as the game's settings have it (the tests keep a frame on the
    // back buffer to read it, so that its last draws reach the rasterizer only as the next frame begins).
    std::string video = test_support::kSmallWindowVideo;
    int windowWidth = 0, windowHeight = 0;
    if (std::sscanf(Env("HUNT_WINDOW", "").c_str(), "%dx%d", &windowWidth, &windowHeight) == 2 && windowWidth >= 320 && windowHeight >= 240) {
        video = "[Video]\r\nFullscreen: false\r\nWidthWindowed: " + std::to_string(windowWidth) + "\r\nHeightWindowed: " + std::to_string(windowHeight) +
                "\r\nDelayPresentation: false\r\n";
    }
    // The fixture puts the driver back; the ALSA configuration goes back with the run.
    std::string const sound = Env("HUNT_SOUND", "");
    ScopedEnvVar alsaConfiguration("ALSA_CONFIG_PATH");
    if (sound == "none") {
        // A driver that opens no device: ALSA without its configuration has no default device to open.
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        alsaConfiguration.Set("/dev/null");
    }
    ASSERT_NO_FATAL_FAILURE(Start("DevMode: true\r\nQuickStart: true\r\n" + timing + "FixedSeed: " + std::to_string(seed) +
                                      "\r\n\r\n" + video,
                                  made));
    float menuClock = 0.0f;
    if (fromTheTitle) ASSERT_NO_FATAL_FAILURE(ChooseDeveloperStart(*game, "QP_Quenor Prefabs.qdd", land.c_str(), menuClock));
    ASSERT_NE(game->PlayerEntity, nullptr) << "play starts";
    ASSERT_EQ(Place()->CurLoc.Map, NHashedString(land.c_str())) << "the land asked for";
    test_support::StartPushingKeys();
    KeepGodMode();

    // The region first played: the one holding the room asked for, else one with foes.
    std::vector<RoomRect> regions;
    for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
        if (game->world.activeRegions[i].spawns.count > 0) regions.push_back(game->world.activeRegions[i].bounds);
    }
    ASSERT_FALSE(regions.empty()) << "the land has regions with foes";
    RoomRect first = regions[rng() % regions.size()];
    int roomX = first.minX, roomY = first.minY;
    if (std::sscanf(room.c_str(), "%d,%d", &roomX, &roomY) == 2) {
        first = RoomRect(roomX, roomY, roomX + 1, roomY + 1);
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            RoomRect const& b = game->world.activeRegions[i].bounds;
            if (roomX >= b.minX && roomX < b.maxX && roomY >= b.minY && roomY < b.maxY) first = b;
        }
    }
    std::printf("hunt: %s seed %d%s, first region [%d,%d)-[%d,%d), %zu regions with foes, driver seed %u, %.1f minutes\n", land.c_str(), seed,
                fromTheTitle ? " from the title" : "", first.minX, first.minY,
                first.maxX, first.maxY, regions.size(), rngSeed, minutes);
    MoveToRoom(roomX, roomY);
    RunUntil([] { return !road::Running("Room Transition"); }, 200);
    std::printf("hunt: in room %d,%d with %zu foes among %u entities:", Place()->CurLoc.RoomX, Place()->CurLoc.RoomY, Foes().size(), game->gameEntities.count);
    for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
        NEntity const* const e = game->gameEntities[i];
        if (e != nullptr && e->defFiles.count > 0) std::printf(" [%s]", NString(e->defFiles[e->defFiles.count - 1]).text);
    }
    std::printf("\n");

    auto const began = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 60.0; };
    long nextEvent = 300 + static_cast<long>(rng() % 600), nextReport = 1800, bare = 0;
    bool stood = forceLoads <= 0;
    while (elapsed() < minutes) {
        if (game->PlayerEntity == nullptr) {
            if (!WaitForTheHero()) {
                std::printf("hunt: step %ld: the hero did not come back into play; the run ends here\n", tally.steps);
                break;
            }
            KeepGodMode();
            continue;
        }
        // A minute among the foes first (or a fifth of the run, when that is less: under Valgrind a minute of
        // play takes a quarter of an hour), then the stand beside the region while "forceload" is typed.
        if (!stood && (tally.steps >= 60 * 60 || elapsed() >= minutes / 5.0)) {
            stood = true;
            LeaveByTheLeftSide(first, roomX, roomY);
            if (game->PlayerEntity == nullptr) continue;
            std::printf("hunt: step %ld: out of the region's left side into room %d,%d; %ld bare forceloads follow, %.1f s apart\n", tally.steps,
                        Place()->CurLoc.RoomX, Place()->CurLoc.RoomY, forceLoads, forceLoadEvery);
            std::fflush(stdout);
            StandWhileForceLoading(forceLoads, forceLoadEvery, slow, [&] { return elapsed() >= minutes; });
            continue;
        }
        // Beats and events are counted in fixed steps, which a slowed pass runs several of.
        if (beatLeft <= 0) ChooseBeat(rng);
        PlayBeat(static_cast<int>(tally.steps));
        if (slow && rng() % 8 == 0) SDL_Delay(10 + rng() % 90);
        long const before = tally.steps;
        Pass();
        int const steps = static_cast<int>(tally.steps - before);
        beatLeft -= steps;
        if (game->PlayerEntity == nullptr) continue;  // out of play: waited for at the top
        bool const knocked = HeroKnockedBack();
        tally.knockedPasses += knocked ? 1 : 0;
        // A region beaten bare, or one whose foes keep out of reach, is left for another.
        bare = Foes().empty() ? bare + steps : 0;
        if (bare > 300) {
            Hop(regions[rng() % regions.size()], rng);
            KeepGodMode();
            ++tally.hops;
            bare = 0;
            std::printf("hunt: step %ld: hop from a bare region, room %d,%d, %zu foes\n", tally.steps, Place()->CurLoc.RoomX, Place()->CurLoc.RoomY, Foes().size());
        }
        // Saves, restores and hops come while the hero is knocked back when they can, else a little later.
        if (tally.steps >= nextEvent && (knocked || tally.steps >= nextEvent + 300)) {
            uint32_t const what = rng() % 100;
            nextEvent = tally.steps + 300 + static_cast<long>(rng() % 900);
            LetGo();
            char const* done = "";
            // A restore of a save made just now brings the hero back to the room he was saved in; once a
            // rebuild was seen to bring him back to the land's opening room instead.
            WorldComponent const* const before = Place();
            int const savedRoomX = before != nullptr ? before->CurLoc.RoomX : 0, savedRoomY = before != nullptr ? before->CurLoc.RoomY : 0;
            bool const restoresTheSave = before != nullptr && (what < 30 || (what >= 40 && what < 48));
            if (what < 15) {
                ASSERT_TRUE(game->QuickSave());
                ASSERT_TRUE(game->QuickLoad());
                ++tally.quickLoads;
                done = "quick save, quick load";
            } else if (what < 30) {
                game->ExecuteConsoleLine("forcesave");
                game->ExecuteConsoleLine("forcerebuild");
                ++tally.rebuilds;
                done = "forcesave, forcerebuild";
            } else if (what < 40) {
                // Typed, as a player types it; a bare one (which only swaps the save store) more often.
                bool const saved = rng() % 4 == 0;
                if (saved) game->ExecuteConsoleLine("forcesave");
                TypeAtTheConsole("forceload");
                ++tally.forceLoads;
                done = saved ? "forcesave, forceload typed" : "forceload typed";
            } else if (what < 48) {
                ASSERT_TRUE(game->QuickSave());
                ASSERT_NO_FATAL_FAILURE(ContinueTheQuickSaveAsAFreshProgram(*game));
                ++tally.freshPrograms;
                done = "quick save, continued as a fresh program";
            } else if (what < 65) {
                // Mostly back to the first region, else any other with foes.
                Hop(rng() % 2 == 0 ? first : regions[rng() % regions.size()], rng);
                ++tally.hops;
                done = "hop";
            } else if (gather) {
                // Half the time with more of the region's foes first.
                int const more = rng() % 2 == 0 ? Swarm(rng) : 0;
                Gather(rng);
                ++tally.gathers;
                done = more > 0 ? "gather with more foes" : "gather";
            }
            if (game->PlayerEntity == nullptr) continue;  // a restore that brought no hero back: waited for at the top
            KeepGodMode();
            WorldComponent const* const place = Place();
            std::printf("hunt: step %ld: %s%s, room %d,%d, %zu foes\n", tally.steps, done, knocked ? " (knocked back)" : "", place->CurLoc.RoomX, place->CurLoc.RoomY,
                        Foes().size());
            if (restoresTheSave && (place->CurLoc.RoomX != savedRoomX || place->CurLoc.RoomY != savedRoomY)) {
                std::printf("hunt: step %ld: the restore put the hero in room %d,%d, not the room %d,%d he was saved in\n", tally.steps, place->CurLoc.RoomX,
                            place->CurLoc.RoomY, savedRoomX, savedRoomY);
            }
            std::fflush(stdout);
        }
        if (tally.steps >= nextReport) {
            NVec3 const hero = HeroAt();
            std::printf("hunt: hero at (%.0f,%.0f) in room %d,%d, %zu foes\n", hero.x, hero.y, Place()->CurLoc.RoomX, Place()->CurLoc.RoomY, Foes().size());
            tally.Print("", elapsed());
            nextReport += 1800;
        }
    }
    LetGo();
    tally.Print("done, ", elapsed());
}

}  // namespace heap_hunt
