// The game's commands as scripts run them: the whole table of names, sentences cut short, and the
// motion, trade and effect commands acting on entities built through the factory.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "CombatComponent.h"
#include "EquipmentComponent.h"
#include "GameActionWords.h"
#include "GameActions.h"
#include "GameEffectActions.h"
#include "NAnimComponent.h"
#include "NAnimSequence.h"
#include "NBasingComponent.h"
#include "NCameraComponent.h"
#include "NCollisionSpace.h"
#include "NDataComponent.h"
#include "NLogicCore.h"
#include "NRenderableComponent.h"
#include "NSpawnComponent.h"
#include "NSpatialComponent.h"
#include "SubWeapDirComponent.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

// Names that share a handler are listed one by one, since each is a key of its own in the table.
// They are written in lower case; a separate check covers other spellings.
char const* const kCommands[] = {"teleport", "groupset", "groupget", "playsound", "playfx", "shake", "setgrav", "killvel", "setvel",
                                 "setacc", "fakedelete", "reprop", "blowup", "explode", "equip", "unequip", "droploot", "setattackrate",
                                 "crawl", "zip", "fly", "brake", "initflying", "eventlock", "setnextthrow", "setnextatt", "setdeftarget",
                                 "setbgmusicoverride", "setbgmusic", "oneup", "bossintro", "playbossintro", "sethudvis", "buy", "sell",
                                 "addtoinv", "remfrominv", "orbishack", "dmgmod", "trysecweapswap", "contact", "incngp", "cyclesuccession",
                                 "recordevent"};

// A sentence as the logic core splits it: words separated by spaces, held in a list exactly as long.
NUtilVector<NString> Words(std::string const& sentence) {
    // The stream splits at white space only, so quotes stay part of their word: a weapon given as
    // "Axe" in quotes reaches the command with them.
    std::istringstream in(sentence);
    std::vector<std::string> parts;
    for (std::string w; in >> w;) parts.push_back(w);
    NUtilVector<NString> words;
    words.setSize(static_cast<uint32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) words[static_cast<uint32_t>(i)] = NString(parts[i].c_str());
    return words;
}

// Runs one sentence. The command's name stays in the list as word 0, so its arguments start at
// word 1. The result tells whether the name is known, not whether the command did anything. The
// sentence needs at least one word, because word 0 is read unchecked.
bool Say(std::string const& sentence, NHandle self = NHandle(), NHandle other = NHandle()) {
    NUtilVector<NString> const words = Words(sentence);
    return DispatchGameAction(NHashedString(words[0].text), words, self, other);
}

// The player that the game hook reports. The hook is a plain function and cannot see the fixture,
// hence the global; a null handle means there is no player.
NHandle gPlayer;
NHandle PlayerHook() { return gPlayer; }

