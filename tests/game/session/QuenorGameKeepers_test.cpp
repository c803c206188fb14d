// The keepers of the lands' side rooms as a player meets them in a new game: the innkeeper, the two
// factions' outpost keepers and a challenge room's reward chest each stand where the generator stood them,
// are drawn there in their own pictures (read back from the window), and do their work when the hero
// interacts with them: a night at the inn restores the hero's health for coins, an outpost keeper talks
// and sells from her own stock at her own prices, and the reward chest gives the axe and coins once. Every
// choice a keeper offers answers on screen, by keys: what the hero got, or why not (the price and the
// coins held), and the lower panel says what each of her choices offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ConversationKeys.h"
#include "EquipmentComponent.h"
#include "ItemSaleData.h"
#include "LayoutRegion.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NFrobComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGameRunFixture.h"
#include "VendorComponent.h"
#include "WorldComponent.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

namespace {

// A fixed campaign on the flat picture, in a window twice the console's size.
char const* const kKeepersConfig = "FixedSeed: 20261213\r\nDoLogging: false\r\nHighPerfMode: true\r\n[Video]\r\nFullscreen: false\r\n"
                                   "WidthWindowed: 512\r\nHeightWindowed: 480\r\nDelayPresentation: true\r\n";

class QuenorGameKeepers : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // seed: another fixed seed than the config's, for a campaign whose lands hold what the test looks for.
    void NewGame(char const* seed = nullptr) {
        std::string config(kKeepersConfig);
        if (seed != nullptr) config = "FixedSeed: " + std::string(seed) + "\r\n" + config.substr(config.find("\r\n") + 2);
        ASSERT_NO_FATAL_FAILURE(Start(config));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        for (int i = 0; i < 30; ++i) game->FixedUpdate();
        test_support::WatchPushedKeys();
    }

    WorldComponent* Place() { return game->GetWorldComponent(); }

