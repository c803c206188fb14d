// The mana pool: its bounds, drains filtered by allegiance and cooldown, its events, and that nothing of
// it is saved.
#include "NManaComponent.h"

#include "engine/entity/EntityTestSupport.h"
#include "NAllegianceComponent.h"
#include "NTickableManager.h"

using namespace EntityTest;

namespace {

// The callbacks below are plain functions with no access to the fixture, so they count in
// file-scope variables, which SetUp sets back to zero before each test.
int gDamaged = 0, gDepleted = 0;
void CountDamaged(NEntity*, NHandle) { ++gDamaged; }
void CountDepleted(NEntity*, NHandle) { ++gDepleted; }

class ManaTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // A new tickable manager per test keeps components registered by an earlier test from
        // being ticked in this one.
        NTickableManager::DestroyInstance();
        gDamaged = gDepleted = 0;
    }
    void TearDown() override {
        // The base fixture is torn down first, so whatever it destroys can still find the manager
        // it registered with.
        Fixture::TearDown();
        NTickableManager::DestroyInstance();
    }
    // Registers the text under the given name and builds an entity from that one file. The
    // definition stays registered, so a test can build the same entity again by name.
    NEntity* Make(char const* name, char const* xml) {
        AddDefinition(name, xml);
        return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
};

TEST_F(ManaTest, DefinitionBoundsTheCurrentValue) {
    // Without attributes the pool is 3 of 3. "Default" is held between 0 and "Max": 9 becomes 5
    // and -2 becomes 0. Where the two bounds conflict the upper one wins, so a maximum of -1 gives
    // -1 and not 0.
    struct Case {
        char const* xml;
        int current, maximum;
    } const cases[] = {
        {"<Mana/>", 3, 3},
        {"<Mana Max=\"5\" Default=\"9\"/>", 5, 5},
        {"<Mana Max=\"5\" Default=\"-2\"/>", 0, 5},
        {"<Mana Max=\"2\"/>", 2, 2},
        {"<Mana Max=\"-1\"/>", -1, -1},  // a negative maximum: current becomes it
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        NDefFile file;
        file.LoadXMLFromText(c.xml, static_cast<int>(std::strlen(c.xml)));
        NManaComponent mana;
        mana.ReadDefinition(file.children[0], false);
        EXPECT_EQ(mana.current, c.current);
        EXPECT_EQ(mana.maximum, c.maximum);
    }
    NManaComponent mana;
    mana.SetCurrent(1);
    mana.Add(10);
    EXPECT_EQ(mana.current, 3);
    mana.SetCurrent(2);
    // 2 plus the largest int does not fit an int. A sum that wrapped to a negative number would
    // not end at the maximum of 3.
    mana.Add(2147483647);  // no wrap-around past the maximum
    EXPECT_EQ(mana.current, 3);
    mana.SetCurrent(0);
    mana.Refill();
    EXPECT_EQ(mana.current, 3);
}

TEST_F(ManaTest, DrainsAreFilteredByAllegianceAndCooldown) {
    // The texts of the actions are what Ran() returns later, in the order they ran, so the
    // definition's events are checked beside the native callbacks pushed below.
    NEntity* const hero = Make("hero.ndd", "<Mana Max=\"3\"><Event Name=\"OnDamaged\"><Action Text=\"hurt\"/></Event>"
                                           "<Event Name=\"OnDepleted\"><Action Text=\"empty\"/></Event></Mana><Allegiance Name=\"Player\"/>");
    NEntity* const bat = Make("bat.ndd", "<Allegiance Name=\"Enemy\"/>");
    NEntity* const rock = Make("rock.ndd", "<Name Name=\"Rock\"/>");
    NEntity* const friendly = Make("friend.ndd", "<Allegiance Name=\"Player\"/>");
    ASSERT_NE(hero, nullptr);
    NManaComponent* const mana = hero->GetComponent<NManaComponent>();
    mana->damagedCallbacks.functions.push(&CountDamaged);
    mana->depletedCallbacks.functions.push(&CountDepleted);

    mana->Damage(1, rock->GetHandle());  // no allegiance on the source: nothing
    mana->Damage(1, friendly->GetHandle());  // not an enemy: nothing
    EXPECT_EQ(mana->current, 3);
    mana->Damage(1, bat->GetHandle());
    EXPECT_EQ(mana->current, 2);
    // The hero's own allegiance, "Player", selects this cooldown; the bat in the next test gets
    // the other one.
    EXPECT_FLOAT_EQ(mana->cooldown, NManaComponent::kPlayerCooldown);
    mana->Damage(1, bat->GetHandle());  // within the cooldown
    EXPECT_EQ(mana->current, 2);

    NTickableManager* const ticks = NTickableManager::GetInstance();
    ticks->Tick(kTickGroupGameFrame, 5.0f);  // the per-frame tick does not run the cooldown down
    EXPECT_GT(mana->cooldown, 0.0f);
    // One second on the fixed step is enough to run the cooldown out, so the next drain is
    // accepted.
    ticks->Tick(kTickGroupFixedStep, 1.0f);
    mana->Damage(1, NHandle());  // an unresolvable source is not filtered
    EXPECT_EQ(mana->current, 1);
    ticks->Tick(kTickGroupFixedStep, 1.0f);
    // Draining 5 from 1 stops at 0. This one call raises both events, damaged before depleted.
    mana->Damage(5, bat->GetHandle());
    EXPECT_EQ(mana->current, 0);
    // Three drains were accepted, 3 to 2, 2 to 1 and 1 to 0; the refused ones ran no action and
    // called no callback.
    EXPECT_EQ(Ran(), (std::vector<std::string>{"hurt", "hurt", "hurt", "empty"}));
    EXPECT_EQ(gDamaged, 3);
    EXPECT_EQ(gDepleted, 1);
    ticks->Tick(kTickGroupFixedStep, 1.0f);
    mana->Damage(1, bat->GetHandle());  // nothing left to drain
    EXPECT_EQ(gDamaged, 3);
}

TEST_F(ManaTest, OthersCoolDownFasterAndThePoolIsNotSaved) {
    NEntity* bat = Make("bat.ndd", "<GUID GUID=\"60\"/><Mana Max=\"4\" Default=\"4\"/><Allegiance Name=\"Enemy\"/>");
    ASSERT_NE(bat, nullptr);
    NManaComponent* mana = bat->GetComponent<NManaComponent>();
    mana->Damage(2, NHandle());
    EXPECT_FLOAT_EQ(mana->cooldown, NManaComponent::kOtherCooldown);
    // Cleared by hand so that the next call is not refused for coming within the cooldown.
    mana->cooldown = 0.0f;
    // Taking away -100 from 2 would give 102, which is cut to the maximum of 4.
    mana->Damage(-100, NHandle());  // a negative drain stays within the maximum
    EXPECT_EQ(mana->current, 4);
    mana->Damage(2, NHandle());
    NEntityFactory::DestroyEntity(bat);
    // The definition carries a GUID, by which saved state is found again, yet the new pool starts
    // from "Default".
    bat = NEntityFactory::BuildEntity(Defs({"bat.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->GetComponent<NManaComponent>()->current, 4);
}

}  // namespace
