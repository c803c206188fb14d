// A restored session is the session that was saved. On a fixed seed the lands, their rooms, regions and
// spawn points, the hero's place and every live entity of the region he stands in (its foes among them)
// are read before a save and again after each way of bringing the save back: a quick load, the console's
// "forcerebuild" and "attract play", and a fresh program continuing the save, in the first land and in the
// second, and of a session a developer start (the title's, or the command line's quick start) began in a
// later land; its foes each where they stood. A coin a beaten foe left lying comes
// back with the save that saw it. A recording made among foes replays with them, as they were when it
// began. A region visited and left before the save holds on return what it holds in the same program, and
// the title's demonstration stands on the same map after a game was played as on a fresh start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NGUIDComponent.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGameRunFixture.h"
#include "QuenorTitleScreenMenu.h"
#include "RecorderStepTrace.h"
#include "RestoreWays.h"
#include "SelectionMenus.h"
#include "WorldComponent.h"

// Under a name of its own: the test files are compiled a few at a time in one unit, where helpers of
// the same names live in other files' unnamed namespaces.
namespace restore_test {

// Positions are compared to the pixel: a restored entity stands where it was saved.
std::string At(NVec3 const& p) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%.0f,%.0f)", std::round(p.x), std::round(p.y));
    return text;
}

// What a restore must bring back, each part as text so that a difference reads plainly.
struct SessionPrint {
    std::string map;       // the map in play and its room count
    std::string rooms;     // every room's place, a checksum of its tiles and its instances' GUIDs
    std::string regions;   // every region's bounds and the spawn points of its spawns
    std::string hero;      // the hero's room and place
    std::vector<std::string> entities;  // the live game entities: definition, place (sorted)
    std::map<std::string, int> counts;   // how many of them each definition has
};

// A checksum (FNV-1a) of every tile of the room: its shape (column, row, kind), and its swatch when asked.
uint32_t RoomChecksum(WorldRoom const& room, bool withSwatch) {
    uint32_t sum = 2166136261u;
    for (int layer = 0; layer < WorldRoom::kLayers; ++layer)
        for (int tx = 0; tx < WorldRoom::kWidth; ++tx)
            for (int ty = 0; ty < WorldRoom::kHeight; ++ty) {
                WorldTile const& t = room.Tile(layer, tx, ty);
                for (int32_t v : {t.column, t.row, t.kind, withSwatch ? t.swatch : 0}) sum = (sum ^ static_cast<uint32_t>(v)) * 16777619u;
            }
    return sum;
}

SessionPrint PrintOf(QuenorGame& game) {
    SessionPrint print;
    World const& world = game.world;
    WorldComponent const* const place = game.GetWorldComponent();
    uint32_t roomCount = 0;
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> x(world.rooms); x.valid(); x.next()) {
        for (NUtilMapIter<WorldRoom, int> y(x.node->value); y.valid(); y.next()) {
            WorldRoom const& room = y.node->value;
            uint32_t const sum = RoomChecksum(room, true);
            char text[64];
            std::snprintf(text, sizeof(text), "[%d,%d %08x", x.node->key, y.node->key, sum);
            print.rooms += text;
            for (uint32_t i = 0; i < room.instances.count; ++i) print.rooms += " " + std::to_string(room.instances[i].guid);
            print.rooms += "]";
            ++roomCount;
        }
    }
    print.map = std::string(NString(place != nullptr ? place->CurLoc.Map : NHashedString()).text) + " of " + std::to_string(roomCount) + " rooms";
    for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
        MapRegion const& region = world.activeRegions[i];
        char text[64];
        std::snprintf(text, sizeof(text), "[%d,%d-%d,%d:", region.bounds.minX, region.bounds.minY, region.bounds.maxX, region.bounds.maxY);
        print.regions += text;
        for (uint32_t s = 0; s < region.spawns.count; ++s) print.regions += " " + std::to_string(region.spawns[s].SpawnPointGUID);
        print.regions += "]";
    }
    if (place != nullptr && game.PlayerEntity != nullptr) {
        print.hero = "room " + std::to_string(place->CurLoc.RoomX) + "," + std::to_string(place->CurLoc.RoomY) + " at " +
                     At(game.PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position);
    }
    for (uint32_t i = 0; i < game.gameEntities.count; ++i) {
        NEntity* const e = game.gameEntities[i];
        NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
        if (deletion != nullptr && deletion->IsDead()) continue;
        NSpatialComponent const* const body = e->GetComponent<NSpatialComponent>();
        std::string const definition = e->defFiles.count > 0 ? NString(e->defFiles[e->defFiles.count - 1]).text : "?";
        print.entities.push_back(definition + " " + (body != nullptr ? At(body->Game_Curr.Position) : std::string("nowhere")));
        ++print.counts[definition];
    }
    std::sort(print.entities.begin(), print.entities.end());
    return print;
}

void ExpectSame(SessionPrint const& saved, SessionPrint const& restored) {
    EXPECT_EQ(restored.map, saved.map) << "the land in play";
    EXPECT_EQ(restored.rooms, saved.rooms) << "its rooms";
    EXPECT_EQ(restored.regions, saved.regions) << "its regions";
    EXPECT_EQ(restored.hero, saved.hero) << "the hero";
    EXPECT_EQ(restored.entities.size(), saved.entities.size()) << "the region's live entities";
    EXPECT_EQ(restored.counts, saved.counts) << "the region's live entities by definition";
    EXPECT_EQ(restored.entities, saved.entities) << "the region's entities";
}

// The foes of the game's entities (what has health and is not the hero), by definition and place.
std::vector<std::string> Foes(QuenorGame& game) {
    std::vector<std::string> foes;
    for (uint32_t i = 0; i < game.gameEntities.count; ++i) {
        NEntity* const e = game.gameEntities[i];
        NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
        if (e == game.PlayerEntity || e->GetComponent<NHealthComponent>() == nullptr || (deletion != nullptr && deletion->IsDead())) continue;
        foes.push_back(std::string(NString(e->defFiles[e->defFiles.count - 1]).text) + " " + At(e->GetComponent<NSpatialComponent>()->Game_Curr.Position));
    }
    std::sort(foes.begin(), foes.end());
    return foes;
}