// Builds entities from XML through the factory and runs sentences on them, with the player hook
// pointing at gPlayer. The hooks, the up vector and the shake state are global, so SetUp sets them
// and TearDown puts them back.
class GameCommands : public EntityTest::Fixture {
protected:
    // Numbers the definitions, so that each Make call in a test registers its XML under a name of
    // its own.
    int made = 0;
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        gPlayer = NHandle();
        NLogicCore::GameHooks hooks = {};
        hooks.getPlayerEntity = &PlayerHook;
        NLogicCore::SetGameHooks(hooks);
        // Up is -y here, as on a screen whose y grows downwards; the signs expected of gravity and
        // of tossed pickups depend on it.
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
        NCameraComponent::ResetShakeState();
    }
    void TearDown() override {
        // Undoes the item links that the derived trade fixture installs, so that fixture needs no
        // TearDown of its own.
        SetGameItemLinks(ComponentGameItemLinks());
        NLogicCore::SetGameHooks(NLogicCore::GameHooks{});
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
        NCameraComponent::ResetShakeState();
        EntityTest::Fixture::TearDown();
    }
    NEntity* Make(std::string const& xml) {
        std::string const name = "thing" + std::to_string(made++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        return NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // Sets the current velocity only and leaves the previous one as built, so a test can see
    // whether a command also writes the previous state.
    NEntity* Mover(NVec3 velocity) {
        NEntity* const e = Make("<Spatial/>");
        e->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = velocity;
        return e;
    }
    static NSpatialComponent* S(NEntity* e) { return e->GetComponent<NSpatialComponent>(); }
};

// Says each name twice: bare, with valid handles, and then with the word Self but null handles, so
// that Self stands for no entity. Both must be recognised and both must leave the velocity at (3,
// 4, 0), including for commands such as killvel and brake that would otherwise change it.
TEST_F(GameCommands, EveryCommandNameIsTheGamesAndCutShortSentencesAreHarmless) {
    // Many components, so that a handler looking for one of them finds it and gets as far as the
    // words that are missing.
    NEntity* const self = Make("<Spatial/><Anim/><Data/><Camera/><Collision/><Renderable/>");
    NVec3 const v(3.0f, 4.0f, 0.0f);
    S(self)->Game_Curr.Velocity = v;
    for (char const* name : kCommands) {
        SCOPED_TRACE(name);
        // The name alone: a command never reads a word the sentence does not have.
        EXPECT_TRUE(Say(name, self->GetHandle(), self->GetHandle()));
        EXPECT_TRUE(Say(std::string(name) + " Self", NHandle(), NHandle()));
        EXPECT_EQ(S(self)->Game_Curr.Velocity, v) << "a sentence without its entity word moves nothing";
    }
    EXPECT_FALSE(Say("spawn Self")) << "the engine's command is not the game's";
    EXPECT_FALSE(Say("nosuchcommand 1 2"));
    EXPECT_TRUE(Say("SetGrav Self 10", self->GetHandle())) << "names are matched without regard to case";
}

// Compares the stored function pointers. The last check, on two names that must differ, keeps a
// table that maps everything to one handler from passing.
TEST_F(GameCommands, NamesThatShareAHandlerShareIt) {
    NUtilMap<GameActionHandler, NHashedString>& map = GameActionMap();
    NHashedStringTable* const t = NHashedStringTable::GetInstance();
    // Keys are stored in their case-insensitive form, so the name goes through the same conversion
    // first. The result of find is used unchecked, so this helper is only for names the table
    // holds.
    auto handler = [&](char const* name) { return map.find(t->MakeCaseInsensitive(NHashedString(name)))->value; };
    EXPECT_EQ(handler("blowup"), handler("explode"));
    EXPECT_EQ(handler("setnextthrow"), handler("setnextatt"));
    EXPECT_EQ(handler("setbgmusic"), handler("setbgmusicoverride"));
    EXPECT_EQ(handler("bossintro"), handler("playbossintro"));
    EXPECT_NE(handler("setvel"), handler("setacc"));
}

// Each command builds on the state the one before left. Gravity is a size along the world's down:
// 300 with up at (0, -1, 0) gives (0, 300, 0), and the velocity stays as it was.
TEST_F(GameCommands, GravityVelocityAndAccelerationAreSetFromTheirWords) {
    NEntity* const e = Mover(NVec3(5.0f, 6.0f, 0.0f));
    NHandle const h = e->GetHandle();
    Say("setgrav Self 300", h);
    EXPECT_EQ(S(e)->Game_Curr.Acceleration, NVec3(0.0f, 300.0f, 0.0f)) << "down the screen";
    EXPECT_EQ(S(e)->Game_Curr.Velocity, NVec3(5.0f, 6.0f, 0.0f));
    // The entity word counts but the command's name does not: "Self 7" is two words and "Self 7 8
    // 9" is four, so both are refused whole rather than applied in part.
    Say("setvel Self 7", h);
    Say("setvel Self 7 8 9", h);
    EXPECT_EQ(S(e)->Game_Curr.Velocity, NVec3(5.0f, 6.0f, 0.0f)) << "setvel needs exactly three words";
    Say("setvel Self 7 -8.5", h);
    EXPECT_EQ(S(e)->Game_Curr.Velocity, NVec3(7.0f, -8.5f, 0.0f));
    EXPECT_EQ(S(e)->Game_Prev.Velocity, S(e)->Game_Curr.Velocity) << "not blended across the step";
    Say("setacc Self x 12", h);
    EXPECT_EQ(S(e)->Game_Curr.Acceleration, NVec3(0.0f, 12.0f, 0.0f)) << "a word that is no number counts 0";
    Say("killvel Self", h);
    EXPECT_EQ(S(e)->Game_Curr.Velocity, NVec3());
}

// The acceleration is the negated velocity divided by the time: (60, -30) over 2 s gives (-30,
// 15), and a missing time counts as 1 s. The velocity itself is left for the acceleration to wear
// down. A time of 0 or less has no usable quotient, so both vectors become zero instead.
TEST_F(GameCommands, BrakeDeceleratesToRestAndABrakeOverNoTimeStopsAtOnce) {
    struct Case {
        char const* sentence;
        NVec3 velocity, acceleration;
    } const cases[] = {
        {"brake Self 2", NVec3(60.0f, -30.0f, 0.0f), NVec3(-30.0f, 15.0f, 0.0f)},
        {"brake Self", NVec3(60.0f, -30.0f, 0.0f), NVec3(-60.0f, 30.0f, 0.0f)},
        {"brake Self 0", NVec3(), NVec3()},
        {"brake Self -1", NVec3(), NVec3()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sentence);
        // A new entity for each case, since a brake changes the very velocity the next case starts
        // from.
        NEntity* const e = Mover(NVec3(60.0f, -30.0f, 0.0f));
        Say(c.sentence, e->GetHandle());
        EXPECT_EQ(S(e)->Game_Curr.Velocity, c.velocity);
        EXPECT_EQ(S(e)->Game_Curr.Acceleration, c.acceleration);
        EXPECT_TRUE(std::isfinite(S(e)->Game_Curr.Acceleration.x));
    }
}

// The player is 50 away at (30, 40), which is the direction (0.6, 0.8); at speed 100 that gives
// (60, 80). He also moves at 50 along x, which must not bend this shot.
TEST_F(GameCommands, ZipLaunchesAtThePlayerAtTheGivenSpeed) {
    NEntity* const shooter = Mover(NVec3());
    Say("zip Self 100 0", shooter->GetHandle());
    EXPECT_EQ(S(shooter)->Game_Curr.Velocity, NVec3()) << "no player: nothing";
    NEntity* const player = Mover(NVec3(50.0f, 0.0f, 0.0f));
    S(player)->Game_Curr.Position = NVec3(30.0f, 40.0f, 0.0f);
    gPlayer = player->GetHandle();
    Say("zip Self 100 0", shooter->GetHandle());
    NVec3 const v = S(shooter)->Game_Curr.Velocity;
    EXPECT_NEAR(v.x, 60.0f, 1e-3f) << "straight at where the player is";
    EXPECT_NEAR(v.y, 80.0f, 1e-3f);
}

// This command takes no entity word: its first word is the rate and it acts on self. One sequence
// has an attack name and one does not, and the name AttackHigh is absent on purpose, to show that
// looking for it adds nothing.
TEST_F(GameCommands, AttackRateTakesAnyNumberAndOnlyTheSequencesThereAre) {
    NEntity* const e = Make("<Anim><Sequence Name=\"AttackLow\"/><Sequence Name=\"Walk\"/></Anim>");
    NAnimComponent* const anim = e->GetComponent<NAnimComponent>();
    NAnimSequence* const attack = anim->FindSequence(NHashedString("AttackLow"));
    NAnimSequence* const walk = anim->FindSequence(NHashedString("Walk"));
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(walk, nullptr);
    // Kept from before the command, so the test does not depend on what the default rate is.
    float const walkRate = walk->Rate;
    Say("setattackrate 1.5", e->GetHandle());
    EXPECT_EQ(attack->Rate, 1.5f);
    EXPECT_EQ(walk->Rate, walkRate) << "only the attack sequences";
    EXPECT_EQ(anim->FindSequence(NHashedString("AttackHigh")), nullptr) << "no sequence is made";
    Say("setattackrate 2", e->GetHandle());
    EXPECT_EQ(attack->Rate, 2.0f) << "an integer is a rate too";
    Say("setattackrate", e->GetHandle());
    EXPECT_EQ(attack->Rate, 2.0f);
    Say("setattackrate fast", e->GetHandle());
    EXPECT_EQ(attack->Rate, 2.0f) << "a word that is no number leaves the rates alone";
}

// An inventory and a vendor's stock standing in for the items.
std::map<std::string, int>& Held() {
    // Reading an item that was never added creates it with 0, so an unknown item simply counts as
    // none held. The same goes for the stock.
    static std::map<std::string, int> held;
    return held;
}
std::map<std::string, int>& Stock() {
    static std::map<std::string, int> stock;
    return stock;
}
// The entity is ignored by these links, so there is one inventory and one stock whoever trades.
int CountHeld(NEntity*, NString const& item) { return Held()[item.text]; }
void AddHeld(NEntity*, NString const& item) { ++Held()[item.text]; }
void RemoveHeld(NEntity*, NString const& item) {
    // Stops at 0, so the count never turns negative however often a removal is asked for.
    if (Held()[item.text] > 0) --Held()[item.text];
}
int StockOf(NEntity*, NString const& item) { return Stock()[item.text]; }
void TakeStock(NEntity*, NString const& item) {
    if (Stock()[item.text] > 0) --Stock()[item.text];
}

// Goods are kept in the two maps above, but the coins are the real Coins datum on the buyer, so
// payment runs through the game's own data component. In a buy sentence the vendor is self and the
// buyer is other.
class Trade : public GameCommands {
protected:
    NEntity* vendor = nullptr;
    NEntity* buyer = nullptr;
    void SetUp() override {
        // The base comes first because Make needs the factory it sets up. The maps are static and
        // are emptied here, or goods from one test would show up in the next.
        GameCommands::SetUp();
        Held().clear();
        Stock().clear();
        GameItemLinks links;
        links.countInInventory = &CountHeld;
        links.addToInventory = &AddHeld;
        links.removeFromInventory = &RemoveHeld;
        links.stockOf = &StockOf;
        links.takeFromStock = &TakeStock;
        SetGameItemLinks(links);
        vendor = Make("<Data/>");
        buyer = Make("<Data><Datum Name=\"Coins\" Type=\"Int\" Value=\"10\"/></Data>");
    }
    int Coins() {
        GenericData v;
        buyer->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), v);
        return v.GetInt();
    }
};

