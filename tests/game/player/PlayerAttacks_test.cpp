// The player's swings and throws chosen from its controls and its situation: in the air or on the ground,
// crouching, holding up or down, recovering from a swing; throws that need their currency; and the thing in
// reach that the interact key acts on, with its prompt.
#include <SDL.h>
#include <gtest/gtest.h>

#include "AttachmentInformantComponent.h"
#include "CrouchComponent.h"
#include "GameActionWords.h"
#include "NAnimComponent.h"
#include "NConfigFile.h"
#include "NDataComponent.h"
#include "NDialogConsumerComponent.h"
#include "NFacingComponent.h"
#include "NFrobComponent.h"
#include "NGameplayHooks.h"
#include "NINIFile.h"
#include "NLocMgr.h"
#include "NTimedSubroutine.h"
#include "PlayerTestSupport.h"
#include "support/FontQueue.h"
#include "support/UnitFont.h"

using namespace PlayerTest;

namespace {

// The player's "AttachmentInformant" block as the game's factory (above the player's library) makes it.
NDefinedComponent* CreateInformant(NEntity* entity, NHashedString word) {
    // Answers to one word and returns null for any other.
    return word == NHashedString("AttachmentInformant") ? entity->TryAddComponent<AttachmentInformantComponent>() : nullptr;
}

// What the player last told its informant: the thing to launch, the mode's velocity, the currency.
struct Prepared {
    std::string definition;
    NVec3 velocity;
    std::string currency;
    // Stays at -1 when the player has no informant, so a missing component cannot be mistaken for
    // a throw that costs nothing.
    int cost = -1;
};
// Held outside the fixture because FirstInSlot is a plain function and cannot reach a test's
// members. The value outlives a test, so SetUp sets both slots again.
std::string& Secondary() {
    static std::string item;
    return item;
}
std::string& Primary() {
    static std::string item;
    return item;
}
// Reads the slots at the moment the player asks, so a test can arm or disarm the player between
// two steps without registering anything again. A slot other than these two is empty.
NString FirstInSlot(NEntity*, NHashedString slot) {
    if (slot == NHashedString("Primary")) return NString(Primary().c_str());
    if (slot == NHashedString("Secondary")) return NString(Secondary().c_str());
    return NString();
}

// Puts a player with an informant in an open room. Item lookups go to FirstInSlot, steps go
// through the player's own controls, and LastThrow reads back what the player prepared, so no
// thrown entity has to be looked for.
class PlayerAttacks : public Rooms {
protected:
    void SetUp() override {
        Rooms::SetUp();
        // Comes before any Spawn, so that the word in the player's definition finds its creator
        // when the player is built.
        RegisterComponentCreator(&CreateInformant);
        Primary() = "Sword";
        Secondary().clear();
        GameItemLinks items;
        items.firstInSlot = &FirstInSlot;
        SetGameItemLinks(items);
        Tiles(OpenRoom());
        DefineThrown("Sword");
        DefineThrown("Bomb");
    }
    void TearDown() override {
        // The links are global, so the component-based ones are put back for the tests that
        // follow.
        SetGameItemLinks(ComponentGameItemLinks());
        Rooms::TearDown();
    }
    NAnimComponent* Anim() { return player->GetComponent<NAnimComponent>(); }
    bool Playing(char const* name) { return Anim()->IsPlaying(NHashedString(name)); }
    // Writes straight into the player's data and replaces any earlier value. The player must have
    // been spawned, since the component is used without a check.
    void SetDatum(char const* name, GenericData const& value) { player->GetComponent<NDataComponent>()->data[NHashedString(name)] = value; }
    // The informant keeps its values until the player prepares again, so this also reports an
    // attempt that was then refused for want of currency. Without an informant the result has
    // empty texts and a cost of -1.
    Prepared LastThrow() {
        AttachmentInformantComponent const* const informant = player->GetComponent<AttachmentInformantComponent>();
        Prepared p;
        if (informant == nullptr) return p;
        // A std::string must not be assigned from a null pointer, so an unset name becomes an
        // empty one.
        p.definition = informant->NextEntity.text != nullptr ? informant->NextEntity.text : "";
        p.velocity = informant->NextVelocity;
        // The temporary NString lives until the end of this statement, long enough for its text to
        // be copied into the std::string.
        p.currency = NString(informant->CostName).text;
        p.cost = informant->Cost;
        return p;
    }
    // Each thrown thing flies as its definition says for each mode.
    static void DefineThrown(char const* name) {
        // The three velocities differ, so the velocity found in the informant tells which mode was
        // chosen: (100, 0) normal, (0, -150) upwards, (0, 10) dropped. Negative y is up.
        EntityTest::AddDefinition(name, "<Throw><InitialVelocity><Normal><Vector X=\"100\"/></Normal><Upwards><Vector Y=\"-150\"/></Upwards>"
                                        "<Drop><Vector Y=\"10\"/></Drop></InitialVelocity></Throw>");
    }
    // Something to interact with, 8 by 16, its centre at x level with the player, on the collision filter given.
    NEntity* Interactable(char const* name, float x, char const* filter) {
        // Uses the player's present height, so the player has to be spawned first. Extents are
        // half sizes: 4 and 8 make the box 8 wide and 16 high.
        std::string const xml = "<Frob/><Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(Position().y) +
                                "\"/></Position></Spatial><Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\" Filter=\"" + filter +
                                "\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>";
        EntityTest::AddDefinition(name, xml.c_str());
        return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
};

TEST_F(PlayerAttacks, TheSwingFollowsTheSituation) {
    // Each row fixes the whole situation. With down and up both held in the air, down wins. Rows
    // with dirStab false show that the same keys fall back to the ordinary swing, and rows with
    // cooling show a swing that begins at the strike instead of its wind-up.
    struct Case {
        char const* name;
        bool air, down, up, crouch, dirStab, cooling;
        char const* swing;
    } const cases[] = {
        {"down and up in the air", true, true, true, false, true, false, "DownThrust"},
        {"up in the air", true, false, true, false, true, false, "UpThrust"},
        {"down in the air without thrusts", true, true, false, false, false, false, "AIR_AttackHighWindup"},
        {"crouching", false, true, false, true, true, false, "AttackLow"},
        {"up on the ground", false, false, true, false, true, false, "StabUp"},
        {"up on the ground without thrusts", false, false, true, false, false, false, "AttackHighWindup"},
        {"recovering", false, false, false, false, false, true, "AttackHigh"},
        {"recovering in the air", true, false, false, false, false, true, "AIR_AttackHigh"},
        {"plain", false, false, false, false, false, false, "AttackHighWindup"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each row, so no animation, attack or speed of the row before decides
        // the swing.
        ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
        // Lets the controls be seen at rest, so that the later values count as new presses.
        Step();  // every control released
        // Set on each row, true or false, because the directional swings depend on it.
        SetDatum("CanDoDirStab", GenericData(c.dirStab));
        if (c.cooling) Anim()->Play(NHashedString("AttackHighCooldown"), -1.0f, false);
        // The crouch needs steps of its own before the attack. The crouching row also has down
        // set, so the key stays held when Interact is pressed.
        if (c.crouch) Steps(2, {{"JumpDown", 1.0f}});
        if (c.air) {
            Step({{"Jump", 1.0f}});
            // With the press before it, Jump is held for five steps; the assertion below makes
            // sure the player has left the floor before an air swing is asked for.
            Steps(4, {{"Jump", 1.0f}});
            ASSERT_FALSE(Grounded());
        }
        // The directions go into the same step as the press, since the swing is chosen from what
        // is held at that moment.
        Input input{{"Interact", 1.0f}};
        if (c.down) input["JumpDown"] = 1.0f;
        if (c.up) input["Enter"] = 1.0f;
        // Jump stays held, so the step of the attack does not also release it.
        if (c.air) input["Jump"] = 1.0f;
        Step(input);
        EXPECT_TRUE(Playing(c.swing));
        EXPECT_TRUE(player->IsAttacking());
        EXPECT_EQ(LastThrow().definition, "Sword");
        EXPECT_EQ(LastThrow().velocity, NVec3(100.0f, 0.0f, 0.0f)) << "a swing launches as a normal throw";
        NEntityFactory::DestroyEntity(player);
        // The shared pointer still names the destroyed player; it is cleared before the next row
        // spawns another.
        ThePlayer() = nullptr;
    }
}

TEST_F(PlayerAttacks, WithoutAWeaponInteractDoesNothingAndASwingHoldsThePlayerOnTheGround) {
    Primary().clear();
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    Step({{"Interact", 1.0f}});
    EXPECT_FALSE(player->IsAttacking());
    EXPECT_EQ(LastThrow().definition, "");
    Primary() = "Sword";
    // A step with nothing held releases Interact, so the next one is a fresh press, now with a
    // weapon in the slot.
    Step();
    Step({{"Interact", 1.0f}, {"MoveRight", 1.0f}});
    // Taken after the step of the press, so any movement within that step is left out and the five
    // steps that follow must not move the player at all.
    float const x = Position().x;
    Steps(5, {{"MoveRight", 1.0f}});
    EXPECT_EQ(Position().x, x) << "a swing on the ground roots the player";
    // Six steps after the swing began, counting the press, the wind-up has given way to the
    // strike's own animation.
    EXPECT_TRUE(Playing("AttackHigh")) << "the wind-up has started the strike";
}

TEST_F(PlayerAttacks, ThrowsNeedTheirCurrencyAndFollowTheCrouch) {
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    // The cast states the integer type the datum is stored as.
    SetDatum("Bombs", GenericData(static_cast<int32_t>(0)));
    Step({{"Bomb", 1.0f}});
    EXPECT_FALSE(player->IsThrowing()) << "no bombs";
    // The currency is named to the informant even though the throw was refused, so this is filled
    // in without a throw.
    EXPECT_EQ(LastThrow().currency, "Bombs");
    SetDatum("Bombs", GenericData(static_cast<int32_t>(1)));
    // Two steps with only down held make the player crouch and also release the bomb key, so the
    // next step presses it anew.
    Steps(2, {{"JumpDown", 1.0f}});
    Step({{"JumpDown", 1.0f}, {"Bomb", 1.0f}});
    EXPECT_TRUE(Playing("Drop")) << "a bomb set down while crouching";
    EXPECT_EQ(LastThrow().definition, "Bomb");
    EXPECT_EQ(LastThrow().velocity, NVec3(0.0f, 10.0f, 0.0f)) << "dropped";
    // The bomb's definition states no cost; the price is still one, just what the player has.
    EXPECT_EQ(LastThrow().cost, 1);
}

TEST_F(PlayerAttacks, TheSecondaryWeaponCostsWhatItsDefinitionSays) {
    // Three blocks are read in order: the first sets 2, the second 3, and the third, without a
    // cost, leaves 3 standing. The upward velocity is given only in the first block and is still
    // found below.
    EntityTest::AddDefinition("Dagger", "<Throw Cost=\"2\"><InitialVelocity><Upwards><Vector Y=\"-150\"/></Upwards></InitialVelocity></Throw>"
                                        "<Throw Cost=\"3\"/><Throw Other=\"1\"/>");
    EXPECT_EQ(Player::ThrowCost(NString("Dagger")), 3) << "the last cost wins";
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    // Five would pay the dagger's cost of three, so the refusal that follows can only come from
    // the empty slot.
    SetDatum("Ammo", GenericData(static_cast<int32_t>(5)));
    Step({{"AltWeapon", 1.0f}});
    EXPECT_FALSE(player->IsThrowing()) << "no secondary weapon";
    Secondary() = "Dagger";
    SetDatum("Ammo", GenericData(static_cast<int32_t>(2)));
    Step({{"AltWeapon", 1.0f}});
    EXPECT_FALSE(player->IsThrowing()) << "two ammunition do not pay three";
    // Exactly the cost: three is enough where two was not, so the player may spend the last of it.
    SetDatum("Ammo", GenericData(static_cast<int32_t>(3)));
    // Looks up for two steps without AltWeapon, which both sets the aim and releases the key after
    // the refused press.
    Steps(2, {{"Enter", 1.0f}});
    Step({{"Enter", 1.0f}, {"AltWeapon", 1.0f}});
    EXPECT_TRUE(Playing("Throw"));
    EXPECT_EQ(LastThrow().definition, "Dagger");
    EXPECT_EQ(LastThrow().velocity, NVec3(0.0f, -150.0f, 0.0f)) << "looking up throws upwards";
    EXPECT_EQ(LastThrow().currency, "Ammo");
    EXPECT_EQ(LastThrow().cost, 3);
}

// Global because the callback is a plain function pointer and cannot hold test state. The test
// sets the count to zero before it registers the callback.
int gFrobbed = 0;
NHandle gFrobbedBy;
void CountFrob(NEntity*, NHandle by) {
    ++gFrobbed;
    gFrobbedBy = by;
}

// "Interact" first interacts with what is within reach ahead; only with nothing there does it swing.
TEST_F(PlayerAttacks, InteractUsesTheThingInReachAheadAndSwingsOnlyWithoutOne) {
    // The extra block gives this player the component that looks for things to interact with.
    ASSERT_NE(Spawn(100.0f, 150.0f, "<Frob/>"), nullptr);
    ASSERT_EQ(player->GetComponent<NFacingComponent>()->facing, NFacingComponent::kRight);
    // A sign just within reach to the right, on the interactables' collision filter.
    NEntity* const target = Interactable("Sign.ndd", 100.0f + HalfWidth() + 12.0f, "100000");
    ASSERT_NE(target, nullptr);
    NFrobComponent* const theirs = target->GetComponent<NFrobComponent>();
    gFrobbed = 0;
    theirs->OnFrobbedCallback.functions.push(&CountFrob);
    // No control is pressed: finding a target is part of an ordinary step, so it is already known
    // when the key goes down.
    Step();
    EXPECT_EQ(player->GetComponent<NFrobComponent>()->FrobTarget, target->GetHandle()) << "found ahead each step";
    Step({{"Interact", 1.0f}});
    EXPECT_EQ(gFrobbed, 1);
    EXPECT_EQ(gFrobbedBy, player->GetHandle());
    EXPECT_FALSE(player->IsAttacking()) << "the press went to the sign";
    // Releases Interact, so that the next press is a new one.
    Steps(2);
    // Switched off, the sign is no target: the press swings.
    theirs->bFrobbable = false;
    // The sign still stands there with its callback; an unchanged count shows that being switched
    // off is enough to hand the press to the swing.
    Step({{"Interact", 1.0f}});
    EXPECT_EQ(gFrobbed, 1);
    EXPECT_TRUE(player->IsAttacking());
}

// The player reaches Player::kFrobReach (28 pixels) ahead of its centre, and only for the interactables'
// filter.
TEST_F(PlayerAttacks, OnlyAnInteractableWithinReachAheadIsATarget) {
    // With the centre at 100 and a reach of 28 the limit is x 128, so near faces at 127 and 129
    // lie one pixel to either side of it. The last two rows are well within that distance and fail
    // only on filter or facing.
    struct Case {
        char const* name;
        float nearFace;  // x of the thing's near face, the player's centre at 100
        char const* filter;
        bool facingLeft;
        bool found;
    } const cases[] = {
        {"within reach", 127.0f, "100000", false, true},
        {"beyond reach", 129.0f, "100000", false, false},
        {"a door's filter", 110.0f, "80000", false, false},
        {"behind the player", 110.0f, "100000", true, false},
    };
    ASSERT_NE(Spawn(100.0f, 150.0f, "<Frob/>"), nullptr);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        player->GetComponent<NFacingComponent>()->facing = c.facingLeft ? NFacingComponent::kLeft : NFacingComponent::kRight;
        // Filter, distance and side make a separate definition name for each row; the first gives
        // thing_100000127r.ndd.
        std::string const name = std::string("thing_") + c.filter + std::to_string(int(c.nearFace)) + (c.facingLeft ? "l" : "r") + ".ndd";
        // Interactable takes the centre, so half the thing's width is added: a near face at 127
        // means a centre at 131.
        NEntity* const thing = Interactable(name.c_str(), c.nearFace + 4.0f, c.filter);
        ASSERT_NE(thing, nullptr);
        NFrobComponent* const frob = player->GetComponent<NFrobComponent>();
        // Called directly instead of through a step, so the player neither moves nor turns between
        // setting the case and looking.
        frob->UpdateFrobTarget();
        EXPECT_EQ(frob->FrobTarget == thing->GetHandle(), c.found);
        // Removed before the next row, or a thing within reach would still be there to be found.
        NEntityFactory::DestroyEntity(thing);
    }
}

// The hook is a plain function without arguments, so it reaches the test's font through this
// pointer. The font is local to the test, which empties the hooks again before it ends.
NFont* gPromptFont = nullptr;
NFont* PromptFont() { return gPromptFont; }
NTimedSubroutine* Endless() {
    NTimedSubroutine* const sequence = new NTimedSubroutine();
    sequence->timeLimit = -1.0f;
    return sequence;
}

// Each frame of plain play shows the interact key over the thing in reach; the setting switched off, a
// scroll between rooms or a shown conversation leaves it out.
TEST_F(PlayerAttacks, TheInteractKeyShowsOverTheThingInReachOnlyInPlainPlay) {
    NFont font;
    ASSERT_TRUE(test_support::LoadUnitFont(font));
    gPromptFont = &font;
    // The braces leave the other hooks null; only the font is supplied.
    NGameplayHooks hooks{};
    hooks.getDefaultInGameFont = &PromptFont;
    NGameplayHooks::Set(hooks);
    NLocMgr::GetInstance()->defaultFiles.insert(new NINIFile(), NHashedString("Input"));
    NControlConfig* const controls = NControlConfig::GetInstance();
    // The prompt shows the key bound to Interact, so a binding has to exist and its category,
    // keyboard and mouse, has to be the active one.
    controls->AddDefinedInput(Gameplay(), NHashedString("Interact"), NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_E));
    controls->activeCategory = NDefinedInput::kCategoryKeyboardMouse;
    NHashedString const setting("ShowInteractPrompts");
    // Registered on before the loop, which then changes it by text for each row.
    NConfigFile::GetInstance()->RegisterBool(NHashedString(), setting, true, nullptr);

