// The camera component's binding and matrices and the shared screen shake stepped in the fixed game step.
#include "NCameraComponent.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/entity/EntityTestSupport.h"
#include "NCamera.h"
#include "NRenderer.h"
#include "NTickableManager.h"

using namespace EntityTest;

namespace {

NCamera* gCamera = nullptr;
float gGameTime = 0.0f;
float gScreenShake = 1.0f;
NCamera* TestCamera() { return gCamera; }
float TestGameTime() { return gGameTime; }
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
        gScreenShake = 1.0f;
        camera.SetPosition(NVec3(1.0f, 2.0f, 10.0f));
        camera.SetDirection(NVec3(0.0f, 0.0f, -1.0f));
        NEntityFactory::GameHooks hooks = {};
        hooks.getDefaultCameraForComponents = &TestCamera;
        hooks.getGameTime = &TestGameTime;
        hooks.getScreenShake = &TestScreenShake;
        NEntityFactory::SetGameHooks(hooks);
    }
    void TearDown() override {
        Fixture::TearDown();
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

TEST_F(CameraComponentTest, StepsRunAtTheirIntervalOnlyInTheFixedStep) {
    NCameraComponent first, second;  // the state is shared: the second component finds nothing to do
    NCameraComponent::StartShake(0.49f, 3.0f, 1.0f, 1.0f);
    NCameraShakeState& shake = NCameraComponent::GetShakeState();
    NTickableManager* const ticks = NTickableManager::GetInstance();
    gGameTime = 1.0f;
    ticks->Tick(kTickGroupGameFrame, 1.0f);
    EXPECT_EQ(shake.lastStepTime, -1.0f);  // the per-frame tick does not step
    ticks->Tick(kTickGroupFixedStep, 1.0f / 60.0f);
    EXPECT_EQ(shake.strength, 0.0f);  // below 0.5 at the next step: gone
    EXPECT_GT(shake.lastStepTime, gGameTime - shake.stepInterval);
    EXPECT_LE(shake.lastStepTime, gGameTime);
}

TEST_F(CameraComponentTest, AJumpAheadRunsSeveralStepsTheFirstDecayingWithTheWholeTime) {
    NCameraShakeState& shake = NCameraComponent::GetShakeState();
    NCameraComponent::StartShake(100.0f, 0.5f, 2.0f, 3.0f);
    shake.lastStepTime = 0.0f;
    shake.depthFactor = 0.5f;
    shake.offsetZ = 8.0f;
    float const interval = shake.stepInterval;
    NCameraComponent::StepShake(interval * 3.5f);  // three steps due
    EXPECT_NEAR(shake.lastStepTime, interval * 3.0f, 1e-6f);
    // Step 1 decays with 3.5 intervals, step 2 with 2.5, step 3 with 1.5.
    float expected = 100.0f;
    for (float elapsed : {3.5f, 2.5f, 1.5f}) expected -= elapsed * interval * 0.5f * expected;
    EXPECT_NEAR(shake.strength, expected, 1e-3f);
    EXPECT_FLOAT_EQ(shake.offsetZ, 1.0f);  // the depth factor once per step
    float const length = std::sqrt(shake.offsetX * shake.offsetX / 4.0f + shake.offsetY * shake.offsetY / 9.0f);
    EXPECT_NEAR(length, 1.0f, 0.01f);  // a direction scaled by the amplitudes
}

TEST_F(CameraComponentTest, StepsEndWhateverTheIntervalOrTime) {
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float interval, last, now;
    } const cases[] = {
        {0.0f, -1.0f, 5.0f},         // no interval
        {-0.1f, -1.0f, 5.0f},        // negative
        {nan, -1.0f, 5.0f},
        {inf, -1.0f, 5.0f},
        {1.0f / 24.0f, -1.0f, 1e6f},  // a long pause: steps are capped
        {1.0f / 24.0f, 3e7f, 3.1e7f}, // the interval no longer moves a time this large
        {1.0f / 24.0f, -1.0f, nan},
        {1.0f / 24.0f, -1.0f, inf},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.last << " " << c.now);
        NCameraComponent::ResetShakeState();
        NCameraShakeState& shake = NCameraComponent::GetShakeState();
        shake.stepInterval = c.interval;
        shake.lastStepTime = c.last;
        shake.strength = 50.0f;
        NCameraComponent::StepShake(c.now);  // returns
        if (std::isfinite(c.now)) {
            EXPECT_LE(shake.lastStepTime, c.now);
        }
    }
}

}  // namespace
