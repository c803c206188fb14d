// Lights join the list of the application's "Light Manager" while they live, and work without one.

#include <gtest/gtest.h>

#include "LightTestSupport.h"
#include "NLightComponent.h"
#include "NLightMgr.h"

namespace {

class LightComponentTest : public ::testing::Test {
protected:
    LightTest::NamedEntityLookup lookup;
};

TEST_F(LightComponentTest, TheManagerListsExactlyTheLightsStillAlive) {
    NLightMgr manager;
    LightTest::NamedManager() = &manager;
    NLightComponent* const first = new NLightComponent();
    NLightComponent* const second = new NLightComponent();
    ASSERT_EQ(manager.Lights.count, 2u);
    EXPECT_EQ(manager.Lights[0], first);
    EXPECT_EQ(manager.Lights[1], second);
    EXPECT_FLOAT_EQ(first->Settings[0], 24.0f);
    EXPECT_FLOAT_EQ(first->Settings[4], 1.0f);
    delete first;
    ASSERT_EQ(manager.Lights.count, 1u);
    EXPECT_EQ(manager.Lights[0], second);
    delete second;
    EXPECT_EQ(manager.Lights.count, 0u);
}

TEST_F(LightComponentTest, WithoutAManagerOrWithAnotherEntityUnderTheNameALightRegistersNowhere) {
    {
        NLightComponent alone;  // no named entity at all
        EXPECT_FLOAT_EQ(alone.Settings[0], 24.0f);
    }
    NEntity impostor;  // an entity of another class under the manager's name
    LightTest::NamedManager() = &impostor;
    NLightComponent light;
    EXPECT_EQ(NLightMgr::Find(), nullptr);
    NDefFileNode block;
    light.WriteSerialData(block);
    EXPECT_EQ(block.children.count, 0u);
    EXPECT_EQ(block.keys.count, 0u);
}

}  // namespace