    // The first region of one of the kinds in the campaign's lands, in map order; the hero is taken into
    // its first room, which spawns what the generator put there. False when no land has one.
    bool EnterRegionOfKind(std::vector<int> const& kinds, int& found) {
        WorldComponent* const place = Place();
        for (uint32_t m = 0; m < game->world.maps.count; ++m) {
            if (place->CurLoc.Map != game->world.maps[m].campaignName) {
                game->world.currentMapIndex = static_cast<int32_t>(m);
                place->NextLoc.Map = game->world.maps[m].campaignName;
                TravelRequest request;
                request.bEarlyBuildOnly = true;
                request.bToStartRoom = true;
                if (!place->CommitTravel(NString("Keepers"), request)) return false;
            }
            for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
                MapRegion const& r = game->world.activeRegions[i];
                if (std::find(kinds.begin(), kinds.end(), r.kind) == kinds.end()) continue;
                found = r.kind;
                place->NextLoc = place->CurLoc;
                place->NextLoc.RoomX = r.bounds.minX;
                place->NextLoc.RoomY = r.bounds.minY;
                if (!place->CommitTravel(NString("Keepers"), TravelRequest())) return false;
                game->SpawnPendingEntityInstances(false);
                for (int f = 0; f < 10; ++f) game->FixedUpdate();
                return true;
            }
        }
        return false;
    }

    NEntity* Named(char const* name) {
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NNameComponent const* const n = game->gameEntities[i]->GetComponent<NNameComponent>();
            if (n != nullptr && n->name == NHashedString(name)) return game->gameEntities[i];
        }
        return nullptr;
    }

    // A few passes of the loop, then the window as 0xRRGGBB, top row first.
    std::vector<uint32_t> Draw() {
        for (int i = 0; i < 3; ++i) game->RunPass();
        NRenderer* const renderer = NRenderer::GetInstance();
        width = renderer->backBufferWidth;
        height = renderer->backBufferHeight;
        return test_support::ReadBackFrameTopDown(width, height);
    }

    // The thing is drawn in its picture where it stands: the window with it and without it differ in a
    // patch no larger than its frame (at the window's scale) around its place in the room view.
    void ExpectDrawnWhereItStands(NEntity* thing, float frameW, float frameH) {
        NSpriteComponent* const sprite = thing->GetComponent<NSpriteComponent>();
        NCameraComponent* const view = thing->GetComponent<NCameraComponent>();
        NRenderableComponent* const renderable = thing->GetComponent<NRenderableComponent>();
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->sprite, nullptr) << "its picture is loaded";
        ASSERT_NE(view, nullptr) << "seen through the game's camera";
        ASSERT_NE(renderable, nullptr);
        ASSERT_EQ(view->camera, game->GameCamera);
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        // Everyone else out of the picture, the hero too (his idle picture moves), so that only the thing
        // itself comes and goes between the two.
        std::vector<NRenderableComponent*> hidden;
        for (uint32_t i = 0; i <= game->gameEntities.count; ++i) {
            NEntity* const entity = i < game->gameEntities.count ? game->gameEntities[i] : game->PlayerEntity;
            NRenderableComponent* const other = entity->GetComponent<NRenderableComponent>();
            if (other == nullptr || other == renderable || !other->visible) continue;
            other->SetVisible(false);
            hidden.push_back(other);
        }
        std::vector<uint32_t> const with = Draw();
        renderable->SetVisible(false);
        std::vector<uint32_t> const without = Draw();
        renderable->SetVisible(true);
        for (NRenderableComponent* other : hidden) other->SetVisible(true);
        ASSERT_EQ(with.size(), without.size());
        int left = width, right = -1, top = height, bottom = -1, differing = 0;
        // Only the neighbourhood of its spot is compared: tiles elsewhere may animate between the two.
        float const scale = static_cast<float>(width) / 256.0f;
        NVec3 const at = thing->GetComponent<NSpatialComponent>()->Render_Curr.Position;
        NVec3 const c = view->camera->GetPosition();
        float const spotX = (at.x - c.x + NFrobComponent::kViewHalfWidth) * scale;
        float const spotY = (at.y - c.y + NFrobComponent::kViewHalfHeight + 32.0f) * scale;
        int const x0 = std::max(0, static_cast<int>(spotX - 2.0f * frameW * scale)), x1 = std::min(width, static_cast<int>(spotX + 2.0f * frameW * scale));
        int const y0 = std::max(0, static_cast<int>(spotY - 2.0f * frameH * scale)), y1 = std::min(height, static_cast<int>(spotY + 2.0f * frameH * scale));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (with[static_cast<size_t>(y * width + x)] == without[static_cast<size_t>(y * width + x)]) continue;
                ++differing;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        EXPECT_GT(differing, static_cast<int>(frameW * frameH * scale * scale / 4.0f)) << "its picture covers pixels of the window";
        if (differing == 0) return;
        EXPECT_LE(right - left + 1, static_cast<int>(std::ceil((frameW + 1.0f) * scale))) << "drawn at its frame's width";
        EXPECT_LE(bottom - top + 1, static_cast<int>(std::ceil((frameH + 1.0f) * scale))) << "drawn at its frame's height";
        // Its spot in the room view: the camera's centre is the middle of the view below the HUD.
        float const midX = 0.5f * static_cast<float>(left + right), midY = 0.5f * static_cast<float>(top + bottom);
        EXPECT_NEAR(midX, spotX, 12.0f * scale) << "drawn where it stands";
        EXPECT_NEAR(midY, spotY, 12.0f * scale) << "drawn where it stands";
    }

    // The hero set down at the thing and settled there, then Interact (E) pressed and released, and a third
    // of a second of play after it unless it opened a conversation: one stops game time while it shows, and
    // the tests wait on the conversation itself. The hero's reach is found in the fixed steps, so it is
    // looked at only once steps have run.
    void InteractAt(NEntity* thing) {
        if (thing != nullptr) {
            World::Links const& links = World::GetLinks();
            ASSERT_NE(links.placePlayerAt, nullptr);
            ASSERT_TRUE(links.placePlayerAt(thing->GetHandle()));
            ASSERT_TRUE(RunSteps(kSettleSteps)) << "game time stood still";
        }
        NFrobComponent* const frob = game->PlayerEntity->GetComponent<NFrobComponent>();
        ASSERT_NE(frob, nullptr);
        // Standing on the floor beside the hero, not floating out of reach above it.
        if (thing != nullptr) {
            EXPECT_EQ(frob->FrobTarget, thing->GetHandle()) << "within the hero's reach";
        }
        ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_E));
        if (Talk() == nullptr || !Talk()->IsShown()) {
            ASSERT_TRUE(RunSteps(kAfterInteractSteps)) << "game time stood still";
        }
    }

    NDialogConsumerComponent* Talk() { return game->PlayerEntity->GetComponent<NDialogConsumerComponent>(); }

    // A key tapped, then passes until the conversation's page is written out and takes the next press, or
    // until the conversation has ended.
    void Press(SDL_Scancode key) {
        ASSERT_NO_FATAL_FAILURE(Tap(key));
        NDialogConsumerComponent* const talk = Talk();
        ASSERT_TRUE(RunUntil([talk] { return conversation::Settled(talk) || !talk->IsShown(); }, 900));
    }
    std::string Said() { return conversation::Whole(Talk()->dialogText); }
    // The window as the player sees it now, kept for a person to look at (see SaveFrameForViewing).
    void Keep(char const* name) {
        game->RunPass();
        test_support::SaveFrameForViewing(name, NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
    }

    int Coins() {
        GenericData coins;
        return game->PlayerEntity->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), coins) ? coins.GetInt() : -1;
    }
    void SetCoins(int n) { game->PlayerEntity->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(n))); }

    // Fixed steps for a hero set down at a thing to come to rest on the floor beside it.
    static constexpr int kSettleSteps = 10;
    // Fixed steps of play after an interaction: what it does is done, and a conversation it closed gone.
    static constexpr int kAfterInteractSteps = 20;

    int width = 0;
    int height = 0;
};

