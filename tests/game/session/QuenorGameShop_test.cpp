// The shop as a player meets it in a new game: a room of the City with a door to a shop shows the door,
// Up in the door carries the hero to the shop (a door room below the path, kind Shop, its keeper selling
// for coins), a purchase with enough coins takes the price and gives the item, and Up in the shop's own
// door brings the hero back to the room the door stood in; each way the hero arrives standing in the door of
// the other side. A door never stands on a ladder: Up on the ladder climbs past it. The keeper is drawn in
// her own colours, read back from the picture the player sees, her darkest too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ConversationKeys.h"
#include "EquipmentComponent.h"
#include "GameActions.h"
#include "ItemSaleData.h"
#include "LayoutRegion.h"
#include "NCamera.h"
#include "NDataComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NFrobComponent.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "TileTypes.h"
#include "QuenorGameRunFixture.h"
#include "VendorComponent.h"
#include "WorldComponent.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

namespace {

class QuenorGameShop : public NewGamePlayTest {
protected:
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

    // The City's first door pair whose far room came out a shop, then the hero carried through its door
    // by Up, as a player enters the shop; pairIndex is the pair's index.
    void EnterTheCitysFirstShop(int& pairIndex) {
        ASSERT_EQ(Place()->CurLoc.Map, NHashedString("City"));
        pairIndex = -1;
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
        NEntity* const toShop = Named("_AUTO_DOOR_" + std::to_string(pairIndex) + "_SideA");
        ASSERT_NE(toShop, nullptr) << "the room's door chunk built the door the generator gave it";

        ASSERT_NO_FATAL_FAILURE(UpInDoor(toShop));
        EXPECT_EQ(KindOfRoom(Here()), RegionKind::Shop) << "the hero stands in the shop";
        EXPECT_EQ(Here().y, pair.roomB.y) << "the shop lies far below the path";
        ASSERT_NO_FATAL_FAILURE(ExpectStandingIn(Named("_AUTO_DOOR_" + std::to_string(pairIndex) + "_SideB")));
    }

    // The hero stands on the floor in the door: within its 16 pixels across and on the floor under it.
    void ExpectStandingIn(NEntity* door) {
        ASSERT_NE(door, nullptr) << "the door of the other side stands";
        NVec3 const hero = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        NVec3 const at = door->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        EXPECT_NEAR(hero.x, at.x, 8.0f) << "the hero arrives in the door, not at " << hero.x << ", " << hero.y;
        EXPECT_NEAR(hero.y, at.y, 8.0f) << "the hero arrives in the door, not at " << hero.x << ", " << hero.y;
        EXPECT_TRUE(game->PlayerEntity->GetComponent<NPhysicsComponent>()->bGrounded) << "on the door's floor";
    }

    // ---- Talking to the keeper with the keys, as a player does.

    NDialogConsumerComponent* Talk() { return game->PlayerEntity->GetComponent<NDialogConsumerComponent>(); }

    int Coins() {
        GenericData coins;
        return game->PlayerEntity->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), coins) ? coins.GetInt() : -1;
    }

    // Passes of the loop until the conversation's page is written out and the next press is taken.
    bool Settled() {
        NDialogConsumerComponent* const talk = Talk();
        return RunUntil([talk] { return conversation::Settled(talk); });
    }
    std::string SelectedOption() { return conversation::SelectedOption(Talk()); }
    // The item icon of the keeper's lower panel is drawn.
    bool IconShown() {
        NDialogProviderComponent* const provider = Talk()->GetProvider();
        NEntity* const icon = provider != nullptr ? provider->GetItemIconEntity() : nullptr;
        NRenderableComponent* const drawn = icon != nullptr ? icon->GetComponent<NRenderableComponent>() : nullptr;
        return drawn != nullptr && drawn->IsAnyVisible();
    }
    std::string SelectedDescription() { return conversation::SelectedDescription(Talk()); }
    std::string Listed() { return conversation::Listed(Talk()); }

    // The arrow key toward the thing held down until the hero has it within reach, then let go; apart gets
    // how far apart the two stood as its prompt showed.
    void WalkUpTo(NEntity* thing, float* apart = nullptr) {
        NFrobComponent* const reach = game->PlayerEntity->GetComponent<NFrobComponent>();
        ASSERT_NE(reach, nullptr);
        float const from = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        float const to = thing->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        SDL_Scancode const toward = to < from ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        ASSERT_TRUE(test_support::PushKey(toward, true)) << SDL_GetError();
        bool const reached = RunUntil([&] { return reach->FrobTarget == thing->GetHandle(); }, 900);
        if (apart != nullptr) {
            *apart = std::fabs(game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x -
                               thing->GetComponent<NSpatialComponent>()->Game_Curr.Position.x);
        }
        ASSERT_TRUE(test_support::PushKey(toward, false)) << SDL_GetError();
        // The key let go, the hero comes to a stop (the reach is found in the steps that move him).
        ASSERT_TRUE(RunSteps(10)) << "game time stood still";
        ASSERT_TRUE(reached) << "the hero walked from x " << from << " to the keeper at x " << to << " and stands at x "
                             << game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        EXPECT_EQ(reach->FrobTarget, thing->GetHandle()) << "still within reach once stopped";
    }
};

