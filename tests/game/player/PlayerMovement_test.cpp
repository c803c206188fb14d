// The player of the game's data steered through rooms of tiles by its controls, one fixed step at a
// time: running, full and short jumps, falling and landing, walls, dropping through ledges, crouching
// and looking up. Each checks positions and states against the movement rules, not recorded numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CrouchComponent.h"
#include "NAnimComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogHooks.h"
#include "NDialogProviderComponent.h"
#include "NFacingComponent.h"
#include "NPopupComponent.h"
#include "PlayerTestSupport.h"

using namespace PlayerTest;

namespace {

// Floor top at row 20 (y 160); a block two tiles wide whose left face is at x 200 and top at row 16; a
// one-way ledge at row 16 over x 64..112.
std::vector<std::string> const kRoom = {
    "################################",  // 0
    "#..............................#",  // 1
    "#..............................#",  // 2
    "#..............................#",  // 3
    "#..............................#",  // 4
    "#..............................#",  // 5
    "#..............................#",  // 6
    "#..............................#",  // 7
    "#..............................#",  // 8
    "#..............................#",  // 9
    "#..............................#",  // 10
    "#..............................#",  // 11
    "#..............................#",  // 12
    "#..............................#",  // 13
    "#..............................#",  // 14
    "#..............................#",  // 15
    "#.......======...........##....#",  // 16
    "#........................##....#",  // 17
    "#........................##....#",  // 18
    "#........................##....#",  // 19
    "################################",  // 20
};

class PlayerMovement : public Rooms {
protected:
    void SetUp() override {
        Rooms::SetUp();
        Tiles(kRoom);
    }
    // Jumps from the floor with the button held for `holdSteps` steps; the highest rise above the floor and
    // the steps to reach it and to land again.
    struct Arc {
        float rise = 0.0f;
        int apexStep = 0, landStep = 0;
    };
    Arc JumpArc(int holdSteps) {
        Arc arc;
        float const ground = Position().y;
        for (int k = 1; k <= 180; ++k) {
            Step(k <= holdSteps ? Input{{"Jump", 1.0f}} : Input{});
            float const rise = ground - Position().y;
            if (rise > arc.rise) {
                arc.rise = rise;
                arc.apexStep = k;
            }
            if (k > 1 && Grounded()) {
                arc.landStep = k;
                break;
            }
        }
        return arc;
    }
};

TEST_F(PlayerMovement, TheDefinitionGivesATightEightBitFeel) {
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    NPhysicsConstants const& t = Tuning();
    ASSERT_EQ(t.JumpHeights.count, 1u);
    float const full = t.JumpHeights[0] / kTile;
    EXPECT_GE(full, 3.75f) << "a full jump of about four tiles";
    EXPECT_LE(full, 4.5f);
    EXPECT_GT(t.FastFallGravMult, 1.0f) << "falls faster than it rises: no floatiness";
    EXPECT_LE(t.JumpTime, 0.4f);
}

TEST_F(PlayerMovement, PlacedAtAnEntryItStandsOnTheFloorFacingRight) {
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    EXPECT_TRUE(Grounded());
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f);
    Steps(30);
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f) << "standing still stays put";
    EXPECT_NEAR(Position().x, 40.0f, 1e-4f);
}

TEST_F(PlayerMovement, RunningMovesAtFootSpeedTurnsAndStopsAtAWall) {
    ASSERT_NE(Spawn(150.0f, 150.0f), nullptr);
    float const wallStop = 200.0f - HalfWidth() - kMargin;
    float x = Position().x;
    for (int k = 0; k < 60; ++k) {
        Step({{"MoveRight", 1.0f}});
        ASSERT_NEAR(Position().x, std::min(x + Tuning().FootSpeed * kStep, wallStop), 1e-3f) << "step " << k;
        ASSERT_NEAR(Position().y, RestOn(20), 1e-3f);
        x = Position().x;
    }
    EXPECT_NEAR(Position().x, wallStop, 1e-3f);
    EXPECT_EQ(player->GetComponent<NFacingComponent>()->facing, NFacingComponent::kRight);
    Step({{"MoveLeft", 1.0f}});
    EXPECT_NEAR(Position().x, wallStop - Tuning().FootSpeed * kStep, 1e-3f);
    EXPECT_EQ(player->GetComponent<NFacingComponent>()->facing, NFacingComponent::kLeft);
    Step();
    float const stopped = Position().x;
    Steps(10);
    EXPECT_NEAR(Position().x, stopped, 1e-4f) << "released, it stops at once";
}

