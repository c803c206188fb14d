// The shader-parameter informant component: a plain informant until a callback is bound, then the
// callback alone answers.

#include <gtest/gtest.h>

#include "NEntity.h"
#include "NSPIComponent.h"

namespace {

// Checks who answers a shader-parameter query put to the component, by counting calls on both
// sides. RecordingParent notes the queries that reach the parent and returns a settable answer,
// while the free functions note theirs in globals. The tests compare these records with the
// returned value.
class RecordingParent : public NShaderParamInformant {
public:
    bool answer = true;
    int asked = 0;
    NShaderParamInformant* lastAsker = nullptr;
    bool InformShaderParam(NShaderParamMapping*, NHashedString, NShaderParamInformant* asker) override {
        ++asked;
        lastAsker = asker;
        return answer;
    }
};

// The bound functions are plain function pointers that carry no state, so what they see goes into
// globals.
NEntity* gSeenOwner = nullptr;
NHashedString gSeenPass;
int gCalls = 0;

bool AnswerYes(NEntity* owner, NShaderParamMapping*, NHashedString pass, NShaderParamInformant*) {
    ++gCalls;
    gSeenOwner = owner;
    gSeenPass = pass;
    return true;
}
bool AnswerNo(NEntity*, NShaderParamMapping*, NHashedString, NShaderParamInformant*) {
    ++gCalls;
    return false;
}

TEST(SPIComponent, WithoutACallbackTheParentAnswersUnchangedAndWithoutOneNothingDoes) {
    NEntity entity;
    NSPIComponent* const spi = entity.AddComponent<NSPIComponent>();
    NHashedString const pass("Scene");
    EXPECT_FALSE(spi->InformShaderParam(nullptr, pass, spi)) << "no callback and no parent";
    RecordingParent parent;
    spi->SetParentInformant(&parent);
    // With both answers tried, a fixed result could not pass.
    for (bool answer : {true, false}) {
        parent.answer = answer;
        EXPECT_EQ(spi->InformShaderParam(nullptr, pass, spi), answer);
    }
    EXPECT_EQ(parent.asked, 2);
    EXPECT_EQ(parent.lastAsker, spi) << "the asker is passed on as it came";
    // parent is declared after entity and so destroyed before it; the link is cut while both still
    // exist.
    spi->SetParentInformant(nullptr);
}

TEST(SPIComponent, ABoundCallbackAnswersInOrderAndTheParentIsNeverAsked) {
    NEntity entity;
    NSPIComponent* const spi = entity.AddComponent<NSPIComponent>();
    RecordingParent parent;
    spi->SetParentInformant(&parent);
    // The count outlives a single test, so it is reset here.
    gCalls = 0;
    spi->InformCallback.functions.push(&AnswerYes);
    EXPECT_TRUE(spi->InformShaderParam(nullptr, NHashedString("Glow"), nullptr));
    EXPECT_EQ(gSeenOwner, &entity);
    EXPECT_EQ(gSeenPass, NHashedString("Glow"));
    spi->InformCallback.functions.push(&AnswerNo);
    EXPECT_FALSE(spi->InformShaderParam(nullptr, NHashedString("Glow"), nullptr)) << "the last bound function's answer counts";
    // The first query runs AnswerYes alone, the second AnswerYes and then AnswerNo: 1 + 2 = 3.
    EXPECT_EQ(gCalls, 3);
    EXPECT_EQ(parent.asked, 0) << "not even when the callback answers false";
    spi->SetParentInformant(nullptr);
}

}  // namespace