// The steps run on one purse and one lamp. At 15 nothing moves; at 6 the coins go from 10 to 4 and
// the stock to 0; at 1 the price is affordable, so only the empty stock can refuse. Goods, coins
// and stock are checked together, since a refusal must leave all of them alone.
TEST_F(Trade, BuyingGrantsNothingWhenTheCoinsAreShortOrTheStockIsEmpty) {
    Stock()["Lamp"] = 1;
    Say("buy Lamp 15", vendor->GetHandle(), buyer->GetHandle());
    EXPECT_EQ(Held()["Lamp"], 0) << "ten coins do not buy a fifteen-coin lamp";
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Stock()["Lamp"], 1);
    Say("buy Lamp 6", vendor->GetHandle(), buyer->GetHandle());
    EXPECT_EQ(Held()["Lamp"], 1);
    EXPECT_EQ(Coins(), 4);
    EXPECT_EQ(Stock()["Lamp"], 0);
    Say("buy Lamp 1", vendor->GetHandle(), buyer->GetHandle());
    EXPECT_EQ(Held()["Lamp"], 1) << "sold out";
    EXPECT_EQ(Coins(), 4);
    Say("buy Lamp", vendor->GetHandle(), buyer->GetHandle());
    EXPECT_EQ(Coins(), 4) << "no price word: no sale";
}

