// The run that makes the recorded playthrough: the game played from the title by a small pilot that reads
// where the player stands each pass and pushes the arrow and jump keys toward the next point of a route
// through the fixed seed's first land, while the input recorder keeps the "Gameplay" controls. It is off in
// the ordinary test run: scripts/record-playthrough runs its two lives, each in a process of its own (one
// process starts the game once), and writes the recordings into data/game/, from where the build packs them
// for the replay test.

#include <cmath>
#include <cstdio>

#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "Playthrough.h"
#include "World.h"

namespace {

// Where the recordings go: a folder named by this variable (the command in the README names data/game).
constexpr char kOutputFolder[] = "QUENOR_PLAYTHROUGH_OUT";

class PlaythroughRecord : public PlaythroughRun {
protected:
    // A point of the route: reach room (roomX, roomY) at pixel column x (a walk), climb until above pixel
    // row y (a climb), or press Up at a door until the room changes (a door).
    struct Leg {
        enum Kind { kWalk, kClimb, kDoor };
        Kind kind;
        int roomX, roomY;
        float x, y;
    };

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
        for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_X}) Hold(key, false);
    }

    // Steers toward one leg pass by pass; whether it was reached within the limit.
    bool Follow(Leg const& leg, int limit) {
        float const targetX = static_cast<float>(leg.roomX) * 256.0f + leg.x;
        float const targetY = static_cast<float>(leg.roomY) * 208.0f + leg.y;
        float lastX = WorldX();
        int stuck = 0;
        int jumping = 0;
        RoomCoord const start = Room();
        for (int i = 0; i < limit; ++i) {
            Player* const player = ThePlayer();
            if (player == nullptr) return false;
            bool const grounded = player->GetComponent<NPhysicsComponent>()->bGrounded;
            float const x = WorldX();
            if (leg.kind == Leg::kDoor) {
                if (Room() != start) {
                    ReleaseAll();
                    return true;
                }
                Hold(SDL_SCANCODE_UP, (i / 8) % 2 == 0);
            } else if (leg.kind == Leg::kClimb) {
                if (WorldY() < targetY) {
                    ReleaseAll();
                    return true;
                }
                Hold(SDL_SCANCODE_UP, true);
                float const dx = targetX - x;
                Hold(SDL_SCANCODE_RIGHT, dx > 2.0f);
                Hold(SDL_SCANCODE_LEFT, dx < -2.0f);
            } else {
                float const dx = targetX - x;
                if (std::fabs(dx) < 3.0f) {
                    ReleaseAll();
                    return true;
                }
                Hold(SDL_SCANCODE_RIGHT, dx > 0.0f);
                Hold(SDL_SCANCODE_LEFT, dx < 0.0f);
                // Held against something: a full jump over it.
                stuck = std::fabs(x - lastX) < 0.25f && grounded ? stuck + 1 : 0;
                if (stuck > 6 && jumping == 0) jumping = 24;
                Hold(SDL_SCANCODE_X, jumping > 0);
                if (jumping > 0) --jumping;
            }
            lastX = x;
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
            bool const reached = Follow(legs[i], 900);
            Trace(reached ? "reached" : "missed");
            ASSERT_TRUE(reached) << "leg toward room " << legs[i].roomX << " " << legs[i].roomY << " x " << legs[i].x;
        }
        Hold(SDL_SCANCODE_DOWN, true);
        for (int i = 0; i < 10; ++i) Pass();
        Hold(SDL_SCANCODE_DOWN, false);
        Pass();
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        recorder->ToggleRecording();
        if (folder != nullptr) ASSERT_TRUE(recorder->SaveToFile((std::string(folder) + "/" + name).c_str()));
    }

    void Trace(char const* what) {
        FILE* const file = traceFile;
        if (file == nullptr || ThePlayer() == nullptr) return;
        std::fprintf(file, "pass %d %s: room %d %d at %.1f %.1f\n", passes, what, RoomCoordX(Room()), RoomCoordY(Room()), Where().x, Where().y);
        std::fflush(file);
    }

    bool held[SDL_NUM_SCANCODES] = {};
    FILE* traceFile = nullptr;
};

// The first life, from a new game: east along the street's floor, up the ladder of the fourth room and off
// the far side of its landing.
TEST_F(PlaythroughRecord, DISABLED_FirstLife) {
    traceFile = std::fopen("/tmp/playthrough_first.txt", "w");
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
    Trace("play");
    Leg const route[] = {
        {Leg::kWalk, 3, 0, 60.0f, 0.0f},
        {Leg::kClimb, 3, 0, 60.0f, 90.0f},
        {Leg::kWalk, 3, 0, 180.0f, 0.0f},
    };
    ASSERT_NO_FATAL_FAILURE(RecordLife(route, sizeof(route) / sizeof(route[0]), playthrough::kFirstLife));
    ASSERT_NO_FATAL_FAILURE(DieToTheTitle());
    if (traceFile != nullptr) std::fclose(traceFile);
}

// The second life, after a game over at the start of a new game: slot 1 continued, then back into the street,
// one room east.
TEST_F(PlaythroughRecord, DISABLED_SecondLife) {
    traceFile = std::fopen("/tmp/playthrough_second.txt", "w");
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
    ASSERT_NO_FATAL_FAILURE(DieToTheTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle(true));
    Trace("play again");
    Leg const route[] = {
        {Leg::kWalk, 1, 0, 128.0f, 0.0f},
    };
    ASSERT_NO_FATAL_FAILURE(RecordLife(route, sizeof(route) / sizeof(route[0]), playthrough::kSecondLife));
    if (traceFile != nullptr) std::fclose(traceFile);
}

}  // namespace