TEST_F(QuenorGameShop, UpInAShopDoorEntersTheShopWhereCoinsBuyAnItemAndItsDoorLeadsBack) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    int pairIndex = -1;
    ASSERT_NO_FATAL_FAILURE(EnterTheCitysFirstShop(pairIndex));
    DoorPair const pair = game->world.doorPairs[static_cast<uint32_t>(pairIndex)];
    std::string const number = std::to_string(pairIndex);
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
    ASSERT_NO_FATAL_FAILURE(ExpectStandingIn(Named("_AUTO_DOOR_" + number + "_SideA"))) << "back in the door it went through";
}

// The City's door in room (17, 2) stands on the floor beside the ladder that climbs from that floor to the
// room above, not on its foot: the hero at the ladder's foot holding Up climbs into room (17, 1) and no door
// takes him anywhere.
TEST_F(QuenorGameShop, UpAtALaddersFootBesideADoorClimbsPastIt) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    int pairIndex = -1;
    for (uint32_t i = 0; i < game->world.doorPairs.count; ++i) {
        if (game->world.doorPairs[i].roomA.x == 17 && game->world.doorPairs[i].roomA.y == 2) pairIndex = static_cast<int>(i);
    }
    ASSERT_GE(pairIndex, 0) << "the seed's City has a door in room (17, 2)";
    WorldComponent* const place = Place();
    place->NextLoc = place->CurLoc;
    place->NextLoc.RoomX = 17;
    place->NextLoc.RoomY = 2;
    ASSERT_TRUE(place->CommitTravel(NString("Test"), TravelRequest()));
    game->SpawnPendingEntityInstances(false);
    Frames(10);
    NEntity* const door = Named("_AUTO_DOOR_" + std::to_string(pairIndex) + "_SideA");
    ASSERT_NE(door, nullptr);
    NVec3 const at = door->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    // The ladder standing on the door's floor: its lowest tile is in the door's lowest row of tiles.
    int const floorRow = static_cast<int>(at.y) / 8 + 1;
    RoomRect const here(17, 2, 18, 3);
    int ladder = -1;
    for (int x = 0; x < WorldRoom::kWidth && ladder < 0; ++x) {
        if (game->world.GetTileTypeAt(17, 2, x, floorRow - 1, here) == PM_XTT_Ladder && game->world.GetTileTypeAt(17, 2, x, floorRow, here) != PM_XTT_Ladder) ladder = x;
    }
    ASSERT_GE(ladder, 0) << "a ladder climbs from the door's floor";
    EXPECT_GE(std::fabs(static_cast<float>(ladder * 8 + 4) - at.x), 16.0f) << "the door stands clear of the ladder";
    NEntity* const foot = NEntityFactory::BuildEntity<NEntity>(NUtilVector<NHashedString>(), NHandle(), kNoGUID);
    ASSERT_NE(foot, nullptr);
    foot->AddComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(static_cast<float>(ladder * 8 + 4), at.y, 0.0f);
    ASSERT_TRUE(World::GetLinks().placePlayerAt(foot->GetHandle()));
    NEntityFactory::DestroyEntity(foot);
    Frames(10);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, true)) << SDL_GetError();
    bool doorUsed = false;
    for (int frame = 0; frame < 600 && Here().y == 2; ++frame) {
        StepFrame();
        doorUsed = doorUsed || NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Door Transition"));
    }
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false)) << SDL_GetError();
    EXPECT_FALSE(doorUsed) << "Up on the ladder went through the door";
    EXPECT_EQ(Here().x, 17);
    EXPECT_EQ(Here().y, 1) << "the climb reaches the room above";
}