// How far a restored foe may stand from where it was saved: a fraction of a pixel.
constexpr float kPlaceTolerance = 0.1f;

struct FoePlace {
    std::string definition;
    NVec3 at;
};

// The foes as Foes() finds them, each at its exact place.
std::vector<FoePlace> FoePlaces(QuenorGame& game) {
    std::vector<FoePlace> foes;
    for (uint32_t i = 0; i < game.gameEntities.count; ++i) {
        NEntity* const e = game.gameEntities[i];
        NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
        if (e == game.PlayerEntity || e->GetComponent<NHealthComponent>() == nullptr || (deletion != nullptr && deletion->IsDead())) continue;
        foes.push_back({NString(e->defFiles[e->defFiles.count - 1]).text, e->GetComponent<NSpatialComponent>()->Game_Curr.Position});
    }
    return foes;
}

// Every saved foe has a restored one of its definition within the tolerance of its place, and no restored
// foe is left over.
void ExpectFoesWhereTheyWere(std::vector<FoePlace> const& saved, std::vector<FoePlace> restored) {
    EXPECT_EQ(restored.size(), saved.size()) << "the foes";
    for (FoePlace const& foe : saved) {
        auto const near = std::find_if(restored.begin(), restored.end(), [&](FoePlace const& r) {
            return r.definition == foe.definition && std::fabs(r.at.x - foe.at.x) <= kPlaceTolerance && std::fabs(r.at.y - foe.at.y) <= kPlaceTolerance;
        });
        if (near != restored.end()) {
            restored.erase(near);
            continue;
        }
        std::string seen;
        for (FoePlace const& r : restored) seen += " " + r.definition + " " + std::to_string(r.at.x) + "," + std::to_string(r.at.y);
        ADD_FAILURE() << foe.definition << " saved at " << foe.at.x << "," << foe.at.y << " is not where it was; the restored foes left:" << seen;
    }
}

using restore_ways::kWays;
using restore_ways::Way;
using restore_ways::WayCase;

class QuenorGameRestore : public NewGamePlayTest {
protected:
    // A new game on the fixed seed with the developer's console commands on.
    void NewDevGame() {
        ASSERT_NO_FATAL_FAILURE(Start("DevMode: true\r\nFixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        Frames(30);
    }

    // Saves the session and brings it back the given way.
    void SaveAndRestore(Way way) { ASSERT_NO_FATAL_FAILURE(restore_ways::SaveAndRestore(*game, way)); }

    // The developer start from the title, and play stepped on from it with the pushed keys watched.
    void DeveloperStart(char const* campaignFile, char const* land) {
        ASSERT_NO_FATAL_FAILURE(ChooseDeveloperStart(*game, campaignFile, land, menuClock));
        test_support::StartPushingKeys();
        game->stepLength = 1.0f / 60.0f;
        Frames(30);
    }

    float menuClock = 0.0f;  // the menus' clock while the developer start is chosen

    // Right held, with a full jump now and then to get up the steps on the way, until the hero has walked
    // out of his region into the next and its room scroll has ended; whether he did.
    bool WalkRightIntoTheNextRegion() {
        constexpr int kStride = 40;    // frames from one jump to the next
        constexpr int kJumpHeld = 16;  // frames the jump is held
        int32_t const from = game->world.currentRegion;
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
        bool arrived = false;
        for (int frame = 0; frame < 1200 && !arrived; ++frame) {
            if (frame % kStride == kStride / 2 || frame % kStride == kStride / 2 + kJumpHeld) {
                EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, frame % kStride == kStride / 2)) << SDL_GetError();
            }
            StepFrame();
            arrived = game->world.currentRegion != from && !PlayerBase::IsTransitionRunning();
        }
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, false)) << SDL_GetError();
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
        Frames(30);
        return arrived;
    }

    // Into the second land's start room as the land before it hands over, and its region built.
    void IntoTheSecondLand() {
        ASSERT_TRUE(TravelToMap(*game, 1));
        game->SpawnPendingEntityInstances(false);
        Frames(30);
    }

    // A region away from the hero's that spawns foes (spawns that are not peaceful) and one of its rooms.
    bool FindRegionWithFoes(RoomCoord& room) {
        static NHashedString const npc("NPC"), chest("Chest"), reward("ChallengeReward"), boss("Boss"), miniboss("Miniboss");
        World const& world = game->world;
        for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
            if (static_cast<int32_t>(i) == world.currentRegion) continue;
            MapRegion const& region = world.activeRegions[i];
            int foes = 0;
            for (uint32_t s = 0; s < region.spawns.count; ++s) {
                NHashedString const kind = region.spawns[s].Tags.count > 0 ? region.spawns[s].Tags[0] : NHashedString();
                foes += kind != npc && kind != chest && kind != reward && kind != boss && kind != miniboss ? 1 : 0;
            }
            if (foes < 2) continue;
            for (int32_t x = region.bounds.minX; x < region.bounds.maxX; ++x)
                for (int32_t y = region.bounds.minY; y < region.bounds.maxY; ++y) {
                    if (world.FindRoomOrNull(x, y) == nullptr) continue;
                    room = MakeRoomCoord(x, y);
                    return true;
                }
        }
        return false;
    }

    // One of the live foes beaten: it dies as a depleted foe ends (without its loot, which is not what is
    // checked here), and the game's step clears it away.
    void BeatAFoe() {
        NEntity* foe = nullptr;
        for (uint32_t i = 0; i < game->gameEntities.count && foe == nullptr; ++i) {
            NEntity* const e = game->gameEntities[i];
            NDeleteComponent* const deletion = e->GetComponent<NDeleteComponent>();
            if (e != game->PlayerEntity && e->GetComponent<NHealthComponent>() != nullptr && deletion != nullptr && !deletion->IsDead()) foe = e;
        }
        ASSERT_NE(foe, nullptr) << "a foe to beat";
        size_t const before = Foes(*game).size();
        NHandle const handle = foe->GetHandle();
        foe->GetComponent<NDeleteComponent>()->MarkDeleted(false);
        Frames(2);
        EXPECT_EQ(handle.GetObject(), nullptr) << "the beaten foe is cleared away";
        ASSERT_EQ(Foes(*game).size(), before - 1);
    }

    // The hero moved into the room, as the room scroll commits it, and the region built whole.
    void MoveTo(RoomCoord room) {
        WorldComponent* const place = game->GetWorldComponent();
        place->NextLoc = place->CurLoc;
        place->NextLoc.RoomX = RoomCoordX(room);
        place->NextLoc.RoomY = RoomCoordY(room);
        ASSERT_TRUE(place->CommitTravel(NString("Test"), TravelRequest()));
        game->SpawnPendingEntityInstances(false);
    }
};