TEST_F(PlayerMovement, AStickHeldMostlyDownOrUpDoesNotWalk) {
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    Steps(20, {{"MoveRight", 0.4f}, {"JumpDown", 0.6f}});
    EXPECT_NEAR(Position().x, 40.0f, 1e-4f);
    EXPECT_EQ(player->GetComponent<CrouchComponent>()->CrouchState, CrouchComponent::kCrouching);
    Steps(5);
    EXPECT_EQ(player->GetComponent<CrouchComponent>()->CrouchState, CrouchComponent::kNone);
    Steps(20, {{"MoveRight", 1.0f}, {"Enter", 1.0f}});
    EXPECT_EQ(player->GetComponent<CrouchComponent>()->CrouchState, CrouchComponent::kLookingUp);
    EXPECT_NEAR(Position().x, 40.0f, 1e-4f) << "looking up holds the player still on the ground";
    EXPECT_TRUE(player->GetComponent<NAnimComponent>()->IsPlaying(NHashedString("LookUp")));
}

TEST_F(PlayerMovement, AFullJumpRisesToTheJumpHeightAndFallsFasterThanItRose) {
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    Arc const arc = JumpArc(120);
    float const height = Tuning().JumpHeights[0];
    EXPECT_NEAR(arc.rise, height, 1.0f);
    EXPECT_NEAR(arc.apexStep * kStep, Tuning().JumpTime, 2.0f * kStep) << "the apex at the jump time";
    ASSERT_GT(arc.landStep, 0) << "landed again";
    EXPECT_LT(arc.landStep - arc.apexStep, arc.apexStep) << "the fall is quicker than the rise";
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f);
    EXPECT_TRUE(player->GetComponent<NAnimComponent>()->IsPlaying(NHashedString("Land")));
    EXPECT_FALSE(player->GetComponent<NAnimComponent>()->IsPlaying(NHashedString("Jump")));
}

TEST_F(PlayerMovement, ATapOfTheButtonIsAShortHop) {
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    Arc const hop = JumpArc(1);
    Arc const full = JumpArc(120);
    EXPECT_GE(hop.rise, 1.25f * kTile) << "about one and a half tiles";
    EXPECT_LE(hop.rise, 1.75f * kTile);
    EXPECT_LT(hop.landStep, full.landStep);
}

TEST_F(PlayerMovement, WalkingOffTheBlockFallsAndLandsOnTheFloor) {
    ASSERT_NE(Spawn(212.0f, 116.0f), nullptr);
    ASSERT_NEAR(Position().y, RestOn(16), 1e-3f) << "on the block";
    int k = 0;
    while (Grounded() && k++ < 60) Step({{"MoveRight", 1.0f}});
    EXPECT_FALSE(Grounded());
    EXPECT_TRUE(player->GetComponent<NAnimComponent>()->IsPlaying(NHashedString("Jump"))) << "the air pose";
    Steps(60);
    EXPECT_TRUE(Grounded());
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f);
}

TEST_F(PlayerMovement, AFullJumpAgainstTheFourTileBlockCarriesOntoIt) {
    ASSERT_NE(Spawn(190.0f, 150.0f), nullptr);
    Steps(10, {{"MoveRight", 1.0f}});
    ASSERT_NEAR(Position().x, 200.0f - HalfWidth() - kMargin, 1e-3f) << "against the block";
    Step({{"MoveRight", 1.0f}, {"Jump", 1.0f}});
    int k = 0;
    while (!Grounded() && k++ < 60) Step({{"MoveRight", 1.0f}, {"Jump", 1.0f}});
    EXPECT_GT(Position().x, 200.0f) << "over the block's left face";
    EXPECT_NEAR(Position().y, RestOn(16), 1e-3f) << "standing on its top";
}

