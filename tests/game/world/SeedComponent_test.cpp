#include <gtest/gtest.h>

#include <ctime>

#include "NDefFileNode.h"
#include "NEntity.h"
#include "SeedComponent.h"
#include "WorldComponent.h"

namespace {

TEST(SeedComponent, ANewSessionTakesTheClockAndARestoredOneKeepsItsSavedSeed) {
    NEntity fresh(kEnforce);
    SeedComponent* const seed = Cast<SeedComponent>(CreateWorldComponent(&fresh, NHashedString("Seed")));
    ASSERT_NE(seed, nullptr);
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
    again->ReadDefinition(block, true);
    again->PostBuildComponent(NHandle(), true);
    EXPECT_EQ(again->FixedTimeSeed, 0xCAFE0001u);
    EXPECT_TRUE(again->RerollFixedTimeSeed(true));
    EXPECT_EQ(again->FixedTimeSeed, 0xCAFE0002u);
    EXPECT_EQ(CreateWorldComponent(&restored, NHashedString("Loot")), nullptr);
    EXPECT_EQ(CreateWorldComponent(nullptr, NHashedString("Seed")), nullptr);
}

}  // namespace