    ASSERT_NE(Spawn(100.0f, 150.0f, "<Frob/><DialogConsumer/>"), nullptr);
    NDialogConsumerComponent* const dialog = player->GetComponent<NDialogConsumerComponent>();
    ASSERT_NE(dialog, nullptr);
    // The second row is the one that shows the prompt; each row after it changes one condition, so
    // each condition is proved to hide the prompt on its own.
    struct Case {
        char const* name;
        bool thing, settingOn, scrolling, talking, shown;
    } const cases[] = {
        {"nothing in reach", false, true, false, false, false},
        {"a thing in reach", true, true, false, false, true},
        {"the setting off", true, false, false, false, false},
        {"a scroll between rooms", true, true, true, false, false},
        {"a conversation shown", true, true, false, true, false},
    };
    int made = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each thing its own definition name, from prompted0.ndd on.
        NEntity* const thing = c.thing ? Interactable(("prompted" + std::to_string(made++) + ".ndd").c_str(), 100.0f + HalfWidth() + 12.0f, "100000") : nullptr;
        // The target is found here, before the setting, the scroll and the conversation are put in
        // place, so these act on the drawing and not on the search.
        Step();
        NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), setting, c.settingOn ? "true" : "false");
        if (c.scrolling) NSubroutineMgr::GetInstance()->AddSubroutine(Endless(), NHashedString("Room Transition"), 0);
        dialog->dialogText = NString(c.talking ? "Hello there" : "");
        // Drops text queued during the step, so what is counted afterwards comes from the one
        // PostTick below.
        font.queue.setSize(0);
        player->PostTick(kTickGroupGameFrame, 1.0f / 60.0f);
        std::vector<std::string> const texts = test_support::QueuedTexts(&font);
        if (c.shown) {
            // The key's name, and its shadow under it.
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_FALSE(texts[1].empty());
            EXPECT_EQ(texts[0], texts[1]);
            NVec3 const camera = MainCam()->GetPosition();
            // The thing's x relative to the camera, shifted by 128, is where the text should be
            // centred on the screen.
            float const anchor = thing->GetComponent<NSpatialComponent>()->Render_Curr.Position.x - camera.x + 128.0f;
            // Half the number of characters is half the text's width, taking a character of this
            // font as one unit wide: a one-letter key starting at x has its centre at x + 0.5.
            EXPECT_NEAR(font.queue[1].x + static_cast<float>(texts[1].size()) * 0.5f, anchor, 1.0f) << "centred over the thing";
        } else {
            EXPECT_TRUE(texts.empty()) << (texts.empty() ? "" : texts[0]);
        }
        // The scroll and the thing both end with their row, so the next starts with neither; the
        // conversation text is written anew each time.
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        if (thing != nullptr) NEntityFactory::DestroyEntity(thing);
    }
    dialog->dialogText = NString();
    // Hooks, settings and texts are global, so they are reset here for later tests.
    NGameplayHooks::Set(NGameplayHooks{});
    NConfigFile::DestroyInstance();
    NLocMgr::DestroyInstance();
}

}  // namespace
