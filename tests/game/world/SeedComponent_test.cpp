/*
 * Checks where the seed component gets its seed: the clock, a saved block, an increment or a
 * chosen value. The tests drive it through its build, save, read and reroll calls, then look at
 * FixedTimeSeed. A clock seed can't be known exactly, so the time is read on both sides of the
 * call and the seed must lie between. The core, the logger and chosenSeed are shared by the whole
 * process, so a test that changes them resets them before it ends.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "NDefFileNode.h"
#include "NCore.h"
#include "NEntity.h"
#include "NLogger.h"
#include "SeedComponent.h"
#include "WorldComponent.h"
#include "support/TestFiles.h"

namespace {

TEST(SeedComponent, ANewSessionTakesTheClockAndARestoredOneKeepsItsSavedSeed) {
    NEntity fresh(kEnforce);
    SeedComponent* const seed = Cast<SeedComponent>(CreateWorldComponent(&fresh, NHashedString("Seed")));
    ASSERT_NE(seed, nullptr);
    // Only the case of the name differs, and it must still find the component made above.
    EXPECT_EQ(CreateWorldComponent(&fresh, NHashedString("seed")), seed) << "asked again, the entity keeps its one component";
    uint32_t const before = static_cast<uint32_t>(time(nullptr));
    seed->PostBuildComponent(NHandle(), false);
    EXPECT_GE(seed->FixedTimeSeed, before);
    EXPECT_LE(seed->FixedTimeSeed, static_cast<uint32_t>(time(nullptr)));

    // Saved and read back into another session's component, which then keeps it through its build.
    seed->FixedTimeSeed = 0xCAFE0001u;
    NDefFileNode block;
    seed->WriteSerialData(block);
    NEntity restored(kEnforce);
    SeedComponent* const again = restored.AddComponent<SeedComponent>();
    // The saved seed has to be read before the build step, whose true marks a restored session and
    // leaves the seed alone.
    again->ReadDefinition(block, true);
    again->PostBuildComponent(NHandle(), true);
    EXPECT_EQ(again->FixedTimeSeed, 0xCAFE0001u);
    EXPECT_TRUE(again->RerollFixedTimeSeed(true));
    EXPECT_EQ(again->FixedTimeSeed, 0xCAFE0002u);
    EXPECT_EQ(CreateWorldComponent(&restored, NHashedString("Loot")), nullptr);
    EXPECT_EQ(CreateWorldComponent(nullptr, NHashedString("Seed")), nullptr);
}

// A core that logs, so that the reroll's line reaches standard output.
class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

TEST(SeedComponent, ARerollIsLoggedOnceWithEightLowerCaseDigitsAndAnIncrementOfNoSeedTakesTheClock) {
    ScopedUserDir const userDir("quenor_seed_log");
    // Dropped here and again below, so that no logger made under one core lives on under the
    // other.
    NLogger::DestroyInstance();
    NCore* const previous = NCore::PeekInstance();
    LoggingCore core;
    NCore::SetInstance(&core);
    NEntity entity(kEnforce);
    SeedComponent* const seed = entity.AddComponent<SeedComponent>();
    seed->FixedTimeSeed = 0xABCDEu;
    testing::internal::CaptureStdout();
    seed->RerollFixedTimeSeed(true);
    std::string const console = testing::internal::GetCapturedStdout();
    // The core lives on this test's stack, so the shared pointer must leave it before the test
    // returns.
    NCore::SetInstance(previous);
    NLogger::DestroyInstance();
    // 0xABCDE plus one is 0xABCDF, five digits that the log pads with zeros to eight.
    std::string const line = "#### Rerolled fixed time seed: 0x000abcdf";
    size_t const first = console.find(line);
    EXPECT_NE(first, std::string::npos) << console;
    EXPECT_EQ(console.find(line, first + 1), std::string::npos) << "once: " << console;

    // Nothing to count on: the clock gives the seed.
    seed->FixedTimeSeed = 0;
    uint32_t const before = static_cast<uint32_t>(time(nullptr));
    // Adding one to zero would give 1, which the bounds below reject.
    seed->RerollFixedTimeSeed(true);
    EXPECT_GE(seed->FixedTimeSeed, before);
    EXPECT_LE(seed->FixedTimeSeed, static_cast<uint32_t>(time(nullptr)));
}

TEST(SeedComponent, AChosenSeedStandsInForTheClockUntilItIsZeroAgain) {
    SeedComponent::chosenSeed = 20261213u;
    NEntity entity(kEnforce);
    SeedComponent* const seed = entity.AddComponent<SeedComponent>();
    seed->PostBuildComponent(NHandle(), false);
    EXPECT_EQ(seed->FixedTimeSeed, 20261213u) << "a new session";
    seed->FixedTimeSeed = 7u;
    seed->RerollFixedTimeSeed(false);
    EXPECT_EQ(seed->FixedTimeSeed, 20261213u) << "a reroll, as a continued slot makes";
    // Counts on from the seed in place, 20261213 + 1, where a plain reroll would give the chosen
    // value again.
    seed->RerollFixedTimeSeed(true);
    EXPECT_EQ(seed->FixedTimeSeed, 20261214u) << "an increment still grows the seed";

    SeedComponent::chosenSeed = 0;
    uint32_t const before = static_cast<uint32_t>(time(nullptr));
    seed->RerollFixedTimeSeed(false);
    EXPECT_GE(seed->FixedTimeSeed, before);
    EXPECT_LE(seed->FixedTimeSeed, static_cast<uint32_t>(time(nullptr)));
}

}  // namespace
