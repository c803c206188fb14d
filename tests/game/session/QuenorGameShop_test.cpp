// The shop as a player meets it in a new game: a room of the City with a door to a shop shows the door,
// Up in the door carries the hero to the shop (a door room below the path, kind Shop, its keeper selling
// for coins), a purchase with enough coins takes the price and gives the item, and Up in the shop's own
// door brings the hero back to the room the door stood in.

#include <gtest/gtest.h>

#include <string>

#include "EquipmentComponent.h"
#include "GameActions.h"
#include "LayoutRegion.h"
#include "NDataComponent.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "VendorComponent.h"
#include "WorldComponent.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

namespace {

class QuenorGameShop : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    void NewGame() {
        // A fixed seed: the same City with the same doors on every run.
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        Frames(30);
        test_support::WatchPushedKeys();
    }

    void Frames(int count) {
        NInputHandler* const input = NInputHandler::GetInstance();
        for (int frame = 0; frame < count; ++frame) {
            game->PumpEvents();
            input->Update(game->stepLength);
            game->simulationTime += game->stepLength;
            game->FixedUpdate();
            game->interpolatedTime = game->simulationTime;
        }
    }

    WorldComponent* Place() { return game->GetWorldComponent(); }

    int KindOfRoom(RoomCell room) {
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            MapRegion const& r = game->world.activeRegions[i];
            if (room.x >= r.bounds.minX && room.x < r.bounds.maxX && room.y >= r.bounds.minY && room.y < r.bounds.maxY) return r.kind;
        }
        return -1;
    }

    NEntity* Named(std::string const& name) {
        NHashedString const wanted(name.c_str());
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NNameComponent* const n = game->gameEntities[i]->GetComponent<NNameComponent>();
            if (n != nullptr && n->name == wanted) return game->gameEntities[i];
        }
        return nullptr;
    }

    NEntity* Vendor() {
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            if (game->gameEntities[i]->GetComponent<VendorComponent>() != nullptr) return game->gameEntities[i];
        }
        return nullptr;
    }

    // The hero set down in the door, then Up pressed and released, and the door's fade played out.
    void UpInDoor(NEntity* door) {
        World::Links const& links = World::GetLinks();
        ASSERT_NE(links.placePlayerAt, nullptr);
        ASSERT_TRUE(links.placePlayerAt(door->GetHandle()));
        Frames(20);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, true)) << SDL_GetError();
        Frames(2);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false)) << SDL_GetError();
        Frames(150);
        game->SpawnPendingEntityInstances(false);
        Frames(10);
    }

    RoomCell Here() { return RoomCell{Place()->CurLoc.RoomX, Place()->CurLoc.RoomY}; }
};

TEST_F(QuenorGameShop, UpInAShopDoorEntersTheShopWhereCoinsBuyAnItemAndItsDoorLeadsBack) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_EQ(Place()->CurLoc.Map, NHashedString("City"));

    // A door pair of the City whose far room came out a shop.
    int pairIndex = -1;
    for (uint32_t i = 0; i < game->world.doorPairs.count && pairIndex < 0; ++i) {
        if (KindOfRoom(game->world.doorPairs[i].roomB) == RegionKind::Shop) pairIndex = static_cast<int>(i);
    }
    ASSERT_GE(pairIndex, 0) << "the City has a door to a shop";
    DoorPair const pair = game->world.doorPairs[static_cast<uint32_t>(pairIndex)];
    EXPECT_STREQ(pair.sideA.GetString(), "DoorToShop");

    // To the room of the door's side A, as travel takes the hero there.
    WorldComponent* const place = Place();
    place->NextLoc = place->CurLoc;
    place->NextLoc.RoomX = pair.roomA.x;
    place->NextLoc.RoomY = pair.roomA.y;
    ASSERT_TRUE(place->CommitTravel(NString("Test"), TravelRequest()));
    game->SpawnPendingEntityInstances(false);
    Frames(10);
    ASSERT_EQ(Here().x, pair.roomA.x);
    ASSERT_EQ(Here().y, pair.roomA.y);
    std::string const number = std::to_string(pairIndex);
    NEntity* const toShop = Named("_AUTO_DOOR_" + number + "_SideA");
    ASSERT_NE(toShop, nullptr) << "the room's door chunk built the door the generator gave it";

    ASSERT_NO_FATAL_FAILURE(UpInDoor(toShop));
    EXPECT_EQ(KindOfRoom(Here()), RegionKind::Shop) << "the hero stands in the shop";
    EXPECT_EQ(Here().y, pair.roomB.y) << "the shop lies far below the path";
    NEntity* const keeper = Vendor();
    ASSERT_NE(keeper, nullptr) << "the shop has its keeper";
    ASSERT_NE(keeper->GetComponent<NNameComponent>(), nullptr);
    EXPECT_EQ(keeper->GetComponent<NNameComponent>()->name, NHashedString("Quenor Shopkeeper"));
    EXPECT_NE(keeper->GetComponent<NSpriteComponent>(), nullptr) << "the keeper is drawn";
    VendorComponent* const vendor = keeper->GetComponent<VendorComponent>();
    ASSERT_GT(vendor->StockOf(NString("Sword")), 0);

    // A purchase with coins enough: the price goes, the sword comes, one fewer is left.
    NEntity* const hero = game->PlayerEntity;
    NDataComponent* const data = hero->GetComponent<NDataComponent>();
    ASSERT_NE(data, nullptr);
    data->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(500)));
    int const price = VendorComponent::GetItemPrice(NString("Sword"), VendorComponent::kModeBuy, vendor->rates, hero->GetHandle());
    ASSERT_GT(price, 0);
    ASSERT_LE(price, 500);
    int const stock = vendor->StockOf(NString("Sword"));
    NUtilVector<NString> words;
    words.push(NString("buy"));
    words.push(NString("Sword"));
    words.push(NString(std::to_string(price).c_str()));
    ASSERT_TRUE(DispatchGameAction(NHashedString("buy"), words, keeper->GetHandle(), hero->GetHandle()));
    GenericData coins;
    ASSERT_TRUE(data->GetDatum(NHashedString("Coins"), coins));
    EXPECT_EQ(coins.GetInt(), 500 - price);
    EquipmentComponent* const gear = hero->GetComponent<EquipmentComponent>();
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->HasItem(NString("Sword")));
    EXPECT_EQ(vendor->StockOf(NString("Sword")), stock - 1);

    // The shop's door leads back to the room the hero came from.
    NEntity* const back = Named("_AUTO_DOOR_" + number + "_SideB");
    ASSERT_NE(back, nullptr) << "the shop has the door back";
    ASSERT_NO_FATAL_FAILURE(UpInDoor(back));
    EXPECT_EQ(Here().x, pair.roomA.x);
    EXPECT_EQ(Here().y, pair.roomA.y);
    EXPECT_NE(Named("_AUTO_DOOR_" + number + "_SideA"), nullptr) << "beside the door it went through";
}

}  // namespace
