// The run that makes the recorded playthrough: the game played from the title by a small pilot that reads
// where the player stands each pass and pushes the arrow and jump keys toward the next point of a route
// through the fixed seed's first land, while the input recorder keeps the "Gameplay" controls. It is off in
// the ordinary test run: scripts/record-playthrough runs its two lives, each in a process of its own (one
// process starts the game once), and writes the recordings into data/game/, from where the build packs them
// for the replay test.

#include <cmath>
#include <cstdio>

#include "NFrobComponent.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "Playthrough.h"
#include "World.h"

namespace {

// Where the recordings go: a folder named by this variable (the command in the README names data/game).
constexpr char kOutputFolder[] = "QUENOR_PLAYTHROUGH_OUT";

class PlaythroughRecord : public PlaythroughRun {
protected:
    // The trace is closed however the life ended, a failed step included.
    void TearDown() override {
        if (traceFile != nullptr) std::fclose(traceFile);
        traceFile = nullptr;
        PlaythroughRun::TearDown();
    }

    // A point of the route: reach room (roomX, roomY) at pixel column x (a walk), climb up or down until
    // past pixel row y and standing (a climb), press Up at a door until the room changes (a door), swing the
    // weapon at the foe nearest the point until it is gone (a fight), walk over the nearest coin (a pick-up),
    // keep walking into the foe nearest the point without striking until the player dies (a death), talk to
    // the keeper in front of the player and buy the shop's chosen row (a purchase), or walk on until a boss
    // introduces itself (an arena).
    struct Leg {
        enum Kind { kWalk, kClimb, kDoor, kFight, kCollect, kDeath, kBuy, kArena };
        Kind kind;
        int roomX, roomY;
        float x, y;
    };

