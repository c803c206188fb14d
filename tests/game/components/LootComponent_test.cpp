// Loot tables: how definitions build them, which drop a roll picks from the owner's seeded stream, where
// and how fast the drop leaves, the special-drop tables that never repeat themselves, and rolls with
// nothing to pick.

#include "LootComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameServices.h"
#include "NFacingComponent.h"
#include "NGUIDComponent.h"
#include "NRNGComponent.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NTableSine.h"
#include "NTagComponent.h"
#include "NTickableManager.h"
#include "RLFWItemComponent.h"
#include "WordedFixture.h"

using EntityTest::AddDefinition;

namespace {

struct Dropped {
    std::string name;
    NVec3 position;
    NVec3 velocity;
};

NEntity*& ThePlayer() {
    static NEntity* player = nullptr;
    return player;
}
NHandle PlayerLink() { return ThePlayer() != nullptr ? ThePlayer()->GetHandle() : NHandle(); }

class LootTest : public WordedTest::Fixture {
protected:
    void SetUp() override {
        WordedTest::Fixture::SetUp();
        Word<LootComponent>("Loot");
        Word<RLFWItemComponent>("RLFWItem");
        // Each drop carries its own name as a tag, so that the drops of a call can be found again.
        for (char const* drop : {"A", "B", "C", "Big Heart (RLFW)"}) {
            std::string const xml = std::string("<Spatial/><Tag><Tag Name=\"Drop\"/><Tag Name=\"") + drop + "\"/></Tag>";
            AddDefinition((std::string(drop) + ".ndd").c_str(), xml.c_str());
        }
        GameServices services;
        services.getPlayerEntity = &PlayerLink;
        SetGameServices(services);
        ThePlayer() = nullptr;
    }
    void TearDown() override {
        ThePlayer() = nullptr;
        SetGameServices(GameServices{});
        WordedTest::Fixture::TearDown();
    }

    // The drops built so far, oldest first, each named by its second tag; the list of drops is emptied.
    static std::vector<Dropped> TakeDrops() {
        NUtilVector<NHandle> handles;
        NEntityFactory::FindEntitiesByTag(NHashedString("Drop"), handles);
        std::vector<Dropped> drops;
        for (uint32_t i = 0; i < handles.count; ++i) {
            NEntity* const drop = Cast<NEntity>(handles[i].GetObject());
            NSpatialComponent* const spatial = drop->GetComponent<NSpatialComponent>();
            drops.push_back({NString(drop->GetComponent<NTagComponent>()->tags[1]).text, spatial->Game_Curr.Position, spatial->Game_Curr.Velocity});
        }
        for (uint32_t i = 0; i < handles.count; ++i) NEntityFactory::DestroyEntity(Cast<NEntity>(handles[i].GetObject()));
        return drops;
    }

    static std::vector<std::string> Names(std::vector<Dropped> const& drops) {
        std::vector<std::string> names;
        for (Dropped const& drop : drops) names.push_back(drop.name);
        return names;
    }