TEST_F(QuenorGameKeepers, TheInnkeeperIsDrawnInHisInnAndANightsRestThereRestoresTheHeroForCoins) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    int kind = -1;
    ASSERT_TRUE(EnterRegionOfKind({RegionKind::Inn}, kind)) << "the campaign has an inn";
    NEntity* const keeper = Named("Quenor Innkeeper");
    ASSERT_NE(keeper, nullptr) << "the inn has its keeper";
    EXPECT_NE(keeper->GetComponent<VendorComponent>(), nullptr) << "he keeps the healer's trade";
    ASSERT_NO_FATAL_FAILURE(ExpectDrawnWhereItStands(keeper, 16.0f, 16.0f));

    NHealthComponent* const life = game->PlayerEntity->GetComponent<NHealthComponent>();
    ASSERT_NE(life, nullptr);
    float const full = life->MaxHealth;
    ASSERT_GT(full, 2.0f);
    life->Health = 1.0f;
    // Too poor for a night: he says what it costs and what the hero has, and takes nothing.
    SetCoins(2);
    ASSERT_NO_FATAL_FAILURE(InteractAt(keeper));
    ASSERT_NE(Talk(), nullptr);
    EXPECT_TRUE(Talk()->IsShown()) << "talking to him opens a conversation";
    ASSERT_TRUE(RunUntil([&] { return conversation::Settled(Talk()); }, 900));
    EXPECT_EQ(conversation::SelectedOption(Talk()).compare(0, 4, "Rest"), 0) << "his one offer: " << conversation::Listed(Talk());
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_E));
    ASSERT_TRUE(Talk()->IsShown()) << "the choice is answered, not the conversation closed";
    Keep("inn_too_poor");
    EXPECT_NE(Said().find("6,"), std::string::npos) << "the price of a night: " << Said();
    EXPECT_NE(Said().find("2."), std::string::npos) << "and the coins held: " << Said();
    EXPECT_EQ(Coins(), 2);
    EXPECT_EQ(life->Health, 1.0f);
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_E));
    EXPECT_FALSE(Talk()->IsShown()) << "the answer read, the conversation ends";
    ASSERT_TRUE(RunSteps(kAfterInteractSteps)) << "game time stood still";
    // With coins enough: the night's rest, and he says so and what it cost.
    SetCoins(50);
    ASSERT_NO_FATAL_FAILURE(InteractAt(nullptr));
    ASSERT_TRUE(RunUntil([&] { return conversation::Settled(Talk()); }, 900));
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_E));
    EXPECT_EQ(life->Health, full) << "the hero wakes up whole";
    EXPECT_EQ(Coins(), 50 - 6) << "for the price of a night";
    Keep("inn_rested");
    EXPECT_NE(Said().find("6."), std::string::npos) << "he says what it cost: " << Said();
}