// Each land is saved at its start and again in a region where foes live about the hero (in the first land
// of the fixed seed the watchmen of the rooms right of the start, in the second its crawlers). One foe is
// beaten there before a save: in the first land one that came back from the save before, in the second one
// made afresh. What lived at the save comes back where it stood, the beaten one does not, and nothing is
// made twice (before, every foe of the hero's region was lost at each restore).
TEST_F(QuenorGameRestore, EveryWayOfRestoringBringsBackTheSavedLandRegionHeroAndEntitiesInTheFirstAndSecondLand) {
    ASSERT_NO_FATAL_FAILURE(NewDevGame());
    for (int land = 0; land < 2; ++land) {
        if (land == 1) ASSERT_NO_FATAL_FAILURE(IntoTheSecondLand());
        for (bool const amongFoes : {false, true}) {
            if (amongFoes) {
                RoomCoord room;
                ASSERT_TRUE(FindRegionWithFoes(room)) << "the land has a region of foes";
                ASSERT_NO_FATAL_FAILURE(MoveTo(room));
                Frames(30);
                ASSERT_GE(Foes(*game).size(), 2u) << "foes live in the region the hero stands in";
            }
            for (size_t w = 0; w < std::size(kWays); ++w) {
                WayCase const& c = kWays[w];
                SCOPED_TRACE(std::string(c.name) + (land == 0 ? " in the first land" : " in the second land") + (amongFoes ? " among foes" : " at its start"));
                if (amongFoes && w == (land == 0 ? 1u : 0u)) ASSERT_NO_FATAL_FAILURE(BeatAFoe());
                SessionPrint const saved = PrintOf(*game);
                ASSERT_FALSE(saved.entities.empty());
                if (amongFoes) ASSERT_FALSE(Foes(*game).empty()) << "a foe lives at the save";
                ASSERT_NO_FATAL_FAILURE(SaveAndRestore(c.way));
                ExpectSame(saved, PrintOf(*game));
                // Play goes on from the restored session, for the next way to save it again.
                Frames(10);
            }
        }
    }
}

