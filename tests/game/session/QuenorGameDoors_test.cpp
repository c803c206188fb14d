// Every door of the four lands as a player meets it, in one started game per window size on the fixed seed,
// each land reached from the one before through the level-complete outro its exit starts. At 1280 by 720
// every door pair of every land is walked; at 1920 by 1080 and the 4:3 1024 by 768 every pair of the City and
// the first of each other land. For each pair the hero is taken into the room of the pair's street door (as
// the room scroll takes him there), set down on the door's floor a few steps away and walked into the door by
// the arrow keys. Standing in it, the Enter control's prompt ("Up Arrow") sits over the door in the room
// view; a tap of Up goes through it, and no ladder is taken hold of on the way. On the other side, from the
// first frame the prompt is drawn it sits over the side room's door, where the hero arrives (in each land's
// first side room he walks out of it and back in by the keys), and Up brings him back to the street door,
// where the prompt sits over that door from the first frame again. A challenge room is shut while its foes
// live: over its door stands "Barred" and Up opens nothing. At 1280 by 720 the hero beats the City's
// challenge foes by the keys and walks back into the door; elsewhere they fall to blows dealt in code (the
// walk's claim there is the doors; QuenorGameChallengeRoom below fights by the keys), and the walk goes on.
// The prompt is read from the pixel font's queue, in the 256 by 240 console picture that every window size
// scales (the HUD band in its top 32 rows, the 256 by 208 room view below).
// At 1280 by 720 the hero goes back into the City's first side rooms holding a shop's keeper, a treasure
// chest and a challenge room's reward chest: they stand where they stood; the treasure chest he then takes
// by walking into it, and the reward chest by Interact (E) in front of it, which gives him the axe, and a
// chest taken stays taken; after the City's doors the game is quick-saved in the street and continued as a
// fresh program, and the rooms hold the same again, the axe still his.
// With VORK_TEST_SCREENSHOTS naming a folder, the window is kept there as
// "doors_<width>_<land>_<pair>_<street|side>.png" at each arrival.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ArenaPilot.h"
#include "ClimbComponent.h"
#include "DamageInstance.h"
#include "DoorComponents.h"
#include "DoorTransitions.h"
#include "EquipmentComponent.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NDeleteComponent.h"
#include "NFrobComponent.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NNameComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NTagComponent.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "NLocMgr.h"
#include "NTagComponent.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "SessionCounters.h"
#include "Staging_Common.h"
#include "Staging_LevelTitleCard.h"
#include "TileTypes.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "journey/JourneyPilot.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/MenuBoxes.h"
#include "support/PushedKeys.h"

namespace {

using Box = test_support::MenuBox;

char const* const kLandMaps[] = {"City", "Wilderness", "Catacombs", "Hive"};
constexpr float kHUDBand = 32.0f;       // the console picture's HUD rows above the room view
constexpr float kViewHalfWidth = 128.0f;
constexpr float kViewHalfHeight = 104.0f;
constexpr float kDoorHalf = 8.0f;       // a door is 16 by 16 pixels about its place
constexpr char kPrompt[] = "Up Arrow";  // the display text of Up, the Enter control's first key
constexpr int kFramesWatched = 6;       // frames checked after each arrival, from the first with a prompt
constexpr float kCutShortTo = 0.05f;    // seconds of the door's fade left at each cut (three frames)
// The chests a side room holds: one taken by walking into it, and a challenge room's reward, opened by
// Interact in front of it, which holds the axe.
constexpr char kTreasureChest[] = "Treasure Chest";
constexpr char kRewardChest[] = "Reward Chest";
constexpr char kRewardItem[] = "Axe";

// The game, keeping each frame's texts of the pixel font with their laid-out rectangles (the font empties
// its queue as it draws) and, when asked, the window's picture for a person to look at.
class DoorWatchedGame : public QuenorGame {
public:
    std::vector<Box> texts;
    std::string keepAs;  // the picture's name, for this frame only
    // Whether every pass draws its frame. When not, a pass draws only a frame kept for viewing or looked at
    // (Look): the software renderer draws no frame that no one reads. The simulation does not read the
    // picture, and the prompts are queued before a frame is drawn.
    bool drawEveryPass = true;

    void Render() override {
        texts = test_support::QueuedTextBoxes(GameInGameFont);
        drawn = false;
        if (drawEveryPass || !keepAs.empty()) Draw();
    }
    // The last pass's frame drawn, if it was not, as the window shows it: the frame a test looks at.
    void Look() {
        if (!drawn) Draw();
    }

private:
    void Draw() {
        QuenorGame::Render();
        drawn = true;
        if (keepAs.empty()) return;
        NRenderer const* const renderer = NRenderer::GetInstance();
        test_support::SaveFrameForViewing(keepAs.c_str(), renderer->backBufferWidth, renderer->backBufferHeight);
        keepAs.clear();
    }