TEST_F(PlayerMovement, DownAndJumpDropsThroughALedgeAndCrouchOnlyJumpsFromIt) {
    ASSERT_NE(Spawn(88.0f, 116.0f), nullptr);
    ASSERT_NEAR(Position().y, RestOn(16), 1e-3f) << "on the ledge";
    Steps(3, {{"CrouchOnly", 1.0f}});
    Step({{"CrouchOnly", 1.0f}, {"Jump", 1.0f}});
    Steps(3, {{"CrouchOnly", 1.0f}, {"Jump", 1.0f}});
    EXPECT_LT(Position().y, RestOn(16) - 2.0f) << "a crouch by the crouch button still jumps";
    Steps(90);
    ASSERT_NEAR(Position().y, RestOn(16), 1e-3f) << "back on the ledge";
    Steps(3, {{"JumpDown", 1.0f}});
    float highest = Position().y;
    Step({{"JumpDown", 1.0f}, {"Jump", 1.0f}});
    for (int k = 0; k < 60; ++k) {
        Step();
        highest = std::min(highest, Position().y);
    }
    EXPECT_GE(highest, RestOn(16) - 1e-3f) << "no jump up";
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f) << "dropped through onto the floor";
}

// A one-way platform that is a body, not a tile: down and jump drop the player through it when its
// collision lets bodies pass through; otherwise the press is a jump, as on a solid floor.
TEST_F(PlayerMovement, DownAndJumpDropsThroughAPlatformOnlyWhenItLetsBodiesThrough) {
    int made = 0;
    for (bool const passes : {true, false}) {
        SCOPED_TRACE(passes ? "pass-through platform" : "plain platform");
        // A slab 48 by 8 over open floor at x 160 (clear of the ledge and the block), its top at y 120.
        std::string const name = "slab" + std::to_string(made++) + ".ndd";
        std::string const xml = std::string("<Spatial><Position><Vector X=\"160\" Y=\"124\"/></Position></Spatial>"
                                            "<Collision ShallowLedge=\"True\" PassThrough=\"") + (passes ? "true" : "false") +
                                "\"><Primitive Name=\"Slab\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"24\" Y=\"4\"/></Extents></Primitive></Collision>";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        NEntity* const slab = NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_NE(slab, nullptr);
        ASSERT_NE(Spawn(160.0f, 100.0f), nullptr);
        Steps(30);
        float const onSlab = 120.0f - HalfHeight() - kMargin;
        ASSERT_NEAR(Position().y, onSlab, 1e-2f) << "stands on the slab";
        Steps(3, {{"JumpDown", 1.0f}});
        Step({{"JumpDown", 1.0f}, {"Jump", 1.0f}});
        float highest = Position().y;
        for (int k = 0; k < 60; ++k) {
            Step();
            highest = std::min(highest, Position().y);
        }
        if (passes) {
            EXPECT_GE(highest, onSlab - 1e-2f) << "no jump up";
            EXPECT_NEAR(Position().y, RestOn(20), 1e-2f) << "dropped through onto the floor";
        } else {
            EXPECT_LT(highest, onSlab - 8.0f) << "a floor that holds turns the press into a jump";
            EXPECT_NEAR(Position().y, onSlab, 1e-2f) << "and back on the slab";
        }
        NEntityFactory::DestroyEntity(player);
        player = nullptr;
        ThePlayer() = nullptr;
        NEntityFactory::DestroyEntity(slab);
    }
}

TEST_F(PlayerMovement, TheLedgeIsJumpedThroughFromBelowAndStoodOn) {
    ASSERT_NE(Spawn(88.0f, 150.0f), nullptr);
    Steps(90, {{"Jump", 1.0f}});
    EXPECT_NEAR(Position().y, RestOn(16), 1e-3f);
}

// A popup message on the player runs on frame time only: the fixed steps leave it alone, and it shows
// (its backdrop band up) until its five seconds are out.
TEST_F(PlayerMovement, APopupMessageRunsOnFrameTimeAndGoesAfterFiveSeconds) {
    ASSERT_NE(Spawn(40.0f, 150.0f, "<Popup/>"), nullptr);
    NPopupComponent* const popup = player->GetComponent<NPopupComponent>();
    ASSERT_NE(popup, nullptr);
    popup->AddMessage(NString("Found a key"));
    Steps(30);
    ASSERT_EQ(popup->queue.count, 1u);
    EXPECT_EQ(popup->queue[0].remaining, NPopupComponent::kMessageSeconds) << "fixed steps do not run it";
    EXPECT_FALSE(popup->backdropVisible);
    player->PostTick(kTickGroupGameFrame, 0.25f);
    ASSERT_EQ(popup->queue.count, 1u);
    EXPECT_FLOAT_EQ(popup->queue[0].remaining, NPopupComponent::kMessageSeconds - 0.25f);
    EXPECT_TRUE(popup->backdropVisible) << "drawn in the same frame";
    for (int frame = 0; frame < 19; ++frame) player->PostTick(kTickGroupGameFrame, 0.25f);
    EXPECT_EQ(popup->queue.count, 1u) << "still there at exactly five seconds";
    player->PostTick(kTickGroupGameFrame, 0.25f);
    EXPECT_EQ(popup->queue.count, 0u);
    EXPECT_FALSE(popup->backdropVisible) << "nothing left to show";
}

