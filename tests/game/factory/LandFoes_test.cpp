// The lands' foes as the game's data defines them, met by the player in the trial room: a foe's touch
// hurts and stuns the player, the player's sword beats it, it leaves coins behind, and a coin the player
// touches goes into the purse once. Every land's foes, minibosses and bosses are on the player's enemy
// side, so that touching them hurts and the sword counts against them, and every one that stands on a
// floor is drawn with its feet on it.
#include "game/factory/GameTestBed.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "CombatComponent.h"
#include "CrawlComponent.h"
#include "FlyingComponent.h"
#include "LootComponent.h"
#include "NAIComponent.h"
#include "NAllegianceComponent.h"
#include "NAnimComponent.h"
#include "NBitmap.h"
#include "NCameraComponent.h"
#include "NBasingComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NSpatialComponent.h"
#include "NSprite.h"
#include "NSpriteComponent.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "OpportunityResolution.h"
#include "support/SpriteTexels.h"

namespace {

class LandFoe : public GameTest::Bed {
protected:
    void SetUp() override {
        GameTest::Bed::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string const coin = WorldTest::ReadDataFile("game/Coin.ndd.xml");
        ASSERT_FALSE(coin.empty());
        EntityTest::AddDefinition("Coin.ndd", coin.c_str());
    }
    void TearDown() override {
        GameTest::Bed::TearDown();
        NRenderer::DestroyInstance();
        NTexMgr::DestroyInstance();
    }
    NHealthComponent* Life() { return player->GetComponent<NHealthComponent>(); }
    int Purse() {
        GenericData coins;
        return player->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), coins) ? coins.GetInt() : -1;
    }
    static NUtilVector<NHandle> LiveCoins() {
        NUtilVector<NHandle> found, live;
        NEntityFactory::FindEntitiesByTag(NHashedString("Coin"), found);
        for (uint32_t i = 0; i < found.count; ++i) {
            NEntity* const coin = Cast<NEntity>(found[i].GetObject());
            NDeleteComponent* const deletion = coin != nullptr ? coin->GetComponent<NDeleteComponent>() : nullptr;
            if (deletion != nullptr && !deletion->IsDead()) live.push(found[i]);
        }
        return live;
    }
    static NVec3 At(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    // One blow of the player's sword, carried as an equipped weapon is, laid over the foe.
    void Strike(NEntity* foe) {
        NVec3 const at = At(foe);
        NEntity* const sword = Build("<Combat Role=\"Weapon\" Damage=\"1\" Knockback=\"96\" Falloff=\"4\"/><Attachment/><Basing/><Facing Facing=\"right\"/>"
                                     "<Collision><Primitive Name=\"Blade\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"8\" Y=\"8\"/></Extents></Primitive></Collision>",
                                     at.x, at.y);
        ASSERT_NE(sword, nullptr);
        sword->GetComponent<NBasingComponent>()->BaseParent = player;
        player->GetComponent<NBasingComponent>()->BasedChildren.push(sword);
        sword->GetComponent<CombatComponent>()->ResolveHits(NVec3());
        player->GetComponent<NBasingComponent>()->BasedChildren.eraseElement(sword);
        NEntityFactory::DestroyEntity(sword);
    }
};