    bool drawn = false;  // this pass's frame
};

// A keeper or a chest where it stands.
struct Kept {
    std::string name;
    float x, y;
};

// A window size, and whether its game walks every door pair of every land or, to keep the test's cost down
// (a window this size costs a software renderer more or less as much to draw), every pair of the City and the
// first of each other land: the prompt's place in the console picture is the same at every size.
struct WindowSize {
    int width, height;
    bool everyPair;
};

// How long the fight for a challenge room may take, in passes of 1/60 s: time enough for a careful player to
// beat its foes one after another, short enough that a pilot that cannot win ends the test.
constexpr int kRoomFightPasses = 60 * 120;
// A flyer this near the hero (pixels, across and up or down) is fought before the foes that walk; one he
// fights already until it is this far off.
constexpr float kFlyerUpon = 40.0f;
constexpr float kFlyerHeldOff = 72.0f;
// Pixels, across and up or down, from a chest within which the hero in a fight does not swing: the chest's
// reach with a few steps' walk to spare.
constexpr float kNearAChest = 40.0f;
constexpr char kChallengeSide[] = "DoorFromChallenge";  // the door placed in a challenge room

class QuenorGameDoors : public QuenorGameRunTest, public ::testing::WithParamInterface<WindowSize>, protected ArenaPilot<QuenorGameDoors> {
    friend class ArenaPilot<QuenorGameDoors>;

protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    void NewGame() {
        WindowSize const size = GetParam();
        std::string const why = WindowLargerThanTheDisplay(size.width, size.height);
        if (!why.empty()) GTEST_SKIP() << why;
        watched = new DoorWatchedGame();
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " +
                                          std::to_string(size.width) + "\r\nHeightWindowed: " + std::to_string(size.height) + "\r\nDelayPresentation: true\r\n",
                                      watched));
        ASSERT_EQ(game->GameWidth, size.width);
        ASSERT_EQ(game->GameHeight, size.height);
        test_support::StartPushingKeys();
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        // The picture as play shows it on the window: faded in, the room view routed to the window.
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        Passes(20);
    }

    // On to the next land as its exit leads there: the level-complete outro (the land's saved state dropped,
    // the world on to the next map), then the next land's title card, its hold cut short, and its intro.
    void OnToTheNextLand() {
        Staging::StartLevelComplete(NHashedString(), 0);
        ASSERT_TRUE(RunUntil([] { return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Level Title Card")); }, 200)) << "the outro leads to the title card";
        auto* const card = static_cast<Staging_LevelTitleCard*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Level Title Card")));
        card->elapsedTime = std::fmax(card->elapsedTime, Staging_LevelTitleCard::kFadeOutStart);
        ASSERT_TRUE(RunUntil([] { return !NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Level Title Card")); }, 400)) << "the card ends";
        ASSERT_TRUE(RunUntil([] { return !NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Level Intro")); }, 200)) << "the intro ends";
    }

    void Passes(int count) {
        for (int i = 0; i < count; ++i) game->RunPass();
    }

    WorldComponent* Place() const { return game->GetWorldComponent(); }
    NVec3 HeroAt() const { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    bool Climbing() const { return game->PlayerEntity->GetComponent<ClimbComponent>()->IsClimbing(); }
    bool Grounded() const { return game->PlayerEntity->GetComponent<NPhysicsComponent>()->bGrounded; }
    bool InTransition() const { return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Door Transition")); }
    NHandle DoorTarget() const { return game->PlayerEntity->GetComponent<DoorComponent>()->CurrentTarget; }

    NEntity* Named(std::string const& name) const { return NamedGameEntity(*game, name); }

    // The collision type at a position of the current room area.
    int TileAt(float x, float y) const {
        RoomCoord const room = Place()->CurLoc.Room();
        int32_t const rx = RoomCoordX(room) + static_cast<int32_t>(std::floor(x / 256.0f));
        int32_t const ry = RoomCoordY(room) + static_cast<int32_t>(std::floor(y / 208.0f));
        int const tx = static_cast<int>(std::floor(x / 8.0f)) - (rx - RoomCoordX(room)) * WorldRoom::kWidth;
        int const ty = static_cast<int>(std::floor(y / 8.0f)) - (ry - RoomCoordY(room)) * WorldRoom::kHeight;
        return game->world.GetTileTypeAt(rx, ry, tx, ty, game->world.currentRect);
    }

    // The move into a room of the map as the room scroll makes it: the world travels there building the
    // early entities (the doors among them), and the rest are built as the scroll ends.
    void MoveToRoom(RoomCell room) {
        WorldComponent* const place = Place();
        place->NextLoc = place->CurLoc;
        place->NextLoc.RoomX = room.x;
        place->NextLoc.RoomY = room.y;
        TravelRequest request;
        request.bEarlyBuildOnly = true;
        ASSERT_TRUE(place->CommitTravel(NString("Transition"), request));
        game->SpawnPendingEntityInstances(false);
    }

    // The hero set down on the door's floor that far to one side of it, where the floor runs on to the door
    // with nothing in the way; false when neither side has such a floor.
    bool SetDownBeside(NEntity* door, float away) {
        NVec3 const at = door->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        float const floorY = at.y + kDoorHalf + 1.0f;
        for (float const side : {-1.0f, 1.0f}) {
            bool clear = true;
            // Out to the far side of the hero's body (5 pixels) where he is set down.
            for (float d = 0.0f; d <= away + 4.0f && clear; d += 4.0f) {
                float const x = at.x + side * d;
                int const floor = TileAt(x, floorY);
                clear = (floor == PM_XTT_Solid || floor == PM_XTT_Ledge) && TileAt(x, at.y) != PM_XTT_Solid && TileAt(x, at.y - 8.0f) != PM_XTT_Solid;
            }
            if (!clear) continue;
            NSpatialComponent* const spatial = game->PlayerEntity->GetComponent<NSpatialComponent>();
            spatial->Game_Curr.Position = NVec3(at.x + side * away, at.y - 4.0f, 0.0f);
            spatial->Game_Curr.Velocity = NVec3();
            spatial->ResetInterpolation();
            Cast<Player>(game->PlayerEntity)->SnapToFloor(4.0f, 40.0f);
            return true;
        }
        return false;
    }

    // The arrow key toward the door held until the hero stands in it (its prompt's door is his target),
    // then let go; whether he got there. No ladder is taken hold of on the way.
    bool WalkInto(NEntity* door) {
        float const to = door->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        SDL_Scancode const toward = to < HeroAt().x ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        EXPECT_TRUE(test_support::PushKey(toward, true)) << SDL_GetError();
        bool const reached = RunUntil([&] { return DoorTarget() == door->GetHandle(); }, 120);
        EXPECT_TRUE(test_support::PushKey(toward, false)) << SDL_GetError();
        Passes(3);
        EXPECT_FALSE(Climbing()) << "walking into the door took hold of no ladder";
        return reached && DoorTarget() == door->GetHandle();
    }

    // The arrow key toward the middle of the room held until the hero has walked out of the door and a step
    // on, then let go; whether he left it. (He arrives walking a step into the door, which keeps the arrow
    // keys a moment.)
    bool WalkOutOf(NEntity* door) {
        float const from = door->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        float const middle = 0.5f * (game->world.viewBounds[2] + game->world.viewBounds[3]);
        SDL_Scancode const away = from > middle ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        EXPECT_TRUE(test_support::PushKey(away, true)) << SDL_GetError();
        bool const left = RunUntil([&] { return DoorTarget() != door->GetHandle(); }, 60);
        Passes(4);
        EXPECT_TRUE(test_support::PushKey(away, false)) << SDL_GetError();
        Passes(2);
        return left && DoorTarget() != door->GetHandle();
    }

    // Up tapped for about 40 ms (three frames of play) and let go; whether the door's fade started then, with
    // no ladder taken hold of. The fade's dark middle is time a test need not wait out: it is cut short to the
    // step that loads the other side and, once there, to the last frames of the fade-in.
    bool TapUpThroughTheDoor() {
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, true)) << SDL_GetError();
        Passes(3);
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false)) << SDL_GetError();
        EXPECT_FALSE(Climbing()) << "Up at the door took hold of no ladder";
        auto* const fade = static_cast<DoorTransition*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Door Transition")));
        if (fade == nullptr) return false;
        RoomCoord const before = Place()->CurLoc.Room();
        fade->elapsedTime = std::fmax(fade->elapsedTime, DoorTransition::kTravelTime - kCutShortTo);
        EXPECT_TRUE(RunUntil([&] { return Place()->CurLoc.Room() != before; }, 10)) << "the door leads to another room";
        if (InTransition()) fade->elapsedTime = std::fmax(fade->elapsedTime, DoorTransition::kLength - kCutShortTo);
        return true;
    }

    // The word a room's foes show over its door while they hold it shut, in place of the key.
    static std::string BarredWord() { return NLocMgr::GetInstance()->GetString(NHashedString("QK_Strings"), NHashedString("Doors"), NHashedString("Barred")).text; }
    // What the prompt over a door says: the key that opens it, or, while the room is shut, that it is barred.
    std::string ExpectedPrompt() const { return LockCounter() > 0 ? BarredWord() : std::string(kPrompt); }

    // What is wrong with this frame's prompt over the door; empty when it sits over the door in the room view.
    // With none drawn, none is wrong only where none may be (allowNone).
    std::string PromptProblem(NEntity* door, bool allowNone) const {
        watched->Look();
        std::vector<Box> prompts;
        for (Box const& text : watched->texts) {
            if (text.what == ExpectedPrompt()) prompts.push_back(text);
        }
        // The prompt is queued twice: its shadow a pixel down and right, then the text over it.
        if (prompts.empty()) return allowNone ? std::string() : "no prompt is drawn";
        if (prompts.size() != 2) return "the prompt is drawn " + std::to_string(prompts.size() / 2) + " times";
        Box const& p = prompts[1];
        // Where the door is drawn in the console picture, from the camera the room view is drawn with.
        NVec3 const d = door->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        NVec3 const c = game->PlayerEntity->GetComponent<NCameraComponent>()->camera->GetPosition();
        float const doorX = d.x - c.x + kViewHalfWidth;
        float const doorTop = d.y - kDoorHalf - c.y + kViewHalfHeight + kHUDBand;
        std::ostringstream where;
        where << "the prompt at " << test_support::Describe(p) << ", the door drawn at x " << doorX << " with its top at y " << doorTop;
        if (std::fabs(0.5f * (p.left + p.right) - doorX) > 1.0f) return "not centred over the door: " + where.str();
        if (p.bottom > doorTop || p.bottom < doorTop - 24.0f) return "not just over the door: " + where.str();
        if (p.left < 0.0f || p.right > 256.0f || p.top < kHUDBand || p.bottom > 240.0f) return "not inside the room view: " + where.str();
        return std::string();
    }

    // From the end of the door's fade: every frame's prompt over the door of that name, where the hero
    // arrived, from the first frame that draws one (the next frame at the latest), for six frames; the
    // window kept as `name`.
    void ExpectPromptFromTheFirstFrame(std::string const& doorName, std::string const& name) {
        ASSERT_TRUE(RunUntil([&] { return !InTransition(); }, 200)) << "the door's fade ends";
        NEntity* const door = Named(doorName);
        ASSERT_NE(door, nullptr) << "the hero arrives where " << doorName << " stands";
        int drawn = 0;
        for (int frame = 0; frame < kFramesWatched; ++frame) {
            if (frame == 2) watched->keepAs = name;
            game->RunPass();
            std::string const problem = PromptProblem(door, frame == 0);
            EXPECT_TRUE(problem.empty()) << "frame " << frame << " after the fade: " << problem;
            if (!problem.empty()) return;
            drawn += frame > 0 ? 1 : 0;
        }
        EXPECT_EQ(drawn, kFramesWatched - 1);
    }

    // Standing in the door, its prompt over it; Up goes through it (taking hold of no ladder) into the room
    // the pair leads to, where the prompt sits over the door of that name from the first frame.
    void UpThrough(NEntity* door, std::string const& arrivalDoor, RoomCell arrivalRoom, std::string const& shot) {
        game->RunPass();
        EXPECT_EQ(PromptProblem(door, false), "") << "standing in the door";
        ASSERT_TRUE(TapUpThroughTheDoor()) << "Up at the door goes through it";
        ASSERT_NO_FATAL_FAILURE(ExpectPromptFromTheFirstFrame(arrivalDoor, shot));
        ASSERT_EQ(Place()->CurLoc.RoomX, arrivalRoom.x);
        ASSERT_EQ(Place()->CurLoc.RoomY, arrivalRoom.y);
    }

    // The keepers and chests standing in the loaded rooms (what a side room holds that never fights), each
    // as its name and where it stands, in the order the game built them.
    std::vector<Kept> KeepersAndChests() const {
        static NHashedString const kinds[] = {NHashedString("NPC"), NHashedString("Chest"), NHashedString("ChallengeReward")};
        std::vector<Kept> found;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NTagComponent const* const tags = e->GetComponent<NTagComponent>();
            NNameComponent const* const name = e->GetComponent<NNameComponent>();
            NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
            if (tags == nullptr || name == nullptr || (deletion != nullptr && deletion->IsDead())) continue;
            bool peaceful = false;
            for (NHashedString const& kind : kinds) peaceful = peaceful || tags->tags.contains(kind);
            if (!peaceful) continue;
            NVec3 const at = e->GetComponent<NSpatialComponent>()->Game_Curr.Position;
            found.push_back(Kept{name->name.GetString() != nullptr ? name->name.GetString() : "?", at.x, at.y});
        }
        return found;
    }

    // What is wrong with the keepers and chests standing now, against those the side room held: each there
    // once, where it stood (a pixel either way).
    std::string KeptProblem(std::vector<Kept> const& expected) const {
        std::vector<Kept> const now = KeepersAndChests();
        std::ostringstream problem;
        for (Kept const& wanted : expected) {
            int found = 0;
            for (Kept const& k : now) {
                if (k.name == wanted.name && std::fabs(k.x - wanted.x) <= 1.0f && std::fabs(k.y - wanted.y) <= 1.0f) ++found;
            }
            if (found != 1) problem << wanted.name << " at (" << wanted.x << ", " << wanted.y << ") stands there " << found << " times; ";
        }
        if (now.size() != expected.size()) problem << now.size() << " keepers and chests stand there, not " << expected.size() << "; ";
        return problem.str();
    }

    // The arrow key toward x held until the hero stands within two pixels of it (or has passed it), or done.
    template <typename Done>
    void WalkTo(float x, Done done) {
        SDL_Scancode const toward = x < HeroAt().x ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        EXPECT_TRUE(test_support::PushKey(toward, true)) << SDL_GetError();
        RunUntil([&] { return done() || std::fabs(HeroAt().x - x) <= 2.0f || (toward == SDL_SCANCODE_LEFT) != (x < HeroAt().x); }, 400);
        EXPECT_TRUE(test_support::PushKey(toward, false)) << SDL_GetError();
        Passes(2);
    }

    // The chest taken by the keys as a player takes it: walked into on the hero's floor or, standing on a
    // floor above, reached by the ladder nearest to it (Up held until the hero climbs off its top), then
    // walked into, and, for a chest that opens, Interact (E) tapped for about 40 ms in front of it. Whether
    // taken() came true.
    template <typename Taken>
    bool TakeTheChest(Kept const& chest, bool opens, Taken taken) {
        if (chest.y < HeroAt().y - 16.0f) {
            float ladder = -1.0f;
            float const feet = HeroAt().y;
            for (float x = game->world.viewBounds[2] + 4.0f; x < game->world.viewBounds[3]; x += 8.0f) {
                if (TileAt(x, feet) == PM_XTT_Ladder && TileAt(x, chest.y + 20.0f) == PM_XTT_Ladder && (ladder < 0.0f || std::fabs(x - chest.x) < std::fabs(ladder - chest.x))) ladder = x;
            }
            if (ladder < 0.0f) return false;
            // The ladder is two tiles wide: its middle is where its left tile ends.
            if (TileAt(ladder - 8.0f, feet) == PM_XTT_Ladder) ladder -= 4.0f;
            else ladder += 4.0f;
            WalkTo(ladder, taken);
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, true)) << SDL_GetError();
            RunUntil([&] { return taken() || (HeroAt().y < chest.y + 16.0f && !Climbing()); }, 600);
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false)) << SDL_GetError();
            Passes(2);
        }
        if (!taken()) WalkTo(chest.x, taken);
        Passes(3);
        if (opens && !taken()) {
            NFrobComponent const* const frob = game->PlayerEntity->GetComponent<NFrobComponent>();
            NEntity* const target = frob != nullptr ? Cast<NEntity>(frob->FrobTarget.GetObject()) : nullptr;
            NNameComponent const* const name = target != nullptr ? target->GetComponent<NNameComponent>() : nullptr;
            EXPECT_TRUE(name != nullptr && name->name == NHashedString(chest.name.c_str())) << "standing at the chest, it is within the hero's reach";
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, true)) << SDL_GetError();
            Passes(3);
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, false)) << SDL_GetError();
            Passes(20);
        }
        return taken();
    }

    bool HoldsTheReward() const {
        EquipmentComponent const* const gear = game->PlayerEntity->GetComponent<EquipmentComponent>();
        return gear != nullptr && gear->HasItem(NString(kRewardItem));
    }

    // The quick save written where the hero stands, then continued as a fresh program continues it, the
    // rest of its rooms built.
    void SaveAndLoad() {
        ASSERT_TRUE(game->QuickSave());
        ASSERT_NO_FATAL_FAILURE(ContinueTheQuickSaveAsAFreshProgram(*game));
        game->SpawnPendingEntityInstances(false);
        Passes(4);
    }

    // Into the room of the pair's street door (as the room scroll takes him there), set down on its floor a
    // few steps away, walked into the door by the keys and Up through it into the side room.
    void IntoTheSideRoom(DoorPair const& pair, std::string const& number, std::string const& shot) {
        ASSERT_NO_FATAL_FAILURE(MoveToRoom(pair.roomA));
        Passes(4);
        NEntity* const street = Named("_AUTO_DOOR_" + number + "_SideA");
        ASSERT_NE(street, nullptr) << "the room holds the pair's street door";
        ASSERT_TRUE(SetDownBeside(street, 20.0f)) << "the door's floor runs on to one side of it";
        Passes(4);
        ASSERT_TRUE(WalkInto(street)) << "the hero walks into the street door";
        ASSERT_NO_FATAL_FAILURE(UpThrough(street, "_AUTO_DOOR_" + number + "_SideB", pair.roomB, shot));
    }

    // From the street door the hero has just come back to, into the side room a second time: its keepers and
    // chests (held) stand where they stood. A chest among them he then takes by the keys (a reward chest
    // gives him the axe); out and back in, it stays taken (held loses it). He ends in the street door.
    void GoBackIntoTheSideRoom(DoorPair const& pair, std::string const& number, std::vector<Kept>& held, std::string const& shot) {
        std::string const streetName = "_AUTO_DOOR_" + number + "_SideA", sideName = "_AUTO_DOOR_" + number + "_SideB";
        ASSERT_NO_FATAL_FAILURE(UpThrough(Named(streetName), sideName, pair.roomB, shot + "_again"));
        EXPECT_EQ(KeptProblem(held), "") << "back in the side room";
        for (size_t i = 0; i < held.size(); ++i) {
            bool const opens = held[i].name == kRewardChest;
            if (held[i].name != kTreasureChest && !opens) continue;
            size_t const standing = held.size();
            bool const rewardHeld = HoldsTheReward();
            ASSERT_TRUE(TakeTheChest(held[i], opens, [&] { return KeepersAndChests().size() < standing; })) << "the hero takes the " << held[i].name;
            if (opens) {
                EXPECT_FALSE(rewardHeld) << "the axe was not the hero's before";
                EXPECT_TRUE(HoldsTheReward()) << "the reward chest gives the hero the axe";
            }
            held.erase(held.begin() + static_cast<long>(i));
            EXPECT_EQ(KeptProblem(held), "") << "the chest taken, the rest stand";
            if (Climbing()) {
                // Down the ladder he took it from, to the door's floor.
                EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, true)) << SDL_GetError();
                RunUntil([&] { return !Climbing(); }, 600);
                EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, false)) << SDL_GetError();
                Passes(20);
            }
            ASSERT_TRUE(WalkInto(Named(sideName))) << "the hero walks back to the side room's door";
            ASSERT_NO_FATAL_FAILURE(UpThrough(Named(sideName), streetName, pair.roomA, shot + "_taken"));
            ASSERT_NO_FATAL_FAILURE(UpThrough(Named(streetName), sideName, pair.roomB, shot + "_after_taking"));
            EXPECT_EQ(KeptProblem(held), "") << "a taken chest stays taken";
            break;
        }
        ASSERT_NO_FATAL_FAILURE(UpThrough(Named(sideName), streetName, pair.roomA, shot + "_street_again"));
    }

    // The pilot's keys: a key pushed only when its state changes.
    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        EXPECT_TRUE(test_support::PushKey(key, down)) << SDL_GetError();
    }
    void LetGoOfTheKeys() {
        for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_X, SDL_SCANCODE_E}) Hold(key, false);
    }

    // The world's event lock counter: how many locks hold the room's way out shut.
    int32_t LockCounter() const {
        EventLockComponent const* const lock = game->worldEntity != nullptr ? game->worldEntity->GetComponent<EventLockComponent>() : nullptr;
        return lock != nullptr ? lock->LockCounter : 0;
    }

    // The foes alive in the loaded rooms: enemies that still have health and have not fallen.
    std::vector<NEntity*> FoesAlive() const {
        static NHashedString const enemy("Enemy");
        std::vector<NEntity*> foes;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NTagComponent const* const tags = e->GetComponent<NTagComponent>();
            NHealthComponent const* const health = e->GetComponent<NHealthComponent>();
            NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
            if (e == game->PlayerEntity || tags == nullptr || !tags->tags.contains(enemy) || health == nullptr || health->Health <= 0.0f) continue;
            if (deletion != nullptr && deletion->IsDead()) continue;
            foes.push_back(e);
        }
        return foes;
    }

    // Standing in the door of a room its foes hold shut: the word over the door says it is barred, and Up
    // tapped for about 40 ms opens nothing: for a second after it no fade starts, the hero stays in the room
    // and the word stays over the door.
    void ExpectTheDoorBarred(NEntity* door) {
        ASSERT_EQ(DoorTarget(), door->GetHandle()) << "the hero stands in the door";
        RoomCoord const room = Place()->CurLoc.Room();
        game->RunPass();
        EXPECT_EQ(PromptProblem(door, false), "") << "the door of the shut room says \"" << BarredWord() << "\" over it";
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, true)) << SDL_GetError();
        Passes(3);
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false)) << SDL_GetError();
        for (int pass = 0; pass < 60 && !InTransition(); ++pass) game->RunPass();
        EXPECT_FALSE(InTransition()) << "a barred door lets no one through";
        EXPECT_EQ(Place()->CurLoc.Room(), room) << "the hero is still in the room";
        EXPECT_FALSE(Climbing()) << "Up at the barred door took hold of no ladder";
        EXPECT_EQ(PromptProblem(door, false), "") << "still barred";
    }

    // Every foe in the room fought by the pilot at the keys, the nearest first, until the last one falls;
    // whether they all fell while the hero lived. The room's lock opens with the last of them.
    bool BeatTheRoomsFoes() {
        NHandle fighting;
        NVec3 lastAt = HeroAt();
        int shaking = 0;
        int pass = 0;
        for (; pass < kRoomFightPasses; ++pass) {
            std::vector<NEntity*> const foes = FoesAlive();
            if (foes.empty() || Cast<Player>(game->PlayerEntity)->IsDying()) break;
            // The nearest first, those that walk before those that fly (a flyer follows the hero about, and
            // comes within his reach on the way), unless a flyer is upon him: left alone while he goes after a
            // crawler on another floor, a Drone wears his hearts down. One fought is kept a little further.
            auto cost = [&](NEntity* e) {
                float const distance = std::fabs(BodyOf(e).at.x - HeroAt().x) + std::fabs(BodyOf(e).at.y - HeroAt().y);
                bool const upon = distance < (e->GetHandle() == fighting ? kFlyerHeldOff : kFlyerUpon);
                return (e->GetComponent<NPhysicsComponent>() == nullptr && !upon ? 1000.0f : 0.0f) + distance;
            };
            NEntity* foe = foes[0];
            for (NEntity* const other : foes) {
                if (cost(other) < cost(foe)) foe = other;
            }
            if (foe->GetHandle() != fighting) {
                fighting = foe->GetHandle();
                lastFoeHealth = foe->GetComponent<NHealthComponent>()->Health;
            }
            Pilot(foe, pass);
            // Still for half a second (at a ladder's top, under a flyer out of reach): the arrow toward
            // the foe and a jump for a moment, as a player would shake loose.
            NVec3 const at = HeroAt();
            if (pass % 30 == 0) {
                if (std::fabs(at.x - lastAt.x) + std::fabs(at.y - lastAt.y) < 2.0f && shaking == 0) shaking = 24;
                lastAt = at;
            }
            if (shaking > 0) {
                --shaking;
                bool const right = BodyOf(foe).at.x > at.x;
                Hold(SDL_SCANCODE_RIGHT, right);
                Hold(SDL_SCANCODE_LEFT, !right);
                Hold(SDL_SCANCODE_UP, false);
                Hold(SDL_SCANCODE_DOWN, false);
                Hold(SDL_SCANCODE_X, shaking > 6);
            }
            // Interact (E) swings only where nothing is in reach to interact with: at the room's reward chest it
            // would open the chest, and the fight is the starting sword's, not the axe's inside it.
            // A slow frame runs several fixed steps in one pass, and the hero can walk into the chest's reach
            // and swing there within it, before the pass ahead sees the chest in reach: near a chest he does not
            // swing at all.
            NFrobComponent const* const frob = game->PlayerEntity->GetComponent<NFrobComponent>();
            bool nearAChest = false;
            for (Kept const& kept : KeepersAndChests()) {
                bool const chest = kept.name == kRewardChest || kept.name == kTreasureChest;
                nearAChest = nearAChest || (chest && std::fabs(kept.x - at.x) < kNearAChest && std::fabs(kept.y - at.y) < kNearAChest);
            }
            if (nearAChest || (frob != nullptr && frob->FrobTarget.GetObject() != nullptr)) Hold(SDL_SCANCODE_E, false);
            game->RunPass();
        }
        LetGoOfTheKeys();
        Passes(30);
        if (pass == kRoomFightPasses) {
            std::ostringstream where;
            where << "the hero at (" << HeroAt().x << ", " << HeroAt().y << ")";
            for (NEntity* const foe : FoesAlive()) {
                NNameComponent const* const name = foe->GetComponent<NNameComponent>();
                where << ", " << (name != nullptr && name->name.GetString() != nullptr ? name->name.GetString() : "a foe") << " at (" << BodyOf(foe).at.x << ", " << BodyOf(foe).at.y << ")";
            }
            ADD_FAILURE() << FoesAlive().size() << " foes still stand after " << kRoomFightPasses / 60 << " s of the fight: " << where.str();
            watched->keepAs = "fight_unfinished";
            game->RunPass();
        }
        EXPECT_FALSE(Cast<Player>(game->PlayerEntity)->IsDying()) << "the room's foes killed the hero";
        return FoesAlive().empty() && !Cast<Player>(game->PlayerEntity)->IsDying();
    }

    // Back from wherever the fight left him to the door, by the keys, as the pilot finds its way to a foe:
    // on another floor than the door's, to the nearest ladder or drop down (or ladder up) and along it; on
    // the door's floor, the arrow key toward the door (a jump over a step). Whether he stands in it.
    bool BackToTheDoor(NEntity* door) {
        NVec3 const at = door->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        int const doorFloor = FloorRowUnder(at.x, at.y + kDoorHalf - 2.0f);
        NVec3 lastAt = HeroAt();
        int crouched = 0;  // passes Down has been held on the ground
        for (int pass = 0; pass < 60 * 30 && DoorTarget() != door->GetHandle(); ++pass) {
            NVec3 const p = HeroAt();
            int const heroFloor = FloorRowUnder(p.x, p.y + BodyOf(game->PlayerEntity).half.y - 2.0f);
            bool left = false, right = false, up = false, down = false, jump = false;
            if (Climbing()) {
                // Along the ladder to the door's floor, then off it toward the door.
                float const feet = p.y + BodyOf(game->PlayerEntity).half.y, doorFeet = at.y + kDoorHalf;
                up = feet > doorFeet + 1.0f;
                down = feet < doorFeet - 12.0f;
                bool const there = !up && !down;
                bool const atTop = game->PlayerEntity->GetComponent<ClimbComponent>()->IsAtLadderTop();
                if (there || (up && atTop)) {
                    right = at.x > p.x;
                    left = !right;
                    up = up || atTop;
                }
            } else if (heroFloor >= 0 && std::abs(heroFloor - doorFloor) > 1) {
                Way way = kNone;
                float x = WayBetween(p.x, heroFloor, doorFloor, way);
                // Down, a ladder on the floor is taken before a ledge or a gap: its middle is where its left
                // tile ends.
                float const floorRow = static_cast<float>(heroFloor) * kTile + 1.0f;
                for (float cx = game->world.viewBounds[2] + kTile / 2; doorFloor > heroFloor && cx < game->world.viewBounds[3]; cx += kTile) {
                    if (TileAt(cx, floorRow) != PM_XTT_Ladder || TileAt(cx + kTile, floorRow) != PM_XTT_Ladder) continue;
                    if (way != kLadderDown || std::fabs(cx + kTile / 2 - p.x) < std::fabs(x - p.x)) {
                        x = cx + kTile / 2;
                        way = kLadderDown;
                    }
                }
                if (std::isnan(x)) return false;
                // A way down is taken with the whole body over it, off the solid floor beside it.
                float const floorY = static_cast<float>(heroFloor) * kTile + 1.0f;
                float const half = BodyOf(game->PlayerEntity).half.x + 0.5f;
                bool const over = way == kLadderUp || (TileAt(p.x - half, floorY) != PM_XTT_Solid && TileAt(p.x + half, floorY) != PM_XTT_Solid);
                if (std::fabs(x - p.x) > 2.0f || !over) {
                    right = x >= p.x;
                    left = !right;
                } else {
                    up = way == kLadderUp;
                    down = way == kLadderDown || way == kLedgeDown;
                    // Through a ledge: crouched first, then the jump.
                    jump = way == kLedgeDown && Grounded() && crouched > 4;
                    right = way == kGapDown && at.x > p.x;
                    left = way == kGapDown && !right;
                }
            } else {
                right = at.x > p.x;
                left = !right;
            }
            // Against a step for a third of a second: a jump over it.
            if (pass % 20 == 19) {
                jump = jump || ((left || right) && std::fabs(p.x - lastAt.x) < 1.0f && Grounded());
                lastAt = p;
            }
            Hold(SDL_SCANCODE_LEFT, left);
            Hold(SDL_SCANCODE_RIGHT, right);
            Hold(SDL_SCANCODE_UP, up);
            Hold(SDL_SCANCODE_DOWN, down);
            crouched = down && Grounded() ? crouched + 1 : 0;
            // A jump is a press: held for a moment in the air, let go on landing before the next.
            Hold(SDL_SCANCODE_X, (jump && !held[SDL_SCANCODE_X]) || (held[SDL_SCANCODE_X] && !Grounded()));
            game->RunPass();
        }
        LetGoOfTheKeys();
        Passes(3);
        if (DoorTarget() != door->GetHandle()) {
            ADD_FAILURE() << "the hero at (" << HeroAt().x << ", " << HeroAt().y << "), the door at (" << at.x << ", " << at.y << ")";
            watched->keepAs = "door_not_reached";
            game->RunPass();
        }
        return DoorTarget() == door->GetHandle();
    }

    // In a challenge room with its foes alive: every one of them holds one lock and its door is barred.
    // `byKeys`: the hero beats them by the keys, as a player must (a flyer among them comes down to his
    // height to fight), and walks back into the door; else, where the walk's claim is how the doors look,
    // they fall to blows dealt in code while he stands in it. The lock opens with the last of them.
    void ClearTheChallengeRoom(NEntity* door, bool byKeys) {
        std::vector<NEntity*> const foes = FoesAlive();
        ASSERT_FALSE(foes.empty()) << "the challenge room holds its foes";
        EXPECT_EQ(LockCounter(), static_cast<int32_t>(foes.size())) << "each foe of the room holds one lock";
        ASSERT_NO_FATAL_FAILURE(ExpectTheDoorBarred(door));
        if (byKeys) {
            ASSERT_TRUE(BeatTheRoomsFoes()) << "the hero beats the room's foes by the keys";
            EXPECT_EQ(LockCounter(), 0) << "the last foe's fall opens the room";
            ASSERT_TRUE(BackToTheDoor(door)) << "the hero walks back into the room's door";
            return;
        }
        for (NEntity* const foe : foes) {
            DamageInstance blow;
            blow.Causer = game->PlayerEntity->GetHandle();
            foe->GetComponent<NHealthComponent>()->Kill(blow);
        }
        EXPECT_TRUE(RunUntil([&] { return FoesAlive().empty() && LockCounter() == 0; }, 300)) << "the last foe's fall opens the room";
        Passes(3);
        ASSERT_EQ(DoorTarget(), door->GetHandle()) << "the hero still stands in the door";
    }

    DoorWatchedGame* watched = nullptr;
    bool held[SDL_NUM_SCANCODES] = {};
};