float QuarterSecond() { return 0.25f; }

// The conversation's frame time for one test, put back however the test ends.
struct QuarterSecondFrames {
    NDialogHooks const saved = NDialogHooks::Get();
    QuarterSecondFrames() {
        NDialogHooks hooks;
        hooks.getFrameTime = &QuarterSecond;
        NDialogHooks::Install(hooks);
    }
    ~QuarterSecondFrames() { NDialogHooks::Install(saved); }
};

// While a conversation shows, the controls go to it and the player stands still: a held run does not
// walk, a jump press finishes the text's reveal instead of jumping, and a status press closes the
// conversation, which the player's frames then finish. Once it has closed the same run walks again.
TEST_F(PlayerMovement, AnOpenConversationTakesTheControlsUntilItCloses) {
    QuarterSecondFrames const frames;
    ASSERT_NE(Spawn(40.0f, 150.0f, "<DialogConsumer/>"), nullptr);
    NDialogConsumerComponent* const dialog = player->GetComponent<NDialogConsumerComponent>();
    ASSERT_NE(dialog, nullptr);
    Steps(5);
    player->PostTick(kTickGroupGameFrame, 0.25f);  // a frame of play before the conversation opens
    ASSERT_TRUE(Grounded());
    dialog->dialogText = NString("Hello there");
    ASSERT_TRUE(dialog->IsShown());
    float const x = Position().x, y = Position().y;
    Steps(20, {{"MoveRight", 1.0f}});
    EXPECT_FLOAT_EQ(Position().x, x) << "the run went to the conversation";
    Step({{"Jump", 1.0f}});
    Steps(10);
    EXPECT_FLOAT_EQ(Position().y, y) << "the jump press advanced the conversation instead";
    EXPECT_EQ(dialog->revealed, NDialogConsumerComponent::CharacterCount(dialog->dialogText)) << "the press showed the whole text";
    Step({{"Status", 1.0f}});
    EXPECT_FALSE(dialog->closing) << "a press right after the reveal is refused";
    player->PostTick(kTickGroupGameFrame, 0.25f);
    Step();
    Step({{"Status", 1.0f}});
    EXPECT_TRUE(dialog->closing) << "the status press closes it";
    Steps(5, {{"MoveRight", 1.0f}});
    EXPECT_FLOAT_EQ(Position().x, x) << "still closing: the controls still go to it";
    for (int frame = 0; frame < 4 && dialog->IsShown(); ++frame) player->PostTick(kTickGroupGameFrame, 0.25f);
    EXPECT_FALSE(dialog->IsShown()) << "the player's frames finish the close";
    Steps(20, {{"MoveRight", 1.0f}});
    EXPECT_GT(Position().x, x + 10.0f) << "closed: the run walks again";
}

// The status screen reads its conversation from "Status.ndd": a problem in that tree is reported against that
// file, not against the player's own definitions.
TEST_F(PlayerMovement, AProblemInTheStatusScreensTreeNamesTheStatusFile) {
    ASSERT_NE(Spawn(40.0f, 150.0f, "<DialogConsumer/><DialogProvider/>"), nullptr);
    EntityTest::AddDefinition(Player::kStatusFile, "<DialogProvider><Tree><Dialog Text='x' NoLoc='True'><Option Text='o' NoLoc='True'><Tree/></Option></Dialog></Tree></DialogProvider>");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(player->OpenStatusScreen());
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Dialog tree in \"Status.ndd\" refused"), std::string::npos) << log;
    EXPECT_EQ(log.find("Player.ndd"), std::string::npos) << log;
}