TEST_F(LandFoe, TheWatchmanHurtsByTouchFallsToTheSwordAndLeavesACoinForThePurse) {
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    Steps(60);
    std::string const watchman = WorldTest::ReadDataFile("game/City Watchman.ndd.xml");
    ASSERT_FALSE(watchman.empty());
    NEntity* const foe = Build(watchman, 104.0f, 180.0f);
    ASSERT_NE(foe, nullptr);
    NHandle const foeHandle = foe->GetHandle();
    NHealthComponent* const foeLife = foe->GetComponent<NHealthComponent>();
    ASSERT_NE(foeLife, nullptr);
    float const full = Life()->Health;
    ASSERT_EQ(Purse(), 0) << "a new hero carries no coins";

    // Walking into it costs a point and stuns.
    for (int i = 0; i < 60 && Life()->Health == full; ++i) Step({{"MoveRight", 1.0f}});
    EXPECT_EQ(Life()->Health, full - 1.0f) << "the watchman's touch hurts";
    EXPECT_EQ(Life()->MyHurtState, NHealthComponent::kHurt) << "and the hurt player is stunned";

    // Two blows of the sword, the second after the watchman's own short invulnerability.
    Strike(foe);
    EXPECT_EQ(foeLife->Health, 1.0f) << "the sword counts against the watchman";
    EXPECT_EQ(LiveCoins().count, 0u) << "nothing drops before it is beaten";
    Steps(40);
    ASSERT_NE(Cast<NEntity>(foeHandle.GetObject()), nullptr);
    Strike(foe);
    EXPECT_LE(foeLife->Health, 0.0f);
    NUtilVector<NHandle> const coins = LiveCoins();
    ASSERT_EQ(coins.count, 1u) << "a beaten watchman drops one coin";
    Steps(60);
    NEntity* const gone = Cast<NEntity>(foeHandle.GetObject());
    EXPECT_TRUE(gone == nullptr || gone->GetComponent<NDeleteComponent>()->IsDead()) << "the beaten watchman leaves the room";

    // The coin falls to the floor; the player walks to it and takes it.
    NEntity* const coin = Cast<NEntity>(coins[0].GetObject());
    ASSERT_NE(coin, nullptr);
    Steps(60);
    EXPECT_NEAR(At(coin).y, 192.0f, 8.0f) << "the coin lies on the floor";
    for (int i = 0; i < 240 && Purse() == 0; ++i) {
        float const toward = At(coin).x - Position().x;
        Step(toward > 0.0f ? PlayerTest::Input{{"MoveRight", 1.0f}} : PlayerTest::Input{{"MoveLeft", 1.0f}});
    }
    EXPECT_EQ(Purse(), 1) << "the coin touched is in the purse";
    EXPECT_EQ(LiveCoins().count, 0u) << "and gone from the room";
    Steps(30);
    EXPECT_EQ(Purse(), 1) << "taken once";
}

// A touched pickup pays each counter it carries once, within the player's caps; one without counters,
// or not collectable, is no pickup and hurts or not as any toucher does.
TEST_F(LandFoe, APickupPaysItsCountersOnceWithinTheCaps) {
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    NDataComponent* const data = player->GetComponent<NDataComponent>();
    data->SetDatum(NHashedString("Coins"), GenericData(int32_t(9998)));
    NEntity* const chestful = Build("<Spatial/><Collect Role=\"collectable\"/><Delete/>"
                                    "<Data><Datum Name=\"Coins\" Type=\"Int\" Value=\"5\"/><Datum Name=\"Keys\" Type=\"Int\" Value=\"2\"/></Data>",
                                    40.0f, 180.0f);
    NEntity* const plain = Build("<Spatial/><Delete/><Data><Datum Name=\"Coins\" Type=\"Int\" Value=\"5\"/></Data>", 40.0f, 180.0f);
    ASSERT_TRUE(chestful != nullptr && plain != nullptr);
    EXPECT_TRUE(PlayerBase::TakePickup(player, chestful));
    GenericData keys, coins;
    ASSERT_TRUE(data->GetDatum(NHashedString("Keys"), keys));
    ASSERT_TRUE(data->GetDatum(NHashedString("Coins"), coins));
    EXPECT_EQ(coins.GetInt(), 9999) << "held at the purse's cap";
    EXPECT_EQ(keys.GetInt(), 2);
    EXPECT_TRUE(chestful->GetComponent<NDeleteComponent>()->IsDead());
    EXPECT_TRUE(PlayerBase::TakePickup(player, chestful)) << "still a pickup, already taken";
    ASSERT_TRUE(data->GetDatum(NHashedString("Keys"), keys));
    EXPECT_EQ(keys.GetInt(), 2) << "a taken pickup pays nothing more";
    EXPECT_FALSE(PlayerBase::TakePickup(player, plain)) << "not collectable: no pickup";
    EXPECT_FALSE(plain->GetComponent<NDeleteComponent>()->IsDead());
}

