// The four persistent session entities in the running game, built from the game's own data: one of each
// under its name however often it is made, a file that builds nothing leaves its name mapped to null,
// the seed reroll asked for before the session exists is made once it does, and the game's links and
// the "recordevent" word reach them.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "GameServices.h"
#include "LootComponent.h"
#include "NDefMgr.h"
#include "NEntityFactory.h"
#include "NLogicCore.h"
#include "NRNGComponent.h"
#include "QuenorGameRunFixture.h"
#include "SeedComponent.h"
#include "SessionCounters.h"
#include "SuccessionComponent.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

TEST_F(QuenorGameRunTest, TheSessionEntitiesAreOneEachUnderTheirNamesAndBuiltFromTheGamesData) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    NHashedString const names[] = {NHashedString("Session Entity"), NHashedString("World Loot Entity"), NHashedString("Proc Gen Entity"),
                                   NHashedString("Session Event Entity")};

    // Nothing before the first create; a destroy of what is not there does nothing.
    EXPECT_EQ(game->GetSessionEntity(), nullptr);
    EXPECT_EQ(game->GetWorldLootEntity(), nullptr);
    EXPECT_EQ(game->GetProcGenEntity(), nullptr);
    EXPECT_EQ(game->GetSessionEventEntity(), nullptr);
    uint32_t const named = game->namedEntities.count;
    game->DestroySessionEntities();
    EXPECT_EQ(game->namedEntities.count, named);

    // A reroll asked for now waits for the session entity, which then counts its clock seed on by one.
    EXPECT_FALSE(game->RerollFixedTimeSeed(true));
    EntityTest::AddDefinition("Session.ndd", "<Seed FixedTimeSeed=\"41\"/>");
    game->CreateSessionEntities();
    EXPECT_FALSE(game->bSeedRerollPending);
    EXPECT_EQ(game->GetFixedTimeSeed(), 42u);
    NDefMgr::GetInstance()->files.remove(NHashedString("Session.ndd"));

    // Each from the game's own definition, with what it is there for.
    NEntity* const session = game->CreateSessionEntity();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(game->GetSessionEntity(), session);
    uint32_t const clock = static_cast<uint32_t>(time(nullptr));
    EXPECT_LE(game->GetFixedTimeSeed(), clock) << "a new session takes its seed from the clock";
    EXPECT_GT(game->GetFixedTimeSeed(), clock - 60);
    uint32_t const seed = game->GetFixedTimeSeed();
    LootComponent* const loot = game->GetWorldLootEntity()->GetComponent<LootComponent>();
    ASSERT_NE(loot, nullptr);
    EXPECT_TRUE(loot->opportunities.contains(NHashedString("Soft")) && loot->opportunities.contains(NHashedString("Hard")))
        << "broken soft and hard blocks each have a roll table";
    NRNGComponent* const random = game->GetProcGenEntity()->GetComponent<NRNGComponent>();
    ASSERT_NE(random, nullptr);
    EXPECT_TRUE(random->streams.contains(NHashedString("nondet"))) << "the level generator's stream";
    NEntity* const events = game->GetSessionEventEntity();
    ASSERT_NE(events, nullptr);
    EXPECT_NE(events->GetComponent<PlayTimeComponent>(), nullptr);
    EXPECT_NE(events->GetComponent<StreakComponent>(), nullptr);
    SuccessionComponent* const succession = events->GetComponent<SuccessionComponent>();
    ASSERT_NE(succession, nullptr);
    ASSERT_NE(GetGameServices().getSessionEventEntity, nullptr);
    EXPECT_EQ(GetGameServices().getSessionEventEntity(), events);
    ASSERT_NE(GetGameServices().getNamedEntity, nullptr);
    EXPECT_EQ(GetGameServices().getNamedEntity(NString("Proc Gen Entity")), game->GetProcGenEntity());

    // Scripts count the session's events on it.
    for (int i = 0; i < 3; ++i) NLogicCore::ExecuteAction(NString("recordevent MetKeeper"), NHandle(), NHandle());
    EXPECT_EQ(succession->EvOccs[NString("metkeeper").ToHashedString(false)], 3);

    // A second create replaces the first: one entity under the name, the new one.
    // Told by the order of building and the count, not by address: the new one may take the first one's
    // freed memory.
    uint32_t const liveBefore = NEntityFactory::GetLiveEntityCount();
    NEntity* const again = game->CreateSessionEntity();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(game->GetSessionEntity(), again);
    NUtilVector<NEntity*> live;
    NEntityFactory::GetLiveEntities(live);
    ASSERT_GT(live.count, 0u);
    EXPECT_EQ(live[live.count - 1], again) << "built anew";
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), liveBefore) << "the first one was destroyed";
    EXPECT_EQ(again->GetComponent<SeedComponent>()->FixedTimeSeed, seed) << "and saved: the new one keeps the session's seed";

    // A file that builds nothing leaves the name mapped to null; a destroy then only drops the name.
    NDefMgr::GetInstance()->existenceCache.insert(false, NHashedString("ProcGen.ndd"));
    EXPECT_EQ(game->CreateProcGenEntity(), nullptr);
    EXPECT_EQ(game->GetProcGenEntity(), nullptr);
    EXPECT_TRUE(game->namedEntities.contains(names[2]));
    game->DestroyProcGenEntity();
    EXPECT_FALSE(game->namedEntities.contains(names[2]));
    NDefMgr::GetInstance()->existenceCache.remove(NHashedString("ProcGen.ndd"));

    // The title screen leaves none of them behind.
    game->CreateProcGenEntity();
    game->EnterTitleScreen();
    for (NHashedString const& name : names) EXPECT_FALSE(game->namedEntities.contains(name));
    EXPECT_EQ(GetGameServices().getSessionEventEntity(), nullptr);
    EXPECT_EQ(game->GetFixedTimeSeed(), 0u);
}

}  // namespace