// Without a count one item is sold, and a count of 0 is also taken as one. A count above the
// holding is cut to it: 10 asked with 2 held sells 2 for 10 coins. The word all sells everything,
// so 3 held at 5 pay 15, and with none held nothing is paid.
TEST_F(Trade, SellingPaysOnlyForWhatIsHeld) {
    struct Case {
        char const* sentence;
        int held, paid, left;
    } const cases[] = {
        {"sell Gem 5", 0, 0, 0},       {"sell Gem 5", 2, 5, 1},     {"sell Gem 5 all", 3, 15, 0},
        {"sell Gem 5 10", 2, 10, 0},   {"sell Gem 5 0", 2, 5, 1},   {"sell Gem 5 all", 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sentence << " holding " << c.held);
        Held()["Gem"] = c.held;
        // One buyer serves all cases and keeps his earnings, so the payment is measured as a
        // difference.
        int const before = Coins();
        Say(c.sentence, NHandle(), buyer->GetHandle());
        EXPECT_EQ(Coins() - before, c.paid);
        EXPECT_EQ(Held()["Gem"], c.left);
    }
}

// A negative price is raised to 0 and the trade still goes through: the item changes hands and the
// coins stay at 10.
TEST_F(Trade, PricesNeverGoBelowNothingNorRunPastThePurse) {
    Stock()["Lamp"] = 5;
    Say("buy Lamp -5", vendor->GetHandle(), buyer->GetHandle());
    EXPECT_EQ(Coins(), 10) << "a negative price costs nothing; it pays nothing either";
    EXPECT_EQ(Held()["Lamp"], 1);
    Held()["Gem"] = 2;
    Say("sell Gem -7", NHandle(), buyer->GetHandle());
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Held()["Gem"], 1);
    // Leaves room for only 647 more coins below the largest 32-bit value, so the sale at 99999999
    // would overflow a plain sum.
    buyer->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(2147483000)));
    Say("sell Gem 99999999", NHandle(), buyer->GetHandle());
    EXPECT_EQ(Coins(), 2147483647) << "the purse stops at the largest sum instead of wrapping";
}

// Entities are named by their tags here, not by Self, so both handles can be null. A later target
// replaces the earlier one because its priority is higher: 2.5 over the default 0.
TEST_F(GameCommands, SetDefTargetGivesTheCombatantADefaultTargetAtItsPriority) {
    // Makes the Combat element known to the factory for this test. Any other word gets null, which
    // means this creator does not build it.
    RegisterComponentCreator([](NEntity* e, NHashedString word) -> NDefinedComponent* {
        return word == NHashedString("Combat") ? e->TryAddComponent<CombatComponent>() : nullptr;
    });
    NEntity* const boss = Make("<Combat/><Tag><Tag Name=\"Boss\"/></Tag>");
    NEntity* const minion = Make("<Tag><Tag Name=\"Minion\"/></Tag>");
    NEntity* const guard = Make("<Tag><Tag Name=\"Guard\"/></Tag>");
    CombatComponent* const combat = boss->GetComponent<CombatComponent>();
    ASSERT_NE(combat, nullptr);
    Say("setdeftarget Boss Minion", NHandle(), NHandle());
    EXPECT_EQ(combat->GetTargetEnemy().GetObject(), minion) << "priority 0 when none is given";
    Say("setdeftarget Boss Guard 2.5", NHandle(), NHandle());
    EXPECT_EQ(combat->GetTargetEnemy().GetObject(), guard);
    // Priority 9 would beat the guard's 2.5 if either sentence were accepted. Nobody is a tag no
    // entity carries, and the minion has no combat component to take a target.
    Say("setdeftarget Boss Nobody 9", NHandle(), NHandle());
    Say("setdeftarget Minion Guard 9", NHandle(), NHandle());
    EXPECT_EQ(combat->GetTargetEnemy().GetObject(), guard) << "a target or combatant that is not there changes nothing";
}