    // The foe (a thing with health other than the player) or coin in play nearest to a point (relative to
    // the current room, as the entities' places are), or null.
    NEntity* Nearest(bool coin, NVec3 const& near) const {
        NEntity* best = nullptr;
        float bestDistance = 1e9f;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            if (e == game->PlayerEntity || e->GetComponent<NSpatialComponent>() == nullptr) continue;
            NNameComponent* const name = e->GetComponent<NNameComponent>();
            bool const isCoin = name != nullptr && NString(name->name).EqualsNoCase("Coin");
            NHealthComponent* const health = e->GetComponent<NHealthComponent>();
            if (coin ? !isCoin : (health == nullptr || health->Health <= 0.0f)) continue;
            float const d = (e->GetComponent<NSpatialComponent>()->Game_Curr.Position - near).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = e;
            }
        }
        return best;
    }
    static float XOf(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Position.x; }

    NVec3 Where() const { return ThePlayer()->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    RoomCoord Room() const { return game->world.GetCurrentRoom(); }
    float WorldX() const { return static_cast<float>(RoomCoordX(Room())) * 256.0f + Where().x; }
    float WorldY() const { return static_cast<float>(RoomCoordY(Room())) * 208.0f + Where().y; }

    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        EXPECT_TRUE(test_support::PushKey(key, down)) << SDL_GetError();
    }
    void ReleaseAll() {
        for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_X, SDL_SCANCODE_E, SDL_SCANCODE_TAB}) Hold(key, false);
    }

    // Steers toward one leg pass by pass; whether it was reached within the limit.
    bool Follow(Leg const& leg, int limit) {
        float const targetX = static_cast<float>(leg.roomX) * 256.0f + leg.x;
        float const targetY = static_cast<float>(leg.roomY) * 208.0f + leg.y;
        float lastX = WorldX();
        float lastY = WorldY();
        float const startY = lastY;
        int stuck = 0;
        int jumping = 0;
        RoomCoord const start = Room();
        int const purse = Coins();
        for (int i = 0; i < limit; ++i) {
            Player* const player = ThePlayer();
            if (player == nullptr) return false;
            bool const grounded = player->GetComponent<NPhysicsComponent>()->bGrounded;
            float const x = WorldX();
            if (leg.kind == Leg::kFight || leg.kind == Leg::kCollect || leg.kind == Leg::kDeath) {
                if (leg.kind == Leg::kDeath && player->IsDying()) {
                    ReleaseAll();
                    return true;
                }
                // A fight or a death picks the foe nearest the leg's point, a pick-up the coin nearest the player.
                NVec3 const near = leg.kind == Leg::kCollect ? Where()
                                                             : NVec3(targetX - static_cast<float>(RoomCoordX(Room())) * 256.0f,
                                                                     targetY - static_cast<float>(RoomCoordY(Room())) * 208.0f, 0.0f);
                NEntity* target = Nearest(leg.kind == Leg::kCollect, near);
                // A fight is over once the foe it picked first is gone or has no health left.
                if (leg.kind == Leg::kFight && i == 0 && target != nullptr) {
                    fought = target->GetHandle();
                    Trace("foe");
                }
                if (leg.kind == Leg::kFight) {
                    target = Cast<NEntity>(fought.GetObject());
                    NHealthComponent* const health = target != nullptr ? target->GetComponent<NHealthComponent>() : nullptr;
                    if (health == nullptr || health->Health <= 0.0f) target = nullptr;
                }
                if (target == nullptr) {
                    ReleaseAll();
                    if (leg.kind == Leg::kFight) Trace("struck down");
                    return leg.kind != Leg::kDeath;
                }
                float const dx = XOf(target) - Where().x;
                // A fight keeps a swing's length from the foe, facing it; a pick-up walks onto the coin; a
                // death keeps walking into the foe, its blows knocking the hero back each time.
                bool const close = leg.kind == Leg::kFight && std::fabs(dx) < 18.0f;
                Hold(SDL_SCANCODE_RIGHT, dx > 0.0f && (!close || (leg.kind == Leg::kFight && i % 30 == 0)));
                Hold(SDL_SCANCODE_LEFT, dx < 0.0f && (!close || (leg.kind == Leg::kFight && i % 30 == 0)));
                Hold(SDL_SCANCODE_E, leg.kind == Leg::kFight && close && i % 12 < 2);
            } else if (leg.kind == Leg::kBuy) {
                // Interact starts the talk and accepts "Buy" and the chosen row (the menu keys move to it);
                // once paid, the status key closes the conversation.
                NDialogConsumerComponent* const dialog = player->GetComponent<NDialogConsumerComponent>();
                bool const shown = dialog != nullptr && dialog->IsShown();
                bool const paid = Coins() < purse;
                if (paid && !shown) {
                    ReleaseAll();
                    Trace("bought");
                    return true;
                }
                // Toward the keeper (the leg's point) until she is within reach.
                bool const inReach = player->GetComponent<NFrobComponent>()->FrobTarget.GetObject() != nullptr;
                Hold(SDL_SCANCODE_RIGHT, !shown && !inReach && targetX > x);
                Hold(SDL_SCANCODE_LEFT, !shown && !inReach && targetX < x);
                std::string const selected = playthrough::SelectedOption(dialog);
                bool const accept = shown ? selected == "Buy" || selected.rfind(playthrough::kBoughtItem, 0) == 0 : inReach;
                Hold(SDL_SCANCODE_E, !paid && accept && i % 20 < 2);
                Hold(SDL_SCANCODE_TAB, paid && shown && i % 20 < 2);
                if (traceFile != nullptr && shown && i % 20 == 0) std::fprintf(traceFile, "  %d: talk, selected \"%s\"\n", passes, selected.c_str());
            } else if (leg.kind == Leg::kDoor) {
                if (Room() != start) {
                    ReleaseAll();
                    return true;
                }
                Hold(SDL_SCANCODE_UP, (i / 8) % 2 == 0);
            } else if (leg.kind == Leg::kClimb) {
                // Off the ladder: standing on the floor above (or below) it.
                bool const down = targetY > startY;
                if ((down ? WorldY() > targetY : WorldY() < targetY) && grounded) {
                    ReleaseAll();
                    return true;
                }
                // Held on a ledge on the way down: a jump with Down held drops through it. (Every ladder goes
                // on up to a landing, so a climb up is never held at its top.)
                stuck = std::fabs(WorldY() - lastY) < 0.25f ? stuck + 1 : 0;
                if (stuck > 6 && jumping == 0) jumping = 14;
                Hold(SDL_SCANCODE_UP, !down && jumping == 0);
                Hold(SDL_SCANCODE_DOWN, down);
                Hold(SDL_SCANCODE_X, jumping > 2);
                if (jumping > 0) --jumping;
                lastY = WorldY();
                float const dx = targetX - x;
                Hold(SDL_SCANCODE_RIGHT, dx > 2.0f);
                Hold(SDL_SCANCODE_LEFT, dx < -2.0f);
            } else {
                float const dx = targetX - x;
                if (leg.kind == Leg::kArena ? playthrough::Running(playthrough::kBossIntro) != nullptr : std::fabs(dx) < 3.0f) {
                    ReleaseAll();
                    return true;
                }
                Hold(SDL_SCANCODE_RIGHT, dx > 0.0f);
                Hold(SDL_SCANCODE_LEFT, dx < 0.0f);
                // Held against something: a full jump over it.
                stuck = std::fabs(x - lastX) < 0.25f && grounded ? stuck + 1 : 0;
                if (stuck > 6 && jumping == 0) jumping = 26;
                Hold(SDL_SCANCODE_X, jumping > 2);
                if (jumping > 0) --jumping;
            }
            lastX = x;
            if (Room() != lastRoom || game->gameEntities.count != lastEntityCount) {
                lastRoom = Room();
                lastEntityCount = game->gameEntities.count;
                Trace("entered");
                DescribeEntities();
            }
            if (traceFile != nullptr && i % 20 == 0) std::fprintf(traceFile, "  %d: world %.1f %.1f grounded %d\n", passes, x, WorldY(), grounded ? 1 : 0);
            Pass();
        }
        ReleaseAll();
        return false;
    }

    // Records the legs from this pass, ends with a crouch whose release is the recording's last event (the
    // replay knows the life is over when its recording runs out), and writes the recording.
    void RecordLife(Leg const* legs, size_t count, char const* name) {
        char const* const folder = std::getenv(kOutputFolder);
        ASSERT_NO_FATAL_FAILURE(StartRecorder(nullptr));
        for (size_t i = 0; i < count; ++i) {
            bool const reached = Follow(legs[i], 2000);
            Trace(reached ? "reached" : "missed");
            ASSERT_TRUE(reached) << "leg toward room " << legs[i].roomX << " " << legs[i].roomY << " x " << legs[i].x;
        }
        // A life that ends in a death ends its recording there; the replay goes on into the game over.
        if (legs[count - 1].kind != Leg::kDeath) {
            Hold(SDL_SCANCODE_DOWN, true);
            for (int i = 0; i < 10; ++i) Pass();
            Hold(SDL_SCANCODE_DOWN, false);
            Pass();
        }
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        recorder->ToggleRecording();
        if (folder != nullptr) {
            ASSERT_TRUE(recorder->SaveToFile((std::string(folder) + "/" + name).c_str()));
        }
    }

    // A life's start: its trace opened, the title, a new game in slot 1, play begun.
    void NewGame(char const* trace) {
        traceFile = std::fopen(trace, "w");
        ASSERT_NO_FATAL_FAILURE(OpenTitle());
        ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
        Trace("play");
    }

    void Trace(char const* what) {
        FILE* const file = traceFile;
        if (file == nullptr || ThePlayer() == nullptr) return;
        std::fprintf(file, "pass %d %s: room %d %d at %.1f %.1f health %.1f coins %d\n", passes, what, RoomCoordX(Room()), RoomCoordY(Room()), Where().x,
                     Where().y, ThePlayer()->GetComponent<NHealthComponent>()->Health, Coins());
        std::fflush(file);
    }

    // The generated map of the fixed seed as the route is planned from it: the regions with their kinds
    // and what they spawn, the door pairs, and every room's collision layer drawn as text.
    void DescribeMap() {
        FILE* const file = traceFile;
        if (file == nullptr) return;
        World const& world = game->world;
        std::fprintf(file, "start room %d %d\n", RoomCoordX(world.currentMap.startRoom), RoomCoordY(world.currentMap.startRoom));
        for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
            MapRegion const& r = world.activeRegions[i];
            std::fprintf(file, "region %u kind %d stage %d rooms x %d..%d y %d..%d\n", i, r.kind, r.stage, r.bounds.minX, r.bounds.maxX - 1, r.bounds.minY,
                         r.bounds.maxY - 1);
            for (uint32_t s = 0; s < r.spawns.count; ++s) {
                std::fprintf(file, "   spawn %08x:", r.spawns[s].SpawnPointGUID);
                for (uint32_t t = 0; t < r.spawns[s].Tags.count; ++t) std::fprintf(file, " #%s", r.spawns[s].Tags[t].GetString());
                for (uint32_t t = 0; t < r.spawns[s].Templates.count; ++t) std::fprintf(file, " %s", r.spawns[s].Templates[t].GetString());
                std::fprintf(file, "\n");
            }
        }
        for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
            DoorPair const& d = world.doorPairs[i];
            std::fprintf(file, "door pair %u: %d %d (%s) - %d %d (%s)\n", i, d.roomA.x, d.roomA.y, d.sideA.GetString(), d.roomB.x, d.roomB.y, d.sideB.GetString());
        }
        RoomRect const all(-1000, -1000, 1000, 1000);
        static char const glyphs[] = ".#^=~i*|!H%$vh:Q";
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next()) {
            for (NUtilMapIter<WorldRoom, int> row(column.node->value); row.valid(); row.next()) {
                int const x = column.node->key, y = row.node->key;
                std::fprintf(file, "room %d %d\n", x, y);
                for (int ty = 0; ty < WorldRoom::kHeight; ++ty) {
                    char line[WorldRoom::kWidth + 1] = {};
                    for (int tx = 0; tx < WorldRoom::kWidth; ++tx) {
                        uint8_t const type = world.GetTileTypeAt(x, y, tx, ty, all);
                        line[tx] = type < 16 ? glyphs[type] : '?';
                    }
                    std::fprintf(file, "  %s\n", line);
                }
            }
        }
        std::fflush(file);
    }

    // The named things in play beside the player: foes, keepers, coins and doors, where they stand.
    void DescribeEntities() {
        FILE* const file = traceFile;
        if (file == nullptr) return;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NNameComponent* const name = e->GetComponent<NNameComponent>();
            NSpatialComponent* const spatial = e->GetComponent<NSpatialComponent>();
            if ((name == nullptr && e->GetComponent<NHealthComponent>() == nullptr) || spatial == nullptr) continue;
            NVec3 const at = spatial->Game_Curr.Position;
            std::fprintf(file, "   entity %s at %.1f %.1f\n", name != nullptr ? name->name.GetString() : "(unnamed, with health)", at.x, at.y);
        }
        std::fflush(file);
    }

    bool held[SDL_NUM_SCANCODES] = {};
    RoomCoord lastRoom = 0;
    NHandle fought;
    uint32_t lastEntityCount = 0;
    FILE* traceFile = nullptr;
};

