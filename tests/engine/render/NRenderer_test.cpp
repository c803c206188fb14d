#include "NRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "NRenderPass_Clear.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"

namespace {

class RendererTest : public ::testing::Test {
protected:
    void TearDown() override { NRenderer::DestroyInstance(); }
    NRenderer* renderer = NRenderer::GetInstance();
};

TEST_F(RendererTest, PassesAreFoundByNameOnlyAsTheirOwnClassOrABase) {
    NHashedString clearName("Clear Pass");
    NRenderPass_Clear* const clear = renderer->CreateRenderPass<NRenderPass_Clear>(clearName);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->name, NHashedString("Clear Pass"));
    EXPECT_TRUE(clear->visible);
    EXPECT_EQ(clear->depth, 1.0f);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_Clear>("Clear Pass"), clear);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_Subpasses>("Clear Pass"), clear);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>("Clear Pass"), clear);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_SetViewport>("Clear Pass"), nullptr);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_Clear>("Nobody"), nullptr);
    // The name is taken: the same class gets the existing pass, another class nothing.
    EXPECT_EQ(renderer->CreateRenderPass<NRenderPass_Clear>(clearName), clear);
    EXPECT_EQ(renderer->CreateRenderPass<NRenderPass_SetTarget>(clearName), nullptr);
    renderer->DestroyRenderPass(clearName);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>("Clear Pass"), nullptr);
    renderer->DestroyRenderPass(clearName);  // unknown now: nothing
}

TEST_F(RendererTest, UnnamedPassesGetNumberedAutomaticNamesInTheCallersVariable) {
    NHashedString first;  // the null name
    NHashedString second("");
    NRenderPass_SetViewport* const a = renderer->CreateRenderPass<NRenderPass_SetViewport>(first);
    NRenderPass_Clear* const b = renderer->CreateRenderPass<NRenderPass_Clear>(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::string const firstText = first.GetString();
    std::string const secondText = second.GetString();
    ASSERT_EQ(firstText.size(), std::string("__VORK_AUTO_PASS_").size() + 8);
    EXPECT_EQ(firstText.substr(0, 17), "__VORK_AUTO_PASS_");
    unsigned long const n = std::stoul(firstText.substr(17), nullptr, 16);
    char expected[32];
    std::snprintf(expected, sizeof(expected), "__VORK_AUTO_PASS_%08lx", n + 1);
    EXPECT_EQ(secondText, expected);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_SetViewport>(first), a);
    NRenderViewport const whole;
    EXPECT_EQ(a->viewport.W, whole.W);
}

}  // namespace