// Every land's foe, miniboss and boss is hostile to the player, can be hurt by the player's blows (no
// boss-only armour that nothing could get through), and drops coins from a table of its own.
TEST_F(LandFoe, EveryLandsFoesAreTheHerosEnemiesAndPayInCoins) {
    char const* const foes[] = {"City Watchman",     "City Lampmoth",          "City Bellringer",    "City Magistrate",
                                "Wilderness Crow",   "Wilderness Bramblecrawler", "Wilderness Thornstag", "Wilderness Old Oak",
                                "Catacombs Skeleton", "Catacombs Skull Spitter", "Catacombs Bone Knight", "Catacombs Lich",
                                "Hive Drone",        "Hive Grub",              "Hive Warden",        "Hive Queen"};
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    NAllegianceComponent* const hero = player->GetComponent<NAllegianceComponent>();
    ASSERT_NE(hero, nullptr);
    for (char const* name : foes) {
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + name + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty()) << name;
        NEntity* const foe = Build(xml, 40.0f, 150.0f);
        ASSERT_NE(foe, nullptr) << name;
        NAllegianceComponent* const side = foe->GetComponent<NAllegianceComponent>();
        ASSERT_NE(side, nullptr) << name;
        EXPECT_TRUE(side->IsEnemyOf(hero) && hero->IsEnemyOf(side)) << name;
        NHealthComponent* const life = foe->GetComponent<NHealthComponent>();
        ASSERT_NE(life, nullptr) << name;
        DamageInstance blow;
        blow.Instigator = blow.Causer = player->GetHandle();
        blow.Target = foe->GetHandle();
        blow.Damage = 1.0f;
        float const before = life->Health;
        life->ApplyDamage(blow);
        EXPECT_EQ(life->Health, before - 1.0f) << name << ": the hero's blow counts";
        LootComponent* const loot = foe->GetComponent<LootComponent>();
        ASSERT_NE(loot, nullptr) << name;
        bool paysCoins = false;
        for (NUtilMap<LootOpportunity, NHashedString>::Iter it(loot->opportunities); it.valid(); it.next()) {
            for (uint32_t i = 0; i < it.node->value.drops.count; ++i) paysCoins = paysCoins || it.node->value.drops[i].name == NString("Coin");
        }
        EXPECT_TRUE(paysCoins) << name;
        NEntityFactory::DestroyEntity(foe);
    }
}

// A pacing foe walks at its own foot speed, the pace its definition gives it: fast enough to be a threat,
// never dashing across the room faster than the hero can react or strike.
TEST_F(LandFoe, EveryPacingFoeWalksAtItsFootSpeed) {
    struct Pacer {
        char const* name;
        float footSpeed;
    };
    Pacer const pacers[] = {{"City Watchman", 24.0f},       {"City Bellringer", 20.0f}, {"City Magistrate", 20.0f},
                            {"Wilderness Thornstag", 36.0f}, {"Catacombs Skeleton", 24.0f}, {"Catacombs Bone Knight", 36.0f},
                            {"Catacombs Lich", 20.0f}};
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    Steps(30);
    for (Pacer const& p : pacers) {
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + p.name + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty()) << p.name;
        NEntity* const foe = Build(xml, 170.0f, 150.0f);  // dropped onto the floor, whatever its height
        ASSERT_NE(foe, nullptr) << p.name;
        NSpatialComponent* const spatial = foe->GetComponent<NSpatialComponent>();
        float fastest = 0.0f;
        float const from = spatial->Game_Curr.Position.x;
        float farthest = 0.0f;
        for (int i = 0; i < 240; ++i) {
            Step();
            fastest = std::max(fastest, std::fabs(spatial->Game_Curr.Velocity.x));
            farthest = std::max(farthest, std::fabs(spatial->Game_Curr.Position.x - from));
        }
        EXPECT_GT(farthest, 4.0f) << p.name << " paces";
        EXPECT_LE(fastest, p.footSpeed + 0.01f) << p.name << " walks at its foot speed";
        NEntityFactory::DestroyEntity(foe);
    }
}

