// Lights join the list of the application's "Light Manager" while they live, and work without one.

#include <gtest/gtest.h>

#include "NEntityFactory.h"
#include "NLightComponent.h"
#include "NLightMgr.h"

namespace {

NEntity* sNamed = nullptr;

NEntity* FindNamed(NHashedString name) { return name == NHashedString("Light Manager") ? sNamed : nullptr; }

class LightComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        NEntityFactory::GameHooks hooks = {};
        hooks.findNamedEntity = &FindNamed;
        NEntityFactory::SetGameHooks(hooks);
    }
    void TearDown() override {
        sNamed = nullptr;
        NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
    }
};

TEST_F(LightComponentTest, TheManagerListsExactlyTheLightsStillAlive) {
    NLightMgr manager;
    sNamed = &manager;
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
    sNamed = &impostor;
    NLightComponent light;
    EXPECT_EQ(NLightMgr::Find(), nullptr);
    NDefFileNode block;
    light.WriteSerialData(block);
    EXPECT_EQ(block.children.count, 0u);
    EXPECT_EQ(block.keys.count, 0u);
}

}  // namespace