// A session begun in a later land (the Wilderness of the fixed seed), by each way a developer begins one: the
// command line's quick start with "useprefab" as the program starts, and the title's developer start. The
// hero walks by the keys out of the start into the region of foes after it; the session is saved there and
// brought back by "forcerebuild" and by a fresh program continuing it: the land's rooms, regions and spawn
// points, the hero's room and place, the region's entities and its foes are the saved ones (before, each
// start drew the land for a requested chunk from wherever the level generator's stream stood, and every
// restore drew it from the seed: another layout, other spawn points, the foes rebuilt on points it no longer had).
TEST_F(QuenorGameRestore, ADeveloperStartIntoALaterLandIsRestoredAsTheSavedLand) {
    QuenorGame* const made = new QuenorGame();
    made->commandLine = NString("QuickStart \"QP_Quenor Prefabs.qdd\" Wilderness 20 0 useprefab");
    ASSERT_NO_FATAL_FAILURE(Start("DevMode: true\r\nQuickStart: true\r\nFixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo), made));
    for (bool const fromTheTitle : {false, true}) {
        SCOPED_TRACE(fromTheTitle ? "the title's developer start" : "the command line's quick start");
        if (fromTheTitle) {
            ASSERT_NO_FATAL_FAILURE(DeveloperStart("QP_Quenor Prefabs.qdd", "Wilderness"));
        } else {
            ASSERT_NE(game->PlayerEntity, nullptr) << "play starts";
            ASSERT_EQ(game->GetWorldComponent()->CurLoc.Map, NHashedString("Wilderness"));
            test_support::StartPushingKeys();
            game->stepLength = 1.0f / 60.0f;
            Frames(30);
        }
        ASSERT_TRUE(WalkRightIntoTheNextRegion()) << "the hero walks on out of the start";
        std::vector<FoePlace> const foes = FoePlaces(*game);
        ASSERT_FALSE(foes.empty()) << "foes live in the region the hero walked into";
        SessionPrint const saved = PrintOf(*game);
        // One moment saved twice: the quick save is continued by a fresh program after the forced rebuild.
        ASSERT_TRUE(game->QuickSave());
        for (Way const way : {Way::ForceRebuild, Way::FreshProgram}) {
            SCOPED_TRACE(way == Way::ForceRebuild ? "forcerebuild" : "a fresh program continuing the save");
            if (way == Way::ForceRebuild) {
                ASSERT_NO_FATAL_FAILURE(SaveAndRestore(way));
            } else {
                ASSERT_NO_FATAL_FAILURE(ContinueTheQuickSaveAsAFreshProgram(*game));
            }
            ExpectSame(saved, PrintOf(*game));
            ExpectFoesWhereTheyWere(foes, FoePlaces(*game));
        }
    }
}

// Each room of the land in play by its place, with a checksum of its tiles' shapes (the swatch left out:
// the lands draw the same shapes in their own colours).
std::map<std::pair<int, int>, uint32_t> RoomShapes(World const& world) {
    std::map<std::pair<int, int>, uint32_t> shapes;
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> x(world.rooms); x.valid(); x.next()) {
        for (NUtilMapIter<WorldRoom, int> y(x.node->value); y.valid(); y.next()) {
            shapes[{x.node->key, y.node->key}] = RoomChecksum(y.node->value, false);
        }
    }
    return shapes;
}

// The rooms two lands share: at one place, of one shape.
int SharedRooms(std::map<std::pair<int, int>, uint32_t> const& a, std::map<std::pair<int, int>, uint32_t> const& b) {
    int shared = 0;
    for (auto const& [place, shape] : a) {
        auto const other = b.find(place);
        shared += other != b.end() && other->second == shape ? 1 : 0;
    }
    return shared;
}

// The four lands of one seed are four maps: a new game that travels through them lays each land out from
// where the land before it left the level generator's stream, so no two lie on the same rooms (before, every
// land after the first was laid out from where the first land's layout ended: the three later lands lay on
// one map, room for room, in three colours). Each is drawn alike however it is reached: a save made in the
// last land comes back as that land by "forcerebuild" and by a fresh program continuing it, and the title's
// developer start into a later land draws the land the travel drew.
class LandsOfASeed : public QuenorGameRestore, public ::testing::WithParamInterface<int> {};

TEST_P(LandsOfASeed, AreFourMapsEachDrawnAlikeByEveryWayIntoIt) {
    ASSERT_NO_FATAL_FAILURE(Start("DevMode: true\r\nFixedSeed: " + std::to_string(GetParam()) + "\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    Frames(30);
    constexpr int kLands = 4;
    ASSERT_EQ(game->world.maps.count, static_cast<uint32_t>(kLands));
    std::map<std::pair<int, int>, uint32_t> shapes[kLands];
    SessionPrint prints[kLands];
    for (int land = 0; land < kLands; ++land) {
        if (land > 0) {
            ASSERT_TRUE(TravelToMap(*game, land)) << "into land " << land + 1;
            game->SpawnPendingEntityInstances(false);
            Frames(2);
        }
        shapes[land] = RoomShapes(game->world);
        prints[land] = PrintOf(*game);
        ASSERT_GE(shapes[land].size(), 20u) << prints[land].map;
    }
    // Two layouts drawn apart may share a plain room at one place now and then; one map drawn twice shares them all.
    for (int a = 0; a < kLands; ++a) {
        for (int b = a + 1; b < kLands; ++b) {
            int const fewer = static_cast<int>(std::min(shapes[a].size(), shapes[b].size()));
            EXPECT_LT(SharedRooms(shapes[a], shapes[b]) * 4, fewer) << prints[a].map << " and " << prints[b].map << " share "
                                                                   << SharedRooms(shapes[a], shapes[b]) << " rooms";
            EXPECT_NE(prints[a].regions, prints[b].regions) << prints[a].map << " and " << prints[b].map << " have the same regions";
        }
    }
    ASSERT_TRUE(game->QuickSave());
    for (Way const way : {Way::ForceRebuild, Way::FreshProgram}) {
        SCOPED_TRACE(way == Way::ForceRebuild ? "forcerebuild in the last land" : "a fresh program continuing a save in the last land");
        if (way == Way::ForceRebuild) {
            ASSERT_NO_FATAL_FAILURE(SaveAndRestore(way));
        } else {
            ASSERT_NO_FATAL_FAILURE(ContinueTheQuickSaveAsAFreshProgram(*game));
        }
        SessionPrint const restored = PrintOf(*game);
        EXPECT_EQ(restored.map, prints[kLands - 1].map);
        EXPECT_EQ(restored.rooms, prints[kLands - 1].rooms);
        EXPECT_EQ(restored.regions, prints[kLands - 1].regions);
    }
    ASSERT_NO_FATAL_FAILURE(DeveloperStart("QP_Quenor Prefabs.qdd", "Catacombs"));
    SessionPrint const started = PrintOf(*game);
    EXPECT_EQ(started.map, prints[2].map) << "the developer start into the third land";
    EXPECT_EQ(RoomShapes(game->world), shapes[2]) << "the developer start into the third land";
    EXPECT_EQ(started.regions, prints[2].regions) << "the developer start into the third land";
}

// Seeds seen to lay the three later lands on one map before.
INSTANTIATE_TEST_SUITE_P(Seeds, LandsOfASeed, ::testing::Values(7, 11, 29));

// A region's foes are made once a map, on their spawn points, and a foe without a record of its own does
// not outlive the region: walked back into, the region holds what it held when left, in the same program
// and after any restore alike (before, a restore made them afresh off their spawn points, in the walls).
TEST_F(QuenorGameRestore, ARegionVisitedBeforeTheSaveHoldsOnReturnWhatTheSameProgramShows) {
    ASSERT_NO_FATAL_FAILURE(NewDevGame());
    for (int land = 0; land < 2; ++land) {
        if (land == 1) ASSERT_NO_FATAL_FAILURE(IntoTheSecondLand());
        RoomCoord const home = game->GetWorldComponent()->CurLoc.Room();
        RoomCoord away;
        ASSERT_TRUE(FindRegionWithFoes(away)) << "the fixed seed's land " << land + 1 << " has a region of foes";
        ASSERT_NO_FATAL_FAILURE(MoveTo(away));
        ASSERT_GE(Foes(*game).size(), 2u) << "the region's foes stand on their spawn points";
        ASSERT_NO_FATAL_FAILURE(MoveTo(home));
        ASSERT_NO_FATAL_FAILURE(MoveTo(away));
        std::vector<std::string> const onReturn = Foes(*game);
        std::map<std::string, int> const countsOnReturn = PrintOf(*game).counts;
        for (WayCase const& c : kWays) {
            SCOPED_TRACE(std::string(c.name) + (land == 0 ? " in the first land" : " in the second land"));
            ASSERT_NO_FATAL_FAILURE(MoveTo(home));
            ASSERT_NO_FATAL_FAILURE(SaveAndRestore(c.way));
            ASSERT_NO_FATAL_FAILURE(MoveTo(away));
            EXPECT_EQ(Foes(*game), onReturn) << "the region as a return in the same program shows it";
            EXPECT_EQ(PrintOf(*game).counts, countsOnReturn) << "its live entities by definition";
        }
    }
}

// A recording made by "attract record" where foes live about the hero replays with them: the state it
// starts from brings them back where they stood, and step for step the replay shows the hero and the foes
// where the recording did, the hero walking right among them and stopping (before, it began without them).
TEST_F(QuenorGameRestore, ARecordingMadeAmongFoesReplaysWithThem) {
    ASSERT_NO_FATAL_FAILURE(NewDevGame());
    test_support::WatchPushedKeys();
    RoomCoord room;
    ASSERT_TRUE(FindRegionWithFoes(room)) << "the fixed seed's first land has a region of foes";
    ASSERT_NO_FATAL_FAILURE(MoveTo(room));
    Frames(30);
    ASSERT_GE(Foes(*game).size(), 2u) << "foes live in the region the hero stands in";
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    // The hero and every foe after each pass of the program's loop (which runs the steps the recorder
    // dictates, none while a replay's calm counts down), by the recorder's step, over the recording's length.
    // The passes are given even lengths, a step each, so that every step is seen however busy the machine.
    constexpr int kSteps = 150;
    auto watch = [&](bool walk) {
        std::map<int32_t, std::string> trace;
        bool held = false;
        float const even = game->fixedEngineFrameTime;
        game->fixedEngineFrameTime = recorder->timeStep > 0.0f ? recorder->timeStep : game->recordingStep;
        RunUntil(
            [&] {
                if (walk && !held && recorder->step == 0) {
                    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
                    held = true;
                }
                if (walk && held && recorder->step >= kSteps / 2) {
                    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
                    held = false;
                }
                if (recorder->step > 0 && game->PlayerEntity != nullptr) {
                    std::string line = "hero " + At(game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position) + " foes";
                    for (std::string const& foe : Foes(*game)) line += " " + foe;
                    trace[recorder->step] = line;
                }
                // A replay gives the keys back at its recording's last step, which ends it.
                return recorder->step >= kSteps || (!walk && recorder->mode == NInputRecorder::kIdle);
            },
            6000);
        game->fixedEngineFrameTime = even;
        return trace;
    };
    // The program's loop run past its first passes, which give the game no time, so that every step of
    // the recording has its length (as in any recording made after a program's start).
    ASSERT_TRUE(RunUntil([&] { return game->frameDelta > 0.0f; }));
    std::vector<std::string> const atStart = Foes(*game);
    game->ExecuteConsoleLine("attract record amongfoes");
    ASSERT_EQ(recorder->mode, NInputRecorder::kRecording);
    std::map<int32_t, std::string> const recorded = watch(true);
    game->ExecuteConsoleLine("attract stop amongfoes");
    ASSERT_GE(recorded.size(), static_cast<size_t>(kSteps - 1)) << "every step of the recording was watched";

    game->ExecuteConsoleLine("attract play amongfoes");
    ASSERT_EQ(recorder->mode, NInputRecorder::kPlaying);
    EXPECT_EQ(Foes(*game), atStart) << "the replay begins with the foes where they stood";
    std::map<int32_t, std::string> const replayed = watch(false);
    game->ExecuteConsoleLine("attract stop amongfoes");
    int compared = 0;
    for (auto const& [step, seen] : recorded) {
        auto const found = replayed.find(step);
        if (found == replayed.end()) continue;
        ++compared;
        ASSERT_EQ(found->second, seen) << "replayed step " << step;
    }
    EXPECT_GE(compared, kSteps - 1) << "steps seen in both";
}

// A recording made by "attract record" with a flyer near the hero and a shooter at the edge of his view,
// which comes into it as he walks, replays as it was recorded: at each of its steps the hero, the flyer, the shooter and every bullet stand
// where they stood, replayed at 144 frames a second and at 7 (several steps a frame), each after other play
// in the same program. Before, the flyer bobbed by the program's clock since its start (a drone recorded at
// 148.41 px was replayed at 148.87 and 149.06, the hero hit hundreds of steps apart), the shooter held its
// fire by the camera as drawn, which follows the hero between steps as the frames fall, and the recording
// went on from the live state, which its saved state does not hold whole (the shooter's timers, the
// places as the save writes them).
TEST_F(QuenorGameRestore, ARecordingWithAFlyerAndAShooterReplaysAsRecordedAtAnyFrameRate) {
    ASSERT_NO_FATAL_FAILURE(NewDevGame());
    test_support::WatchPushedKeys();
    // Rooms wider than a screen, where the view follows the hero across: the first room of a region of
    // several rooms side by side, unless he stands in one.
    if (game->world.currentRect.maxX - game->world.currentRect.minX < 2) {
        bool found = false;
        for (uint32_t i = 0; i < game->world.activeRegions.count && !found; ++i) {
            RoomRect const bounds = game->world.activeRegions[i].bounds;
            if (bounds.maxX - bounds.minX < 2) continue;
            for (int32_t y = bounds.minY; y < bounds.maxY && !found; ++y) {
                if (game->world.FindRoomOrNull(bounds.minX, y) == nullptr) continue;
                found = true;
                ASSERT_NO_FATAL_FAILURE(MoveTo(MakeRoomCoord(bounds.minX, y)));
            }
        }
        ASSERT_TRUE(found) << "the fixed seed's first land has a region of rooms side by side";
        Frames(30);
    }
    ASSERT_TRUE(RunUntil([&] { return game->frameDelta > 0.0f; }));
    NEntity* const hero = game->PlayerEntity;
    ASSERT_NE(hero, nullptr);
    NVec3 const at = hero->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    // The right edge of the hero's view: a screen's width from the eye that follows him, kept inside the
    // room area; the shooter stands just beyond it, and comes into view as he walks right.
    float const* const area = game->world.viewBounds;  // top, bottom, left, right
    float const eyeX = std::min(std::max(at.x, area[2] + 128.0f), area[3] - 128.0f);
    ASSERT_LT(eyeX + 136.0f, area[3] - 64.0f) << "room for the view to follow the hero right, from " << at.x << " in " << area[2] << ".." << area[3];
    struct Placed {
        char const* definition;
        unsigned int guid;
        NVec3 place;
    } const placed[] = {
        {"City Lampmoth.ndd", 0xFEED0001u, NVec3(at.x + 40.0f, at.y - 36.0f, 0.0f)},
        {"Catacombs Skull Spitter.ndd", 0xFEED0002u, NVec3(eyeX + 136.0f, at.y - 20.0f, 0.0f)},
    };
    for (Placed const& p : placed) {
        NUtilVector<NHashedString> files;
        files.push(NHashedString(p.definition));
        NEntity* const e = NEntityFactory::BuildEntity<NEntity>(files, hero->GetHandle(), p.guid);
        ASSERT_NE(e, nullptr) << p.definition;
        NSpatialComponent* const body = e->GetComponent<NSpatialComponent>();
        body->Game_Curr.Position = p.place;
        body->ResetInterpolation();
        game->gameEntities.push(e);
    }
    Frames(30);

    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    constexpr int kSteps = 240;
    // Passes of the loop at frames of that length until the recorder has run the steps; keys held by the
    // recorder's step when recording: right, a jump on the way, then left.
    std::map<int32_t, int> holding;  // the recording's shooters that held their fire, by step
    auto run = [&](float frame, bool keys) -> std::map<int32_t, std::vector<std::string>> {
        RecorderStepTrace tracer(game);
        float const even = game->fixedEngineFrameTime;
        game->fixedEngineFrameTime = frame;
        struct Beat {
            int step;
            SDL_Scancode key;
            bool down;
        } const beats[] = {{0, SDL_SCANCODE_RIGHT, true},  {70, SDL_SCANCODE_X, true},     {86, SDL_SCANCODE_X, false},
                           {110, SDL_SCANCODE_RIGHT, false}, {140, SDL_SCANCODE_LEFT, true}, {220, SDL_SCANCODE_LEFT, false}};
        size_t next = 0;
        EXPECT_TRUE(RunUntil(
            [&] {
                while (keys && next < std::size(beats) && recorder->step >= beats[next].step) {
                    EXPECT_TRUE(test_support::PushKey(beats[next].key, beats[next].down)) << SDL_GetError();
                    ++next;
                }
                return recorder->step >= kSteps || (!keys && recorder->mode == NInputRecorder::kIdle);
            },
            20000));
        game->fixedEngineFrameTime = even;
        holding = tracer.shootersHolding;
        return tracer.steps;
    };
    // Other play between: the hero walks left a while, the program's clock running on.
    auto playOn = [&] {
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, true)) << SDL_GetError();
        Frames(45);
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, false)) << SDL_GetError();
        Frames(20);
    };

    game->ExecuteConsoleLine("attract record withflyer");
    ASSERT_EQ(recorder->mode, NInputRecorder::kRecording);
    std::map<int32_t, std::vector<std::string>> const recorded = run(game->recordingStep, true);
    game->ExecuteConsoleLine("attract stop withflyer");
    ASSERT_GE(recorded.size(), static_cast<size_t>(kSteps)) << "every step of the recording was traced";
    // What the recording shows: the flyer and the shooter, and the shooter's bullets.
    auto holds = [](std::vector<std::string> const& seen, char const* definition) {
        return std::any_of(seen.begin(), seen.end(), [&](std::string const& entry) { return entry.rfind(definition, 0) == 0; });
    };
    // The shooter holds its fire while it stands out of the hero's view, and fires once he has walked it
    // into view: steps of each, and no shot at a step it held.
    int heldSteps = 0, shots = 0, shotsWhileHeld = 0, bulletsBefore = 0;
    for (auto const& [step, seen] : recorded) {
        int const bullets = RecorderStepTrace::Count(seen, "Bullet.ndd");
        bool const held = holding[step] > 0;
        heldSteps += held ? 1 : 0;
        shots += bullets > bulletsBefore ? 1 : 0;
        shotsWhileHeld += held && bullets > bulletsBefore ? 1 : 0;
        bulletsBefore = bullets;
    }
    EXPECT_TRUE(holds(recorded.begin()->second, "City Lampmoth.ndd")) << "the flyer at the first step";
    EXPECT_TRUE(holds(recorded.begin()->second, "Catacombs Skull Spitter.ndd")) << "the shooter at the first step";
    EXPECT_GT(heldSteps, 0) << "steps the shooter held its fire out of the view";
    EXPECT_GT(shots, 0) << "steps the shooter fired";
    EXPECT_EQ(shotsWhileHeld, 0) << "shots at steps the shooter held its fire";

    struct Pace {
        char const* name;
        float frame;
    } const paces[] = {{"at 144 frames a second", 1.0f / 144.0f}, {"at 7 frames a second", 1.0f / 7.0f}};
    for (Pace const& pace : paces) {
        SCOPED_TRACE(pace.name);
        playOn();
        game->ExecuteConsoleLine("attract play withflyer");
        ASSERT_EQ(recorder->mode, NInputRecorder::kPlaying);
        std::map<int32_t, std::vector<std::string>> const replayed = run(pace.frame, false);
        game->ExecuteConsoleLine("attract stop withflyer");
        ASSERT_NO_FATAL_FAILURE(ExpectReplayedAsRecorded(recorded, replayed, kSteps));
    }
}

