// The controllers' answers against the real control configuration: thresholds, a paused game, the AI
// controller, and the end-to-end actor built from the game's data whose player controller follows keys
// pushed through the configuration's bindings and update.
#include "NControllerComponent.h"

#include <fstream>
#include <sstream>

#include "engine/entity/EntityTestSupport.h"
#include "NAIControllerComponent.h"
#include "NAllegianceComponent.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NControlConfig.h"
#include "NFacingComponent.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NManaComponent.h"
#include "NNameComponent.h"
#include "NNamedControl.h"
#include "NPlainEntity.h"
#include "NPlayerControllerComponent.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"
#include "SDL.h"

using namespace EntityTest;

namespace {

// The hooks are free functions, so the pause flag and the camera they report are kept in globals
// that SetUp resets before each test.
bool gPaused = false;
bool Paused() { return gPaused; }
NCamera* gCamera = nullptr;
NCamera* TestCamera() { return gCamera; }
// Ignores the pass name, so a component asking for any pass gets the fixture's camera.
NCamera* TestPassCamera(NHashedString) { return gCamera; }

NHashedString const& Gameplay() {
    static NHashedString const name("Gameplay");
    return name;
}

class ControllerTest : public Fixture {
protected:
    // Owned by the fixture and handed out through gCamera, so that pointer is valid only between
    // SetUp and TearDown.
    NCamera camera{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    NControlConfig* config = nullptr;
    NInputHandler* input = nullptr;
    float time = 0.0f;

    void SetUp() override {
        Fixture::SetUp();
        // The singletons are dropped before they are first used, so bindings, key states and
        // registered tickables left by an earlier test cannot leak into this one. The GetInstance
        // calls below then create new ones.
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NTickableManager::DestroyInstance();
        gPaused = false;
        gCamera = &camera;
        NEntityFactory::GameHooks hooks = {};
        hooks.isGamePaused = &Paused;
        hooks.getCamera = &TestCamera;
        hooks.getDefaultCameraForComponents = &TestCamera;
        hooks.getCameraForPass = &TestPassCamera;
        NEntityFactory::SetGameHooks(hooks);
        input = NInputHandler::GetInstance();
        config = NControlConfig::GetInstance();
        // The engine's gameplay controls as the application makes them: a fixed-step group that
        // subroutines block, keys bound through the configuration.
        config->AddControlGroup(Gameplay(), true, true, false, false);
        config->AddNamedControl(Gameplay(), NHashedString("MoveRight"), false);
        config->AddNamedControl(Gameplay(), NHashedString("Jump"), false);
        // D drives MoveRight and the space bar drives Jump; the end-to-end test presses exactly
        // these two keys.
        config->AddDefinedInput(Gameplay(), NHashedString("MoveRight"), NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_D));
        config->AddDefinedInput(Gameplay(), NHashedString("Jump"), NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_SPACE));
    }
    void TearDown() override {
        // The base teardown runs first, while the input, configuration and tick singletons still
        // exist; they are destroyed only after it.
        Fixture::TearDown();
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NTickableManager::DestroyInstance();
        NRenderer::DestroyInstance();
        gCamera = nullptr;
    }

    // One fixed step of input: the keys listed are down, the configuration updates its fixed-step groups.
    void Keys(std::initializer_list<int> down, float dt) {
        // The old state must be copied before it is cleared, because a press or release is the
        // difference between previous and current. Each call replaces the whole keyboard, so a key
        // missing from the list counts as let go.
        std::memcpy(input->previous.keys, input->current.keys, sizeof(input->current.keys));
        std::memset(input->current.keys, 0, sizeof(input->current.keys));
        for (int key : down) input->current.keys[key] = 1;
        time += dt;
        config->Update(NControlConfig::kPassFixedStep, dt, time);
    }

    // Writes the two values straight into the control, bypassing keys and bindings. This gives
    // tests exact values such as 0.49, which a key that is just up or down could not supply.
    void SetControl(char const* name, float previous, float now) {
        NNamedControl* const control = config->GetNamedControl(Gameplay(), NHashedString(name));
        control->previousValue = previous;
        control->value = now;
        // Read as the fixed step that updates the group reads it.
        config->SetQueryPass(NControlConfig::kPassFixedStep);
    }
};