    static LootComponent* Loot(char const* definition) {
        NEntity* const owner = Build({definition});
        return owner != nullptr ? owner->GetComponent<LootComponent>() : nullptr;
    }
};

TEST(LootPick, TheValueFallsInTheIntervalClosedAtItsStart) {
    auto const table = [](std::vector<float> const& weights) {
        NUtilVector<LootDrop> drops;
        for (float weight : weights) {
            LootDrop drop;
            drop.weight = weight;
            drops.push(drop);
        }
        return drops;
    };
    float const nan = std::nanf("");
    struct Case {
        std::vector<float> weights;
        float value;
        int picked;
    } const cases[] = {
        {{1, 1, 2}, 0.3f * 4.0f, 1},
        {{1, 1, 2}, 2.0f, 2},
        {{1, 1, 2}, 0.0f, 0},
        {{1, 1, 2}, 4.0f, -1},     // the end of the last interval is open
        {{0, 3}, 0.0f, 1},         // without randomness: the first drop of positive weight
        {{}, 0.0f, -1},            // a table without rolls
        {{0, 0}, 0.0f, -1},        // weights that sum to nothing
        {{nan, nan}, nan, -1},     // weights that are not numbers
    };
    for (Case const& c : cases) EXPECT_EQ(LootComponent::Pick(table(c.weights), c.value), c.picked) << c.value;
}

TEST_F(LootTest, DefinitionsAddToTablesScaleTheirOwnRollsAndKillTables) {
    AddDefinition("first.ndd",
                  "<Loot RNG=\"drops\" Radius=\"6\" VelX=\"30\" VelXRange=\"4\">"
                  "<Opportunity Name=\"Main\" WeightCap=\"10\"><Roll Drop=\"A\" Weight=\"1\"/><Roll Drop=\"B\" Weight=\"4\"/></Opportunity>"
                  "<Opportunity Name=\"Half\" WeightCap=\"10\" WeightScalar=\"0.5\" Rolls=\"3\"><Roll Drop=\"A\" Weight=\"1\"/><Roll Drop=\"B\" Weight=\"4\"/></Opportunity>"
                  "<Opportunity Name=\"Gone\"><Roll Drop=\"C\" Weight=\"1\"/></Opportunity>"
                  "<Opportunity Name=\"Huge\" Rolls=\"2000000000\"/></Loot>");
    AddDefinition("second.ndd",
                  "<Loot VelY=\"-50\"><Opportunity Name=\"main\" RLFWHack=\"true\"><Roll Drop=\"C\"/></Opportunity>"
                  "<KillOp Name=\"Gone\"/><KillOp Name=\"NeverWas\"/></Loot>");
    NEntity* const owner = Build({"first.ndd", "second.ndd"});
    ASSERT_NE(owner, nullptr);
    LootComponent* const loot = owner->GetComponent<LootComponent>();
    EXPECT_EQ(loot->opportunities.count, 3u);
    EXPECT_EQ(loot->opportunities.find(NHashedString("Gone")), nullptr);
    LootOpportunity const& main = loot->opportunities.find(NHashedString("Main"))->value;
    ASSERT_EQ(main.drops.count, 3u);
    EXPECT_FLOAT_EQ(main.drops[0].weight, 2.0f);
    EXPECT_FLOAT_EQ(main.drops[1].weight, 8.0f);
    EXPECT_STREQ(main.drops[2].name.text, "C");
    EXPECT_EQ(main.drops[2].weight, 0.0f);  // no "Weight": 0, and the cap of the other file does not reach it
    EXPECT_TRUE(main.rlfwHack);
    EXPECT_EQ(main.rolls, 1);
    LootOpportunity const& half = loot->opportunities.find(NHashedString("Half"))->value;
    EXPECT_FLOAT_EQ(half.drops[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(half.drops[1].weight, 4.0f);
    EXPECT_EQ(half.rolls, 3);
    EXPECT_LE(loot->opportunities.find(NHashedString("Huge"))->value.rolls, 64);
    EXPECT_EQ(loot->rng, NHashedString("drops"));
    EXPECT_EQ(loot->radius, 6.0f);
    EXPECT_EQ(loot->velX, 30.0f);
    EXPECT_EQ(loot->velY, -50.0f);
    EXPECT_EQ(loot->velXRange, 4.0f);
    EXPECT_EQ(loot->velYRange, 0.0f);
}

TEST_F(LootTest, WithoutRandomnessTheFirstWeightedDropPopsFromTheOwnerMirroredByItsFacing) {
    AddDefinition("pot.ndd",
                  "<Spatial/><Facing/><Loot VelX=\"40\" Radius=\"30\" VelXRange=\"100\">"
                  "<Opportunity><Roll Drop=\"A\" Weight=\"0\"/><Roll Drop=\"B\" Weight=\"2\"/><Roll Drop=\"C\" Weight=\"5\"/></Opportunity></Loot>");
    AddDefinition("plain.ndd", "<Loot><Opportunity><Roll Drop=\"A\" Weight=\"1\"/></Opportunity></Loot>");
    NEntity* const pot = Build({"pot.ndd"});
    ASSERT_NE(pot, nullptr);
    pot->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(50.0f, 60.0f, 0.0f);
    NFacingComponent* const facing = pot->GetComponent<NFacingComponent>();
    facing->facing = NFacingComponent::kLeft;
    float const mirror = facing->GetFacingScale().x;
    pot->GetComponent<LootComponent>()->SpawnLoot();
    std::vector<Dropped> drops = TakeDrops();
    ASSERT_EQ(Names(drops), std::vector<std::string>{"B"});
    EXPECT_EQ(drops[0].position.x, 50.0f);
    EXPECT_EQ(drops[0].position.y, 60.0f);
    EXPECT_EQ(drops[0].velocity.x, 40.0f * mirror);
    EXPECT_EQ(drops[0].velocity.y, -200.0f);

    // An owner with nothing but loot drops at the origin, or where it is told, straight up.
    LootComponent* const plain = Loot("plain.ndd");
    plain->SpawnLoot();
    NVec2 const at(7.0f, -3.0f);
    plain->SpawnLoot(&at);
    drops = TakeDrops();
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].position.x + drops[1].position.x, 7.0f);  // one at (0, 0), one at (7, -3)
    EXPECT_EQ(drops[0].position.y + drops[1].position.y, -3.0f);
    EXPECT_EQ(drops[0].velocity.x, 0.0f);
    EXPECT_EQ(drops[0].velocity.y, -200.0f);
}

TEST_F(LootTest, SeededRollsFollowTheOwnersStreamInItsDrawOrder) {
    AddDefinition("chest.ndd",
                  "<GUID GUID=\"700\"/><Spatial/><RNG><Rand Name=\"loot\" Seed=\"1d2c\"/></RNG>"
                  "<Loot RNG=\"loot\" Radius=\"16\" VelX=\"10\" VelY=\"-100\" VelXRange=\"20\" VelYRange=\"8\">"
                  "<Opportunity Name=\"Soft\" Rolls=\"5\"><Roll Drop=\"A\" Weight=\"1\"/><Roll Drop=\"B\" Weight=\"1\"/><Roll Drop=\"C\" Weight=\"2\"/></Opportunity>"
                  "<Opportunity Name=\"Hard\"><Roll Drop=\"C\" Weight=\"1\"/></Opportunity></Loot>");
    NEntity* const chest = Build({"chest.ndd"});
    ASSERT_NE(chest, nullptr);
    // A twin of the chest's stream, seeded the same way, gives the draws the rolls must have used.
    NRNGComponent twin(kEnforce);
    twin.GetOrCreateGenerator(NHashedString("loot"))->Seed(0x1d2c);
    NHashedString const stream("loot");
    NVec2 const at(100.0f, 80.0f);
    NHashedString const soft("Soft");
    chest->GetComponent<LootComponent>()->SpawnLoot(&at, &soft);
    std::vector<Dropped> const drops = TakeDrops();
    ASSERT_EQ(drops.size(), 5u);
    std::vector<std::string> expected;
    std::vector<Dropped> placed;
    for (int roll = 0; roll < 5; ++roll) {
        float const value = 4.0f * twin.RandomFloat(stream);
        expected.push_back(value < 1.0f ? "A" : value < 2.0f ? "B" : "C");
        float const angle = twin.RandomFloat(stream) * 6.2831855f;
        float const distance = 16.0f * twin.RandomFloatAboveZero(stream);
        float const a = twin.RandomFloatInclusive(stream);
        float const b = twin.RandomFloatInclusive(stream);
        placed.push_back({"", NVec3(100.0f + TableCosine(angle) * distance, 80.0f + TableSine(angle) * distance, 0.0f),
                          NVec3(10.0f + a * 20.0f - 10.0f, -100.0f + b * 8.0f - 4.0f, 0.0f)});
    }
    // The drops come back in no particular order: match each expected drop to one found.
    std::vector<bool> used(drops.size(), false);
    for (size_t i = 0; i < placed.size(); ++i) {
        bool found = false;
        for (size_t j = 0; j < drops.size() && !found; ++j) {
            if (used[j] || drops[j].name != expected[i]) continue;
            if (std::fabs(drops[j].position.x - placed[i].position.x) > 1e-3f || std::fabs(drops[j].position.y - placed[i].position.y) > 1e-3f) continue;
            EXPECT_NEAR(drops[j].velocity.x, placed[i].velocity.x, 1e-4f);
            EXPECT_NEAR(drops[j].velocity.y, placed[i].velocity.y, 1e-4f);
            used[j] = found = true;
        }
        EXPECT_TRUE(found) << "roll " << i << " " << expected[i];
    }
}

TEST_F(LootTest, SpecialDropTablesNeverRepeatAGiftAndFallBackToTheBigHeart) {
    AddDefinition("hero.ndd", "<RLFWItem/>");
    AddDefinition("shrine.ndd",
                  "<RNG><Rand Name=\"NULL\" Seed=\"5\"/></RNG>"
                  "<Loot><Opportunity Name=\"Gift\" RLFWHack=\"true\" Rolls=\"2\"><Roll Drop=\"A\" Weight=\"1\"/><Roll Drop=\"B\" Weight=\"1\"/></Opportunity></Loot>");
    ThePlayer() = Build({"hero.ndd"});
    ASSERT_NE(ThePlayer(), nullptr);
    NUtilVector<NString>& received = ThePlayer()->GetComponent<RLFWItemComponent>()->ExcludedDrops;
    LootComponent* const shrine = Loot("shrine.ndd");
    shrine->SpawnLoot();
    std::vector<std::string> names = Names(TakeDrops());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(received.count, 2u);

    shrine->SpawnLoot();  // everything given: the fallback, recorded once however often it comes
    EXPECT_EQ(Names(TakeDrops()), (std::vector<std::string>{"Big Heart (RLFW)", "Big Heart (RLFW)"}));
    ASSERT_EQ(received.count, 3u);
    EXPECT_STREQ(received[2].text, LootComponent::FallbackDrop());

    // Without a player to remember them, nothing is left out: the table's own drops come again.
    ThePlayer() = nullptr;
    shrine->SpawnLoot();
    for (std::string const& name : Names(TakeDrops())) EXPECT_TRUE(name == "A" || name == "B") << name;
}

TEST_F(LootTest, RollsWithNothingToPickOrABlankPickDropNothing) {
    AddDefinition("empty.ndd",
                  "<RNG><Rand Name=\"NULL\" Seed=\"9\"/></RNG><Loot>"
                  "<Opportunity Name=\"NoRolls\" Rolls=\"3\"/>"
                  "<Opportunity Name=\"ZeroCap\" WeightCap=\"10\" Rolls=\"3\"><Roll Drop=\"A\" Weight=\"0\"/><Roll Drop=\"B\" Weight=\"0\"/></Opportunity>"
                  "<Opportunity Name=\"Negative\" Rolls=\"-2\"><Roll Drop=\"A\" Weight=\"1\"/></Opportunity>"
                  "<Opportunity Name=\"Blank\" Rolls=\"4\"><Roll Weight=\"1\"/></Opportunity></Loot>");
    LootComponent* const loot = Loot("empty.ndd");
    ASSERT_NE(loot, nullptr);
    loot->SpawnLoot();
    EXPECT_TRUE(TakeDrops().empty());
    NHashedString const missing("NoSuchTable");
    loot->opportunities[NHashedString("Real")].drops.push(LootDrop{NString("A"), 1.0f});
    loot->SpawnLoot(nullptr, &missing);
    EXPECT_TRUE(TakeDrops().empty());
}

TEST_F(LootTest, ABlankPickInASpecialTableIsRecordedSoItComesOnlyOnce) {
    AddDefinition("hero.ndd", "<RLFWItem/>");
    AddDefinition("urn.ndd", "<Loot><Opportunity RLFWHack=\"1\" Rolls=\"2\"><Roll Weight=\"3\"/><Roll Drop=\"A\" Weight=\"1\"/></Opportunity></Loot>");
    ThePlayer() = Build({"hero.ndd"});
    Loot("urn.ndd")->SpawnLoot();  // no randomness: the blank first, then only A is left
    EXPECT_EQ(Names(TakeDrops()), std::vector<std::string>{"A"});
    NUtilVector<NString> const& received = ThePlayer()->GetComponent<RLFWItemComponent>()->ExcludedDrops;
    ASSERT_EQ(received.count, 2u);
    EXPECT_EQ(received[0].length, 0);
    EXPECT_STREQ(received[1].text, "A");
}

// A foe struck down in the tickables' post pass (by a blade made in that step's tick pass, whose first
// update resolves its blows there) drops its loot as one struck down at any other time does, but the drop
// is built once the pass is over, when the game asks for the held drops: an entity made in the post pass
// joins the pass late, which the manager logs as a fault. Its launch is the same as a drop built at once.
class Blade : public NTickableGameFixed {
public:
    LootComponent* loot = nullptr;
    int liveAfter = -1;
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float) override {
        if (group != kTickGroupFixedStep || loot == nullptr) return;
        loot->SpawnLoot();
        liveAfter = static_cast<int>(NEntityFactory::GetLiveEntityCount());
        loot = nullptr;
    }
};
// Swings: makes the blade in its tick, so that the blade's first update comes in the post pass.
class Swing : public NTickableGameFixed {
public:
    LootComponent* target = nullptr;
    std::unique_ptr<Blade> blade;
    void Tick(uint8_t group, float) override {
        if (group != kTickGroupFixedStep || blade != nullptr) return;
        blade.reset(new Blade());
        blade->loot = target;
    }
    void PostTick(uint8_t, float) override {}
};