// What a player does in the shop: comes in through its door clear of the keeper, walks up to her until her
// prompt shows (beside her, not over her picture), Interact (E) opens her shop, whose choices say below what
// they offer and what the purse holds; Enter takes "Buy", the arrow keys choose the sword among her wares
// and Enter buys it. With too few coins she answers with its price and the coins held and nothing is
// bought; with enough its price leaves the purse, the sword is the hero's, she has one fewer and says what
// was bought; Enter once more ends the conversation.
TEST_F(QuenorGameShop, APlayerWalksUpToTheKeeperAndBuysTheSwordWithTheMenuKeys) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    int pairIndex = -1;
    ASSERT_NO_FATAL_FAILURE(EnterTheCitysFirstShop(pairIndex));
    NEntity* const keeper = Vendor();
    ASSERT_NE(keeper, nullptr) << "the shop has its keeper";
    // The two pictures are 16 console pixels wide: nearer than that they merge.
    constexpr float kPicture = 16.0f;
    auto const apart = [&] {
        return std::fabs(game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x - keeper->GetComponent<NSpatialComponent>()->Game_Curr.Position.x);
    };
    EXPECT_GE(apart(), kPicture + 8.0f) << "the hero comes out of the door clear of the keeper";
    VendorComponent* const vendor = keeper->GetComponent<VendorComponent>();
    NString const sword("Sword");
    int const stock = vendor->StockOf(sword);
    ASSERT_GT(stock, 0);
    NEntity* const hero = game->PlayerEntity;
    int const price = VendorComponent::GetItemPrice(sword, VendorComponent::kModeBuy, vendor->rates, hero->GetHandle());
    ASSERT_GT(price, 2);
    EquipmentComponent* const gear = hero->GetComponent<EquipmentComponent>();
    ASSERT_NE(gear, nullptr);
    int const held = gear->CountInInventory(sword);
    std::string const title = GetItemTitle(sword, false).text;
    ASSERT_FALSE(title.empty());

    float atPrompt = 0.0f;
    ASSERT_NO_FATAL_FAILURE(WalkUpTo(keeper, &atPrompt));
    EXPECT_GE(atPrompt, kPicture + 4.0f) << "her prompt shows with the hero beside her, the pictures apart";
    NDialogConsumerComponent* const talk = Talk();
    ASSERT_NE(talk, nullptr);
    // Twice: with two coins, then with five hundred.
    for (int coins : {2, 500}) {
        SCOPED_TRACE(coins);
        hero->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(coins)));
        ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_E));
        ASSERT_TRUE(talk->IsShown()) << "Interact beside the keeper opens her shop";
        EXPECT_EQ(talk->GetProvider(), keeper->GetComponent<NDialogProviderComponent>());
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SelectedOption(), "Buy") << "her greeting offers to buy first";
        std::string const described = SelectedDescription();
        EXPECT_NE(described.find(std::to_string(coins)), std::string::npos) << "the lower panel says what buying is and what the purse holds: " << described;
        // Beside it no item's icon: the choice is no item.
        for (int i = 0; i < 3; ++i) game->RunPass();
        EXPECT_FALSE(IconShown()) << "an item's icon beside a description of no item";

        ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_RETURN));
        ASSERT_TRUE(Settled());
        for (int press = 0; press < 8 && SelectedOption().compare(0, title.size(), title) != 0; ++press) {
            ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_DOWN));
        }
        ASSERT_EQ(SelectedOption().compare(0, title.size(), title), 0) << "the sword is among her wares: " << Listed();
        EXPECT_TRUE(IconShown()) << "a ware's icon beside its description";
        EXPECT_EQ(Listed().find("Unable to resolve"), std::string::npos) << "every ware has its title: " << Listed();
        EXPECT_EQ(Coins(), coins) << "choosing costs nothing yet";

        ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_RETURN));
        ASSERT_TRUE(Settled());
        std::string const answer = conversation::Whole(talk->dialogText);
        if (coins < price) {
            EXPECT_EQ(Coins(), coins) << "nothing is bought";
            EXPECT_EQ(gear->CountInInventory(sword), held);
            EXPECT_NE(answer.find(std::to_string(price) + ","), std::string::npos) << "she says the price: " << answer;
            EXPECT_NE(answer.find(std::to_string(coins) + "."), std::string::npos) << "and the coins held: " << answer;
        } else {
            EXPECT_EQ(Coins(), coins - price) << "the price leaves the purse";
            EXPECT_EQ(gear->CountInInventory(sword), held + 1) << "the sword is the hero's";
            EXPECT_EQ(vendor->StockOf(sword), stock - 1);
            EXPECT_NE(answer.find(title), std::string::npos) << "she says what was bought: " << answer;
        }
        ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_RETURN));
        EXPECT_TRUE(RunUntil([talk] { return !talk->IsShown(); }, 600)) << "the conversation ends";
        // A sixth of a second of play after it, in which nothing more is paid.
        ASSERT_TRUE(RunSteps(10)) << "game time stood still";
    }
    EXPECT_EQ(Coins(), 500 - price) << "paid once";
}

using test_support::kConsoleHUDBand;
using test_support::kConsolePictureHeight;
using test_support::kConsolePictureWidth;
using test_support::kRoomViewHalfHeight;
using test_support::kRoomViewHalfWidth;
// The keeper's picture (Shopkeeper.bmp.txt): 16 rows about her place, her coat dark green (its hem all of
// row 13) and her shoes dark red (rows 14 and 15), console palette colours that the fade keeps as they are.
constexpr int kKeeperRows = 16;
constexpr uint32_t kCoat = 0x003D00;
constexpr uint32_t kShoes = 0x770000;