// The sentences pass neither self nor other, so the player hook is what supplies the entity. The
// count runs 1, then 4; 0 and -2 add nothing, and in particular -2 does not remove; taking 2 away
// leaves 2.
TEST_F(Trade, TheInventoryCommandsActOnThePlayerAsManyTimesAsAsked) {
    gPlayer = buyer->GetHandle();
    Say("addtoinv Key");
    EXPECT_EQ(Held()["Key"], 1);
    Say("addtoinv Key 3");
    EXPECT_EQ(Held()["Key"], 4);
    Say("addtoinv Key 0");
    Say("addtoinv Key -2");
    EXPECT_EQ(Held()["Key"], 4);
    Say("remfrominv Key 2");
    EXPECT_EQ(Held()["Key"], 2);
}

// The boss takes the chosen point and the clones the two lowest of the rest, in order: 1 of 3
// gives 1, 0, 2, and 2 of 5 gives 2, 0, 1 with points 3 and 4 unused. An index below 0 or not
// below the number of points is refused, and so are fewer than three points.
TEST(SpawnPoints, TheChosenIndexIsCheckedAgainstThePoints) {
    struct Case {
        int chosen;
        uint32_t points;
        bool dealt;
        uint32_t boss, first, second;
    } const cases[] = {
        {0, 3, true, 0, 1, 2}, {1, 3, true, 1, 0, 2}, {2, 5, true, 2, 0, 1},
        {3, 3, false, 0, 0, 0}, {-1, 3, false, 0, 0, 0}, {0, 2, false, 0, 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chosen << " of " << c.points);
        // 7 is no valid index in any of the cases, so a place that was written to can be told from
        // one left alone.
        uint32_t places[3] = {7, 7, 7};
        EXPECT_EQ(DealToSpawnPoints(c.chosen, c.points, places), c.dealt);
        if (!c.dealt) {
            EXPECT_EQ(places[0], 7u) << "nothing placed";
            continue;
        }
        EXPECT_EQ(places[0], c.boss);
        EXPECT_EQ(places[1], c.first);
        EXPECT_EQ(places[2], c.second);
    }
}

// Builds a chain, the rider on the crate and the crate on the lift, and fakes the deletion of the
// middle one. Both links must break at both ends, since a parent pointer or a child entry left
// behind would still tie a neighbour to the hidden crate.
TEST_F(GameCommands, FakeDeleteHidesAndReleasesTheEntityAndItIsNeverBasedAgain) {
    NEntity* const lift = Make("<Spatial/><Basing Role=\"parent\"/>");
    NEntity* const crate = Make("<Spatial/><Renderable/><Collision/><Basing Role=\"both\"/>");
    NEntity* const rider = Make("<Spatial/><Basing Role=\"child\"/>");
    NBasingComponent* const crateBasing = crate->GetComponent<NBasingComponent>();
    NBasingComponent* const riderBasing = rider->GetComponent<NBasingComponent>();
    crateBasing->BaseOn(lift->GetHandle());
    riderBasing->BaseOn(crate->GetHandle());
    // Without these the checks below would pass even if basing had never worked.
    ASSERT_EQ(crateBasing->BaseParent, lift);
    ASSERT_EQ(riderBasing->BaseParent, crate);

    Say("fakedelete self", crate->GetHandle());
    EXPECT_EQ(riderBasing->BaseParent, nullptr) << "what it carried stands free";
    EXPECT_EQ(crateBasing->BasedChildren.count, 0u);
    EXPECT_EQ(crateBasing->BaseParent, nullptr);
    EXPECT_EQ(lift->GetComponent<NBasingComponent>()->BasedChildren.count, 0u);
    EXPECT_FALSE(crate->GetComponent<NRenderableComponent>()->visible);

    // Contacts afterwards, from above and from below, link nothing to the faked entity.
    NCollisionResult fromAbove;
    fromAbove.normal = WorldUpVector;
    // Tries the crate in both roles: first as the parent the rider lands on, then as the child
    // landing on the lift. Both neighbours are still able to base, so only the crate's faked state
    // can refuse.
    riderBasing->TryBaseOnContact(crateBasing, fromAbove);
    crateBasing->TryBaseOnContact(lift->GetComponent<NBasingComponent>(), fromAbove);
    EXPECT_EQ(riderBasing->BaseParent, nullptr);
    EXPECT_EQ(crateBasing->BaseParent, nullptr);
    EXPECT_EQ(crateBasing->BasedChildren.count, 0u);
}

