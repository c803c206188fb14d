// The player riding an elevator in a room of tiles: standing on the deck it is based on it, pressing up
// or down drives the deck, and the deck carries it until the deck stops against the tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ElevatorComponents.h"
#include "GameServices.h"
#include "NBasingComponent.h"
#include "CrouchComponent.h"
#include "PlayerTestSupport.h"
#include "QuenorEntity.h"

using namespace PlayerTest;

namespace {

NDefinedComponent* CreateElevatorWord(NEntity* entity, NHashedString word) {
    NHashedStringTable* const table = NHashedStringTable::GetInstance();
    if (entity == nullptr || table->MakeCaseInsensitive(word) != table->MakeCaseInsensitive(NHashedString("Elevator"))) return nullptr;
    return entity->AddComponent<ElevatorComponent>();
}

// The game's own entity class, which moves an entity without physics by its velocity.
NEntity* CreateQuenorEntity(NHashedString className) { return className == QuenorEntity::StaticGetClassName() ? new QuenorEntity(kEnforce) : nullptr; }

// The rider's say as the game links it: the crouch state the player's controls write.
bool CrouchIntent(NEntity* rider, int32_t* intent) {
    CrouchComponent* const crouch = rider != nullptr ? rider->GetComponent<CrouchComponent>() : nullptr;
    if (crouch == nullptr) return false;
    *intent = crouch->CrouchState == CrouchComponent::kCrouching ? -1 : (crouch->CrouchState == CrouchComponent::kLookingUp ? 1 : 0);
    return true;
}

constexpr float kDeckHalfWidth = 16.0f;
constexpr float kDeckHalfHeight = 4.0f;
constexpr float kShaftX = 128.0f;

class PlayerElevator : public Rooms {
protected:
    NEntity* deck = nullptr;
    int decks = 0;
    void SetUp() override {
        Rooms::SetUp();
        if (HasFatalFailure()) return;
        RegisterComponentCreator(&CreateElevatorWord);
        NEntityFactory::RegisterEntityCreator(&CreateQuenorEntity);
        GameServices services;
        services.getRiderIntent = &CrouchIntent;
        SetGameServices(services);
        // An open room: floor top at row 20 (y 160), ceiling at row 0.
        Tiles(OpenRoom());
    }
    void TearDown() override {
        SetGameServices(GameServices());
        Rooms::TearDown();
    }
    // The elevator's deck centred at y (by default resting on the floor) under the shaft.
    void BuildDeck(float y = Floor() - kDeckHalfHeight - kMargin, float halfWidth = kDeckHalfWidth) {
        std::string const name = "deck" + std::to_string(decks++) + ".ndd";
        std::string const xml = "<Spatial><Position><Vector X=\"" + std::to_string(kShaftX) + "\" Y=\"" + std::to_string(y) +
                                "\"/></Position></Spatial><Collision Blocker=\"True\"><Primitive Name=\"Deck\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" +
                                std::to_string(halfWidth) + "\" Y=\"" + std::to_string(kDeckHalfHeight) +
                                "\"/></Extents></Primitive></Collision><Basing Role=\"parent\"/><Elevator/>";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        deck = NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), QuenorEntity::StaticGetClassName(), NHandle(), kNoGUID);
    }
    static float Floor() { return 20.0f * kTile; }
    NVec3 Deck() { return deck->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    float DeckTop() { return Deck().y - kDeckHalfHeight; }
    NEntity* Base() { return player->GetComponent<NBasingComponent>()->BaseParent; }
};