// The lands' walkers pace their floors and turn back at walls. In a room drawn as text (walls at its sides,
// a floor along its bottom, a ledge above it), two of one kind walk into the left wall, one already against
// it and one some strides off (as two of a side room did, to stand there on one spot for over a minute),
// with the hero on the ledge 38 pixels beyond the second: neither stays pressed against the wall, the two
// never stand on one spot but for a moment, and each turns to the hero as its choices say, one choice in
// four, drawn from a stream of its own (seeded by its GUID, which the generator's spawns all carry).
TEST_F(LandFoe, WalkersTurnBackAtAWallAndTurnToTheHeroAsTheirChoicesSay) {
    constexpr float kAtTheWall = 13.0f;  // the middle of a body 10 wide against the wall's face at x 8
    constexpr int kSeconds = 20, kSecond = 60;
    std::vector<std::string> rows(24, "#..............................#");
    rows[0] = std::string(32, '#');
    rows[16] = "#.........######...............#";  // the hero's ledge, out of the walkers' reach
    world.swatches.free();
    world.swatches.push(WorldTest::TypeSwatch());
    Tiles(rows);
    ASSERT_NE(Spawn(78.0f, 100.0f), nullptr);
    Steps(30);
    for (char const* name : {"City Watchman", "Catacombs Skeleton"}) {
        SCOPED_TRACE(name);
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + name + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty());
        NEntity* const pair[2] = {Build(xml + "<GUID GUID=\"7001\"/>", kAtTheWall, 180.0f), Build(xml + "<GUID GUID=\"7002\"/>", 40.0f, 180.0f)};
        ASSERT_TRUE(pair[0] != nullptr && pair[1] != nullptr);
        int turnIndex = -1;
        NAIComponent* ai[2];
        for (int i = 0; i < 2; ++i) {
            pair[i]->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
            ai[i] = pair[i]->GetComponent<NAIComponent>();
            ASSERT_NE(ai[i], nullptr);
            for (uint32_t b = 0; b < ai[i]->ActiveSet.behaviors.count; ++b) {
                if (ai[i]->ActiveSet.behaviors[b].node.GetKeyValue(NHashedString("Name")).EqualsNoCase("Turn")) turnIndex = static_cast<int>(b);
            }
        }
        ASSERT_GE(turnIndex, 0) << "it has a choice that turns it to the hero";

        int atWall[2] = {0, 0}, longestAtWall[2] = {0, 0}, together = 0, longestTogether = 0;
        int turnedToHero = 0, turnedAway = 0;  // steps into a choice of turning to the hero, facing him or not
        for (int step = 0; step < kSeconds * kSecond; ++step) {
            Step();
            for (int i = 0; i < 2; ++i) {
                atWall[i] = At(pair[i]).x < kAtTheWall + 1.0f ? atWall[i] + 1 : 0;
                longestAtWall[i] = std::max(longestAtWall[i], atWall[i]);
                if (ai[i]->ActiveSet.MyBehaviorIndex != turnIndex || ai[i]->ActiveSet.MyBehaviorTagIndex < 1) continue;
                bool const facesHero = (Position().x > At(pair[i]).x) == (pair[i]->GetComponent<NFacingComponent>()->facing == NFacingComponent::kRight);
                ++(facesHero ? turnedToHero : turnedAway);
            }
            NVec3 const apart = At(pair[0]) - At(pair[1]);
            together = std::fabs(apart.x) < 1.0f && std::fabs(apart.y) < 1.0f ? together + 1 : 0;
            longestTogether = std::max(longestTogether, together);
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_LT(longestAtWall[i], kSecond) << (i == 0 ? "the one starting at the wall" : "the one starting off it") << " stood against it for " << longestAtWall[i] << " steps";
        }
        EXPECT_LT(longestTogether, kSecond / 2) << "the two stood on one spot for " << longestTogether << " steps";
        EXPECT_GT(turnedToHero, 0) << "neither turned to the hero in " << kSeconds << " seconds";
        EXPECT_EQ(turnedAway, 0) << "steps of a turn to the hero spent facing away from him";

        // The choices themselves, drawn many times over: about one in four turns to the hero, and the two
        // draw differently.
        constexpr int kDraws = 400;
        int turns[2] = {0, 0}, same = 0;
        for (int d = 0; d < kDraws; ++d) {
            for (int i = 0; i < 2; ++i) {
                ai[i]->ChooseBehavior();
                turns[i] += ai[i]->ActiveSet.MyBehaviorIndex == turnIndex ? 1 : 0;
            }
            same += ai[0]->ActiveSet.MyBehaviorIndex == ai[1]->ActiveSet.MyBehaviorIndex ? 1 : 0;
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_GT(turns[i], kDraws / 8) << "turns to the hero in " << kDraws << " choices";
            EXPECT_LT(turns[i], kDraws * 3 / 8) << "turns to the hero in " << kDraws << " choices";
        }
        EXPECT_LT(same, kDraws * 3 / 4) << "the two choose alike " << same << " times in " << kDraws;
        for (NEntity* const foe : pair) NEntityFactory::DestroyEntity(foe);
    }
}

