// The camera component's binding and matrices and the shared screen shake stepped in the fixed game step.
#include "NCameraComponent.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/entity/EntityTestSupport.h"
#include "NCamera.h"
#include "NFixedStepClock.h"
#include "NRenderer.h"
#include "NTickableManager.h"

using namespace EntityTest;

namespace {

NCamera* gCamera = nullptr;
float gGameTime = 0.0f;      // the frames' clock
float gStepTime = 0.0f;      // the fixed-step clock: the running step's time and length
float gStepLength = 0.0f;
float gScreenShake = 1.0f;
NCamera* TestCamera() { return gCamera; }
float TestGameTime() { return gGameTime; }
float TestStepTime() { return gStepTime; }
float TestStepLength() { return gStepLength; }
float TestScreenShake() { return gScreenShake; }

class CameraComponentTest : public Fixture {
protected:
    NCamera camera{60.0f, 4.0f / 3.0f, 0.5f, 100.5f};

    void SetUp() override {
        Fixture::SetUp();
        NTickableManager::DestroyInstance();
        NRenderer::DestroyInstance();
        NCameraComponent::ResetShakeState();
        gCamera = &camera;
        gGameTime = 0.0f;
        gStepTime = 0.0f;
        gStepLength = 0.0f;
        gScreenShake = 1.0f;
        camera.SetPosition(NVec3(1.0f, 2.0f, 10.0f));
        camera.SetDirection(NVec3(0.0f, 0.0f, -1.0f));
        NEntityFactory::GameHooks hooks = {};
        hooks.getDefaultCameraForComponents = &TestCamera;
        hooks.getGameTime = &TestGameTime;
        hooks.getScreenShake = &TestScreenShake;
        NEntityFactory::SetGameHooks(hooks);
        NFixedStepClock::Set(NFixedStepClock{&TestStepTime, &TestStepLength, nullptr});
    }
    void TearDown() override {
        Fixture::TearDown();
        NFixedStepClock::Set(NFixedStepClock{});
        NCameraComponent::ResetShakeState();
        NTickableManager::DestroyInstance();
        NRenderer::DestroyInstance();
        gCamera = nullptr;
    }

    // A component bound the way a definition binds it.
    void Bind(NCameraComponent& component, char const* xml = "<Camera/>") {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        component.ReadDefinition(file.children[0], false);
    }
};

void ExpectMatrixNear(NMatrix const& a, NMatrix const& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-4f) << "element " << i;
}

TEST_F(CameraComponentTest, BindsTheGamesCameraWhenReadAndAnswersItsMatrix) {
    NCameraComponent component;
    EXPECT_EQ(component.camera, nullptr);
    ExpectMatrixNear(component.GetViewProjectionMatrix(), NMatrix());
    EXPECT_EQ(component.GetShakenPosition().x, 0.0f);
    Bind(component);
    EXPECT_EQ(component.camera, &camera);
    EXPECT_FALSE(component.adaptable);
    ExpectMatrixNear(component.GetViewProjectionMatrix(), camera.GetViewProjMatrix());
    EXPECT_EQ(component.GetShakenPosition().z, 10.0f);
}

TEST_F(CameraComponentTest, AdaptableMapsViewportPixelsAndIgnoresTheShake) {
    NRenderer* const renderer = NRenderer::GetInstance();
    renderer->targetWidth = 320;
    renderer->targetHeight = 240;
    renderer->viewport.W = 0.5f;
    NCameraComponent component;
    Bind(component, "<Camera Adaptable=\"true\"/>");
    NCameraComponent::StartShake(10.0f, 0.0f, 1.0f, 1.0f);
    NCameraComponent::GetShakeState().offsetX = 1.0f;
    NMatrix const m = component.GetViewProjectionMatrix();
    NMatrix const expected(NVec4(2.0f / 160.0f, 0.0f, 0.0f, 0.0f), NVec4(0.0f, -2.0f / 240.0f, 0.0f, 0.0f), NVec4(0.0f, 0.0f, 0.01f, 0.0f),
                           NVec4(-1.0f, 1.0f, 0.5f, 1.0f));
    ExpectMatrixNear(m, expected);
    // Pixel (0, 0) is the top-left corner of the viewport, pixel (160, 240) its bottom-right.
    EXPECT_FLOAT_EQ(0.0f * m.m[0] + m.m[12], -1.0f);
    EXPECT_FLOAT_EQ(160.0f * m.m[0] + m.m[12], 1.0f);
    EXPECT_FLOAT_EQ(240.0f * m.m[5] + m.m[13], -1.0f);
}