TEST_P(QuenorGameDoors, EveryDoorOfEveryLandShowsItsPromptOverItAndUpGoesThroughItBothWays) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    // The frames the walk looks at, where it reads a prompt or keeps the picture, are drawn; the thousands
    // it walks, fights and fades through unread are not.
    watched->drawEveryPass = false;
    int const width = GetParam().width;
    int pairsWalked = 0;
    std::set<std::string> keptNames;  // the keepers and chests of the City's side rooms gone back to
    struct GoneBackTo {
        uint32_t pair;
        std::vector<Kept> held;  // what stands there now
    };
    std::vector<GoneBackTo> goneBackTo;
    for (int land = 0; land < 4; ++land) {
        SCOPED_TRACE(kLandMaps[land]);
        if (land > 0) {
            ASSERT_NO_FATAL_FAILURE(OnToTheNextLand());
        }
        ASSERT_EQ(Place()->CurLoc.Map, NHashedString(kLandMaps[land]));
        ASSERT_GT(game->world.doorPairs.count, 0u) << "the land has doors";
        uint32_t const pairs = GetParam().everyPair || land == 0 ? game->world.doorPairs.count : 1u;
        for (uint32_t i = 0; i < pairs; ++i) {
            DoorPair const pair = game->world.doorPairs[i];
            std::string const number = std::to_string(i);
            SCOPED_TRACE("door pair " + number);
            std::string const shot = "doors_" + std::to_string(width) + "_" + kLandMaps[land] + "_" + number;

            // Into the street door's room, set down on its floor and walked into the door by the keys.
            ASSERT_NO_FATAL_FAILURE(IntoTheSideRoom(pair, number, shot + "_side"));

            // In the land's first side room, out of its door and back in by the keys; then Up back to the street.
            NEntity* const side = Named("_AUTO_DOOR_" + number + "_SideB");
            ASSERT_NE(side, nullptr);
            std::vector<Kept> const held = KeepersAndChests();
            // A challenge room is shut while its foes live: its door is barred until the hero has beaten them.
            // The City's are fought by the keys at the size that walks every door (his hearts last through
            // those; with no healing between rooms, not through every land's).
            if (pair.sideB == NHashedString(kChallengeSide) && !FoesAlive().empty()) {
                ASSERT_NO_FATAL_FAILURE(ClearTheChallengeRoom(side, GetParam().everyPair && land == 0));
            }
            if (i == 0) {
                ASSERT_TRUE(WalkOutOf(side)) << "the hero walks out of the side room's door";
                EXPECT_EQ(PromptProblem(side, true), "") << "away from the door, no prompt is misplaced";
                ASSERT_TRUE(WalkInto(side)) << "the hero walks back into the side room's door";
            }
            ASSERT_NO_FATAL_FAILURE(UpThrough(side, "_AUTO_DOOR_" + number + "_SideA", pair.roomA, shot + "_street"));
            ++pairsWalked;
            // At one size, in the first side room of the City holding each kind of keeper or chest: what stands
            // there does not depend on the window, nor on the room.
            bool fresh = false;
            for (Kept const& k : held) fresh = fresh || keptNames.count(k.name) == 0;
            if (GetParam().everyPair && land == 0 && fresh) {
                for (Kept const& k : held) keptNames.insert(k.name);
                goneBackTo.push_back(GoneBackTo{i, held});
                ASSERT_NO_FATAL_FAILURE(GoBackIntoTheSideRoom(pair, number, goneBackTo.back().held, shot));
            }
        }
        // Saved in the street and continued by a fresh program: those side rooms hold what they held, the
        // taken chest still taken.
        if (GetParam().everyPair && land == 0) {
            SCOPED_TRACE("after a save and load");
            bool const rewardHeld = HoldsTheReward();
            ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
            EXPECT_EQ(HoldsTheReward(), rewardHeld) << "the axe is the hero's as it was";
            for (GoneBackTo const& room : goneBackTo) {
                std::string const number = std::to_string(room.pair);
                DoorPair const pair = game->world.doorPairs[room.pair];
                std::string const shot = "doors_" + std::to_string(width) + "_City_" + number + "_loaded";
                ASSERT_NO_FATAL_FAILURE(IntoTheSideRoom(pair, number, shot));
                EXPECT_EQ(KeptProblem(room.held), "") << "side room " << number;
                ASSERT_NO_FATAL_FAILURE(UpThrough(Named("_AUTO_DOOR_" + number + "_SideB"), "_AUTO_DOOR_" + number + "_SideA", pair.roomA, shot + "_street"));
            }
        }
    }
    EXPECT_GE(pairsWalked, GetParam().everyPair ? 8 : 5) << "the lands' door pairs";
    if (GetParam().everyPair) {
        EXPECT_EQ(keptNames.count("Quenor Shopkeeper"), 1u) << "a shop's keeper was gone back to";
        EXPECT_EQ(keptNames.count(kTreasureChest), 1u) << "a treasure room's chest was gone back to";
        EXPECT_EQ(keptNames.count(kRewardChest), 1u) << "a challenge room's reward chest was gone back to";
        EXPECT_TRUE(HoldsTheReward()) << "the challenge room's reward is the hero's";
    }
}