// The script sentences run, with the self and other they ran for.
struct Ran {
    // The text is kept as a string of its own, so a record stays readable after the call that made
    // it.
    std::string text;
    NHandle self, other;
};
std::vector<Ran> gRan;
// Stands in for the running of script sentences. It appends in call order, so the tests can check
// which function ran first as well as for whom.
void Record(NString const& text, NHandle self, NHandle other) { gRan.push_back(Ran{text.text, self, other}); }

// Repeats the command for twelve bosses that differ only in their seed. Each time it checks the
// places of boss and clones, that they are at rest, and the three hurt calls in order; at the end
// it checks that the boss has stood on each point at least once.
TEST_F(GameCommands, OrbisHackDealsTheBossAndTwoFreshClonesToTheThreePointsAndHurtsThemAll) {
    NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Record, &Record, &EntityTest::Condition, nullptr, nullptr, nullptr});
    // The x values are out of order on purpose: a point is known by its index in the list the tag
    // search returns, not by how far left it lies.
    for (float x : {30.0f, 10.0f, 20.0f}) {
        Make("<Tag><Tag Name=\"OrbisSpawnPt\"/></Tag><Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"5\"/></Position></Spatial>");
    }
    NUtilVector<NHandle> points;
    NEntityFactory::FindEntitiesByTag(NHashedString("OrbisSpawnPt"), points);
    ASSERT_EQ(points.count, 3u);
    // Gives the index of the point an entity stands on, or -1. Exact comparison works because a
    // placed entity is expected to have the point's own coordinates. The boss starts at (200, 50),
    // which is no point, so one that was not moved yields -1.
    auto pointAt = [&](NEntity* e) {
        for (uint32_t i = 0; i < points.count; ++i) {
            NEntity* const p = Cast<NEntity>(points[i].GetObject());
            if (S(p)->Game_Curr.Position.x == S(e)->Game_Curr.Position.x && S(p)->Game_Curr.Position.y == S(e)->Game_Curr.Position.y) return int(i);
        }
        return -1;
    };
    // The clone has both hurt functions with different texts, so the recorded text shows which one
    // was called. The bosses carry HurtLevel 2, for which HurtBad is expected.
    EntityTest::AddDefinition("orbclone.ndd", "<Spatial/><Script><Function Name=\"HurtBad\"><Action Text=\"clone hurt bad\"/></Function>"
                                              "<Function Name=\"Hurt\"><Action Text=\"clone hurt\"/></Function></Script>");
    NEntity* const player = Make("<Spatial/>");
    std::set<int> bossPoints;
    for (int seed = 1; seed <= 12; ++seed) {
        NEntity* const boss = Make("<Spawn Template=\"orbclone\" RNG=\"Orbis\"/><RNG><Rand Name=\"Orbis\" Seed=\"" + std::to_string(seed) +
                                   "\"/></RNG><Spatial><Position><Vector X=\"200\" Y=\"50\"/></Position></Spatial>"
                                   "<Data><Datum Name=\"HurtLevel\" Type=\"Int\" Value=\"2\"/></Data>"
                                   "<Script><Function Name=\"HurtBad\"><Action Text=\"boss hurt bad\"/></Function></Script>");
        S(boss)->Game_Curr.Velocity = NVec3(40.0f, -20.0f, 0.0f);
        // Cleared for each seed, so that the three records expected below belong to this boss
        // alone.
        gRan.clear();
        Say("orbishack", boss->GetHandle(), player->GetHandle());
        NSpawnComponent* const spawner = boss->GetComponent<NSpawnComponent>();
        ASSERT_EQ(spawner->NumEver, 2) << "two clones from the boss's own spawner";
        // The command leaves handles to its clones in the boss's data under these two names, which
        // is how the test gets hold of them.
        GenericData c1, c2;
        ASSERT_TRUE(boss->GetComponent<NDataComponent>()->GetDatum(NHashedString("Clone1"), c1));
        ASSERT_TRUE(boss->GetComponent<NDataComponent>()->GetDatum(NHashedString("Clone2"), c2));
        NEntity* const clone1 = Cast<NEntity>(c1.GetHandle().GetObject());
        NEntity* const clone2 = Cast<NEntity>(c2.GetHandle().GetObject());
        ASSERT_TRUE(clone1 != nullptr && clone2 != nullptr && clone1 != clone2);
        int const k = pointAt(boss), a = pointAt(clone1), b = pointAt(clone2);
        ASSERT_GE(k, 0) << "seed " << seed;
        EXPECT_TRUE(a >= 0 && b >= 0 && a < b && a != k && b != k) << "clones on the other two points, lower first; seed " << seed;
        bossPoints.insert(k);
        // All three are at rest although the boss came in moving, and their previous position
        // equals the current one; otherwise the jump to the point would be drawn as a slide.
        for (NEntity* e : {boss, clone1, clone2}) {
            EXPECT_EQ(S(e)->Game_Curr.Velocity.LengthSquared(), 0.0f);
            EXPECT_EQ(S(e)->Game_Prev.Position.x, S(e)->Game_Curr.Position.x) << "no motion blended from where it was";
        }
        ASSERT_EQ(gRan.size(), 3u);
        // The clones are hurt first, in order and with the boss as their other; the boss comes
        // last.
        EXPECT_EQ(gRan[0].text, "clone hurt bad");
        EXPECT_EQ(gRan[0].self, clone1->GetHandle());
        EXPECT_EQ(gRan[0].other, boss->GetHandle());
        EXPECT_EQ(gRan[1].self, clone2->GetHandle());
        EXPECT_EQ(gRan[2].text, "boss hurt bad");
        EXPECT_EQ(gRan[2].self, boss->GetHandle());
        EXPECT_EQ(gRan[2].other, player->GetHandle()) << "the boss is hurt for the command's other";
    }
    EXPECT_EQ(bossPoints.size(), 3u) << "the boss's point is drawn from its generator";
}