TEST_F(PlayerElevator, UpAndDownCarryThePlayerOnTheDeckUntilItStopsOnTheFloor) {
    BuildDeck();
    ASSERT_NE(deck, nullptr);
    ASSERT_NE(deck->GetComponent<ElevatorComponent>(), nullptr);
    ASSERT_NE(Spawn(kShaftX, Floor() - 2.0f * kDeckHalfHeight - 40.0f), nullptr);
    Steps(60);
    ASSERT_TRUE(Grounded());
    ASSERT_EQ(Base(), deck) << "the player landed on the deck";
    float const standing = DeckTop() - Position().y;

    // Up: the deck rises at 96 px/s and carries the player, which stays on it. The deck hears the
    // press from the step after the player's controls take it.
    Step({{"Enter", 1.0f}});
    float const start = Deck().y;
    Steps(30, {{"Enter", 1.0f}});
    EXPECT_NEAR(start - Deck().y, 30.0f * 96.0f * kStep, 1.0f);
    EXPECT_EQ(Base(), deck) << "the rider stays based while it is carried up";
    EXPECT_NEAR(DeckTop() - Position().y, standing, 0.5f);

    // Released: the rider stands still inside the deck, which stops.
    Steps(10);
    float const stopped = Deck().y;
    Steps(10);
    EXPECT_FLOAT_EQ(Deck().y, stopped);
    EXPECT_EQ(Base(), deck);
    EXPECT_LT(Position().y, Floor() - 40.0f) << "carried up well above the floor";

    // Down: the deck sinks back onto the floor and stops there, the player still standing on it.
    Steps(60, {{"CrouchOnly", 1.0f}});
    EXPECT_NEAR(DeckTop(), Floor() - 2.0f * kDeckHalfHeight - kMargin, 1.0f) << "the deck came to its stop on the floor";
    EXPECT_EQ(Base(), deck) << "the rider is still based on the deck at the stop";
    EXPECT_NEAR(DeckTop() - Position().y, standing, 0.5f);
    EXPECT_TRUE(Grounded());
}

TEST_F(PlayerElevator, ThePlayerWalksOffTheFloorOntoADeckFlushWithItAndRidesItDownTheShaft) {
    // A shaft four tiles wide under the floor (x 112 to 144, bottom at y 192), the deck's top flush
    // with the floor.
    std::vector<std::string> rows = OpenRoom();
    rows[20] = "##############....##############";
    for (int i = 0; i < 3; ++i) rows.push_back(rows[20]);
    Tiles(rows);
    BuildDeck(Floor() + kDeckHalfHeight, kDeckHalfWidth - 0.5f);
    ASSERT_NE(deck, nullptr);
    ASSERT_NE(Spawn(80.0f, 140.0f), nullptr);
    Steps(40);
    ASSERT_TRUE(Grounded());
    EXPECT_EQ(Base(), nullptr);
    for (int i = 0; i < 60 && Position().x < kShaftX; ++i) Step({{"MoveRight", 1.0f}});
    Steps(5);
    ASSERT_EQ(Base(), deck) << "walked from the tiles onto the deck, it stands on the deck";
    float const standing = DeckTop() - Position().y;

    Steps(40, {{"JumpDown", 1.0f}});
    EXPECT_NEAR(Deck().y, 24.0f * kTile - kDeckHalfHeight, 0.5f) << "the deck stops on the shaft's bottom";
    EXPECT_EQ(Base(), deck);
    EXPECT_NEAR(DeckTop() - Position().y, standing, 0.5f);
    EXPECT_TRUE(Grounded());
}

TEST_F(PlayerElevator, ARiderOverTheEdgeWalksItselfOnBeforeTheDeckMoves) {
    BuildDeck(100.0f);
    ASSERT_NE(deck, nullptr);
    // Standing with its right side over the deck's right edge (x 144).
    ASSERT_NE(Spawn(kShaftX + kDeckHalfWidth - 2.0f, 70.0f), nullptr);
    Steps(40);
    ASSERT_EQ(Base(), deck);
    float const overX = Position().x;
    ASSERT_GE(overX + HalfWidth(), kShaftX + kDeckHalfWidth + 1.0f);

    Step({{"CrouchOnly", 1.0f}});
    Step({{"CrouchOnly", 1.0f}});
    EXPECT_LT(Position().x, overX) << "down walks the rider inward first";
    EXPECT_FLOAT_EQ(Deck().y, 100.0f) << "the deck waits while its rider hangs over the edge";
    for (int i = 0; i < 30 && Deck().y == 100.0f; ++i) Step({{"CrouchOnly", 1.0f}});
    EXPECT_LT(Position().x + HalfWidth(), kShaftX + kDeckHalfWidth + 1.0f) << "inside the deck";
    Steps(10, {{"CrouchOnly", 1.0f}});
    EXPECT_GT(Deck().y, 110.0f) << "then the deck carries it down";
    EXPECT_EQ(Base(), deck);
}

}  // namespace
