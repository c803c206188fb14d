// The achievements record: unlocks that only grow until a reset, read from and written back as "Ach"
// children, surviving a save and a rebuild of its entity.

#include <gtest/gtest.h>

#include <string>

#include "NAchievementsComponent.h"
#include "NSerialDataPackage.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

// A null argument leaves its key out altogether, which is not the same as writing an empty value.
// This lets a test build children that lack a name or a state.
NDefFileNode Ach(char const* name, char const* unlocked) {
    NDefFileNode child;
    child.name = NHashedString("Ach");
    if (name != nullptr) child.SetKeyValueText(NHashedString("Name"), name);
    if (unlocked != nullptr) child.SetKeyValueText(NHashedString("Unlocked"), unlocked);
    return child;
}

// "name=unlocked" per written child, in order.
std::string Written(NAchievementsComponent& achievements) {
    // Writing goes into a fresh block, so the string holds what this one call wrote and nothing
    // from earlier calls. An empty string therefore means that no child was written.
    NDefFileNode block;
    achievements.WriteSerialData(block);
    std::string out;
    for (uint32_t i = 0; i < block.children.count; ++i) {
        NDefFileNode const& child = block.children[i];
        // A wrong child name is reported without ending the loop, so the whole string can still be
        // compared by the caller.
        EXPECT_EQ(child.name, NHashedString("Ach"));
        out += std::string(child.GetKeyValue(NHashedString("Name")).text) + "=" + child.GetKeyValue(NHashedString("Unlocked")).text + ";";
    }
    return out;
}

TEST(AchievementsComponent, UnlockingTwiceKeepsOneEntryAndAResetEmptiesTheRecord) {
    NAchievementsComponent achievements;
    EXPECT_EQ(Written(achievements), "");
    achievements.UnlockAchievement(NHashedString("FirstBlood"));
    // The same name in other letter case hashes to the same key, so this must find the first
    // entry. The record written below keeps the spelling "FirstBlood".
    achievements.UnlockAchievement(NHashedString("firstblood"));
    EXPECT_EQ(achievements.AchievementStates.count, 1u);
    EXPECT_TRUE(achievements.AchievementStates[NHashedString("FIRSTBLOOD")]);
    EXPECT_EQ(Written(achievements), "FirstBlood=true;");
    achievements.ResetAchievements();
    EXPECT_EQ(achievements.AchievementStates.count, 0u);
    EXPECT_EQ(Written(achievements), "") << "after a reset no \"Ach\" child is written";
}

TEST(AchievementsComponent, OnlyChildrenWithBothKeysCountAndALockedOneIsKeptAndWrittenBack) {
    NAchievementsComponent achievements;
    NDefFileNode block;
    block.children.push(Ach("Explorer", nullptr));  // no "Unlocked": ignored
    block.children.push(Ach(nullptr, "true"));      // no "Name": ignored
    block.children.push(Ach("Pacifist", "false"));  // listed, still locked
    // "yes" is read as true, and the written form is "true": the text is normalised on the way
    // through rather than copied.
    block.children.push(Ach("Hoarder", "yes"));
    NDefFileNode other = Ach("Other", "true");
    other.name = NHashedString("Trophy");  // another child name: not an achievement
    block.children.push(other);
    achievements.ReadDefinition(block, false);
    // Of the five children pushed, the two without a key and the one named "Trophy" drop out,
    // leaving Pacifist and Hoarder.
    EXPECT_EQ(achievements.AchievementStates.count, 2u);
    EXPECT_FALSE(achievements.AchievementStates[NHashedString("Pacifist")]);
    EXPECT_TRUE(achievements.AchievementStates[NHashedString("Hoarder")]);
    // The order of the written children is left open, so each is searched for by itself. The size
    // check then shows that nothing else was written: 15 characters for Pacifist and 13 for
    // Hoarder make 28.
    std::string const written = Written(achievements);
    EXPECT_NE(written.find("Pacifist=false;"), std::string::npos) << written;
    EXPECT_NE(written.find("Hoarder=true;"), std::string::npos) << written;
    EXPECT_EQ(written.size(), std::string("Pacifist=false;Hoarder=true;").size());
}

class AchievementsEntityTest : public EntityTest::Fixture {};

TEST_F(AchievementsEntityTest, UnlocksSurviveTheEntityBeingSavedAndBuiltAgain) {
    // Both builds use this definition with its fixed GUID. Starter gives the definition an entry
    // of its own, which must live beside the one unlocked at run time.
    EntityTest::AddDefinition("Session.ndd", "<GUID GUID=\"5e55\"/><Achievements><Ach Name=\"Starter\" Unlocked=\"false\"/></Achievements>");
    NEntity* entity = NEntityFactory::BuildEntity(EntityTest::Defs({"Session.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    entity->GetComponent<NAchievementsComponent>()->UnlockAchievement(NHashedString("Speedrunner"));
    NEntityFactory::DestroyEntity(entity);  // saves
    entity = NEntityFactory::BuildEntity(EntityTest::Defs({"Session.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    NAchievementsComponent* const restored = entity->GetComponent<NAchievementsComponent>();
    // Starter stands in the definition and was also in the record when the entity was saved, yet
    // it must count once: two entries, not three.
    EXPECT_EQ(restored->AchievementStates.count, 2u);
    EXPECT_TRUE(restored->AchievementStates[NHashedString("Speedrunner")]);
    EXPECT_FALSE(restored->AchievementStates[NHashedString("Starter")]);
}

}  // namespace