// Each drop takes the lowest drop GUID (from 0xA2000000) that no live entity holds and the store keeps no
// state of, so that a save can keep it and a drop of a restored session never takes the GUID of one the
// save brought back; a drop whose definition names a GUID keeps that one.
TEST_F(LootTest, EachDropTakesAFreeDropGUIDUnlessItsDefinitionNamesOne) {
    AddDefinition("hoard.ndd", "<Spatial/><Loot><Opportunity Rolls=\"3\"><Roll Drop=\"A\" Weight=\"1\"/></Opportunity></Loot>");
    AddDefinition("Gem.ndd", "<GUID GUID=\"assign\"/><Spatial/><Tag><Tag Name=\"Drop\"/><Tag Name=\"Gem\"/></Tag>");
    AddDefinition("rock.ndd", "<Spatial/><Loot><Opportunity><Roll Drop=\"Gem\" Weight=\"1\"/></Opportunity></Loot>");
    auto const guids = [] {
        NUtilVector<NHandle> handles;
        NEntityFactory::FindEntitiesByTag(NHashedString("Drop"), handles);
        std::vector<unsigned int> found;
        for (uint32_t i = 0; i < handles.count; ++i) found.push_back(NGUIDComponent::GetGUIDOf(Cast<NEntity>(handles[i].GetObject())->GetComponent<NGUIDComponent>()));
        std::sort(found.begin(), found.end());
        return found;
    };
    LootComponent* const hoard = Loot("hoard.ndd");
    hoard->SpawnLoot();
    EXPECT_EQ(guids(), (std::vector<unsigned int>{0xA2000000u, 0xA2000001u, 0xA2000002u})) << "three drops, three GUIDs";
    // Gone with their room, they leave their state in the store: the next drops take other GUIDs.
    TakeDrops();
    hoard->SpawnLoot();
    EXPECT_EQ(guids(), (std::vector<unsigned int>{0xA2000003u, 0xA2000004u, 0xA2000005u}));
    TakeDrops();
    // A store emptied (a new game) hands them out again from the first.
    NSerialResource::GetInstance()->Clear();
    hoard->SpawnLoot();
    EXPECT_EQ(guids(), (std::vector<unsigned int>{0xA2000000u, 0xA2000001u, 0xA2000002u}));
    TakeDrops();

    Loot("rock.ndd")->SpawnLoot();
    std::vector<unsigned int> const gem = guids();
    ASSERT_EQ(gem.size(), 1u);
    EXPECT_GE(gem[0], 0xC0000000u) << "the gem keeps the GUID its definition asks the store for";
    TakeDrops();
}