// The challenge rooms of the four lands as a player meets them, at 1280 by 720, in one started game on the
// fixed seed. In each land (his hearts filled as he comes to it) the hero comes in by a challenge room's
// door: it holds its foes and each of them holds one of the world's locks; Up at its door is answered that
// the door is barred while one lives. He beats them by the keys (the pilot: in the Catacombs a room holding
// a Skull Spitter, in the Hive one holding a Drone), the last one's fall opens the door, he goes out through
// it and, by the keys alone, makes his way along the street and out through a side of its group of rooms
// into the next, which no lock holds shut. In the City the game is saved in the shut room first and
// continued by a fresh program: the same foes stand there, each holding its lock, and the door is barred.
// The ways a locked foe leaves the world unbeaten (its room unloaded, a map change, a load, a level's end)
// are taken from another, still shut challenge room of the Catacombs: its end reached there, the Hive opens
// with no lock, and the hero makes his way out of its first group of rooms from where the land sets him down.
class QuenorGameChallengeRoom : public QuenorGameDoors {
protected:
    // How long the way out of a group of rooms may take, in passes of 1/60 s: time enough to cross a few
    // rooms and strike a watchman or two on the way, short enough that a pilot that cannot get out ends the
    // test. Pushing against the group's side for a second without crossing it is being held there.
    static constexpr int kWayOutPasses = 60 * 60;
    static constexpr int kHeldAtTheSide = 60;
    static constexpr float kNearTheSide = 12.0f;  // pixels from the side to the hero's middle
    // What a planned step costs that leaves the group's rows of rooms: a way out through its top or bottom
    // is no way out through a side.
    static constexpr int kOffTheRows = 1 << 20;
    // A place the hero was held still at on the way: dearer to plan through again.
    static constexpr int kStuckCost = 40;