// The first life, from a new game: east along the street's floor, up the ladder of the fifth room, east along
// the floor above and down the next room's ladder, where a watchman is struck down and its coin taken; on to
// the seventh room, whose treasure chest fills the purse, and Up in its door into the shop, where the keeper
// sells the daggers with the menu keys. The trace holds the seed's map (regions, door pairs, rooms) and the
// things met on the way, for planning the route.
TEST_F(PlaythroughRecord, DISABLED_FirstLife) {
    ASSERT_NO_FATAL_FAILURE(NewGame("/tmp/playthrough_first.txt"));
    DescribeMap();
    DescribeEntities();
    Leg const route[] = {
        {Leg::kWalk, 4, 0, 195.0f, 0.0f},
        {Leg::kClimb, 4, 0, 195.0f, 80.0f},
        {Leg::kWalk, 5, 0, 188.0f, 0.0f},
        {Leg::kClimb, 5, 0, 188.0f, 170.0f},
        {Leg::kFight, 5, 0, 200.0f, 170.0f},
        {Leg::kCollect, 5, 0, 200.0f, 170.0f},
        {Leg::kWalk, 6, 0, 192.0f, 0.0f},
        {Leg::kWalk, 6, 0, 104.0f, 0.0f},
        {Leg::kDoor, 6, 0, 104.0f, 0.0f},
        {Leg::kBuy, -120, 30, 64.0f, 0.0f},
    };
    ASSERT_NO_FATAL_FAILURE(RecordLife(route, sizeof(route) / sizeof(route[0]), playthrough::kFirstLife));
}