TEST_F(LootTest, LootDroppedInThePostPassIsBuiltWhenTheGameAsksForTheHeldDrops) {
    AddDefinition("imp.ndd",
                  "<Spatial/><RNG><Rand Name=\"loot\" Seed=\"51\"/></RNG><Loot RNG=\"loot\" Radius=\"12\" VelY=\"-120\" VelXRange=\"60\">"
                  "<Opportunity Rolls=\"2\"><Roll Drop=\"A\" Weight=\"1\"/></Opportunity></Loot>");
    // The drops of an imp struck down outside any tick: where they go and how fast.
    Loot("imp.ndd")->SpawnLoot();
    std::vector<Dropped> const atOnce = TakeDrops();
    ASSERT_EQ(atOnce.size(), 2u);

    // A twin imp struck down in the post pass.
    Swing swing;
    swing.target = Loot("imp.ndd");
    int const live = static_cast<int>(NEntityFactory::GetLiveEntityCount());
    NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, 1.0f / 60.0f);
    ASSERT_NE(swing.blade, nullptr);
    EXPECT_EQ(swing.blade->liveAfter, live) << "nothing was built in the post pass";
    EXPECT_TRUE(TakeDrops().empty());
    EXPECT_EQ(LootComponent::BuildPendingDrops(), 2u);
    std::vector<Dropped> const held = TakeDrops();
    ASSERT_EQ(held.size(), 2u);
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].name, atOnce[i].name);
        EXPECT_EQ(held[i].position.x, atOnce[i].position.x) << i;
        EXPECT_EQ(held[i].position.y, atOnce[i].position.y) << i;
        EXPECT_EQ(held[i].velocity.x, atOnce[i].velocity.x) << i;
        EXPECT_EQ(held[i].velocity.y, atOnce[i].velocity.y) << i;
    }
    EXPECT_EQ(LootComponent::BuildPendingDrops(), 0u) << "each held drop is built once";
}

}  // namespace
