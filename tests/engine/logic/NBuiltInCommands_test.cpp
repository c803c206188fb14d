// The engine's commands as sentences: each command with its words, and the entities and components it
// touches before and after; every command with too few words does nothing.
#include "NBuiltInCommands.h"

#include <sstream>
#include <string>
#include <vector>

#include "LogicTestSupport.h"
#include "NAIComponent.h"
#include "NAllegianceComponent.h"
#include "NAnimComponent.h"
#include "NAttachmentComponent.h"
#include "NBasingComponent.h"
#include "NCheckpointComponent.h"
#include "NCollectComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NDeleteComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NFacingComponent.h"
#include "NFrobComponent.h"
#include "NGameplayHooks.h"
#include "NHandlerComponent.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NPickupComponent.h"
#include "NRenderableComponent.h"
#include "NRespawnComponent.h"
#include "NShadowComponent.h"
#include "NSpatialComponent.h"
#include "NSpawnComponent.h"
#include "NSpriteComponent.h"
#include "NSubPalMgr.h"
#include "NTimerComponent.h"

using LogicTest::Fixture;

namespace {

// Every component a command may touch, so that any change shows in the entity's state.
char const* const kEverything =
    "<Data><Datum Name=\"coins\" Type=\"int\" Value=\"5\"/><Datum Name=\"speed\" Type=\"float\" Value=\"2.5\"/></Data>"
    "<Health Max=\"3\" Default=\"2\"/><AI><BehaviorSet><Behavior Name=\"Idle\" Weight=\"1\"/><Behavior Name=\"Patrol\" Weight=\"1\"/></BehaviorSet></AI><Anim><Sequence Name=\"Idle\"/><Sequence Name=\"Walk\"/><Sequence Name=\"Run\"/></Anim><Frob/><Spawn/><Respawn/><Checkpoint/><Pickup/><Shadow/><Basing/>"
    "<Facing Facing=\"right\"/><Spatial/><Physics/><Delete/><Renderable/><Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision><Allegiance Name=\"Enemy\"/>"
    "<Timer><Timer Name=\"Fuse\" Duration=\"2\"/></Timer><Collect Role=\"collectable\"/>"
    "<DialogProvider><Tree><Dialog Text=\"Hello\" NoLoc=\"True\"/></Tree></DialogProvider><DialogConsumer/>"
    "<Script><Function Name=\"Hit\"><Action Text=\"add Self coins 1\"/></Function></Script>";

// Flattens the fields that commands change into one string, so a test can show that a sentence did
// nothing by comparing the text before and after. A component the entity lacks adds nothing. Only
// what is printed here is compared, so a command that changes another field needs that field added
// before such a comparison can notice it.
std::string State(NEntity* e) {
    std::ostringstream out;
    if (NDataComponent* const d = e->GetComponent<NDataComponent>()) {
        out << "data" << d->data.count;
        // The type stands beside the value because GetFloat alone can't tell an int 5 from a float
        // 5; a command that only changed the type would otherwise pass unseen. The order is the
        // map's own, which is enough for comparing an entity with itself.
        for (NUtilMapIter<GenericData, NHashedString> it(d->data); it.valid(); it.next()) {
            out << ":" << it.node->value.GetType() << "/" << it.node->value.GetFloat();
        }
    }
    // The hurt animation and hurt state are printed with the amounts, so a blow that costs no
    // health but still starts a reaction shows as a change.
    if (NHealthComponent* const h = e->GetComponent<NHealthComponent>()) {
        out << " health" << h->Health << "/" << h->MaxHealth << "/" << h->Shield << "/" << h->MyHurtAnim.value << "/" << h->MyHurtState;
    }
    // The ai commands leave their requests in these fields (the attempted move, its distance, the
    // jump flag, the wait time), so a change shows at once, without a frame having to run.
    if (NAIComponent* const a = e->GetComponent<NAIComponent>()) {
        out << " ai" << a->MoveAttempt.x << "," << a->MoveAttempt.y << "/" << a->bJumpAttempt << "/" << a->MoveAttemptDist << "/" << a->ActiveSet.WaitTime
            << "/" << a->bFakingNonSentience << a->bDead << "/" << a->ActiveSet.MyBehaviorIndex << "/" << a->ActiveSet.MyBehaviorTagIndex;
    }
    if (NAnimComponent* const a = e->GetComponent<NAnimComponent>()) {
        out << " anim" << a->DefaultSeqName.value;
        // Both the flag and the position are needed: stopping a sequence with or without rewinding
        // it gives different text.
        for (uint32_t i = 0; i < a->Sequences.count; ++i) out << "/" << a->Sequences[i]->bPlaying << a->Sequences[i]->Position;
    }
    if (NFrobComponent* const f = e->GetComponent<NFrobComponent>()) out << " frob" << f->bFrobbable;
    if (NSpawnComponent* const s = e->GetComponent<NSpawnComponent>()) out << " spawn" << s->Active << s->NumEver;
    if (NRespawnComponent* const r = e->GetComponent<NRespawnComponent>()) out << " respawn" << r->definitions.count;
    if (NCheckpointComponent* const c = e->GetComponent<NCheckpointComponent>()) out << " checkpoint" << c->CheckpointEntries.count;
    // Tells only whether the entity is based on something, not on what; a move from one base to
    // another gives the same text.
    if (NBasingComponent* const b = e->GetComponent<NBasingComponent>()) out << " carried" << (b->BaseParent != nullptr);
    if (NShadowComponent* const s = e->GetComponent<NShadowComponent>()) out << " shadow" << s->bShadowEnabled;
    if (NFacingComponent* const f = e->GetComponent<NFacingComponent>()) out << " facing" << f->facing;
    if (NSpatialComponent* const s = e->GetComponent<NSpatialComponent>()) out << " velocity" << s->Game_Curr.Velocity.x << "," << s->Game_Curr.Velocity.y;
    if (NPhysicsComponent* const p = e->GetComponent<NPhysicsComponent>()) out << " suppress" << p->bSuppressPhysics << " rest" << p->bPhysicsDisabled << " rejump" << p->bAllowRejump << " speed" << p->MOVEMENT_SPEED;
    if (NDeleteComponent* const d = e->GetComponent<NDeleteComponent>()) out << " dead" << d->dead << d->permanent;
    if (NRenderableComponent* const r = e->GetComponent<NRenderableComponent>()) out << " visible" << r->visible;
    // A collision component without a primary primitive prints the same 0 as one whose primitive
    // has its collision switched off.
    if (NCollisionComponent* const c = e->GetComponent<NCollisionComponent>()) out << " collision" << (c->GetPrimaryPrimitive() != nullptr && c->GetPrimaryPrimitive()->GetCollision());
    if (NAllegianceComponent* const a = e->GetComponent<NAllegianceComponent>()) out << " side" << a->allegiance;
    if (NTimerComponent* const t = e->GetComponent<NTimerComponent>()) {
        out << " timers" << t->timers.count;
        for (NUtilMapIter<TimerRecord, NHashedString> it(t->timers); it.valid(); it.next()) out << ":" << it.node->value.remaining << it.node->value.running;
    }
    // The two dialog flags cover both ends of a conversation: the provider's current node here,
    // and the consumer's link to its provider on the next line.
    if (NDialogProviderComponent* const p = e->GetComponent<NDialogProviderComponent>()) out << " dialog" << (p->currentDialogNode != nullptr);
    if (NDialogConsumerComponent* const c = e->GetComponent<NDialogConsumerComponent>()) out << " talking" << (c->provider.GetObject() != nullptr);
    // Prints the names as well as the colours, since a sub-palette name that isn't in the table
    // changes the name and leaves the colours alone.
    if (NSpriteComponent* const s = e->GetComponent<NSpriteComponent>()) {
        out << " pal" << s->subpaletteName.value << "/" << s->subpaletteOverrideName.value << "/" << s->colorKeys[0] << "," << s->colorKeys[1] << "," << s->colorKeys[2];
    }
    return out.str();
}

// Gives each test two entities built from the same XML, so a command that acts on the wrong party
// finds the same components there and changes them, instead of silently finding nothing.
class BuiltInCommandsTest : public Fixture {
protected:
    // The base set-up must run first: it installs the command handlers and the hooks, and empties
    // the player and world slots, before any entity is built.
    void SetUp() override {
        Fixture::SetUp();
        self = Build("self.ndd", kEverything);
        other = Build("other.ndd", kEverything);
        // A fatal failure here leaves SetUp, and the framework then skips the test body, so no
        // test goes on to use a null entity.
        ASSERT_TRUE(self && other);
        // Sprites without a sheet: the commands only name sub-palettes.
        self->AddComponent<NSpriteComponent>();
        other->AddComponent<NSpriteComponent>();
    }
    NEntity* self = nullptr;
    NEntity* other = nullptr;
};

// Pins the size of the table, so adding or removing a command means changing the count here. The
// return value says whether the name is known, not whether anything was done: "SET" comes with no
// further words and empty handles and still returns true.
TEST_F(BuiltInCommandsTest, TheTableHoldsTheEngineNamesAndDeclinesOthers) {
    RegisterBuiltInCommands();
    EXPECT_EQ(BuiltInCommandTable().count, 51u);
    NUtilVector<NString> words;
    words.push(NString("dance"));
    EXPECT_FALSE(HandleBuiltInCommand(NHashedString("dance"), words, NHandle(), NHandle()));
    // The same one-word sentence with a known name in capitals; the lookup doesn't depend on case.
    words[0] = NString("SET");
    EXPECT_TRUE(HandleBuiltInCommand(NHashedString("SET"), words, NHandle(), NHandle()));
}

// Runs each sentence against the same starting data, coins as the int 5 and speed as the float
// 2.5, and checks both the type and the value of one datum afterwards.
TEST_F(BuiltInCommandsTest, DataVariableCommands) {
    NEntity* const player = Build("player.ndd", "<Data><Datum Name=\"amount\" Type=\"int\" Value=\"7\"/></Data>");
    // The player hook reads this slot, which lets the word "amount" in a sentence find the
    // player's 7: 5 + 7 = 12 in the table below. The fixture empties the slot again in TearDown.
    LogicTest::PlayerSlot() = player->GetHandle();
    // The type is checked because arithmetic keeps it while "set" replaces it: "div Self coins 2"
    // takes the int 5 to 2, dropping the half, but "set Self coins 1.5" turns the same datum into
    // a float.
    struct Case {
        char const* sentence;
        char const* datum;
        int type;
        float after;
    } const cases[] = {
        {"add Self coins 2", "coins", GenericData::TYPE_INT, 7.0f},
        {"INC Self coins 1", "coins", GenericData::TYPE_INT, 6.0f},
        {"sub Self coins 2", "coins", GenericData::TYPE_INT, 3.0f},
        {"dec Self coins 1", "coins", GenericData::TYPE_INT, 4.0f},
        {"min Self coins 3", "coins", GenericData::TYPE_INT, 3.0f},
        {"min Self coins 9", "coins", GenericData::TYPE_INT, 5.0f},
        {"max Self coins 9", "coins", GenericData::TYPE_INT, 9.0f},
        {"mul Self coins 3", "coins", GenericData::TYPE_INT, 15.0f},
        {"div Self coins 2", "coins", GenericData::TYPE_INT, 2.0f},
        {"div Self coins 0", "coins", GenericData::TYPE_INT, 0.0f},  // never stops the program
        {"mul Self speed 2", "speed", GenericData::TYPE_FLOAT, 5.0f},
        {"add Self coins amount", "coins", GenericData::TYPE_INT, 12.0f},  // the value read from the player's data
        {"add Other coins 1", "coins", GenericData::TYPE_INT, 5.0f},       // other changes, self stays
        {"set Self coins 1.5", "coins", GenericData::TYPE_FLOAT, 1.5f},
        {"cs Self flag True", "flag", GenericData::TYPE_BOOL, 1.0f},
        {"init Self coins 9", "coins", GenericData::TYPE_INT, 5.0f},       // exists: unchanged
        {"init Self fresh 9", "fresh", GenericData::TYPE_INT, 9.0f},
        {"set Nobody coins 1", "coins", GenericData::TYPE_INT, 5.0f},
    };
    // The data is emptied and rebuilt for every row, since a row may leave behind a new datum,
    // such as "flag", or a datum of another type. Without this the rows would depend on their
    // order.
    for (Case const& c : cases) {
        NDataComponent* const data = self->GetComponent<NDataComponent>();
        data->data.clear();
        data->CreateDatum(NHashedString("coins"));
        // The cast picks the int form of GenericData; the expected types in the table rest on this
        // datum starting as an int.
        data->SetDatum(NHashedString("coins"), GenericData(int32_t(5)));
        data->CreateDatum(NHashedString("speed"));
        data->SetDatum(NHashedString("speed"), GenericData(2.5f));
        // Only self's data is rebuilt between rows. The row that adds to Other therefore changes
        // the other entity for good, and the check sees that self's coins are still 5.
        Run(c.sentence, self, other);
        GenericData const value = Datum(self, c.datum);
        EXPECT_EQ(value.GetType(), c.type) << c.sentence;
        EXPECT_FLOAT_EQ(value.GetFloat(), c.after) << c.sentence;
    }
    // Operations on a missing datum create nothing; "init" after "set" keeps the set value.
    Run("add Self missing 1", self);
    // HasDatum is asked instead of reading the value, because a missing datum and one created with
    // a zero value could look alike through Datum.
    EXPECT_FALSE(self->GetComponent<NDataComponent>()->HasDatum(NHashedString("missing")));
    Run("set Self flag True", self);
    Run("init Self flag False", self);
    EXPECT_TRUE(Datum(self, "flag").GetBool());
    Run("clear Self", self);
    // "clear" removes the data altogether, not just their values, so the count falls to zero.
    EXPECT_EQ(self->GetComponent<NDataComponent>()->data.count, 0u);
}

// Covers amounts and limits in a table first, then the cases where a second entity matters: a blow
// against Other, and a weak point that hands healing and kills to its base.
TEST_F(BuiltInCommandsTest, HealthCommands) {
    NHealthComponent* const h = self->GetComponent<NHealthComponent>();
    // Blows pass the health's gate: other is on the player's side, hostile to self's.
    other->GetComponent<NAllegianceComponent>()->allegiance = NAllegianceComponent::kPlayer;
    // Writes the fields directly, so a row's start doesn't rest on the commands being tested.
    // Clearing the invulnerability time and the hurt state matters after the "kill" row, as what
    // one blow leaves behind could make the next one fail.
    auto reset = [&](float health, float maxHealth) {
        h->Health = health;
        h->MaxHealth = maxHealth;
        h->Shield = 0.0f;
        h->RemInvTime = 0.0f;
        h->SetHurtState(NHealthComponent::kNotHurt);
    };
    // Shows where amounts are held. "healcap Self 40" from a maximum of 3 would give 43 and stops
    // at 32; "healcap Self 1" gives 4 and leaves health at 1 unless "full" follows. Lowering the
    // maximum pulls health down with it, 3 to 2, and a shield of 0 less 5 stays at 0.
    struct Case {
        char const* sentence;
        float health, maxHealth;  // before
        float healthAfter, maxAfter, shieldAfter;
    } const cases[] = {
        {"heal Self", 1, 3, 1, 3, 0},
        {"heal Self 1", 1, 3, 2, 3, 0},
        {"heal Self FULL", 1, 3, 3, 3, 0},
        {"heal Self max", 1, 3, 3, 3, 0},
        {"heal Self 99", 1, 3, 3, 3, 0},
        {"heal Self words", 1, 3, 1, 3, 0},  // a string counts as 0
        {"healcap Self 40", 1, 3, 1, 32, 0},
        {"healcap Self 1", 1, 3, 1, 4, 0},
        {"healcap Self 1 full", 1, 3, 4, 4, 0},
        {"setmaxhealth Self 2", 3, 3, 2, 2, 0},
        {"setmaxhealth Self 5 reset", 1, 3, 5, 5, 0},
        {"incmaxhealth Self -1", 3, 3, 2, 2, 0},
        {"incmaxhealth Self 2 Reset", 1, 3, 5, 5, 0},
        {"incshield Self 2", 1, 3, 1, 3, 2},
        {"incshield Self -5", 1, 3, 1, 3, 0},
        {"kill Self", 3, 3, 0, 1, 0},
        {"damage Self", 3, 3, 3, 3, 0},
        {"damage Self 1", 3, 3, 3, 3, 0},  // a blow from self to self: no side is hostile to itself
        {"heal Nobody 1", 1, 3, 1, 3, 0},
    };
    for (Case const& c : cases) {
        reset(c.health, c.maxHealth);
        // Other goes along as the second party, and "kill Self" needs it: the kill is credited to
        // other, whose side was made hostile above. "damage Self" strikes from self instead, so
        // its rows lose no health.
        Run(c.sentence, self, other);
        EXPECT_FLOAT_EQ(h->Health, c.healthAfter) << c.sentence;
        EXPECT_FLOAT_EQ(h->MaxHealth, c.maxAfter) << c.sentence;
        EXPECT_FLOAT_EQ(h->Shield, c.shieldAfter) << c.sentence;
    }
    // "damage" strikes word 1 from the sentence's self.
    NHealthComponent* const victim = other->GetComponent<NHealthComponent>();
    // Starts at 3, not at the definition's default of 2, so the expected 2 can only come from the
    // blow.
    victim->Health = 3.0f;
    victim->MaxHealth = 3.0f;
    // The blow passes because the sides differ: self is still an Enemy, as its definition says,
    // and other has been moved to the Player side.
    Run("damage Other 1", self, other);
    EXPECT_FLOAT_EQ(victim->Health, 2.0f);
    Run("sethurtanim Self Ouch", self);
    EXPECT_EQ(h->MyHurtAnim, NHashedString("Ouch"));
    // Healing a weak point heals the health of the entity it is based on.
    NEntity* const shell = Build("shell.ndd", "<Health WeakPoint=\"true\" Max=\"9\" Default=\"9\"/><Basing/><Attach/><Allegiance Name=\"Enemy\"/>");
    // This link is what makes self the receiver: a weak point looks to the entity it is based on.
    shell->GetComponent<NBasingComponent>()->BaseOn(self->GetHandle());
    reset(1, 3);
    // Run turns the null self into an empty handle. The sentence names only Other, so the command
    // has all it needs.
    Run("heal Other 1", nullptr, shell);
    // The base goes from 1 to 2 while the shell keeps its 9, which shows that the healing was
    // passed on and not applied twice.
    EXPECT_FLOAT_EQ(h->Health, 2.0f);
    EXPECT_FLOAT_EQ(shell->GetComponent<NHealthComponent>()->Health, 9.0f);
    // A kill acts on the weak point's own health (its maximum becomes 1, refilled), and the weak point,
    // taking no blow itself, passes the kill on to its base, whose gate asks about the striker's side:
    // the shell's own, not hostile to its base.
    Run("kill Other", nullptr, shell);
    EXPECT_FLOAT_EQ(shell->GetComponent<NHealthComponent>()->Health, 1.0f);
    EXPECT_FLOAT_EQ(shell->GetComponent<NHealthComponent>()->MaxHealth, 1.0f);
    EXPECT_FLOAT_EQ(h->Health, 2.0f);
}

// Separates two questions a kill asks. Whether the blow may land is judged by the side at the end
// of the handler chain, here the boss; who is recorded as the killer is the striker itself, here
// the bullet.
TEST_F(BuiltInCommandsTest, KillCreditsTheEndOfOthersHandlerChain) {
    NEntity* const boss = Build("boss.ndd", "<Name Name=\"Boss\"/><Allegiance Name=\"Player\"/>");
    NEntity* const bullet = Build("bullet.ndd", "<Handler/>");
    // The bullet has no allegiance component, so this link is the only way to reach a side that is
    // hostile to self.
    bullet->GetComponent<NHandlerComponent>()->handler = boss->GetHandle();
    NHealthComponent* const h = self->GetComponent<NHealthComponent>();
    h->Health = 3.0f;
    h->MaxHealth = 3.0f;
    Run("kill Self", self, bullet);
    EXPECT_FLOAT_EQ(h->Health, 0.0f) << "the bullet has no side; the boss it answers for is hostile";
    EXPECT_FLOAT_EQ(h->MaxHealth, 1.0f);
    EXPECT_EQ(h->Killer, bullet->GetHandle()) << "the striker is the killer";
}

// The commands run one after another on the same entity, and many checks rest on the state the
// earlier lines left, above all the facing. Moving or inserting a sentence can change the signs
// expected further down.
TEST_F(BuiltInCommandsTest, MotionAndAICommands) {
    NAIComponent* const ai = self->GetComponent<NAIComponent>();
    NFacingComponent* const facing = self->GetComponent<NFacingComponent>();
    // The definition faces right, so forward is positive x. Without a distance word,
    // MoveAttemptDist is -1.
    Run("ai Self walk forward 40", self);
    EXPECT_FLOAT_EQ(ai->MoveAttempt.x, 40.0f);
    EXPECT_FALSE(ai->bJumpAttempt);
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, -1.0f);
    // Backward only flips the sign of the attempted move; the facing stays right. The last word is
    // the distance, 16.
    Run("ai Self walk backward 40 16", self);
    EXPECT_FLOAT_EQ(ai->MoveAttempt.x, -40.0f);
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, 16.0f);
    Run("ai Self jump backward 60", self);
    EXPECT_FLOAT_EQ(ai->MoveAttempt.x, -60.0f);
    EXPECT_TRUE(ai->bJumpAttempt);
    Run("ai Self stop", self);
    EXPECT_FLOAT_EQ(ai->MoveAttempt.x, 0.0f);
    EXPECT_FALSE(ai->bJumpAttempt);
    // Gives "turn" a move to reverse: after the "stop" above there would be nothing to see, while
    // now 10 becomes -10 together with the change of facing.
    Run("ai Self walk forward 10", self);
    Run("ai Self turn", self);
    EXPECT_EQ(facing->facing, NFacingComponent::kLeft);
    EXPECT_FLOAT_EQ(ai->MoveAttempt.x, -10.0f);
    Run("ai Self wait 1.5", self);
    EXPECT_FLOAT_EQ(ai->ActiveSet.WaitTime, 1.5f);
    Run("ai Self sleep", self);
    EXPECT_TRUE(ai->bFakingNonSentience);
    Run("ai Self WAKE", self);
    EXPECT_FALSE(ai->bFakingNonSentience);
    // Patrol is the second behavior in the definition, so its index is 1, counted from 0.
    Run("ai Self runbehavior Patrol", self);
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, 1);
    // Marks the AI itself as dead and is kept as the last of the ai sentences, so none of the
    // checks above runs on a dead AI.
    Run("ai Self kill", self);
    EXPECT_TRUE(ai->bDead);

    // The facing is left after "turn", so this sentence has a visible effect. It also leaves self
    // facing right for the tie below, where turning left is again a change.
    Run("face right", self);
    EXPECT_EQ(facing->facing, NFacingComponent::kRight);
    self->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(10.0f, 0.0f, 0.0f);
    other->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(10.0f, 0.0f, 0.0f);
    Run("face Other", self, other);
    EXPECT_EQ(facing->facing, NFacingComponent::kLeft);  // same x: left
    // One unit to the right is enough to turn self back: only the order of the two x positions
    // counts, 10 against 11.
    other->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(11.0f, 0.0f, 0.0f);
    Run("face Other", self, other);
    EXPECT_EQ(facing->facing, NFacingComponent::kRight);

    NSpatialComponent* const spatial = self->GetComponent<NSpatialComponent>();
    spatial->Game_Curr.Velocity = NVec3(3.0f, 4.0f, 0.0f);
    spatial->Game_Curr.Acceleration = NVec3(1.0f, 1.0f, 1.0f);
    Run("zeromovement", self);
    // The three parts start at 3, 4 and 1, so a command that cleared only some of them would leave
    // a sum above zero.
    EXPECT_FLOAT_EQ(spatial->Game_Curr.Velocity.x + spatial->Game_Curr.Velocity.y + spatial->Game_Curr.Acceleration.x, 0.0f);
    Run("suppressphysics true", self);
    EXPECT_TRUE(self->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
    // The flag is on from the sentence before, so this shows that "no" really turns it off.
    Run("suppressphysics no", self);
    EXPECT_FALSE(self->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
    Run("rest", self, other);
    EXPECT_TRUE(self->GetComponent<NShadowComponent>()->bShadowEnabled);
    NPhysicsComponent* const physics = self->GetComponent<NPhysicsComponent>();
    EXPECT_TRUE(physics->bPhysicsDisabled);
    Run("initphysics Self", self);
    // The launch speed of a jump slowed evenly to a stop at height h after time t is 2h / t: 2 *
    // 32 / 0.3, about 213.3.
    EXPECT_FLOAT_EQ(physics->CANON_JUMP_UP, 2.0f * 32.0f / 0.3f) << "one jump of 32 reaching its apex in 0.3 s";
    EXPECT_EQ(physics->DefConstants.JumpHeights.count, 0u) << "the defaults stay";
    Run("setphysconsts Self Swim", self);
    EXPECT_EQ(physics->LiveSetName, NHashedString("Swim"));
    EXPECT_EQ(physics->NUM_JUMPS, 0) << "a set it did not hold: default values";
    // "rejump" takes no entity word and acts on the sentence's other, not on self.
    Run("rejump", self, other);
    EXPECT_TRUE(other->GetComponent<NPhysicsComponent>()->bAllowRejump);
}

// Walks through the commands that switch, start or replace single components. The order matters:
// the entity's components are rebuilt by "respawn" midway, and the later checks count on the fresh
// values.
TEST_F(BuiltInCommandsTest, ComponentControlCommands) {
    // "forever" isn't the word the command looks for, so the entity is marked dead but not
    // permanently; the next sentence uses the right word, in capitals.
    Run("delete Self forever", self);
    EXPECT_TRUE(self->GetComponent<NDeleteComponent>()->dead);
    EXPECT_FALSE(self->GetComponent<NDeleteComponent>()->permanent);
    Run("delete Other PERMANENT", self, other);
    EXPECT_TRUE(other->GetComponent<NDeleteComponent>()->permanent);

    // Self and other have both been marked for deletion, so a new entity takes the part of self
    // from here on. Other still serves as the second party: the mark alone leaves its components
    // in place.
    NEntity* const e = Build("e.ndd", kEverything);
    NTimerComponent* const timers = e->GetComponent<NTimerComponent>();
    Run("timer Self start Fuse", e);
    EXPECT_TRUE(timers->FindTimer(NHashedString("Fuse"))->running);
    // A remaining time unlike the full duration of 2 is what tells "start" and "restart" apart:
    // the first leaves 0.5 as it is, the second brings it back to 2.
    timers->FindTimer(NHashedString("Fuse"))->remaining = 0.5f;
    Run("timer Self start Fuse", e);  // running with time left: not restarted
    EXPECT_FLOAT_EQ(timers->FindTimer(NHashedString("Fuse"))->remaining, 0.5f);
    // "pause" is a switch, so the second one sets the timer running again.
    Run("timer Self pause Fuse", e);
    Run("timer Self pause Fuse", e);
    EXPECT_TRUE(timers->FindTimer(NHashedString("Fuse"))->running);
    Run("timer Self restart Fuse", e);
    EXPECT_FLOAT_EQ(timers->FindTimer(NHashedString("Fuse"))->remaining, 2.0f);
    Run("timer Self stop Fuse", e);
    EXPECT_FALSE(timers->FindTimer(NHashedString("Fuse"))->running);

    NAnimComponent* const anim = e->GetComponent<NAnimComponent>();
    Run("anim Self play Walk", e);
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Walk")));
    // Moves the sequence off its beginning, so the next checks can tell "stopall false", which
    // keeps the position, from plain "stopall", which rewinds it to 0.
    anim->FindSequence(NHashedString("Walk"))->Position = 1.0f;
    Run("anim Self stopall false", e);
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Walk")));
    EXPECT_FLOAT_EQ(anim->FindSequence(NHashedString("Walk"))->Position, 1.0f);
    Run("anim Self stopall", e);
    EXPECT_FLOAT_EQ(anim->FindSequence(NHashedString("Walk"))->Position, 0.0f);
    Run("anim Self stopallandplay Run", e);
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Run")));
    // Does two things: it names the default sequence and also starts it at once.
    Run("setidleanim Self Idle", e);
    EXPECT_EQ(anim->DefaultSeqName, NHashedString("Idle"));
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Idle")));

    Run("render Self disable", e);
    EXPECT_FALSE(e->GetComponent<NRenderableComponent>()->visible);
    Run("collision Self disable", e);
    ASSERT_NE(e->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive(), nullptr);
    EXPECT_FALSE(e->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive()->GetCollision());
    Run("frob Self disable", e);
    EXPECT_FALSE(e->GetComponent<NFrobComponent>()->bFrobbable);
    // A word the command doesn't know must not switch frobbing back on; the flag is still off from
    // the sentence before.
    Run("frob Self maybe", e);
    EXPECT_FALSE(e->GetComponent<NFrobComponent>()->bFrobbable);
    Run("spawner Self disable", e);
    EXPECT_FALSE(e->GetComponent<NSpawnComponent>()->Active);
    EntityTest::AddDefinition("spawnling.ndd", "<Tag Name=\"Spawnling\"/>");
    // The definition gives the spawner no template, so one is named here, and its definition has
    // to be registered before "spawn" builds from it.
    e->GetComponent<NSpawnComponent>()->Template = "spawnling.ndd";
    Run("spawn Self", e);
    EXPECT_EQ(e->GetComponent<NSpawnComponent>()->NumEver, 1);
    // By handle: the new component may take the old one's freed memory.
    NHandle const before = e->GetComponent<NSpawnComponent>()->GetHandle();
    // The pointers timers and anim taken above belong to the replaced components and must not be
    // used after this line; the code below asks the entity for its components again.
    Run("respawn Self", e);  // every component new, built from the definitions again
    EXPECT_NE(e->GetComponent<NSpawnComponent>()->GetHandle(), before);
    EXPECT_EQ(before.GetObject(), nullptr) << "the old component is gone";
    // The spawner was disabled and had counted one spawn, so an active spawner with a count of 0
    // shows that the values come from the definition and weren't carried over.
    EXPECT_TRUE(e->GetComponent<NSpawnComponent>()->Active);
    EXPECT_EQ(e->GetComponent<NSpawnComponent>()->NumEver, 0);
    // The hook's lambda captures nothing, and it can reach this list only because the list is
    // static. It is cleared for the same reason: a static keeps its contents if the test runs
    // again in the same process.
    static std::vector<std::string> checkpoints;
    checkpoints.clear();
    NGameplayHooks hooks{};
    // Records the entry's text, then "@own" if the first handle leads to a component owned by the
    // second handle's entity, "@other" if to one owned by someone else, and nothing more if it
    // leads to no component. The parameters hide the fixture's self and other.
    hooks.onCheckpoint = [](NHandle self, NHandle other, NString const& entry) {
        NComponent* const checkpoint = CastRelated<NComponent>(self.GetObject());
        checkpoints.push_back(std::string(entry.text) + (checkpoint != nullptr ? "@" + std::string(checkpoint->owner == other.GetObject() ? "own" : "other") : ""));
    };
    NGameplayHooks::Set(hooks);
    Run("checkpoint Self", e);
    EXPECT_TRUE(checkpoints.empty());  // no entries: the game hears nothing
    // Only e gets an entry. The next sentence names Other, so it shows that the command reads the
    // entries of the entity it names and not those of the script's self.
    e->GetComponent<NCheckpointComponent>()->CheckpointEntries.push(NString("Gate"));
    Run("checkpoint Other", e, other);
    EXPECT_TRUE(checkpoints.empty());  // the other's checkpoint has no entries
    Run("checkpoint Self", e, other);
    EXPECT_EQ(checkpoints, (std::vector<std::string>{"Gate@own"}));  // the script's self is the one who triggered it
    // The hooks outlive this test, so they are emptied before the remaining sentences and any
    // later test.
    NGameplayHooks::Set(NGameplayHooks{});
    Run("setallegiance Self Passive", e);
    EXPECT_EQ(e->GetComponent<NAllegianceComponent>()->allegiance, NAllegianceComponent::kPassive);
    Run("pickup", e, other);
    EXPECT_EQ(e->GetComponent<NBasingComponent>()->BaseParent, other);  // carried by the other

    // "run" on another's script runs it with that entity as self.
    Run("run Other Hit", e, other);
    EXPECT_EQ(Datum(other, "coins").GetInt(), 6);
    EXPECT_EQ(Datum(e, "coins").GetInt(), 5);
    // The definition says "Hit", so the lower-case word also shows that function names are matched
    // without regard to case. Coins are back at 5 since the respawn, hence 6.
    Run("runfunction Self hit", e);
    EXPECT_EQ(Datum(e, "coins").GetInt(), 6);

    // Takes e as the one who speaks and other as the listener. The checks follow the link in both
    // directions, since each side holds a handle to the other.
    Run("initdialog", e, other);
    EXPECT_NE(e->GetComponent<NDialogProviderComponent>()->currentDialogNode, nullptr);
    EXPECT_EQ(other->GetComponent<NDialogConsumerComponent>()->provider.GetObject(), e->GetComponent<NDialogProviderComponent>());
    EXPECT_EQ(e->GetComponent<NDialogProviderComponent>()->consumer.GetObject(), other->GetComponent<NDialogConsumerComponent>());
    EXPECT_EQ(other->GetComponent<NDialogConsumerComponent>()->dialogText, NString("Hello"));
}

TEST_F(BuiltInCommandsTest, TryCollectFiresOnlyForACollectableTouchingACollector) {
    NEntity* const gem = Build("gem.ndd",
                               "<Collect Role=\"collectable\"><Event Name=\"OnCollected\"><Action Text=\"set Self got 1\"/></Event></Collect><Data/>");
    NEntity* const hero = Build("hero.ndd", "<Collect Role=\"collector\"/><Data/>");
    // The wrong way round has to be tried first: once the gem has been collected, its datum "got"
    // exists and could no longer show that nothing happened.
    Run("trycollect", hero, gem);  // self a collector, other collectable: nothing
    EXPECT_FALSE(gem->GetComponent<NDataComponent>()->HasDatum(NHashedString("got")));
    Run("trycollect", gem, hero);
    EXPECT_EQ(Datum(gem, "got").GetInt(), 1);
}

// Both riders are based on self and have the same function and counter; only the hat has an
// attachment component. The function says "add Self n 1", so a count on the hat shows that it ran
// with the hat as self.
TEST_F(BuiltInCommandsTest, AttachmentsRunTheirFunctionWithThemselvesAsSelf) {
    NEntity* const hat = Build("hat.ndd", "<Attachment/><Basing/><Data><Datum Name=\"n\" Type=\"int\" Value=\"0\"/></Data>"
                                          "<Script><Function Name=\"Wave\"><Action Text=\"add Self n 1\"/></Function></Script>");
    NEntity* const rider = Build("rider.ndd", "<Basing/><Data><Datum Name=\"n\" Type=\"int\" Value=\"0\"/></Data>"
                                              "<Script><Function Name=\"Wave\"><Action Text=\"add Self n 1\"/></Function></Script>");
    hat->GetComponent<NBasingComponent>()->BaseOn(self->GetHandle());
    rider->GetComponent<NBasingComponent>()->BaseOn(self->GetHandle());  // based on self but not attached
    Run("runfunctiononattachments Wave", self);
    EXPECT_EQ(Datum(hat, "n").GetInt(), 1);
    EXPECT_EQ(Datum(rider, "n").GetInt(), 0);
}

// "setpal" and "setsubpal" name the sprite's sub-palette, or with "override" (any case) its override, and
// the sprite takes the colours at once; the override stays in force over a later plain name.
TEST_F(BuiltInCommandsTest, SetPalNamesTheSubpaletteOrItsOverride) {
    // The table is shared by the whole program, so the names added here are taken out again at the
    // end. The first colour of each entry is the one that lands in colorKeys[0], which lets a
    // single value tell the palettes apart.
    g_SubpaletteTable.insert(NSubpalette(0x000001, 0x000002, 0x000003), NHashedString("Red"));
    g_SubpaletteTable.insert(NSubpalette(0x000011, 0x000012, 0x000013), NHashedString("Blue"));
    g_SubpaletteTable.insert(NSubpalette(0x000021, 0x000022, 0x000023), NHashedString("Gold"));
    // The rows build on each other, with no reset between them. In the last one the override is
    // still "Nowhere": a name without colours, yet it keeps Gold from showing, and the sprite
    // stays on the 0x000011 that Blue gave it.
    struct Case {
        char const* sentence;
        char const* name;      // the sub-palette name afterwards
        char const* override;  // the override name afterwards ("" for none)
        uint32_t red;          // the red slot's colour afterwards
    } const cases[] = {
        {"setpal Red", "Red", "", 0x000001u},
        {"setsubpal Blue", "Blue", "", 0x000011u},
        {"setpal Gold override", "Blue", "Gold", 0x000021u},
        {"setpal Red", "Red", "Gold", 0x000021u},            // the override wins while set
        {"setpal Blue OVERRIDE", "Red", "Blue", 0x000011u},
        {"setpal Nowhere", "Nowhere", "Blue", 0x000011u},    // unknown names change no colour
        {"setpal Nowhere override", "Nowhere", "Nowhere", 0x000011u},
        {"setpal Gold overrides", "Gold", "Nowhere", 0x000011u},  // only the word itself asks for the override
    };
    NSpriteComponent* const sprite = self->GetComponent<NSpriteComponent>();
    sprite->subpaletteOverrideName = NHashedString("");
    // Other has a sprite too, and its names and colours are part of this text, so a command that
    // reached the wrong sprite would show.
    std::string const otherBefore = State(other);
    for (Case const& c : cases) {
        Run(c.sentence, self, other);
        EXPECT_EQ(sprite->subpaletteName, NHashedString(c.name)) << c.sentence;
        EXPECT_EQ(sprite->subpaletteOverrideName, NHashedString(c.override)) << c.sentence;
        EXPECT_EQ(sprite->colorKeys[0], c.red) << c.sentence;
    }
    EXPECT_EQ(State(other), otherBefore);  // only self's sprite is named
    // The checks in the loop don't end the test when they fail, so this clean-up is reached in
    // that case as well.
    for (char const* name : {"Red", "Blue", "Gold"}) g_SubpaletteTable.remove(NHashedString(name));
}

// Each command, with the words of a full sentence cut short: a sentence shorter than the command needs
// changes nothing on either party (and, under the sanitizers, reads no word past its end).
TEST_F(BuiltInCommandsTest, EveryCommandWithTooFewWordsDoesNothing) {
    // The minimum counts the command's own name and leaves out optional words: "ai Self walk
    // forward 40 5" may act from five words on, because the distance is optional.
    struct Case {
        char const* sentence;  // a full sentence
        uint32_t minimum;      // the fewest words that may act
    } const cases[] = {
        {"add Self coins 1", 4},        {"inc Self coins 1", 4},       {"sub Self coins 1", 4},      {"dec Self coins 1", 4},
        {"min Self coins 1", 4},        {"max Self coins 9", 4},       {"mul Self coins 2", 4},      {"div Self coins 2", 4},
        {"cs Self x 1", 4},             {"set Self x 1", 4},           {"init Self x 1", 4},         {"clear Self", 2},
        {"damage Self 1", 2},           {"heal Self 1", 2},            {"healcap Self 1 full", 2},   {"setmaxhealth Self 9 reset", 3},
        {"incmaxhealth Self 1 reset", 3}, {"incshield Self 1", 3},     {"delete Self perm", 2},      {"spawn Self", 2},
        {"spawner Self disable", 3},    {"run Self Hit", 3},           {"runscript Self Hit", 3},    {"runfunction Self Hit", 3},
        {"timer Self start Fuse", 4},   {"anim Self play Walk", 4},    {"anim Self stopall", 3},     {"render Self disable", 3},
        {"collision Self disable", 3},  {"frob Self disable", 3},      {"initphysics Self", 2},      {"respawn Self", 2},
        {"checkpoint Self", 2},         {"setpal Red override", 2},    {"setsubpal Red", 2},         {"ai Self walk forward 40 5", 5},
        {"ai Self jump forward 40", 5}, {"ai Self wait 2", 4},         {"ai Self runbehavior Go", 4}, {"ai Self sleep", 3},
        {"suppressphysics true", 2},    {"setphysconsts Self Fast", 2}, {"setidleanim Self Idle", 3}, {"sethurtanim Self Ouch", 3},
        {"setallegiance Self Player", 3}, {"face left", 2},            {"runfunctiononattachments Wave", 2}, {"kill Self", 2},
        {"heal Self", 2},
    };
    for (Case const& c : cases) {
        NUtilVector<NString> full;
        NString(c.sentence).Tokenize(full);
        // Starts at 1, since the first word is needed to find the command, and stops just short of
        // the minimum: "add Self coins 1" is tried with one, two and three words, "heal Self 1"
        // with one.
        for (uint32_t n = 1; n < c.minimum; ++n) {
            // Exactly n words.
            NUtilVector<NString> words;
            // Asks for room for just n words. Spare capacity would let a read beyond the last word
            // stay inside the allocation, where a sanitizer has nothing to report.
            words.setMinAllocLength(n);
            for (uint32_t i = 0; i < n; ++i) words.push(full[i]);
            // Taken afresh for each sentence, as all cases share the same two entities and each is
            // compared only with the state right before it.
            std::string const before = State(self) + "|" + State(other);
            // Calls the handler directly, since Run takes text and would build its own word list.
            // It must still return true: a sentence that is too short is a known command that does
            // nothing, not an unknown one.
            EXPECT_TRUE(HandleBuiltInCommand(words[0].ToHashedString(false), words, self->GetHandle(), other->GetHandle())) << c.sentence;
            EXPECT_EQ(State(self) + "|" + State(other), before) << c.sentence << " with " << n << " words";
        }
    }
}

}  // namespace