// The chest a treasure room holds opens to the player's touch: its coins go into the purse and the chest
// is gone, paying once.
TEST_F(LandFoe, TheTreasureRoomsChestPaysItsCoinsWhenThePlayerWalksIntoIt) {
    std::string const list = WorldTest::ReadDataFile("game/OpList_Treasure.ndd.xml");
    ASSERT_NE(list.find("Src=\"Treasure Chest\""), std::string::npos) << "treasure rooms hold the chest of coins";
    std::string const chestXml = WorldTest::ReadDataFile("game/Treasure Chest.ndd.xml");
    ASSERT_FALSE(chestXml.empty());
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    Steps(60);
    NEntity* const chest = Build(chestXml, 60.0f, 186.0f);
    ASSERT_NE(chest, nullptr);
    float const full = Life()->Health;
    for (int i = 0; i < 90 && Purse() == 0; ++i) Step({{"MoveLeft", 1.0f}});
    EXPECT_EQ(Purse(), 10) << "the chest's coins are in the purse";
    EXPECT_TRUE(chest->GetComponent<NDeleteComponent>()->IsDead()) << "and the chest is gone";
    Steps(20, {{"MoveLeft", 1.0f}});
    EXPECT_EQ(Purse(), 10) << "paid once";
    EXPECT_EQ(Life()->Health, full) << "a chest hurts no one";
}

// A shooter's shot is the game's own "Bullet.ndd" at the top of the package (where the streams look for
// it), drawn, and on the enemy's side: flying into the player it hurts.
TEST_F(LandFoe, AShootersShotIsFoundDrawnAndHurtsThePlayerItTouches) {
    EXPECT_TRUE(NStreamMgr::GetInstance()->FileExists("Bullet.ndd", 3)) << "the streams' shot is in the package";
    std::string const shotXml = WorldTest::ReadDataFile("game/Bullet.ndd.xml");
    ASSERT_FALSE(shotXml.empty());
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    Steps(60);
    float const full = Life()->Health;
    NEntity* const shot = Build(shotXml, 120.0f, Position().y);
    ASSERT_NE(shot, nullptr);
    EXPECT_NE(shot->GetComponent<NRenderableComponent>(), nullptr);
    shot->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3(-80.0f, 0.0f, 0.0f);
    for (int i = 0; i < 60 && Life()->Health == full; ++i) Step();
    EXPECT_EQ(Life()->Health, full - 1.0f) << "the shot hurts the player it reaches";
}