// Shows two separate stops: with too few points the command ends before it builds anything, while
// an unknown hurt level ends it only after the clones are built and stored.
TEST_F(GameCommands, OrbisHackWithoutThreePointsOrAnUnknownHurtLevelStopsShort) {
    NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Record, &Record, &EntityTest::Condition, nullptr, nullptr, nullptr});
    EntityTest::AddDefinition("orbclone.ndd", "<Spatial/><Script><Function Name=\"Hurt\"><Action Text=\"clone hurt\"/></Function></Script>");
    // The boss names no generator and its RNG element is empty, yet with three points the clones
    // must still come. HurtLevel 3 matches neither hurt function.
    std::string const boss = "<Spawn Template=\"orbclone\"/><RNG/><Spatial/><Data><Datum Name=\"HurtLevel\" Type=\"Int\" Value=\"3\"/></Data>"
                             "<Script><Function Name=\"Hurt\"><Action Text=\"boss hurt\"/></Function></Script>";
    for (int i = 0; i < 2; ++i) Make("<Tag><Tag Name=\"OrbisSpawnPt\"/></Tag><Spatial/>");
    NEntity* const early = Make(boss);
    // Cleared once for both bosses, so the empty record at the end covers the early one as well as
    // the late one.
    gRan.clear();
    Say("orbishack", early->GetHandle());
    EXPECT_EQ(early->GetComponent<NSpawnComponent>()->NumEver, 0) << "two points: no clones built that could not be placed";
    Make("<Tag><Tag Name=\"OrbisSpawnPt\"/></Tag><Spatial/>");
    NEntity* const late = Make(boss);
    Say("orbishack", late->GetHandle());
    EXPECT_EQ(late->GetComponent<NSpawnComponent>()->NumEver, 2);
    EXPECT_TRUE(late->GetComponent<NDataComponent>()->HasDatum(NHashedString("Clone2")));
    EXPECT_TRUE(gRan.empty()) << "a hurt level other than 1 or 2 calls no function";
}

// With the word impact the shake depends on the entity's speed: 100 is refused and 130 accepted,
// so the limit lies between them. A single number after impact is ignored, and the amplitude keeps
// its value of 1.
TEST_F(GameCommands, ShakeNeedsACameraAndAnImpactFromAFastEntity) {
    NEntity* const slow = Make("<Spatial/><Camera/>");
    S(slow)->Game_Curr.Velocity = NVec3(100.0f, 0.0f, 0.0f);
    Say("shake 8 2 impact", slow->GetHandle());
    EXPECT_EQ(NCameraComponent::GetShakeState().strength, 0.0f) << "too slow to count as an impact";
    S(slow)->Game_Curr.Velocity = NVec3(130.0f, 0.0f, 0.0f);
    Say("shake 8 2 impact 3", slow->GetHandle());
    EXPECT_EQ(NCameraComponent::GetShakeState().strength, 8.0f);
    EXPECT_EQ(NCameraComponent::GetShakeState().amplitudeX, 1.0f) << "a lone fourth word is not read";
    // The accepted shake left a strength of 8, which would hide whether the next sentence was
    // refused.
    NCameraComponent::ResetShakeState();
    Say("shake 8 2", Mover(NVec3())->GetHandle());
    EXPECT_EQ(NCameraComponent::GetShakeState().strength, 0.0f) << "no camera: no shake";
}

}  // namespace