// The second life, from a new game: the road to the first boss a player meets, the City's miniboss. East
// along the street and up the ladder of the fifth room as the first life, up the next room's ladder to the
// top floor of the room above and down its other ladder to the floor beneath, east through the rooms of
// that floor (a ladder up on the way), down the shaft of the eleventh room by dropping through its ledges,
// and east into the arena, where the recording ends as the boss's intro starts.
TEST_F(PlaythroughRecord, DISABLED_SecondLife) {
    ASSERT_NO_FATAL_FAILURE(NewGame("/tmp/playthrough_second.txt"));
    Leg const route[] = {
        {Leg::kWalk, 4, 0, 195.0f, 0.0f},
        {Leg::kClimb, 4, 0, 195.0f, 80.0f},
        {Leg::kWalk, 5, 0, 68.0f, 0.0f},
        {Leg::kClimb, 5, -1, 68.0f, 100.0f},
        {Leg::kWalk, 5, -1, 196.0f, 0.0f},
        {Leg::kClimb, 5, -1, 196.0f, 170.0f},
        {Leg::kWalk, 7, -1, 196.0f, 0.0f},
        {Leg::kClimb, 7, -1, 196.0f, 80.0f},
        {Leg::kWalk, 10, -1, 172.0f, 0.0f},
        {Leg::kClimb, 10, -1, 172.0f, 170.0f},
        {Leg::kWalk, 10, -1, 40.0f, 0.0f},
        {Leg::kClimb, 10, 2, 40.0f, 170.0f},
        {Leg::kArena, 11, 2, 120.0f, 0.0f},
    };
    ASSERT_NO_FATAL_FAILURE(RecordLife(route, sizeof(route) / sizeof(route[0]), playthrough::kSecondLife));
}

// The third life, from a new game: the first life's road to the watchman below the sixth room's ladder, and
// there the hero walks into it again and again without striking until its blows have taken all his health.
// The game over follows, and slot 1 is continued.
TEST_F(PlaythroughRecord, DISABLED_ThirdLife) {
    ASSERT_NO_FATAL_FAILURE(NewGame("/tmp/playthrough_third.txt"));
    Leg const route[] = {
        {Leg::kWalk, 4, 0, 195.0f, 0.0f},
        {Leg::kClimb, 4, 0, 195.0f, 80.0f},
        {Leg::kWalk, 5, 0, 188.0f, 0.0f},
        {Leg::kClimb, 5, 0, 188.0f, 170.0f},
        {Leg::kDeath, 5, 0, 200.0f, 170.0f},
    };
    ASSERT_NO_FATAL_FAILURE(RecordLife(route, sizeof(route) / sizeof(route[0]), playthrough::kThirdLife));
    ASSERT_NO_FATAL_FAILURE(GameOverToTheTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle(true));
}

}  // namespace
