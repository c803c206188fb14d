// Thrown attachments: a thrower's informant prepares what its throw animation launches and how fast, the
// thrown rock flies the way the thrower faces, strikes an enemy on its way (through the enemy's damage
// rules) and comes to rest against the room's wall; each throw costs its ammunition. Also the launch
// arithmetic, the aim's hooks and what a save brings back.
#include "game/factory/GameTestBed.h"

#include "AttachmentInformantComponent.h"
#include "NAnimComponent.h"
#include "NDataComponent.h"
#include "NFacingComponent.h"
#include "NGameplayHooks.h"
#include "NHealthComponent.h"
#include "NRenderer.h"
#include "NTexMgr.h"

namespace {

// The rock: flies straight (no physics), hurts what it touches by one point, throws at 120 px/s or, upwards,
// at (60, -200); half the thrower's own speed goes with it.
constexpr char kRock[] =
    "<Class Name=\"QuenorEntity\"/><Spatial/><Facing/><Allegiance Name=\"Player\"/>"
    "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"2\" Y=\"2\"/></Extents></Primitive>"
    "<Event Name=\"OnTouchedOther\"><Action Text=\"damage Other 1\"/></Event></Collision>"
    "<Throw><InitialVelocity Inherit=\"0.5\"><Normal><Vector X=\"120\"/></Normal><Upwards><Vector X=\"60\" Y=\"-200\"/></Upwards></InitialVelocity>"
    "<Leading Leading=\"0.75\"/></Throw>";

// A thrower hanging in the open upper half of the room, facing right, with two rocks' worth of ammunition;
// the second frame of its "Throw" asks its informant what to launch.
constexpr char kThrower[] =
    "<Class Name=\"QuenorEntity\"/><GUID GUID=\"7101\"/><Spatial/><Facing Facing=\"Right\"/><Sprite Name=\"SHEET\" Sheet=\"sheet.bmp\"/>"
    "<Anim><AttachTemp Name=\"Hand\" QueryCallback=\"true\"/><Sequence Name=\"Throw\" Duration=\"0.2\"><Frame W=\"8\" H=\"8\"/>"
    "<Frame W=\"8\" H=\"8\"><AttachInst Template=\"Hand\"><Location><Vector X=\"8\" Y=\"0\"/></Location></AttachInst></Frame></Sequence>"
    "<Sequence Name=\"AIR_Throw\" Duration=\"0.2\" Priority=\"-5\"><Frame W=\"8\" H=\"8\"/></Sequence>"
    "<Sequence Name=\"Stand\" Duration=\"1\" Priority=\"-10\" Loop=\"true\" StartPlaying=\"true\"><Frame W=\"8\" H=\"8\"/></Sequence>"
    "<Sequence Name=\"Wave\" Duration=\"1\" Priority=\"5\" Loop=\"true\"><Frame W=\"8\" H=\"8\"/></Sequence></Anim>"
    "<Data><Datum Name=\"Ammo\" Type=\"int\" Value=\"2\"/></Data>"
    "<AttachmentInformant NextEnt=\"Rock.ndd\" Target=\"Foe\" Leading=\"0.25\" Angle=\"10\"><Cost Name=\"Ammo\" Cost=\"1\"/><Cost Name=\"Nothing\"/></AttachmentInformant>";

// An enemy in the rock's path whose own rules double what strikes it.
constexpr char kEnemy[] =
    "<Class Name=\"QuenorEntity\"/><Spatial/><Allegiance Name=\"Enemy\"/><Health Default=\"5\" Max=\"5\" InvTime=\"5\"/>"
    "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>"
    "<Damage><Rule Role=\"Target\"><Logic Text=\"Scale Damage 2\"/></Rule></Damage>";

// Tests share one static list of spawned entities. The hook installed by the first test writes to
// it through Record, and Throw and RocksNow read it back to find what the animation launched.
// Tests that don't install the hook call the informant's static hooks directly instead of playing
// a throw.
class Thrown : public GameTest::Bed {
protected:
    void SetUp() override {
        GameTest::Bed::SetUp();
        // A skip or fatal failure in the bed's SetUp ends only that function, so it has to be
        // checked here before anything else relies on the bed.
        if (IsSkipped() || HasFatalFailure()) return;
        // Registered before a thrower is built, because the informant looks the rock up by this
        // name while it is being built.
        EntityTest::AddDefinition("Rock.ndd", kRock);
        // The thrower's sheet: made without a picture, it has only the size its frames are cut from.
        NRenderer::GetInstance()->CreateTexture(64, 32, 0, NHashedString("SHEET"), false, false, false);
    }
    // The bed comes down first, while the renderer and texture manager still exist. Both
    // singletons then go, so the sheet made in SetUp is not carried into the next test.
    void TearDown() override {
        GameTest::Bed::TearDown();
        NRenderer::DestroyInstance();
        NTexMgr::DestroyInstance();
    }
    static NVec3 At(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    static int Ammo(NEntity* e) {
        GenericData ammo;
        e->GetComponent<NDataComponent>()->GetDatum(NHashedString("Ammo"), ammo);
        return ammo.GetInt();
    }
    // The thrower plays its throw; the rock it launches is returned.
    NEntity* Throw(NEntity* thrower) {
        // The launch is detected by counting live entities before and after. A throw that launches
        // nothing leaves the count unchanged and gives null. Rocks from earlier throws must stay
        // alive meanwhile, since losing one would hide the new one.
        size_t const before = RocksNow().size();
        thrower->GetComponent<NAnimComponent>()->Play(NHashedString("Throw"), true, -1.0f);
        // The rock does not exist when Play returns. The informant is asked only once the second
        // frame of the sequence is reached, so the room has to be stepped first.
        Steps(20);
        std::vector<NEntity*> const after = RocksNow();
        return after.size() > before ? after.back() : nullptr;
    }
    // Keeps the order of recording, so the newest live entity is last, which Throw relies on.
    // Handles that no longer lead to an entity are passed over.
    std::vector<NEntity*> RocksNow() {
        std::vector<NEntity*> rocks;
        for (NHandle const& h : spawned) {
            NEntity* const e = Cast<NEntity>(h.GetObject());
            if (e != nullptr) rocks.push_back(e);
        }
        return rocks;
    }
    // Static, so its address can be put in the hook without a fixture object. For the same reason
    // it can reach only the static list.
    static void Record(NEntity* entity) { Spawned().push_back(entity->GetHandle()); }
    // The list outlives each test, so a test that counts rocks must clear it first.
    static std::vector<NHandle>& Spawned() {
        static std::vector<NHandle> list;
        return list;
    }
    std::vector<NHandle>& spawned = Spawned();
};

TEST_F(Thrown, ARockStrikesTheEnemyInItsPathAndStopsAtTheWall) {
    Spawned().clear();
    // Copies the hooks in force and replaces one, so the others keep working as the bed set them.
    NGameplayHooks hooks = NGameplayHooks::Get();
    hooks.addGameEntity = &Thrown::Record;
    NGameplayHooks::Set(hooks);
    // Thrower and enemy share y = 60, so a level throw must meet the enemy. The rock starts at the
    // hand, 8 to the right of the thrower.
    NEntity* const thrower = Build(kThrower, 128.0f, 60.0f);
    NEntity* const enemy = Build(kEnemy, 190.0f, 60.0f);
    ASSERT_TRUE(thrower != nullptr && enemy != nullptr);
    AttachmentInformantComponent* const informant = thrower->GetComponent<AttachmentInformantComponent>();
    EXPECT_EQ(informant->NextEntity, NString("Rock.ndd")) << "prepared at build";
    // This is the rock's Normal vector as written. Facing and the thrower's own speed are not in
    // it yet; they are applied when the launch velocity is asked for.
    EXPECT_EQ(informant->NextVelocity, NVec3(120.0f, 0.0f, 0.0f));
    EXPECT_EQ(informant->CostName, NHashedString("Ammo")) << "a cost without an amount does not count";
    // The definition aims at Foe with an angle of 10, which would tilt the flight. With an empty
    // target the leading and angle hooks both answer 0.
    informant->Target = NHashedString();  // unaimed: straight ahead, no launch angle

    NEntity* const right = Throw(thrower);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(Ammo(thrower), 1);
    Steps(120);
    // The rock's touch deals 1, the enemy's Target rule scales it by 2, and 5 - 2 leaves 3.
    EXPECT_FLOAT_EQ(enemy->GetComponent<NHealthComponent>()->Health, 3.0f) << "one point, doubled by the enemy's rule";
    // The wall's face is at 31 x 8 = 248. The rock's box reaches 2 from its centre, so it rests at
    // 246, having passed the enemy without being stopped by it.
    float const wall = 31.0f * 8.0f;
    EXPECT_NEAR(At(right).x, wall - 2.0f, 0.5f) << "at rest against the right wall";
    EXPECT_NEAR(At(right).y, 60.0f, 0.5f);

    // Turned round and moving left: the rock flies left, a share of the thrower's speed with it.
    thrower->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    // Set just before the throw, because the thrower's speed at launch is what counts, and cleared
    // afterwards so the thrower does not drift on.
    thrower->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3(-20.0f, 0.0f, 0.0f);
    NEntity* const left = Throw(thrower);
    thrower->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(Ammo(thrower), 0);
    // Facing left turns 120 into -120, and half of -20 adds -10, giving about -130. The bound of
    // -119 checks direction and throwing speed; the exact share is checked in the next test. It is
    // read before the long run of steps, while the rock is still flying.
    EXPECT_LT(left->GetComponent<NSpatialComponent>()->Game_Curr.Velocity.x, -120.0f + 1.0f);
    Steps(180);
    EXPECT_NEAR(At(left).x, 8.0f + 2.0f, 0.5f) << "at rest against the left wall";

    // The ammunition is at 0 and a throw costs 1. The two resting rocks are in both counts, so
    // they are not mistaken for a new one.
    EXPECT_EQ(Throw(thrower), nullptr) << "no ammunition, no rock";
    // A default set of hooks replaces the one holding Record, so later tests do not add to the
    // list.
    NGameplayHooks::Set(NGameplayHooks{});
}

TEST_F(Thrown, TheLaunchFollowsTheModeTheFacingAndTheThrowersSpeed) {
    NEntity* const thrower = Build(kThrower, 128.0f, 60.0f);
    NEntity* const rock = Build(kRock, 0.0f, 0.0f);
    ASSERT_TRUE(thrower != nullptr && rock != nullptr);
    AttachmentInformantComponent* const informant = thrower->GetComponent<AttachmentInformantComponent>();
    struct Case {
        char const* what;
        int mode, facing;
        NVec3 moving, expected;
    } const cases[] = {
        {"upwards, facing left, moving right", AttachmentInformantComponent::kThrowUpwards, NFacingComponent::kLeft, NVec3(30, 0, 0), NVec3(-45, -200, 0)},
        {"upwards, facing up", AttachmentInformantComponent::kThrowUpwards, NFacingComponent::kUp, NVec3(30, 10, 0), NVec3(15, -195, 0)},
        {"normal, facing right, still", AttachmentInformantComponent::kThrowNormal, NFacingComponent::kRight, NVec3(), NVec3(120, 0, 0)},
        {"a mode the rock lacks", AttachmentInformantComponent::kThrowDrop, NFacingComponent::kRight, NVec3(), NVec3()},
        {"no such mode", 7, NFacingComponent::kRight, NVec3(), NVec3()},
    };
    // Upwards is (60, -200). Facing left mirrors x to -60, and half of the thrower's 30 adds 15,
    // giving -45. Facing up drops the sideways 60, leaving 0 + 15 = 15, and y becomes -200 + 5 =
    // -195. A mode without a vector gives a zero velocity.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed in each round, so the 0.5 checked below must have been written by this call and
        // not left over from the previous case.
        informant->Inherit = 0.0f;
        informant->PrepareThrow(NString("Rock.ndd"), thrower->GetHandle(), c.mode);
        EXPECT_FLOAT_EQ(informant->Inherit, 0.5f) << "taken from the rock's definition whatever the mode";
        // The facing is turned on the thrown rock, not on the thrower, which faces right
        // throughout. The mirroring therefore follows the thrown thing's own facing.
        rock->GetComponent<NFacingComponent>()->facing = c.facing;
        thrower->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = c.moving;
        NVec3 const v = AttachmentInformantComponent::NextVelocityHook(thrower, NHashedString("Throw"), rock);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    }
    // Something with no throw data starts at rest, and leaves the inherited share as it was.
    informant->PrepareThrow(NString("Nowhere.ndd"), thrower->GetHandle(), AttachmentInformantComponent::kThrowNormal);
    EXPECT_EQ(informant->NextVelocity, NVec3());
    EXPECT_FLOAT_EQ(informant->Inherit, 0.5f);
    // Nothing prepared: a thrown thing that throws flies as its own definition says, under its alias.
    NDefMgr::GetInstance()->SetAlias(NHashedString("Rock"), NHashedString("Rock.ndd"));
    // Built from the registered name, unlike the rock above, which came from bare text. The alias
    // set just before stands for that same name.
    NEntity* const aliased = NEntityFactory::BuildEntity<NEntity>(EntityTest::Defs({"Rock.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(aliased, nullptr);
    aliased->GetComponent<NFacingComponent>()->facing = NFacingComponent::kRight;
    thrower->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3();
    // Name and velocity are both emptied, so the 120 can come only from the rock's own Normal
    // throw. It faces right and the thrower is still, so nothing is mirrored or added.
    informant->NextEntity = NString();
    informant->NextVelocity = NVec3();
    EXPECT_EQ(AttachmentInformantComponent::NextVelocityHook(thrower, NHashedString("Throw"), aliased), NVec3(120.0f, 0.0f, 0.0f));
}

TEST_F(Thrown, TheAimHooksAnswerOnlyForATargetAndTheThrownThingMayOverride) {
    NEntity* const thrower = Build(kThrower, 128.0f, 60.0f);
    NEntity* const rock = Build(kRock, 0.0f, 0.0f);  // its own definition leads by 0.75
    NEntity* const plain = Build("<Spatial/>", 0.0f, 0.0f);
    ASSERT_TRUE(thrower != nullptr && rock != nullptr && plain != nullptr);
    AttachmentInformantComponent* const informant = thrower->GetComponent<AttachmentInformantComponent>();
    EXPECT_EQ(AttachmentInformantComponent::TargetHook(thrower), NHashedString("Foe"));
    // The plain entity has no leading of its own, so the informant's 0.25 stands. The rock's 0.75
    // replaces it in the next check.
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::LeadingHook(thrower, NHandle(), plain), 0.25f);
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::LeadingHook(thrower, NHandle(), rock), 0.75f);
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::AngleHook(thrower, NHandle(), rock), 10.0f) << "the rock sets no angle";
    informant->Target = NHashedString();
    // The target is tested before any override: without one, even the rock's own 0.75 is not used.
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::LeadingHook(thrower, NHandle(), rock), 0.0f);
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::AngleHook(thrower, NHandle(), rock), 0.0f);
    EXPECT_EQ(AttachmentInformantComponent::TargetHook(plain), NHashedString());
    // The cost hook answers through its reference arguments. For an entity without an informant it
    // must leave them alone, and these two marker values would show any write.
    NHashedString name("Untouched");
    int amount = 9;
    AttachmentInformantComponent::CostHook(plain, NHashedString(), name, amount);
    EXPECT_EQ(name, NHashedString("Untouched"));
    EXPECT_EQ(amount, 9);
}