    // The first door pair of the land leading into a challenge room whose foes will include one of that
    // name (any, for null), other than the pair `besides`; or null.
    DoorPair const* ChallengePair(char const* holding = nullptr, DoorPair const* besides = nullptr) const {
        for (uint32_t i = 0; i < game->world.doorPairs.count; ++i) {
            DoorPair const& pair = game->world.doorPairs[i];
            if (pair.sideB != NHashedString(kChallengeSide) || &pair == besides) continue;
            if (holding == nullptr || RoomSpawns(pair.roomB, holding)) return &pair;
        }
        return nullptr;
    }

    // Whether the level generator has a foe built from a definition of that name spawn in the room's region.
    bool RoomSpawns(RoomCell room, char const* foe) const {
        for (uint32_t r = 0; r < game->world.activeRegions.count; ++r) {
            MapRegion const& region = game->world.activeRegions[r];
            if (!region.bounds.Contains(room.x, room.y)) continue;
            for (uint32_t s = 0; s < region.spawns.count; ++s) {
                char const* const name = region.spawns[s].Templates.count > 0 ? region.spawns[s].Templates[0].GetString() : nullptr;
                if (name != nullptr && std::strstr(name, foe) != nullptr) return true;
            }
        }
        return false;
    }

    // The foes alive, each as its name and where it stands, in the order the game lists them.
    std::vector<Kept> FoesStanding() const {
        std::vector<Kept> standing;
        for (NEntity* const foe : FoesAlive()) {
            NNameComponent const* const name = foe->GetComponent<NNameComponent>();
            NVec3 const at = foe->GetComponent<NSpatialComponent>()->Game_Curr.Position;
            standing.push_back(Kept{name != nullptr && name->name.GetString() != nullptr ? name->name.GetString() : "?", at.x, at.y});
        }
        return standing;
    }