// The title's demonstration starts from its saved state through the same call the attract mode makes.
TEST_F(QuenorGameRestore, TheTitlesDemonstrationStandsOnTheSameMapAfterAGameWasPlayed) {
    ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    NString const demonstration("SHIP_attr_fennel1.nsd");
    ASSERT_TRUE(game->LoadAttractState(demonstration));
    SessionPrint const fresh = PrintOf(*game);
    ASSERT_GT(fresh.rooms.size(), 0u);
    // The demonstration ends at the title; a game is played into its second land and left for the title.
    game->EnterTitleScreen();
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    Frames(30);
    ASSERT_NO_FATAL_FAILURE(IntoTheSecondLand());
    game->EnterTitleScreen();
    ASSERT_TRUE(game->LoadAttractState(demonstration));
    SessionPrint const after = PrintOf(*game);
    EXPECT_EQ(after.map, fresh.map);
    EXPECT_EQ(after.rooms, fresh.rooms);
    EXPECT_EQ(after.regions, fresh.regions);
    EXPECT_EQ(after.hero, fresh.hero);
}

// ---- A coin dropped by a beaten foe ----

class DroppedCoinRestore : public QuenorGameRestore {
protected:
    NVec3 HeroAt() const { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    static NVec3 Where(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    // A key pushed only when its state changes.
    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        EXPECT_TRUE(test_support::PushKey(key, down)) << SDL_GetError();
    }
    void LetGoOfTheKeys() {
        for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_E}) Hold(key, false);
    }

    // The foe nearest the hero, a floor up or down counting for much more than a stride, fought at the keys
    // as a player fights one on his floor: walked up to until the blade's tip reaches into its body, turned
    // to and struck every few passes, crouching for a foe low on the floor (a crawler, along which the low
    // swing's blade runs; the crouch is taken a few passes before the swing, since a swing begun as the
    // crouch begins is a standing one, over its back). Then a second for its coin to come down. Whether it
    // fell.
    bool BeatTheNearestFoe() {
        auto const distance = [&](NEntity* e) { return std::fabs(Where(e).x - HeroAt().x) + 10.0f * std::fabs(Where(e).y - HeroAt().y); };
        NEntity* foe = nullptr;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
            if (e == game->PlayerEntity || e->GetComponent<NHealthComponent>() == nullptr || (deletion != nullptr && deletion->IsDead())) continue;
            if (foe == nullptr || distance(e) < distance(foe)) foe = e;
        }
        if (foe == nullptr) return false;
        NHandle const handle = foe->GetHandle();
        constexpr float kReach = 16.0f;  // from the hero's middle to where the blade's tip is in a crawler's body
        int crouched = 0;
        for (int pass = 0; pass < 60 * 20; ++pass) {
            NEntity* const fighting = Cast<NEntity>(handle.GetObject());
            NDeleteComponent const* const deletion = fighting != nullptr ? fighting->GetComponent<NDeleteComponent>() : nullptr;
            if (fighting == nullptr || (deletion != nullptr && deletion->IsDead())) break;
            float const dx = Where(fighting).x - HeroAt().x;
            bool const facing = game->PlayerEntity->GetComponent<NFacingComponent>()->facing == (dx > 0.0f ? NFacingComponent::kRight : NFacingComponent::kLeft);
            bool const close = std::fabs(dx) < kReach;
            bool const walk = !facing || !close;
            bool const low = Where(fighting).y - HeroAt().y > 4.0f;
            bool const down = close && facing && low;
            crouched = down ? crouched + 1 : 0;
            Hold(SDL_SCANCODE_RIGHT, walk && dx > 0.0f);
            Hold(SDL_SCANCODE_LEFT, walk && dx < 0.0f);
            Hold(SDL_SCANCODE_DOWN, down);
            Hold(SDL_SCANCODE_E, facing && close && (!low || crouched > 2) && pass % 10 < 2);
            StepFrame();
        }
        LetGoOfTheKeys();
        Frames(60);
        return Cast<NEntity>(handle.GetObject()) == nullptr;
    }

    // Where the coins lying in the world are.
    std::vector<std::string> Coins() const {
        std::vector<std::string> coins;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NNameComponent const* const name = e->GetComponent<NNameComponent>();
            NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
            if (name == nullptr || name->name != NHashedString("Coin") || (deletion != nullptr && deletion->IsDead())) continue;
            coins.push_back(At(e->GetComponent<NSpatialComponent>()->Game_Curr.Position));
        }
        return coins;
    }
    int Purse() const {
        GenericData value;
        game->PlayerEntity->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), value);
        return value.GetInt();
    }

    // The hero walks by the arrow key to the coin lying on his floor until he has taken it; whether he did.
    bool WalkOntoTheCoin() {
        NEntity* coin = nullptr;
        for (uint32_t i = 0; i < game->gameEntities.count && coin == nullptr; ++i) {
            NNameComponent const* const name = game->gameEntities[i]->GetComponent<NNameComponent>();
            if (name != nullptr && name->name == NHashedString("Coin")) coin = game->gameEntities[i];
        }
        if (coin == nullptr) return false;
        NHandle const handle = coin->GetHandle();
        SDL_Scancode const toward = Where(coin).x < HeroAt().x ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        Hold(toward, true);
        for (int frame = 0; frame < 240 && LiveCoins(*game) > 0; ++frame) StepFrame();
        LetGoOfTheKeys();
        Frames(10);
        return Cast<NEntity>(handle.GetObject()) == nullptr;
    }

    bool held[SDL_NUM_SCANCODES] = {};
};