// Each faction's outpost has its own keeper, drawn there, who talks and sells from her stock at her prices.
TEST_F(QuenorGameKeepers, AnOutpostsKeeperIsDrawnTalksAndSellsFromHerOwnStock) {
    // The lands of the config's seed hold no outpost; this seed's hold one.
    ASSERT_NO_FATAL_FAILURE(NewGame("20261218"));
    int kind = -1;
    ASSERT_TRUE(EnterRegionOfKind({RegionKind::VanguardOutpost, RegionKind::SeekerOutpost}, kind)) << "the campaign has an outpost";
    struct Case {
        int kind;
        char const* keeper;
        char const* item;
        int price;  // of one, with coins enough
    };
    Case const cases[] = {{RegionKind::VanguardOutpost, "Vanguard Quartermaster", "Sword", 8}, {RegionKind::SeekerOutpost, "Seeker Cartographer", "Potion", 9}};
    Case const* c = nullptr;
    for (Case const& each : cases) c = each.kind == kind ? &each : c;
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->keeper);
    NEntity* const keeper = Named(c->keeper);
    ASSERT_NE(keeper, nullptr) << "the outpost has its faction's keeper";
    ASSERT_NO_FATAL_FAILURE(ExpectDrawnWhereItStands(keeper, 16.0f, 16.0f));

    VendorComponent* const vendor = keeper->GetComponent<VendorComponent>();
    ASSERT_NE(vendor, nullptr);
    NEntity* const hero = game->PlayerEntity;
    int const price = VendorComponent::GetItemPrice(NString(c->item), VendorComponent::kModeBuy, vendor->rates, hero->GetHandle());
    EXPECT_EQ(price, c->price) << "the faction's own price";

    // By keys: each of her choices says below what it offers and what the purse holds; taking the first
    // lists her wares, and a ware the purse cannot pay for is answered with its price and the coins held.
    SetCoins(1);
    ASSERT_NO_FATAL_FAILURE(InteractAt(keeper));
    ASSERT_NE(Talk(), nullptr);
    EXPECT_TRUE(Talk()->IsShown()) << "talking to the keeper opens a conversation";
    ASSERT_TRUE(RunUntil([&] { return conversation::Settled(Talk()); }, 900));
    ASSERT_GE(Talk()->GetNumOptions(), 2) << conversation::Listed(Talk());
    Keep("outpost_greeting");
    for (int option = 0; option < 2; ++option) {
        std::string const described = conversation::SelectedDescription(Talk());
        EXPECT_GT(described.size(), 20u) << "the lower panel describes " << conversation::SelectedOption(Talk());
        EXPECT_NE(described.find("1."), std::string::npos) << "with the coins held: " << described;
        ASSERT_NO_FATAL_FAILURE(Press(option == 0 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP));
    }
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(Talk()->IsShown()) << "her first choice lists her wares rather than closing";
    Keep("outpost_wares");
    std::string const wares = conversation::Listed(Talk());
    std::string const item = GetItemTitle(NString(c->item), false).text;
    EXPECT_NE(wares.find(item), std::string::npos) << "her " << item << " among her wares: " << wares;
    for (int press = 0; press < 8 && conversation::SelectedOption(Talk()).compare(0, item.size(), item) != 0; ++press) {
        ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_DOWN));
    }
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(Talk()->IsShown());
    Keep("outpost_too_dear");
    EXPECT_NE(Said().find(std::to_string(price) + ","), std::string::npos) << "its price: " << Said();
    EXPECT_NE(Said().find("1."), std::string::npos) << "and the coins held: " << Said();
    EXPECT_EQ(Coins(), 1) << "nothing is bought";
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(Talk()->IsShown());
    ASSERT_TRUE(RunSteps(kAfterInteractSteps)) << "game time stood still";

    // With coins enough, the same ware by the same keys: bought, and she says what was had for what.
    SetCoins(100);
    ASSERT_NO_FATAL_FAILURE(InteractAt(nullptr));
    ASSERT_TRUE(RunUntil([&] { return conversation::Settled(Talk()); }, 900));
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_RETURN));
    for (int press = 0; press < 8 && conversation::SelectedOption(Talk()).compare(0, item.size(), item) != 0; ++press) {
        ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_DOWN));
    }
    ASSERT_NO_FATAL_FAILURE(Press(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(Talk()->IsShown()) << "the purchase is answered, not the conversation closed";
    Keep("outpost_bought");
    EXPECT_EQ(Coins(), 100 - price);
    EXPECT_NE(Said().find(item), std::string::npos) << "she names the ware: " << Said();
    EXPECT_NE(Said().find(std::to_string(price)), std::string::npos) << "and what it cost: " << Said();
}

// The reward of a challenge room: a chest drawn on its spot that gives the axe and coins once.
TEST_F(QuenorGameKeepers, AChallengeRoomsRewardChestIsDrawnAndGivesTheAxeAndCoinsOnce) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    int kind = -1;
    ASSERT_TRUE(EnterRegionOfKind({RegionKind::Challenge}, kind)) << "the campaign has a challenge room";
    NEntity* const chest = Named("Reward Chest");
    ASSERT_NE(chest, nullptr) << "the challenge room holds its reward";
    ASSERT_NO_FATAL_FAILURE(ExpectDrawnWhereItStands(chest, 16.0f, 12.0f));

    EquipmentComponent* const gear = game->PlayerEntity->GetComponent<EquipmentComponent>();
    ASSERT_NE(gear, nullptr);
    ASSERT_FALSE(gear->HasItem(NString("Axe")));
    SetCoins(0);
    NHandle const handle = chest->GetHandle();
    ASSERT_NO_FATAL_FAILURE(InteractAt(chest));
    EXPECT_TRUE(gear->HasItem(NString("Axe"))) << "the axe is the hero's";
    EXPECT_EQ(Coins(), 20);
    NEntity* const still = Cast<NEntity>(handle.GetObject());
    if (still != nullptr) {
        ASSERT_NE(still->GetComponent<NDeleteComponent>(), nullptr);
        EXPECT_TRUE(still->GetComponent<NDeleteComponent>()->IsDead()) << "an opened chest is gone";
    }
    ASSERT_NO_FATAL_FAILURE(InteractAt(nullptr));
    EXPECT_EQ(Coins(), 20) << "it pays once";
}

}  // namespace