    // What is wrong with the foes alive now, against those that stood before: each there once, within
    // `moved` pixels of where it stood.
    std::string FoesProblem(std::vector<Kept> const& before, float moved) const {
        std::vector<Kept> const now = FoesStanding();
        std::ostringstream problem;
        for (Kept const& foe : before) {
            int found = 0;
            for (Kept const& k : now) {
                if (k.name == foe.name && std::fabs(k.x - foe.x) <= moved && std::fabs(k.y - foe.y) <= moved) ++found;
            }
            if (found != 1) problem << foe.name << " at (" << foe.x << ", " << foe.y << ") stands there " << found << " times; ";
        }
        if (now.size() != before.size()) problem << now.size() << " foes stand, not " << before.size() << "; ";
        return problem.str();
    }

    // On into the next land, the hero's hearts filled there: the claim is each land's room fought by the
    // keys, as a player comes to it with his hearts (from an inn, say), not four rooms in a row without one.
    void OnToTheNextLandWithHeartsFull() {
        ASSERT_NO_FATAL_FAILURE(OnToTheNextLand());
        NHealthComponent* const health = game->PlayerEntity->GetComponent<NHealthComponent>();
        ASSERT_NE(health, nullptr);
        health->Refill(NHandle());
    }

    // In through the pair's door: the room holds its foes, one of them built from a definition of that
    // name (any, for null), each holding one lock, and Up at its door is answered that it is barred.
    void IntoTheShutChallengeRoom(DoorPair const& pair, char const* holding, std::string const& shot) {
        std::string const number = std::to_string(&pair - &game->world.doorPairs[0]);
        ASSERT_NO_FATAL_FAILURE(IntoTheSideRoom(pair, number, shot));
        std::vector<Kept> const foes = FoesStanding();
        ASSERT_FALSE(foes.empty()) << "the challenge room holds its foes";
        bool found = holding == nullptr;
        for (Kept const& foe : foes) found = found || foe.name.find(holding) != std::string::npos;
        EXPECT_TRUE(found) << "a " << holding << " is among the room's foes";
        EXPECT_EQ(LockCounter(), static_cast<int32_t>(foes.size())) << "each foe of the room holds one lock";
        ASSERT_NO_FATAL_FAILURE(ExpectTheDoorBarred(Named("_AUTO_DOOR_" + number + "_SideB")));
    }