// From the developer start in the Wilderness of the fixed seed the hero walks by the keys into the region of
// crawlers after the start and beats the nearest with the sword. Its coin, lying where it fell, is saved with
// the session: "forcerebuild" and a fresh program continuing the save bring it back where it lay, once, and
// the beaten crawler not at all; taken by the hero before a save, it is not made again and his purse keeps
// it (before, every restore lost the coin).
TEST_F(DroppedCoinRestore, ACoinDroppedByABeatenFoeIsKeptByASaveAsTheFoesAre) {
    ASSERT_NO_FATAL_FAILURE(Start("DevMode: true\r\nFixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    ASSERT_NO_FATAL_FAILURE(DeveloperStart("QP_Quenor Prefabs.qdd", "Wilderness"));
    ASSERT_TRUE(WalkRightIntoTheNextRegion()) << "the hero walks on out of the start";
    ASSERT_TRUE(BeatTheNearestFoe()) << "the sword beats a foe";
    std::vector<std::string> const coins = Coins();
    ASSERT_EQ(coins.size(), 1u) << "the beaten foe's coin lies on the floor";
    for (bool const taken : {false, true}) {
        if (taken) {
            int const purse = Purse();
            ASSERT_TRUE(WalkOntoTheCoin()) << "the hero takes the coin";
            ASSERT_EQ(Purse(), purse + 1);
        }
        for (Way const way : {Way::ForceRebuild, Way::FreshProgram}) {
            SCOPED_TRACE(std::string(way == Way::ForceRebuild ? "forcerebuild" : "a fresh program continuing the save") + (taken ? " after the coin was taken" : " with the coin on the floor"));
            SessionPrint const saved = PrintOf(*game);
            std::vector<FoePlace> const foes = FoePlaces(*game);
            int const purse = Purse();
            ASSERT_NO_FATAL_FAILURE(SaveAndRestore(way));
            EXPECT_EQ(Coins(), taken ? std::vector<std::string>() : coins) << "the coins lying about";
            EXPECT_EQ(Purse(), purse) << "the hero's purse";
            SessionPrint const restored = PrintOf(*game);
            EXPECT_EQ(restored.hero, saved.hero) << "the hero";
            EXPECT_EQ(restored.counts, saved.counts) << "the region's live entities by definition: none made twice, the beaten foe not again";
            ExpectFoesWhereTheyWere(foes, FoePlaces(*game));
            Frames(10);
        }
    }
}

// ---- The title's demonstration, as an unattended machine shows it ----

// Fixed steps of the demonstration's replay compared: a few seconds of its hero's walk.
constexpr int32_t kReplayedSteps = 360;

NSubroutine* Running(char const* name) { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }
AttractMode* Attract() { return dynamic_cast<AttractMode*>(Running(AttractMode::kName)); }
QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }

class TitleDemonstration : public QuenorGameRestore {
protected:
    void OpenTitle() {
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->ShowFirstScreen();
        ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); })) << "the title never settled";
    }

    // The title left on its prompt plays its first demonstration; the hero's map, room and place at each
    // replayed step a pass of the loop ends on are kept until kReplayedSteps, then a key ends the demonstration back at the title.
    std::map<int32_t, std::string> WatchFirstDemonstration() {
        std::map<int32_t, std::string> path;
        QuenorTitleScreenMenu::AttractCursor = 0;
        EXPECT_TRUE(Title() != nullptr && Title()->pressStartView);
        if (Title() == nullptr) return path;
        Title()->timeSinceCreation = QuenorTitleScreenMenu::kAttractAfterSeconds - 0.1f;
        EXPECT_TRUE(RunUntil([] { return Attract() != nullptr; }, 300)) << "no demonstration from the idle prompt";
        NInputRecorder const* const recorder = NInputRecorder::GetInstance();
        // The passes are given even lengths, a step each, so that every replayed step is seen however busy
        // the machine (on a loaded one a pass ran several, and the two watches shared too few to compare).
        float const even = game->fixedEngineFrameTime;
        game->fixedEngineFrameTime = recorder->timeStep > 0.0f ? recorder->timeStep : game->recordingStep;
        RunUntil(
            [&] {
                if (Attract() == nullptr) return true;
                WorldComponent const* const place = game->GetWorldComponent();
                if (recorder->mode == NInputRecorder::kPlaying && recorder->step > 0 && game->PlayerEntity != nullptr && place != nullptr) {
                    path[recorder->step] = std::string(NString(place->CurLoc.Map).text) + " room " + std::to_string(place->CurLoc.RoomX) + "," +
                                           std::to_string(place->CurLoc.RoomY) + " " +
                                           At(game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position);
                }
                return recorder->step >= kReplayedSteps;
            },
            6000);
        game->fixedEngineFrameTime = even;
        Tap(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(RunUntil([] { return Attract() == nullptr; }, 30)) << "the key did not end the demonstration";
        EXPECT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); }, 3000)) << "no title after the demonstration";
        return path;
    }
};

TEST_F(TitleDemonstration, ReplaysTheSameHeroPathAfterAGameWasPlayedAsOnAFreshStart) {
    ASSERT_NO_FATAL_FAILURE(Start("DemoMode: true\r\nFixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    test_support::StartPushingKeys();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    std::map<int32_t, std::string> const fresh = WatchFirstDemonstration();
    ASSERT_GT(fresh.size(), static_cast<size_t>(kReplayedSteps / 2)) << "the demonstration's hero was watched";

    // A game played into its second land, then the title again, as a return to it leaves things.
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    Frames(30);
    ASSERT_NO_FATAL_FAILURE(IntoTheSecondLand());
    game->EnterTitleScreen();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    std::map<int32_t, std::string> const after = WatchFirstDemonstration();

    int compared = 0;
    for (auto const& [step, place] : fresh) {
        auto const found = after.find(step);
        if (found == after.end()) continue;
        ++compared;
        ASSERT_EQ(found->second, place) << "the hero's place at replayed step " << step;
    }
    EXPECT_GT(compared, kReplayedSteps / 2) << "steps seen in both demonstrations";
}

}  // namespace restore_test