// The keeper in her shop at 1280 by 720, read back from the console picture the player sees: her coat's
// and her shoes' dark colours are drawn as they are, and the lowest row her picture lights is her frame's
// last, her shoes. Her pixels are those the picture shows with her and not without her, everyone else left
// out of both. Sheets drawn in their own colours lost every colour darker than half white: her hem and
// shoes were gone and she seemed to float 3 pixels over the floor.
TEST_F(QuenorGameShop, TheKeeperIsDrawnInHerOwnColoursDownToHerDarkShoes) {
    std::string const tooLarge = WindowLargerThanTheDisplay(1280, 720);
    if (!tooLarge.empty()) GTEST_SKIP() << tooLarge;
    ASSERT_NO_FATAL_FAILURE(StartInWindow(1280, 720, "FixedSeed: 20261213\r\n", nullptr));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    Frames(30);
    test_support::WatchPushedKeys();
    int pairIndex = -1;
    ASSERT_NO_FATAL_FAILURE(EnterTheCitysFirstShop(pairIndex));
    NEntity* const keeper = Vendor();
    ASSERT_NE(keeper, nullptr) << "the shop has its keeper";
    NRenderableComponent* const drawn = keeper->GetComponent<NRenderableComponent>();
    ASSERT_NE(drawn, nullptr);
    for (int i = 0; i < 10; ++i) game->RunPass();
    test_support::SaveFrameForViewing("shop_keeper", 1280, 720);

    // Everyone else out of the picture, the hero too (his idle picture moves), so that only she comes and
    // goes between the two.
    std::vector<NRenderableComponent*> hidden;
    for (uint32_t i = 0; i <= game->gameEntities.count; ++i) {
        NEntity* const entity = i < game->gameEntities.count ? game->gameEntities[i] : game->PlayerEntity;
        NRenderableComponent* const other = entity->GetComponent<NRenderableComponent>();
        if (other == nullptr || other == drawn || !other->visible) continue;
        other->SetVisible(false);
        hidden.push_back(other);
    }
    auto const picture = [&](NVec3& camera) {
        for (int i = 0; i < 3; ++i) game->RunPass();
        camera = game->GameCamera->GetPosition();
        return test_support::ReadSeenConsolePicture();
    };
    NVec3 withEye, withoutEye;
    std::vector<uint32_t> const with = picture(withEye);
    drawn->SetVisible(false);
    std::vector<uint32_t> const without = picture(withoutEye);
    drawn->SetVisible(true);
    for (NRenderableComponent* other : hidden) other->SetVisible(true);
    ASSERT_EQ(with.size(), static_cast<size_t>(kConsolePictureWidth) * kConsolePictureHeight);
    ASSERT_EQ(without.size(), with.size());
    ASSERT_EQ(withEye.x, withoutEye.x);
    ASSERT_EQ(withEye.y, withoutEye.y);

    // Only the neighbourhood of her place is compared: tiles elsewhere may animate between the two.
    NVec3 const at = keeper->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    int const spotX = static_cast<int>(std::lround(at.x - withEye.x + kRoomViewHalfWidth));
    int const spotY = static_cast<int>(std::lround(at.y - withEye.y + kRoomViewHalfHeight)) + kConsoleHUDBand;
    int const left = std::max(0, spotX - kKeeperRows), right = std::min(kConsolePictureWidth - 1, spotX + kKeeperRows);
    int lowest = -1, coat = 0, shoes = 0, shoesOnLowest = 0;
    for (int y = std::max(kConsoleHUDBand, spotY - kKeeperRows); y < std::min(kConsolePictureHeight, spotY + kKeeperRows); ++y) {
        for (int x = left; x <= right; ++x) {
            size_t const i = static_cast<size_t>(y) * kConsolePictureWidth + static_cast<size_t>(x);
            if (with[i] == without[i]) continue;
            if (y > lowest) shoesOnLowest = 0;
            lowest = y;
            coat += with[i] == kCoat ? 1 : 0;
            shoes += with[i] == kShoes ? 1 : 0;
            shoesOnLowest += with[i] == kShoes ? 1 : 0;
        }
    }
    ASSERT_GE(lowest, 0) << "she is drawn about her place, console pixel " << spotX << ", " << spotY;
    EXPECT_GT(coat, 0) << "her coat's dark green is drawn";
    EXPECT_GT(shoes, 0) << "her shoes' dark red is drawn";
    EXPECT_EQ(lowest, spotY + kKeeperRows / 2 - 1) << "the lowest row she lights is console row " << lowest << ", her frame's last is "
                                                   << spotY + kKeeperRows / 2 - 1;
    EXPECT_GT(shoesOnLowest, 0) << "her lowest lit row is her shoes";
}

}  // namespace