// A sprite is placed through its own entity's camera: one without a camera is drawn unplaced, stretched
// over the middle of the screen. Everything the lands put in a room with a picture brings one.
TEST_F(LandFoe, EveryDrawnThingOfTheLandsIsSeenThroughACamera) {
    char const* const drawn[] = {"City Watchman", "City Lampmoth", "City Bellringer", "City Magistrate", "City Lamplighter",
                                 "Wilderness Crow", "Wilderness Bramblecrawler", "Wilderness Thornstag", "Wilderness Old Oak",
                                 "Wilderness Hermit", "Catacombs Skeleton", "Catacombs Skull Spitter", "Catacombs Bone Knight",
                                 "Catacombs Lich", "Catacombs Gravedigger", "Hive Drone", "Hive Grub", "Hive Warden", "Hive Queen",
                                 "Hive Beekeeper", "Quenor Shopkeeper", "Coin", "Treasure Chest", "Bullet",
                                 "Quenor Innkeeper", "Vanguard Quartermaster", "Seeker Cartographer", "Reward Chest"};
    for (char const* name : drawn) {
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + name + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty()) << name;
        NEntity* const thing = Build(xml, 40.0f, 150.0f);
        ASSERT_NE(thing, nullptr) << name;
        EXPECT_NE(thing->GetComponent<NRenderableComponent>(), nullptr) << name << " has a picture";
        EXPECT_NE(thing->GetComponent<NCameraComponent>(), nullptr) << name << " is drawn without a camera";
    }
}