// The table separates four questions around one threshold. Held means the current value is at
// least 0.5, and up means the previous value was below 0.5. Pressed needs both, and released needs
// a previous value of at least 0.5 with a current one below it. For 0.49 to 0.5 the control was up
// and is now held, so it counts as pressed; for 0.5 to 0.5 it is held but not pressed.
TEST_F(ControllerTest, PlayerControllerThresholdsAtExactlyOneHalf) {
    NPlayerControllerComponent player;
    NHashedString const jump("Jump");
    struct Case {
        float previous, now;
        bool pressed, released, held, up;
    } const cases[] = {
        {0.0f, 0.5f, true, false, true, true},     // exactly 0.5 is held and pressed
        {0.49f, 0.5f, true, false, true, true},
        {0.5f, 0.5f, false, false, true, false},   // a previous 0.5 was not up
        {0.5f, 0.49f, false, true, false, false},
        {0.5f, 1.0f, false, false, true, false},
        {0.0f, 0.49f, false, false, false, true},
        {1.0f, 0.0f, false, true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.now);
        SetControl("Jump", c.previous, c.now);
        // The raw value comes back without the threshold applied, so 0.49 is reported as 0.49 even
        // though the control does not count as held.
        EXPECT_EQ(player.GetControlValue(Gameplay(), jump), c.now);
        EXPECT_EQ(player.WasControlPressed(Gameplay(), jump), c.pressed);
        EXPECT_EQ(player.WasControlReleased(Gameplay(), jump), c.released);
        EXPECT_EQ(player.IsControlHeld(Gameplay(), jump), c.held);
        EXPECT_EQ(player.WasControlUp(Gameplay(), jump), c.up);
    }
    // Controls and groups that do not exist answer nothing.
    EXPECT_EQ(player.GetControlValue(Gameplay(), NHashedString("Fly")), 0.0f);
    // Jump exists, but not in this group, so the lookup fails on the group name and must still
    // give a plain false.
    EXPECT_FALSE(player.IsControlHeld(NHashedString("Nowhere"), jump));
}

TEST_F(ControllerTest, APausedGameHidesTheControlsUntilItResumes) {
    NPlayerControllerComponent player;
    NHashedString const jump("Jump");
    // The control is set to a fresh press before pausing, so each zero or false below can only
    // come from the pause.
    SetControl("Jump", 0.0f, 1.0f);
    gPaused = true;  // a menu is open
    EXPECT_EQ(player.GetControlValue(Gameplay(), jump), 0.0f);
    EXPECT_FALSE(player.IsControlHeld(Gameplay(), jump));
    EXPECT_FALSE(player.WasControlPressed(Gameplay(), jump));
    // The previous value is 0, which would normally answer true here. A paused game answers false
    // to this question as well, so false does not imply that the control was down.
    EXPECT_FALSE(player.WasControlUp(Gameplay(), jump));
    EXPECT_FALSE(player.IsControlRepeating(Gameplay(), jump));
    gPaused = false;
    // Nothing updated the control during the pause, so the stored step from 0 to 1 is still there
    // and reads as a press once the game resumes.
    EXPECT_TRUE(player.IsControlHeld(Gameplay(), jump));
    EXPECT_TRUE(player.WasControlPressed(Gameplay(), jump));
}

TEST_F(ControllerTest, AIControllerAnswersNothing) {
    NAIControllerComponent ai;
    NHashedString const jump("Jump");
    // The same values make a player controller report held and pressed, so the answers below show
    // that the AI controller does not consult the control at all.
    SetControl("Jump", 0.0f, 1.0f);
    EXPECT_EQ(ai.GetControlValue(Gameplay(), jump), 0.0f);
    EXPECT_FALSE(ai.WasControlPressed(Gameplay(), jump));
    EXPECT_FALSE(ai.WasControlReleased(Gameplay(), jump));
    EXPECT_FALSE(ai.IsControlHeld(Gameplay(), jump));
    EXPECT_FALSE(ai.WasControlUp(Gameplay(), jump));
    EXPECT_FALSE(ai.IsControlRepeating(Gameplay(), jump));
}