    // Standing in the pair's shut challenge room: its foes beaten by the keys, the last one's fall opens the
    // door, the hero walks back into it and out through it, and walks on out of the street's group of rooms.
    void BeatTheRoomAndWalkOn(DoorPair const& pair, std::string const& shot) {
        std::string const number = std::to_string(&pair - &game->world.doorPairs[0]);
        NEntity* const door = Named("_AUTO_DOOR_" + number + "_SideB");
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(BeatTheRoomsFoes()) << "the hero beats the room's foes by the keys";
        EXPECT_FALSE(HoldsTheReward()) << "with the starting sword: the reward chest's axe is not his";
        EXPECT_EQ(LockCounter(), 0) << "the last foe's fall opens the room";
        ASSERT_TRUE(BackToTheDoor(door)) << "the hero walks back into the room's door";
        ASSERT_NO_FATAL_FAILURE(UpThrough(door, "_AUTO_DOOR_" + number + "_SideA", pair.roomA, shot + "_out"));
        EXPECT_EQ(LockCounter(), 0);
        ASSERT_TRUE(WalkOutOfTheGroupOfRooms()) << "from the street the hero walks on into the next group of rooms";
        watched->keepAs = shot + "_beyond";
        game->RunPass();
    }

    // The hero's middle in the world's pixels (his place counts from the current room's corner), and the
    // tile cell his feet stand in, as the planner counts cells.
    float WorldX() const { return static_cast<float>(RoomCoordX(Place()->CurLoc.Room())) * journey::kRoomW + HeroAt().x; }
    float WorldY() const { return static_cast<float>(RoomCoordY(Place()->CurLoc.Room())) * journey::kRoomH + HeroAt().y; }
    int CellX() const { return static_cast<int>(std::floor(WorldX() / journey::kTile)); }
    int CellY() const { return static_cast<int>(std::floor((WorldY() + BodyOf(game->PlayerEntity).half.y - 0.5f) / journey::kTile)); }
    static int32_t RoomOf(int cell, int size) { return static_cast<int32_t>(std::floor(static_cast<float>(cell) / static_cast<float>(size))); }

    // A cell beyond a side of the group of rooms: in a room of the map left or right of it, in its rows.
    bool Beyond(int x, int y) const {
        if ((x >= sideLeft && x < sideRight) || y < rowsTop || y >= rowsBottom) return false;
        return game->world.HasRoom(MakeRoomCoord(RoomOf(x, journey::kRoomTilesX), RoomOf(y, journey::kRoomTilesY)));
    }

    // The foe in the rooms in view within a sword's reach of the hero, level with him (one under his floor is
    // out of the blade's reach), the nearest; or null.
    NEntity* FoeInReach() const {
        NVec3 const p = HeroAt();
        float const* const view = game->world.viewBounds;
        NEntity* nearest = nullptr;
        float best = 0.0f;
        for (NEntity* const foe : FoesAlive()) {
            Body const b = BodyOf(foe);
            if (b.at.x < view[2] || b.at.x > view[3] || b.at.y < view[0] || b.at.y > view[1]) continue;
            float const dx = std::fabs(b.at.x - p.x), dy = b.at.y - p.y;
            // The blade reaches 14 pixels past the hero's body (5 pixels either side of his middle).
            if (std::fabs(dy) > b.half.y + 12.0f || dy - b.half.y > 8.0f || dx > b.half.x + 19.0f) continue;
            if (nearest == nullptr || dx < best) {
                nearest = foe;
                best = dx;
            }
        }
        return nearest;
    }

    // One pass of the keys on the way out: a foe in reach is turned to and struck (for three seconds at most
    // without a blow landing: one that cannot be hit is passed by); otherwise the planned way's next step is
    // followed, the way planned again from each cell the hero settles in. Held still for a second and a
    // half, the place is made dearer and the way planned again.
    void FollowTheWayOut(int pass) {
        bool const grounded = Grounded(), climbing = Climbing();
        int const cx = CellX(), cy = CellY();
        float const wx = WorldX(), wy = WorldY();
        bool left = false, right = false, up = false, down = false, jump = false, swing = false;
        NEntity* const foe = grounded && !climbing ? FoeInReach() : nullptr;
        if (foe != nullptr) {
            float const health = foe->GetComponent<NHealthComponent>()->Health;
            if (foe->GetHandle() != struck || health < struckHealth) {
                struck = foe->GetHandle();
                struckHealth = health;
                struckSince = pass;
            }
        }
        if (foe != nullptr && pass - struckSince < 180) {
            float const dx = BodyOf(foe).at.x - HeroAt().x;
            if (!FacingToward(dx)) {
                right = dx > 0.0f;
                left = !right;
            }
            swing = FacingToward(dx) && pass - swungAt >= 8;
            if (swing) swungAt = pass;
            committed = false;
        } else {
            bool const settled = (grounded || climbing) && !follower.jumpUnderway;
            if (settled && (!committed || cx != follower.planX || cy != follower.planY || pass >= replanAt)) {
                way = follower.PlanFrom(planner, cx, cy, [this](int x, int y) { return Beyond(x, y); }, penalty);
                replanAt = pass + 30;
                committed = !way.empty();
                everPlanned = everPlanned || committed;
            }
            if (committed && !way.empty()) {
                journey::WayFollower::Keys const k = follower.Follow(way.front(), wx, wy + BodyOf(game->PlayerEntity).half.y, cy, grounded, climbing, 1, pass);
                left = k.left;
                right = k.right;
                up = k.up;
                down = k.down;
                jump = k.jump;
            }
        }
        if (std::fabs(wx - stillX) > 4.0f || std::fabs(wy - stillY) > 4.0f || swing || (!left && !right && !up && !down && !jump)) {
            stillX = wx;
            stillY = wy;
            stillSince = pass;
        }
        if (pass - stillSince > 90) {
            if (!way.empty()) grid.AddCost(penalty, way.front().x, way.front().y, kStuckCost);
            grid.AddCost(penalty, cx, cy, kStuckCost);
            stillSince = pass;
            committed = false;
            follower.jumpUnderway = false;
        }
        Hold(SDL_SCANCODE_LEFT, left);
        Hold(SDL_SCANCODE_RIGHT, right);
        Hold(SDL_SCANCODE_UP, up);
        Hold(SDL_SCANCODE_DOWN, down);
        Hold(SDL_SCANCODE_X, jump);
        Hold(SDL_SCANCODE_E, swing);
    }