namespace {

// Creates the two components the swap test writes in its XML. Null for any other word tells that
// this creator does not know it.
NDefinedComponent* CreateSwapComponents(NEntity* e, NHashedString word) {
    if (word == NHashedString("Equipment")) return e->TryAddComponent<EquipmentComponent>();
    if (word == NHashedString("SubWeapDir")) return e->TryAddComponent<SubWeapDirComponent>();
    return nullptr;
}

// Taking a secondary weapon from a pickup: the same weapon again is ammunition; another one drops the
// held weapon as its pickup, tossed up and back from the carrier, more weakly with each swap in a row.
TEST_F(GameCommands, ASecondaryWeaponSwapDropsTheOldOneOrAddsAmmunition) {
    RegisterComponentCreator(&CreateSwapComponents);
    // The pickup's definition is found by the name of the weapon that is dropped, here the Dagger
    // each carrier starts with. Its tag is how the test finds the pickup afterwards.
    EntityTest::AddDefinition("Pickup (Dagger).ndd", "<Spatial/><SubWeapDir/><Tag><Tag Name=\"Dropped\"/></Tag>");
    // Here heldCount is the swap count on the pickup being taken, and a droppedCount of -1 means
    // that nothing is dropped. Ammo starts at 3, and the same weapon again adds 2. A drop carries
    // the count plus one, and its toss shrinks with it: from (-65, -260) at count 0 to two thirds,
    // about (-43.3, -173.3), at count 1.
    struct Case {
        char const* taken;
        int heldCount;
        int ammo;
        int droppedCount;
        float vx, vy;
    } const cases[] = {
        {"Dagger", 0, 5, -1, 0, 0},
        {"Axe", 0, 3, 1, -65.0f, -260.0f},
        {"Axe", 1, 3, 2, -65.0f * 2.0f / 3.0f, -260.0f * 2.0f / 3.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taken << " after " << c.heldCount << " swaps");
        NEntity* const carrier = Make("<Data><Datum Name=\"Ammo\" Type=\"Int\" Value=\"3\"/></Data><Facing Facing=\"right\"/>"
                                      "<Spatial><Position><Vector X=\"40\" Y=\"50\"/></Position></Spatial>"
                                      "<Equipment><Location Name=\"Secondary\" Capacity=\"1\"><Equipment Definition=\"Dagger\"/></Location></Equipment>"
                                      "<Tag><Tag Name=\"Carrier\"/></Tag>");
        NEntity* const taken = Make("<SubWeapDir/>");
        taken->GetComponent<SubWeapDirComponent>()->PickupCount = c.heldCount;
        // The carrier is found by its tag and the pickup being taken is self. The weapon's name
        // arrives with its quotes, so the command has to look past them to see that a Dagger is
        // already held.
        Say(std::string("trysecweapswap Carrier \"") + c.taken + "\"", taken->GetHandle(), NHandle());
        GenericData ammo;
        carrier->GetComponent<NDataComponent>()->GetDatum(NHashedString("Ammo"), ammo);
        EXPECT_EQ(ammo.GetInt(), c.ammo);
        NUtilVector<NHandle> dropped;
        NEntityFactory::FindEntitiesByTag(NHashedString("Dropped"), dropped);
        if (c.droppedCount < 0) {
            EXPECT_EQ(dropped.count, 0u);
        } else {
            ASSERT_EQ(dropped.count, 1u);
            NEntity* const pickup = Cast<NEntity>(dropped[0].GetObject());
            EXPECT_EQ(pickup->GetComponent<SubWeapDirComponent>()->PickupCount, c.droppedCount);
            // The carrier faces right, so back is to the left; the negative x velocity below
            // agrees with this direction.
            EXPECT_EQ(pickup->GetComponent<SubWeapDirComponent>()->MyDir, SubWeapDirComponent::kDirLeft);
            NSpatialComponent* const s = pickup->GetComponent<NSpatialComponent>();
            EXPECT_EQ(s->Game_Curr.Position.x, 40.0f);
            EXPECT_NEAR(s->Game_Curr.Velocity.x, c.vx, 1e-3f);
            EXPECT_NEAR(s->Game_Curr.Velocity.y, c.vy, 1e-3f);
            // Each case finds its entities by tag, so the pickup, the carrier and the taken weapon
            // are destroyed before the next one; a leftover would be counted as a second drop or
            // found in place of the new carrier.
            NEntityFactory::DestroyEntity(pickup);
        }
        NEntityFactory::DestroyEntity(carrier);
        NEntityFactory::DestroyEntity(taken);
    }
}

}  // namespace