// Every foe of the four lands that stands on a floor (walks it, crawls along it, or is set down on it as the
// Old Oak is) is drawn with its feet on its body's bottom, which is what rests on the floor's top: in every
// frame of every sequence it stands in, the lowest row of its picture that the sprite shader draws ends
// where its body ends, as the hero's feet do. The picture is the frame's rectangle of the sheet, as tall
// as the frame's scale, around the body's middle moved by the frame's offset. The Magistrate's and the
// Lich's 32-pixel frames around their 28-pixel bodies drew their shoes 2 pixels into the floor, the
// crawlers' 16-pixel frames (their 6-pixel bodies in the bottom rows) 5, and one of the Old Oak's two
// frames ended 2 pixels above the floor. Flyers and the skull that hangs from a ceiling stand on nothing.
TEST_F(LandFoe, EveryStandingFoeIsDrawnWithItsFeetOnItsBodysBottomInEveryFrame) {
    enum Footing { kStands, kCrawls, kFlies, kHangs };
    struct Foe {
        char const* name;
        Footing footing;
    } const foes[] = {
        {"City Watchman", kStands},          {"City Lampmoth", kFlies},          {"City Bellringer", kStands},
        {"City Magistrate", kStands},        {"Wilderness Crow", kFlies},        {"Wilderness Bramblecrawler", kCrawls},
        {"Wilderness Thornstag", kStands},   {"Wilderness Old Oak", kStands},    {"Catacombs Skeleton", kStands},
        {"Catacombs Skull Spitter", kHangs}, {"Catacombs Bone Knight", kStands}, {"Catacombs Lich", kStands},
        {"Hive Drone", kFlies},              {"Hive Grub", kCrawls},             {"Hive Warden", kFlies},
        {"Hive Queen", kFlies},
    };
    // The sheets decoded as the game's start-up has them decoded (without a GL context nothing is uploaded):
    // a sheet without a size has its frames refused.
    struct SheetsDecoded {
        SheetsDecoded() { NTextureImageDecoder::Install(); }
        ~SheetsDecoded() { NTexture::SetImageDecoder(nullptr); }
    } const decoded;
    for (Foe const& foe : foes) {
        SCOPED_TRACE(foe.name);
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + foe.name + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty());
        NEntity* const e = Build(xml, 40.0f, 150.0f);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetComponent<FlyingComponent>() != nullptr, foe.footing == kFlies) << "flies as the table says";
        EXPECT_EQ(e->GetComponent<CrawlComponent>() != nullptr, foe.footing == kCrawls) << "crawls as the table says";
        if (foe.footing == kFlies || foe.footing == kHangs) {
            NEntityFactory::DestroyEntity(e);
            continue;
        }
        NVec3 const at = At(e);
        NCollisionComponent* const collision = e->GetComponent<NCollisionComponent>();
        NCollisionInterface* const body = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
        ASSERT_NE(body, nullptr);
        float const bodyBottom = body->GetSweptBounds(at, at, NCollisionInterface::kBoundsWithLocalOffset).max.y;
        NSpriteComponent* const sprite = e->GetComponent<NSpriteComponent>();
        ASSERT_TRUE(sprite != nullptr && sprite->sprite != nullptr);
        ASSERT_TRUE(sprite->noPalette) << "drawn in its sheet's own colours, as the check reads them";
        float sheetWidth = 0.0f, sheetHeight = 0.0f;
        sprite->GetTextureSize(sheetWidth, sheetHeight);
        NBitmap sheet;
        ASSERT_TRUE(sheet.LoadBMP((std::string(sprite->sprite->textureName.GetString()) + ".bmp").c_str()));
        ASSERT_EQ(static_cast<float>(sheet.width), sheetWidth) << "the sheet read is the one the sprite draws";
        ASSERT_EQ(static_cast<float>(sheet.height), sheetHeight);
        NAnimComponent* const anim = e->GetComponent<NAnimComponent>();
        ASSERT_NE(anim, nullptr);
        int frames = 0;
        for (uint32_t s = 0; s < anim->Sequences.count; ++s) {
            NAnimSequence const* const seq = anim->Sequences[s];
            if (seq->Jump) continue;  // a jump's frames are drawn in the air
            for (uint32_t f = 0; f < seq->Frames.count; ++f) {
                NAnimFrame const* const frame = seq->Frames[f];
                ++frames;
                int const left = static_cast<int>(std::lround(frame->X * sheetWidth)), top = static_cast<int>(std::lround(frame->Y * sheetHeight));
                int const width = static_cast<int>(std::lround(frame->W * sheetWidth)), height = static_cast<int>(std::lround(frame->H * sheetHeight));
                ASSERT_GT(height, 0);
                int lowest = -1;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) lowest = test_support::SpriteDrawsOwnColourTexel(sheet.GetPixel(left + x, top + y)) ? y : lowest;
                }
                ASSERT_GE(lowest, 0) << seq->Name.GetString() << " frame " << f << " draws nothing";
                float const pictureTop = at.y + frame->Offset.y - frame->Scale.y * 0.5f;
                float const feet = pictureTop + static_cast<float>(lowest + 1) * frame->Scale.y / static_cast<float>(height);
                EXPECT_NEAR(feet, bodyBottom, 0.01f) << seq->Name.GetString() << " frame " << f << " (sheet cell at " << left << ", " << top
                                                     << "): its lowest drawn row ends at y " << feet << ", its body at y " << bodyBottom;
            }
        }
        EXPECT_GT(frames, 0) << "it has frames to stand in";
        NEntityFactory::DestroyEntity(e);
    }
}