TEST_F(CameraComponentTest, ShakeMovesTheViewAsFarAsTheSettingAllows) {
    NCameraComponent component;
    Bind(component);
    NCameraShakeState& shake = NCameraComponent::GetShakeState();
    NCameraComponent::StartShake(2.0f, 0.0f, 1.0f, 1.0f);
    shake.offsetX = 0.5f;
    shake.offsetY = -0.25f;
    gScreenShake = 0.5f;
    NMatrix const shaken = camera.GetViewMatrix() * NMatrix::MakeTranslation(NVec3(-0.5f, -0.25f, 0.0f)) * camera.GetProjectionMatrix();
    ExpectMatrixNear(component.GetViewProjectionMatrix(), shaken);
    EXPECT_FLOAT_EQ(component.GetShakenPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(component.GetShakenPosition().y, 1.75f);
    gScreenShake = 0.0f;  // the accessibility setting switches it off
    ExpectMatrixNear(component.GetViewProjectionMatrix(), camera.GetViewMatrix() * camera.GetProjectionMatrix());
    gScreenShake = 1.0f;
    shake.strength = 0.49f;  // too weak to apply
    ExpectMatrixNear(component.GetViewProjectionMatrix(), camera.GetViewProjMatrix());
}

// The shake counts the lengths of the fixed steps, once a step however many camera components tick in it,
// and never the frames' clock.
TEST_F(CameraComponentTest, StepsRunAtTheirIntervalOnlyInTheFixedStep) {
    NCameraComponent first, second;  // the state is shared: the second component finds the step counted
    NCameraComponent::StartShake(0.49f, 3.0f, 1.0f, 1.0f);
    NCameraShakeState& shake = NCameraComponent::GetShakeState();
    NTickableManager* const ticks = NTickableManager::GetInstance();
    gGameTime = 100.0f;  // a frame's clock far ahead counts for nothing
    ticks->Tick(kTickGroupGameFrame, 1.0f);
    EXPECT_EQ(shake.sinceLastStep, 0.0f) << "the per-frame tick does not step";
    EXPECT_EQ(shake.strength, 0.49f);
    gStepLength = 1.0f / 60.0f;
    for (int step = 1; step <= 2; ++step) {
        gStepTime = static_cast<float>(step) / 60.0f;
        ticks->Tick(kTickGroupFixedStep, gStepLength);
        EXPECT_FLOAT_EQ(shake.sinceLastStep, static_cast<float>(step) / 60.0f) << "one step's length a step";
        EXPECT_EQ(shake.strength, 0.49f) << "not yet a shake step's interval";
    }
    ticks->Tick(kTickGroupFixedStep, gStepLength);  // the same step's time again: counted already
    EXPECT_FLOAT_EQ(shake.sinceLastStep, 2.0f / 60.0f);
    gStepTime = 3.0f / 60.0f;
    ticks->Tick(kTickGroupFixedStep, gStepLength);  // 0.05 s: a shake step
    EXPECT_EQ(shake.strength, 0.0f) << "below 0.5 at the next step: gone";
    EXPECT_NEAR(shake.sinceLastStep, 3.0f / 60.0f - shake.stepInterval, 1e-6f);
}

TEST_F(CameraComponentTest, AJumpAheadRunsSeveralStepsTheFirstDecayingWithTheWholeTime) {
    NCameraShakeState& shake = NCameraComponent::GetShakeState();
    NCameraComponent::StartShake(100.0f, 0.5f, 2.0f, 3.0f);
    shake.depthFactor = 0.5f;
    shake.offsetZ = 8.0f;
    float const interval = shake.stepInterval;
    NCameraComponent::StepShake(interval * 3.5f);  // one long step: three shake steps due
    EXPECT_NEAR(shake.sinceLastStep, interval * 0.5f, 1e-6f);
    // Step 1 decays with 3.5 intervals, step 2 with 2.5, step 3 with 1.5.
    float expected = 100.0f;
    for (float elapsed : {3.5f, 2.5f, 1.5f}) expected -= elapsed * interval * 0.5f * expected;
    EXPECT_NEAR(shake.strength, expected, 1e-3f);
    EXPECT_FLOAT_EQ(shake.offsetZ, 1.0f);  // the depth factor once per step
    float const length = std::sqrt(shake.offsetX * shake.offsetX / 4.0f + shake.offsetY * shake.offsetY / 9.0f);
    EXPECT_NEAR(length, 1.0f, 0.01f);  // a direction scaled by the amplitudes
}

// Every shake draws its directions from its own stream, started afresh: the same shake shakes alike
// whatever was drawn before it, by other shakes or from the C library's generator, and it leaves that
// generator as it was.
TEST_F(CameraComponentTest, EveryShakeDrawsTheSameDirectionsFromItsOwnStream) {
    auto const run = [] {
        NCameraComponent::StartShake(30.0f, 1.0f, 2.0f, 1.0f);
        std::vector<float> seen;
        for (int step = 0; step < 12; ++step) {
            NCameraComponent::StepShake(1.0f / 60.0f);
            NCameraShakeState const& shake = NCameraComponent::GetShakeState();
            seen.insert(seen.end(), {shake.strength, shake.offsetX, shake.offsetY});
        }
        return seen;
    };
    std::srand(7u);
    std::vector<float> const first = run();
    int const next = std::rand();
    std::srand(7u);
    EXPECT_EQ(std::rand(), next) << "the shake drew nothing from the C library's generator";
    for (int i = 0; i < 5; ++i) NCameraComponent::StepShake(1.0f / 7.0f);  // another shake's steps, other draws
    EXPECT_EQ(run(), first);
    // The first direction is drawn as the shake starts: the view shakes from the next frame.
    NCameraComponent::ResetShakeState();
    NCameraComponent::StartShake(30.0f, 1.0f, 2.0f, 1.0f);
    NCameraShakeState const& shake = NCameraComponent::GetShakeState();
    EXPECT_NEAR(shake.offsetX * shake.offsetX / 4.0f + shake.offsetY * shake.offsetY, 1.0f, 0.01f);
}

TEST_F(CameraComponentTest, StepsEndWhateverTheIntervalOrTime) {
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float interval, since, step;
    } const cases[] = {
        {0.0f, 0.0f, 5.0f},          // no interval
        {-0.1f, 0.0f, 5.0f},         // negative
        {nan, 0.0f, 5.0f},
        {inf, 0.0f, 5.0f},
        {1.0f / 24.0f, 0.0f, 1e6f},  // a very long step: steps are capped
        {1e-9f, 0.0f, 1.0f},         // an interval too small to count the time down
        {1.0f / 24.0f, nan, 0.1f},   // a time since the last step that is no time
        {1.0f / 24.0f, 0.0f, nan},
        {1.0f / 24.0f, 0.0f, inf},
        {1.0f / 24.0f, 0.0f, -1.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.since << " " << c.step);
        NCameraComponent::ResetShakeState();
        NCameraShakeState& shake = NCameraComponent::GetShakeState();
        shake.stepInterval = c.interval;
        shake.sinceLastStep = c.since;
        shake.strength = 50.0f;
        NCameraComponent::StepShake(c.step);  // returns
        EXPECT_TRUE(std::isfinite(shake.sinceLastStep));
        EXPECT_GE(shake.sinceLastStep, 0.0f);
    }
}

}  // namespace