    // Out through a side of the current group of rooms by the keys alone (the sides are what a lock holds
    // shut), from wherever the hero stands: a way planned over the map's tiles to a floor beyond the group's
    // left or right side, in a room of the map there, and followed until he has crossed into that room and its
    // scroll has played out; whether he did. A lock left on holds him at the side he makes for.
    bool WalkOutOfTheGroupOfRooms() {
        RunUntil([&] { return Grounded() || Climbing(); }, 300);
        RoomRect const group = game->world.currentRect;
        sideLeft = group.minX * journey::kRoomTilesX;
        sideRight = group.maxX * journey::kRoomTilesX;
        rowsTop = group.minY * journey::kRoomTilesY;
        rowsBottom = group.maxY * journey::kRoomTilesY;
        grid.Build(game->world);
        planner.Prepare();
        penalty.assign(static_cast<size_t>(grid.width) * grid.height, 0);
        for (int y = grid.minY; y < grid.minY + grid.height; ++y) {
            if (y >= rowsTop && y < rowsBottom) continue;
            std::fill_n(penalty.begin() + static_cast<long>(y - grid.minY) * grid.width, grid.width, kOffTheRows);
        }
        way.clear();
        committed = everPlanned = false;
        follower = journey::WayFollower();
        stillX = WorldX();
        stillY = WorldY();
        stillSince = 0;
        struckSince = swungAt = -1000;
        struck = NHandle();
        bool crossed = false;
        int pushing = 0;  // passes the hero has pushed against the side he stands at
        for (int pass = 0; pass < kWayOutPasses && !crossed && pushing < kHeldAtTheSide; ++pass) {
            if (Cast<Player>(game->PlayerEntity)->IsDying()) break;
            FollowTheWayOut(pass);
            game->RunPass();
            int32_t const roomX = RoomCoordX(Place()->CurLoc.Room());
            crossed = !group.ContainsX(roomX);
            float const wx = WorldX();
            bool const atRight = held[SDL_SCANCODE_RIGHT] && wx > static_cast<float>(group.maxX) * journey::kRoomW - kNearTheSide;
            bool const atLeft = held[SDL_SCANCODE_LEFT] && wx < static_cast<float>(group.minX) * journey::kRoomW + kNearTheSide;
            pushing = atRight || atLeft ? pushing + 1 : 0;
        }
        LetGoOfTheKeys();
        RunUntil([] { return !NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Room Transition")); }, 200);
        if (crossed) return true;
        std::ostringstream rooms;
        rooms << group.minX << ".." << group.maxX - 1 << " by " << group.minY << ".." << group.maxY - 1;
        if (!everPlanned) {
            ADD_FAILURE() << "no way runs from the hero's place out through a side of the rooms " << rooms.str();
            return false;
        }
        // Where he stands in the room he is in (his place counts from the current room's corner, which may
        // be another room of the group).
        float const wx = WorldX(), wy = WorldY();
        int32_t const roomX = static_cast<int32_t>(std::floor(wx / journey::kRoomW)), roomY = static_cast<int32_t>(std::floor(wy / journey::kRoomH));
        ADD_FAILURE() << "held at (" << wx - static_cast<float>(roomX) * journey::kRoomW << ", " << wy - static_cast<float>(roomY) * journey::kRoomH << ") of room (" << roomX << ", "
                      << roomY << "), " << (pushing >= kHeldAtTheSide ? "on the edge of the rooms " : "short of a side of the rooms ") << rooms.str() << ", with " << LockCounter() << " locks"
                      << (Cast<Player>(game->PlayerEntity)->IsDying() ? ", the hero fallen" : "");
        watched->keepAs = "challenge_held";
        game->RunPass();
        return false;
    }

    journey::TileGrid grid;
    journey::Planner planner{grid};
    std::vector<int> penalty;  // per cell of the grid: what a step into it costs on top of the move
    std::vector<journey::Step> way;
    int sideLeft = 0, sideRight = 0, rowsTop = 0, rowsBottom = 0;  // the group's tile columns and rows
    journey::WayFollower follower;
    int replanAt = 0;
    bool committed = false, everPlanned = false;
    float stillX = 0.0f, stillY = 0.0f;
    int stillSince = 0;
    NHandle struck;  // the foe last struck at, its health then and since when
    float struckHealth = 0.0f;
    int struckSince = -1000, swungAt = -1000;
};

TEST_P(QuenorGameChallengeRoom, ItsDoorIsBarredUntilItsLastFoeFallsAndTheLandBeyondStaysOpen) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    // The frames the test looks at, where it reads a prompt or keeps the picture, are drawn; the thousands
    // it fights, walks and fades through unread are not (the fights and the ways out go as when all are).
    watched->drawEveryPass = false;
    // The pilot minds the Hive's water, where the hero moves at half speed.
    waterWise = true;
    {
        SCOPED_TRACE("City");
        DoorPair const* const found = ChallengePair();
        ASSERT_NE(found, nullptr) << "the City has a challenge room";
        std::string const sideName = "_AUTO_DOOR_" + std::to_string(found - &game->world.doorPairs[0]) + "_SideB";
        ASSERT_NO_FATAL_FAILURE(IntoTheShutChallengeRoom(*found, nullptr, "challenge_in"));
        watched->keepAs = "challenge_barred";
        game->RunPass();

        SCOPED_TRACE("saved in the shut room and continued by a fresh program");
        std::vector<Kept> const before = FoesStanding();
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
        // A few passes have gone by since the save: a foe has moved a few pixels at most.
        EXPECT_EQ(FoesProblem(before, 12.0f), "") << "the foes after the load are those of the save";
        EXPECT_EQ(LockCounter(), static_cast<int32_t>(before.size())) << "the locks are those of the foes alive after the load";
        NEntity* const door = Named(sideName);
        ASSERT_NE(door, nullptr);
        game->RunPass();
        ASSERT_EQ(DoorTarget(), door->GetHandle()) << "the hero stands in the door he was saved in";
        ASSERT_NO_FATAL_FAILURE(ExpectTheDoorBarred(door));
        // The load made the map again: the pair is found in it anew.
        DoorPair const* const again = ChallengePair();
        ASSERT_NE(again, nullptr) << "the City made again has its challenge room";
        ASSERT_NO_FATAL_FAILURE(BeatTheRoomAndWalkOn(*again, "challenge"));
    }
    {
        SCOPED_TRACE("Wilderness");
        ASSERT_NO_FATAL_FAILURE(OnToTheNextLandWithHeartsFull());
        DoorPair const* const pair = ChallengePair();
        ASSERT_NE(pair, nullptr) << "the Wilderness has a challenge room";
        ASSERT_NO_FATAL_FAILURE(IntoTheShutChallengeRoom(*pair, nullptr, "challenge_wilderness"));
        ASSERT_NO_FATAL_FAILURE(BeatTheRoomAndWalkOn(*pair, "challenge_wilderness"));
    }
    {
        SCOPED_TRACE("Catacombs");
        ASSERT_NO_FATAL_FAILURE(OnToTheNextLandWithHeartsFull());
        DoorPair const* const pair = ChallengePair("Skull Spitter");
        ASSERT_NE(pair, nullptr) << "the Catacombs have a challenge room holding a Skull Spitter";
        ASSERT_NO_FATAL_FAILURE(IntoTheShutChallengeRoom(*pair, "Skull Spitter", "challenge_catacombs"));
        ASSERT_NO_FATAL_FAILURE(BeatTheRoomAndWalkOn(*pair, "challenge_catacombs"));

        // Another challenge room of the land, left shut by the land's end.
        DoorPair const* const shut = ChallengePair(nullptr, pair);
        ASSERT_NE(shut, nullptr) << "the Catacombs have a second challenge room";
        ASSERT_NO_FATAL_FAILURE(IntoTheShutChallengeRoom(*shut, nullptr, "challenge_left_shut"));
        EXPECT_GT(LockCounter(), 0) << "the room is shut";
    }
    {
        SCOPED_TRACE("Hive");
        ASSERT_NO_FATAL_FAILURE(OnToTheNextLandWithHeartsFull());
        EXPECT_EQ(LockCounter(), 0) << "the land's end takes the locks of its foes with them";
        ASSERT_TRUE(WalkOutOfTheGroupOfRooms()) << "the hero walks out of the new land's first group of rooms";
        watched->keepAs = "challenge_next_beyond";
        game->RunPass();
        DoorPair const* const pair = ChallengePair("Drone");
        ASSERT_NE(pair, nullptr) << "the Hive has a challenge room holding a Drone";
        ASSERT_NO_FATAL_FAILURE(IntoTheShutChallengeRoom(*pair, "Drone", "challenge_hive"));
        ASSERT_NO_FATAL_FAILURE(BeatTheRoomAndWalkOn(*pair, "challenge_hive"));
    }
}

INSTANTIATE_TEST_SUITE_P(At720, QuenorGameChallengeRoom, ::testing::Values(WindowSize{1280, 720, true}),
                         [](testing::TestParamInfo<WindowSize> const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

INSTANTIATE_TEST_SUITE_P(WindowSizes, QuenorGameDoors, ::testing::Values(WindowSize{1280, 720, true}, WindowSize{1920, 1080, false}, WindowSize{1024, 768, false}),
                         [](testing::TestParamInfo<WindowSize> const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