TEST_F(Thrown, ItKnowsWhenAThrowPlaysAndASaveKeepsOnlyThePreparedThrow) {
    NEntity* thrower = Build(kThrower, 128.0f, 60.0f);
    ASSERT_NE(thrower, nullptr);
    EXPECT_FALSE(AttachmentInformantComponent::IsThrowing(Build("<Spatial/>", 0.0f, 0.0f))) << "no animation";
    EXPECT_FALSE(AttachmentInformantComponent::IsThrowing(thrower));
    // Wave has priority 5 and AIR_Throw -5, so the throw is playing but outranked. It must still
    // count, although its name is not exactly Throw.
    thrower->GetComponent<NAnimComponent>()->Play(NHashedString("Wave"), true, -1.0f);
    thrower->GetComponent<NAnimComponent>()->Play(NHashedString("AIR_Throw"), true, -1.0f);
    EXPECT_TRUE(AttachmentInformantComponent::IsThrowing(thrower->GetComponent<NDataComponent>())) << "under a higher sequence, asked through a sibling";

    AttachmentInformantComponent* informant = thrower->GetComponent<AttachmentInformantComponent>();
    // An empty name clears what was prepared at build, so the checks after the command show the
    // command's own effect.
    informant->PrepareThrow(NString(), thrower->GetHandle(), AttachmentInformantComponent::kThrowNormal);
    Say("setnextthrow Self 'Rock.ndd'", thrower);
    EXPECT_EQ(informant->NextEntity, NString("Rock.ndd"));
    EXPECT_EQ(informant->NextVelocity, NVec3(120.0f, 0.0f, 0.0f)) << "a normal throw";
    // Upwards is chosen because rebuilding prepares the normal throw from the definition. Only a
    // restored save can give (60, -200) instead of (120, 0).
    informant->PrepareThrow(NString("Rock.ndd"), thrower->GetHandle(), AttachmentInformantComponent::kThrowUpwards);
    // Differs from the definition's 0.25, so the check at the end shows that this value is not
    // carried by the save.
    informant->Leading = 3.0f;
    // Restoring gives back a new entity, so the thrower and informant pointers must both be
    // fetched again before use.
    thrower = Restore(thrower);
    ASSERT_NE(thrower, nullptr);
    informant = thrower->GetComponent<AttachmentInformantComponent>();
    EXPECT_EQ(informant->NextEntity, NString("Rock.ndd"));
    EXPECT_EQ(informant->NextVelocity, NVec3(60.0f, -200.0f, 0.0f)) << "the save, not the definition's normal throw";
    EXPECT_FLOAT_EQ(informant->Leading, 0.25f) << "the definition's";
}

}  // namespace