// A crawler is built, then stood on its spawn point and set down on the floor under it, as a region's
// spawns are made. Made on the floor of a hall over a ladder's top or a ledge, where the ladder's shaft runs
// down out through the bottom of its rooms, it had nothing there it clings to, dropped on through and fell
// down the shaft out of its rooms, and was gone (a Hive Grub was, a second and a half after the hero came
// in). It takes hold of that floor and crawls on along it, inside its rooms. Over a shaft that ends on a
// floor inside them, it still drops on through, out of the hole the hero climbs through, and crawls the
// floor it lands on.
TEST_F(LandFoe, ACrawlerMadeOverALadderShaftTakesHoldAndStaysInItsRooms) {
    GameServices services = GetGameServices();
    services.getRoomAreaBounds = &GameTest::WorldViewAsRoomArea;
    SetGameServices(services);
    // A hall floored at rows 11 and 12 (its top at y = 88), a ladder two tiles wide through the floor at
    // columns 14 and 15 (x 112 to 128) with ledges beside it, and under the floor a shaft open to both
    // sides that runs on down into the room below, or ends on a floor at row 23 (its top at y = 184).
    auto rooms = [](bool floorBelow) {
        std::vector<std::string> rows(26, "#.............HH...............#");
        rows[0] = std::string(32, '#');
        for (int y = 1; y <= 10; ++y) rows[y] = "#..............................#";
        rows[11] = rows[12] = "###########===HH===#############";
        if (floorBelow) rows[23] = rows[24] = rows[25] = std::string(32, '#');
        return rows;
    };
    std::string const grub = WorldTest::ReadDataFile("game/Hive Grub.ndd.xml");
    ASSERT_FALSE(grub.empty());
    EntityTest::AddDefinition("Hive Grub.ndd", grub.c_str());
    constexpr float kHalfHeight = 3.0f;  // the Grub's body
    struct Case {
        char const* what;
        float x;           // where the spawn point stands
        bool floorBelow;
        float heldAt;      // the top of the floor it takes hold of
    } const cases[] = {
        {"on the ladder's top, over a shaft out of its rooms", 120.0f, false, 88.0f},
        {"on a ledge beside the ladder, over the shaft", 100.0f, false, 88.0f},
        {"on the ladder's top, over a shaft ending on a floor", 120.0f, true, 184.0f},
    };
    world.swatches.free();
    world.swatches.push(WorldTest::TypeSwatch());
    unsigned int guid = 0x7100;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> below(26, "#.............HH...............#");
        WorldTest::RoomFromText(world, 0, 1, below);
        Tiles(rooms(c.floorBelow));
        // The spawner stands a body's feet 8 pixels under its point, found by its GUID (written in hex).
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", ++guid);
        NEntity* const point = Build(std::string("<Spatial/><Delete/><GUID GUID=\"") + hex + "\"/>", c.x, 80.0f);
        ASSERT_NE(point, nullptr);
        NUtilVector<OpportunitySpawn> spawns;
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString("Hive Grub.ndd"));
        spawn.Tags.push(NHashedString("Enemy"));
        spawn.SpawnPointGUID = guid;
        spawns.push(spawn);
        NUtilVector<NHandle> before;
        NEntityFactory::FindEntitiesByTag(NHashedString("Enemy"), before);
        SpawnOpportunityEntities(spawns);
        NUtilVector<NHandle> after;
        NEntityFactory::FindEntitiesByTag(NHashedString("Enemy"), after);
        ASSERT_EQ(after.count, before.count + 1);
        NEntity* crawler = nullptr;
        for (uint32_t i = 0; i < after.count && crawler == nullptr; ++i) {
            NEntity* const e = Cast<NEntity>(after[i].GetObject());
            if (e != nullptr && e->GetComponent<CrawlComponent>() != nullptr && !before.contains(after[i])) crawler = e;
        }
        ASSERT_NE(crawler, nullptr);
        CrawlComponent* const crawl = crawler->GetComponent<CrawlComponent>();
        float heldY = -1.0f;
        float const start = At(crawler).x;
        for (int step = 1; step <= 4 * 60; ++step) {
            Step();
            NVec3 const p = At(crawler);
            if (crawler->GetComponent<NDeleteComponent>()->IsDead() || p.y + kHalfHeight > 208.0f) {
                ADD_FAILURE() << "out through the bottom of its rooms at (" << p.x << ", " << p.y << ") after " << step << " steps";
                break;
            }
            if (heldY < 0.0f && crawl->bCrawling) heldY = p.y;
        }
        EXPECT_NEAR(heldY + kHalfHeight, c.heldAt, 0.1f) << "the floor it took hold of";
        EXPECT_TRUE(crawl->bCrawling) << "and clings on";
        EXPECT_GT(std::fabs(At(crawler).x - start), 16.0f) << "crawling along its floor";
        NEntityFactory::DestroyEntity(crawler);
    }
}

}  // namespace