TEST_F(ControllerTest, TheFirstControllerFoundIsKeptAndNeitherSavesABlock) {
    AddDefinition("both.ndd", "<GUID GUID=\"40\"/><AIController/><PlayerController/>");
    NEntity* const entity = NEntityFactory::BuildEntity(Defs({"both.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    // Asks for the base class while the entity carries two derived controllers. Either could
    // match, so the repeated lookup checks that the answer stays the same between calls.
    NControllerComponent* const first = entity->GetComponent<NControllerComponent>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(entity->GetComponent<NControllerComponent>(), first);
    // Destroying the entity is what stores its package, under the GUID from the definition: the
    // text "40" is read as hexadecimal, hence 0x40 below.
    NEntityFactory::DestroyEntity(entity);
    bool found = false;
    NSerialDataPackage const& package = NSerialResource::GetInstance()->GetPackage(0x40, &found, NHashedString());
    // A nonzero dummy marks a child that holds no saved block, so both controllers are expected to
    // have contributed nothing.
    EXPECT_NE(package.GetChildByName(NHashedString("PlayerController"))->dummy, 0u);
    EXPECT_NE(package.GetChildByName(NHashedString("AIController"))->dummy, 0u);
}

// A file of the repository's data/ folder (beside tests/, whose fixtures folder the build names).
std::string ReadDataFile(char const* relative) {
    // Strips the last two path parts but keeps the slash: "/r/tests/fixtures" becomes "/r/tests"
    // and then "/r/". The configured folder must not end in a slash, or the first cut would remove
    // only that slash. A file that cannot be opened yields an empty string, which the caller has
    // to check.
    std::string root(VORK_FIXTURES_DIR);
    root.erase(root.rfind('/'));  // tests/
    root.erase(root.rfind('/') + 1);
    std::ifstream file(root + "data/" + relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The hero of the game's data, driven for a few fixed steps the way the player code drives an actor:
// held MoveRight walks right, the entity moves in the fixed step, and the camera component draws it.
TEST_F(ControllerTest, HeroFromTheGameDataFollowsTheKeysThroughItsPlayerController) {
    std::string const hero = ReadDataFile("game/entities/Hero.ndd.xml");
    // Stops here when the data file could not be read, rather than failing later on an entity
    // built from empty text.
    ASSERT_FALSE(hero.empty());
    AddDefinition("Hero.ndd", hero.c_str());
    NPlainEntity* const entity = NEntityFactory::BuildEntity<NPlainEntity>(NHashedString("Hero.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetComponent<NNameComponent>()->name, NHashedString("Hero"));
    EXPECT_NE(entity->GetComponent<NRenderableComponent>(), nullptr);
    EXPECT_EQ(entity->GetComponent<NAllegianceComponent>()->allegiance, NAllegianceComponent::kPlayer);
    EXPECT_EQ(entity->GetComponent<NManaComponent>()->current, 5);
    NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(facing->facing, NFacingComponent::kRight);
    NCameraComponent* const cameraComponent = entity->GetComponent<NCameraComponent>();
    ASSERT_NE(cameraComponent, nullptr);
    // Both camera hooks without a pass argument return the fixture's camera, so the component must
    // hold that very pointer.
    EXPECT_EQ(cameraComponent->camera, &camera);
    NControllerComponent* const controller = entity->GetComponent<NControllerComponent>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsA(NPlayerControllerComponent::StaticGetClassName()));
    NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();

    NHashedString const moveRight("MoveRight"), jump("Jump");
    NTickableManager* const ticks = NTickableManager::GetInstance();
    float const dt = 1.0f / 60.0f;
    int jumps = 0;
    // The order inside a step matters. Input is updated first, then the controller is read and the
    // velocity set, and only then do the fixed-step tickables run, so a key moves the entity in
    // the same step it goes down. At full deflection the velocity is 60, and 60 times 1/60 moves
    // it one unit.
    auto step = [&](std::initializer_list<int> keys) {
        Keys(keys, dt);
        float const speed = controller->GetControlValue(Gameplay(), moveRight);
        spatial->Game_Curr.Velocity.x = speed * 60.0f;  // one unit a step at full deflection
        if (speed >= 0.5f) facing->facing = NFacingComponent::kRight;
        if (controller->WasControlPressed(Gameplay(), jump)) ++jumps;
        ticks->Tick(kTickGroupFixedStep, dt);
    };
    // A step with no keys comes first, showing that the hero stands still by itself and leaving
    // both keys up before the first press.
    step({});
    EXPECT_FLOAT_EQ(spatial->Game_Curr.Position.x, 0.0f);
    step({SDL_SCANCODE_D});
    step({SDL_SCANCODE_D, SDL_SCANCODE_SPACE});
    step({SDL_SCANCODE_D, SDL_SCANCODE_SPACE});  // still held: not a second press
    // D was down in three steps of one unit each, hence 3. The space bar was down in two of them,
    // but only the first saw the control go from up to held, so one jump is counted.
    EXPECT_NEAR(spatial->Game_Curr.Position.x, 3.0f, 1e-4f);
    EXPECT_EQ(jumps, 1);
    // Velocity is rewritten from the control in every step, so letting go sets it to 0 and the
    // position stays at 3.
    step({});
    EXPECT_NEAR(spatial->Game_Curr.Position.x, 3.0f, 1e-4f);
    // The tick still runs while paused in this test. The hero stays put because the controller
    // reports 0, which makes the velocity 0.
    gPaused = true;  // a menu opens over the game: the held key no longer reaches the hero
    step({SDL_SCANCODE_D});
    EXPECT_NEAR(spatial->Game_Curr.Position.x, 3.0f, 1e-4f);
    gPaused = false;
    step({SDL_SCANCODE_D});
    // Resuming with D down adds one more unit, from 3 to 4, so the paused step was neither lost
    // nor made up for afterwards.
    EXPECT_NEAR(spatial->Game_Curr.Position.x, 4.0f, 1e-4f);

    // Drawn through the game's camera at the entity's place.
    NMatrix const expected = spatial->GetWorldMatrix() * camera.GetViewProjMatrix();
    // The pass name is arbitrary because the pass hook returns the same camera for every name. The
    // expected matrix is world times view-projection, in that order.
    NMatrix const actual = entity->GetWorldViewProjectionMatrix(NHashedString("Any"));
    NMatrix const cameraMatrix = cameraComponent->GetViewProjectionMatrix();
    NMatrix const cameraExpected = camera.GetViewProjMatrix();
    // Compares the 16 elements with a small tolerance, since the two sides may round differently.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f);
        EXPECT_NEAR(cameraMatrix.m[i], cameraExpected.m[i], 1e-5f);
    }
    NEntityFactory::DestroyEntity(entity);
}

}  // namespace