// The menu keys reach an open conversation too: a fully shown text is closed by the menus' back key.
TEST_F(PlayerMovement, TheMenusBackKeyClosesAShownConversation) {
    NHashedString const menus("Menus"), cancel("Cancel");
    NControlConfig* const config = NControlConfig::GetInstance();
    config->AddControlGroup(menus, false, true, false, false);
    NNamedControl* const back = config->AddNamedControl(menus, cancel, false);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(Spawn(40.0f, 150.0f, "<DialogConsumer/>"), nullptr);
    NDialogConsumerComponent* const dialog = player->GetComponent<NDialogConsumerComponent>();
    ASSERT_NE(dialog, nullptr);
    Steps(5);
    player->PostTick(kTickGroupGameFrame, 0.25f);  // a frame of play before the conversation opens
    dialog->dialogText = NString("Hi");
    dialog->revealed = NDialogConsumerComponent::CharacterCount(dialog->dialogText);
    Step();
    EXPECT_FALSE(dialog->closing);
    back->previousValue = 0.0f;
    back->value = 1.0f;
    Step();
    EXPECT_TRUE(dialog->closing) << "the back key closed it";
}

void IgnoreClosed(NEntity*) {}

// Setting the player up again leaves it out of any conversation, and drops who listened for the end of one.
TEST_F(PlayerMovement, SettingThePlayerUpEndsItsConversationAndDropsItsListeners) {
    ASSERT_NE(Spawn(40.0f, 150.0f, "<DialogConsumer/>"), nullptr);
    NDialogConsumerComponent* const dialog = player->GetComponent<NDialogConsumerComponent>();
    ASSERT_NE(dialog, nullptr);
    dialog->dialogText = NString("Hello there");
    dialog->closedCallbacks.push(&IgnoreClosed);
    player->SetUpComponentHooks();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->closedCallbacks.count, 0u);
    float const x = Position().x;
    Steps(20, {{"MoveRight", 1.0f}});
    EXPECT_GT(Position().x, x + 10.0f);
}

std::vector<int>& Cues() {
    static std::vector<int> cues;
    return cues;
}
void RecordCue(int cue) { Cues().push_back(cue); }

// With options offered, the menu keys move the selection through them, each move with its sound, and the
// player stays where it is.
TEST_F(PlayerMovement, TheMenuKeysMoveTheSelectionThroughAConversationsOptions) {
    QuarterSecondFrames const frames;
    NDialogHooks hooks = NDialogHooks::Get();
    hooks.playDialogAudio = &RecordCue;
    NDialogHooks::Install(hooks);
    Cues().clear();
    NHashedString const menus("Menus");
    NControlConfig* const config = NControlConfig::GetInstance();
    config->AddControlGroup(menus, false, true, false, false);
    NNamedControl* const down = config->AddNamedControl(menus, NHashedString("NavDown"), false);
    NNamedControl* const up = config->AddNamedControl(menus, NHashedString("NavUp"), false);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(Spawn(40.0f, 150.0f, "<DialogConsumer/>"), nullptr);
    Steps(5);
    EntityTest::AddDefinition("Smith.ndd", "<DialogProvider><Tree><Option Text='Bread' NoLoc='True'/><Option Text='Salt' NoLoc='True'/>"
                                           "<Option Text='Nothing' NoLoc='True'/><Dialog Text='Buy?' NoLoc='True'/></Tree></DialogProvider>");
    NEntity* const smith = NEntityFactory::BuildEntity(EntityTest::Defs({"Smith.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(smith, nullptr);
    NDialogProviderComponent* const provider = smith->GetComponent<NDialogProviderComponent>();
    NDialogConsumerComponent* const dialog = player->GetComponent<NDialogConsumerComponent>();
    provider->consumer = dialog->GetHandle();
    provider->StartDialog();
    dialog->StartConversation(provider);
    for (int frame = 0; frame < 20; ++frame) player->PostTick(kTickGroupGameFrame, 0.25f);  // opened and revealed
    ASSERT_EQ(dialog->GetNumOptions(), 3);
    int const first = dialog->selected;
    float const x = Position().x;
    struct Press {
        NNamedControl* key;
        int selected, cue;
    } const presses[] = {
        {down, first + 1, kDialogCueSelectionDown},
        {down, first + 2, kDialogCueSelectionDown},
        {up, first + 1, kDialogCueSelectionUp},
    };
    for (Press const& p : presses) {
        Cues().clear();
        p.key->previousValue = 0.0f;
        p.key->value = 1.0f;
        Step({{"MoveRight", 1.0f}});
        p.key->previousValue = p.key->value = 0.0f;
        EXPECT_EQ(dialog->selected, p.selected);
        EXPECT_EQ(Cues(), std::vector<int>{p.cue});
    }
    EXPECT_FLOAT_EQ(Position().x, x) << "the run went to the conversation";
}

}  // namespace
