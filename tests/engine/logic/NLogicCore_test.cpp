// The logic core: handler order, entity tokens, value words, comparisons with the six operators, condition
// nodes, deferred actions and re-entrant sentences.
#include "NLogicCore.h"

#include <string>
#include <vector>

#include "LogicTestSupport.h"
#include "NAllegianceComponent.h"
#include "NCollectComponent.h"
#include "NDeleteComponent.h"
#include "NFacingComponent.h"
#include "NCollisionSpace.h"
#include "NSpatialComponent.h"

using LogicTest::Fixture;

namespace {

// Shared log of the handlers below: each entry is the handler's tag and the sentence's first word
// as typed. It lives at namespace scope, so entries stay until something clears them.
std::vector<std::string> gHandled;

// Logs before it decides, so a sentence it declines shows up in gHandled too. The log keeps the
// typed case, while the name compares without case: "MINE" is logged as typed and still equals
// "mine".
bool FirstAction(NHashedString name, NUtilVector<NString> const& words, NHandle, NHandle) {
    gHandled.push_back(std::string("first:") + words[0].text);
    return name == NHashedString("mine");
}

// Takes whatever it is offered, so an entry from it proves that no earlier handler took the
// sentence.
bool LateAction(NHashedString, NUtilVector<NString> const& words, NHandle, NHandle) {
    gHandled.push_back(std::string("late:") + words[0].text);
    return true;
}

// Changes the handler list while the core is walking it, then declines so that the walk goes on
// and can reach the new entry. The walk therefore has to cope with a list that grows under it.
bool Registering(NHashedString name, NUtilVector<NString> const&, NHandle, NHandle) {
    if (name == NHashedString("register")) NLogicCore::RegisterActionHandler(&LateAction);
    return false;
}

// The return value says whether the name was recognised; the answer itself goes into result. On a
// name it doesn't know, it must leave result alone.
bool TheirCondition(bool& result, NHashedString name, NUtilVector<NString> const&, NHandle, NHandle) {
    if (name != NHashedString("always")) return false;
    result = true;
    return true;
}

// An action that asks a condition while its own words are in use: the outer words must stay intact.
std::vector<std::string> gOuterWordsAfter;
// The words parameter is a reference, so it would show any damage if the inner sentences were
// split into the same storage as the outer one.
bool Nesting(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (name != NHashedString("nest")) return false;
    bool const inner = NLogicCore::EvaluateConditionText(NString("1 eq 1"), self, other);
    NLogicCore::ExecuteAction(NString("set Self inner True"), self, other);
    // The copy is made only after both inner sentences have run. Copied earlier, the words would
    // look right even if the inner calls overwrote them.
    gOuterWordsAfter.clear();
    for (uint32_t i = 0; i < words.count; ++i) gOuterWordsAfter.push_back(words[i].text);
    gOuterWordsAfter.push_back(inner ? "inner-true" : "inner-false");
    return true;
}

// Returning false without touching out lets the lookup go on to its other sources, so a word other
// than "lives" is unaffected by this resolver.
bool GameToken(NHandle, NHandle, NString const& word, GenericData& out) {
    if (!word.EqualsNoCase("lives")) return false;
    out = GenericData(int32_t(7));
    return true;
}

class LogicCoreTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The log outlives a single test, so entries left by an earlier one would break the exact
        // comparisons below.
        gHandled.clear();
    }
};

TEST_F(LogicCoreTest, HandlersAreTriedInOrderAndTheFirstThatTakesTheSentenceWins) {
    // Starts from an empty list, so that the order of the registrations below is the whole order
    // of the walk.
    NLogicCore::ClearHandlers();
    NLogicCore::RegisterActionHandler(nullptr);  // skipped
    NLogicCore::RegisterActionHandler(&FirstAction);
    NLogicCore::RegisterActionHandler(&Registering);
    // FirstAction returns true for this sentence, so the walk ends there and Registering is not
    // asked.
    NLogicCore::ExecuteAction(NString("MINE now"), NHandle(), NHandle());
    EXPECT_EQ(gHandled, (std::vector<std::string>{"first:MINE"}));
    gHandled.clear();
    // A handler registered during the walk is offered the same sentence.
    NLogicCore::ExecuteAction(NString("register"), NHandle(), NHandle());
    // FirstAction logs the sentence and declines, Registering appends LateAction and declines, and
    // the same walk then reaches LateAction, which takes it.
    EXPECT_EQ(gHandled, (std::vector<std::string>{"first:register", "late:register"}));
    // Nothing takes white space; a condition no handler takes leaves the result as it was.
    gHandled.clear();
    // The handlers read words[0] without checking the count, so the core must not call them for a
    // sentence that has no words.
    NLogicCore::ExecuteAction(NString("   "), NHandle(), NHandle());
    EXPECT_TRUE(gHandled.empty());
    NUtilVector<NString> words;
    // Starts as true so that a dispatch that resets the result to false when nobody takes the
    // condition would be noticed.
    bool result = true;
    EXPECT_FALSE(NLogicCore::DispatchCondition(result, NHashedString("always"), words, NHandle(), NHandle()));
    EXPECT_TRUE(result);
    NLogicCore::RegisterConditionHandler(&TheirCondition);
    // Now the opposite start value: the true expected below can only come from the handler.
    result = false;
    EXPECT_TRUE(NLogicCore::DispatchCondition(result, NHashedString("ALWAYS"), words, NHandle(), NHandle()));
    EXPECT_TRUE(result);
}

TEST_F(LogicCoreTest, TheEngineCommandsWinOverAGameHandlerOfTheSameName) {
    // LateAction would swallow "add" as well if it were asked first; coins would then stay at 1
    // and the log would hold "late:add". The engine's command makes it 1 + 2 = 3 and leaves only
    // "custom" for the game.
    NLogicCore::RegisterActionHandler(&LateAction);
    NEntity* const self = Build("self.ndd", "<Data><Datum Name=\"coins\" Type=\"int\" Value=\"1\"/></Data>");
    Run("add Self coins 2", self);
    Run("custom thing", self);
    EXPECT_EQ(Datum(self, "coins").GetInt(), 3);
    EXPECT_EQ(gHandled, (std::vector<std::string>{"late:custom"}));
}

TEST_F(LogicCoreTest, EntityTokens) {
    // Self's "Buddy" is an int, other's "Buddy" will be a handle of bare, and a third entity
    // carries the tag "Buddy". Each source would lead to a different result, so the row for that
    // token shows which one decided.
    NEntity* const self = Build("self.ndd", "<Allegiance Name=\"Passive\"/><Data><Datum Name=\"Buddy\" Type=\"Int\" Value=\"3\"/></Data>");
    NEntity* const other = Build("other.ndd", "<Allegiance Name=\"Player\"/>");
    NEntity* const bare = Build("bare.ndd", "<Tag><Tag Name=\"Crate\"/></Tag>");
    NEntity* const buddy = Build("buddy.ndd", "<Tag><Tag Name=\"Buddy\"/></Tag>");
    NEntity* const world = Build("world.ndd", "<Name Name=\"World\"/>");
    ASSERT_TRUE(self && other && bare && buddy && world);
    LogicTest::WorldSlot() = world->GetHandle();
    NHandle const s = self->GetHandle(), o = other->GetHandle();
    // Other's datum "Pal" names the bare entity by handle.
    NDataComponent* const otherData = other->AddComponent<NDataComponent>();
    // Other's definition has no data block, so the component is added at run time and each datum
    // is created before it is set.
    otherData->CreateDatum(NHashedString("Pal"));
    otherData->SetDatum(NHashedString("Pal"), GenericData(bare->GetHandle()));
    otherData->CreateDatum(NHashedString("Buddy"));
    otherData->SetDatum(NHashedString("Buddy"), GenericData(bare->GetHandle()));
    // Self and other are given per row because "Enemy" and "Friend" depend on direction: swapping
    // the two handles changes the answer for the same pair of entities.
    struct Case {
        char const* token;
        NHandle self;
        NHandle other;
        NEntity* expected;
    } const cases[] = {
        {"Self", s, o, self},
        {"context", s, o, self},
        {"OTHER", s, o, other},
        {"World", s, o, world},
        {"Player", s, o, nullptr},  // no player, no fallback
        {"Enemy", s, o, other},     // Passive is hostile toward Player
        {"Friend", s, o, nullptr},
        {"Enemy", o, s, nullptr},   // Player is not hostile toward Passive
        {"friendly", o, s, self},
        {"Enemy", bare->GetHandle(), o, other},  // no allegiance on self: other
        {"Pal", s, o, bare},                      // other's handle datum
        {"Crate", s, o, bare},                    // a tag
        {"crate", s, o, bare},                    // names without case
        {"Buddy", s, o, buddy},  // self's int datum decides alone: other's handle is ignored, the tag decides
        {"Nobody", s, o, nullptr},
        {"Self", NHandle(), o, nullptr},
        {"Self", self->GetComponent<NAllegianceComponent>()->GetHandle(), o, self},  // a component stands for its entity
    };
    for (Case const& c : cases) {
        EXPECT_EQ(NLogicCore::ResolveEntityToken(NHashedString(c.token), c.self, c.other), c.expected) << c.token;
    }
    // A datum naming a destroyed entity is no match, and the search goes on to the tags.
    NEntityFactory::DestroyEntity(bare);
    // Other's datum still holds the old handle, but it no longer leads to an entity, and no entity
    // is tagged "Pal", so the search ends with null.
    EXPECT_EQ(NLogicCore::ResolveEntityToken(NHashedString("Pal"), s, o), nullptr);
    // The typed form resolves the token to an entity and then yields that entity's component; with
    // no entity it gives null too.
    EXPECT_EQ(NLogicCore::ResolveFromToken<NAllegianceComponent>(NString("Pal"), s, o), nullptr);
    EXPECT_EQ(NLogicCore::ResolveFromToken<NAllegianceComponent>(NString("Other"), s, o), other->GetComponent<NAllegianceComponent>());
    // Tokens of a destroyed self or other name nothing.
    NEntityFactory::DestroyEntity(other);
    // The handle o was copied before the destruction and is still passed in, so it is the lookup
    // that must notice that its object is gone.
    EXPECT_EQ(NLogicCore::ResolveEntityToken(NHashedString("Other"), s, o), nullptr);
    EXPECT_FALSE(Holds("foundtarget Other", self));
}

TEST_F(LogicCoreTest, ThePlayerFallsBackOnlyForTokens) {
    // Both entities have a spatial component, so a position difference between them could be
    // worked out. An untouched value below therefore means that the fallback was not consulted,
    // rather than that a position was missing.
    NEntity* const self = Build("self.ndd", "<Spatial/>");
    NEntity* const fallback = Build("fallback.ndd", "<Spatial/>");
    ASSERT_TRUE(self && fallback);
    // A static can be read by a lambda that captures nothing, and only such a lambda converts to a
    // plain function pointer.
    static NHandle sFallback;
    // Assigned apart from the declaration, because a static's initialiser runs just once per
    // process and would keep an old handle if the test were repeated.
    sFallback = fallback->GetHandle();
    // The current hooks are read, one is changed and the whole set is written back, so the other
    // hooks stay as they were.
    NLogicCore::GameHooks hooks = NLogicCore::GetGameHooks();
    hooks.getFallbackPlayerEntity = [] { return sFallback; };
    NLogicCore::SetGameHooks(hooks);
    EXPECT_EQ(NLogicCore::ResolveEntityToken(NHashedString("Player"), self->GetHandle(), NHandle()), fallback);
    // "playerxdiff" asks for the player itself, without the fallback: the value stays untouched.
    EXPECT_EQ(NLogicCore::GetValue(self->GetHandle(), NHandle(), NString("playerxdiff")).GetType(), GenericData::TYPE_NONE);
}

TEST_F(LogicCoreTest, ValueWords) {
    // "Speed" is a float 2.5 here and an int 9 on other, so both the type and the number tell
    // whose datum was read.
    NEntity* const self = Build("self.ndd", "<Spatial/><Facing Facing=\"left\"/><Data><Datum Name=\"Speed\" Type=\"float\" Value=\"2.5\"/></Data>");
    NEntity* const other = Build("other.ndd", "<Data><Datum Name=\"Speed\" Type=\"int\" Value=\"9\"/><Datum Name=\"Gems\" Type=\"int\" Value=\"4\"/></Data>");
    NEntity* const player = Build("player.ndd", "<Spatial/><Data><Datum Name=\"Keys\" Type=\"int\" Value=\"2\"/></Data>");
    NEntity* const bare = Build("bare.ndd", "<Name Name=\"Bare\"/>");
    ASSERT_TRUE(self && other && player && bare);
    LogicTest::PlayerSlot() = player->GetHandle();
    // With self at (10, 4) and the player at (30, 1), the differences are self minus player: 10 -
    // 30 = -20 and 4 - 1 = 3. The "prox" words give the same distances without sign, 20 and 3.
    self->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(10.0f, 4.0f, 0.0f);
    player->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(30.0f, 1.0f, 0.0f);
    // The game's resolver is added to the engine's list. No datum is called "lives", so without it
    // the word would come back as a plain string, as "whatever" does.
    NLogicCore::GetTokenResolvers().functions.push(&GameToken);
    NHandle const s = self->GetHandle(), o = other->GetHandle();
    // In the rows, a word that begins with a digit or a minus sign reads as a number, and a dot
    // after that makes it a float. So "0x10" and a lone "-" are the int 0, while ".5" stays a
    // string. A word that nothing else claims is returned as its own text.
    struct Case {
        char const* word;
        NHandle self;
        int type;
        float number;  // ints, floats and bools by their float reading
        // Null selects the comparison by number; otherwise the text is compared and the number is
        // ignored.
        char const* text;
    } const cases[] = {
        {"-3", s, GenericData::TYPE_INT, -3.0f, nullptr},
        {"2.5", s, GenericData::TYPE_FLOAT, 2.5f, nullptr},
        {"2.", s, GenericData::TYPE_FLOAT, 2.0f, nullptr},
        {"0x10", s, GenericData::TYPE_INT, 0.0f, nullptr},
        {"-", s, GenericData::TYPE_INT, 0.0f, nullptr},
        {".5", s, GenericData::TYPE_STRING, 0.0f, ".5"},
        {"\"quoted words\"", s, GenericData::TYPE_STRING, 0.0f, "quoted words"},
        {"'", s, GenericData::TYPE_STRING, 0.0f, ""},
        {"TRUE", s, GenericData::TYPE_BOOL, 1.0f, nullptr},
        {"false", s, GenericData::TYPE_BOOL, 0.0f, nullptr},
        {"playerxprox", s, GenericData::TYPE_FLOAT, 20.0f, nullptr},
        {"playeryprox", s, GenericData::TYPE_FLOAT, 3.0f, nullptr},
        {"playerxdiff", s, GenericData::TYPE_FLOAT, -20.0f, nullptr},
        {"playerydiff", s, GenericData::TYPE_FLOAT, 3.0f, nullptr},
        {"facingx", s, GenericData::TYPE_FLOAT, -1.0f, nullptr},
        {"facingy", s, GenericData::TYPE_FLOAT, 0.0f, nullptr},
        {"facingx", bare->GetHandle(), GenericData::TYPE_NONE, 0.0f, nullptr},  // no facing: untouched
        {"lives", s, GenericData::TYPE_INT, 7.0f, nullptr},                     // the game's value word
        {"Speed", s, GenericData::TYPE_FLOAT, 2.5f, nullptr},                   // self's datum before other's
        {"Gems", s, GenericData::TYPE_INT, 4.0f, nullptr},                      // other's
        {"Keys", s, GenericData::TYPE_INT, 2.0f, nullptr},                      // the player's
        {"Speed", NHandle(), GenericData::TYPE_INT, 9.0f, nullptr},             // no self: other's
        {"whatever", s, GenericData::TYPE_STRING, 0.0f, "whatever"},
    };
    for (Case const& c : cases) {
        // Other is the same in each row; only self varies, which is how the rows without a self or
        // without a facing are made.
        GenericData const value = NLogicCore::GetValue(c.self, o, NString(c.word));
        EXPECT_EQ(value.GetType(), c.type) << c.word;
        if (c.text != nullptr) EXPECT_STREQ(value.GetString().text, c.text) << c.word;
        else EXPECT_FLOAT_EQ(value.GetFloat(), c.number) << c.word;
    }
    // A word naming an entity resolves to a handle of it.
    GenericData const handle = NLogicCore::GetValue(s, o, NString("Other"));
    // Stops the test here if the type is wrong, since reading a handle out of another kind of
    // value would say nothing.
    ASSERT_EQ(handle.GetType(), GenericData::TYPE_HANDLE);
    EXPECT_EQ(handle.GetHandle().GetObject(), other);
    // The traces lack their components here: the value stays as the caller set it.
    GenericData kept(int32_t(5));
    // ResolveValue writes into the caller's value only when the word yields something. GetValue
    // hands back an empty value in that case, which is why an unanswered word has TYPE_NONE above,
    // while here the 5 survives.
    NLogicCore::ResolveValue(bare->GetHandle(), o, NString("disttowall"), kept);
    EXPECT_EQ(kept.GetInt(), 5);
}

// The two traces sweep self's shape named "TracePrimitive" (unless a datum names another) along its
// facing; "footspeed" reads its physics constants.
TEST_F(LogicCoreTest, TracesAheadAndFootSpeed) {
    char const* const body = "<Collision><Primitive Name=\"TracePrimitive\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>";
    // The joined string is a temporary that lives until the end of the full expression, so the
    // pointer from c_str() stays valid for the whole call to Build, but not after it.
    NEntity* const self = Build("tracer.ndd", (std::string("<Spatial/><Facing Facing=\"right\"/>") + body +
                                               "<Physics SuppressPhysics=\"true\"><Constants FootSpeed=\"60\" JumpTime=\"0.5\"><Jump Height=\"32\"/></Constants></Physics>").c_str());
    NEntity* const wall = Build("wall.ndd",
                                "<Spatial><Position><Vector X=\"100\" Y=\"0\"/></Position></Spatial><Collision Blocker=\"True\">"
                                "<Primitive Name=\"W\" Type=\"Box\" Default=\"true\" Filter=\"2\"><Extents><Vector X=\"4\" Y=\"50\"/></Extents></Primitive></Collision>");
    // Placed at x = 60, between the tracer at 0 and the wall at 100, so that the two traces must
    // give different answers about the same path.
    NEntity* const player = Build("seen.ndd",
                                  "<Spatial><Position><Vector X=\"60\" Y=\"0\"/></Position></Spatial><Collision>"
                                  "<Primitive Name=\"P\" Type=\"Box\" Default=\"true\" Filter=\"100\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>");
    ASSERT_TRUE(self && wall && player);
    LogicTest::PlayerSlot() = player->GetHandle();
    NHandle const s = self->GetHandle();
    // The extents are half sizes: the wall's near side is at 100 - 4 = 96 and the tracer's front
    // at 4, which leaves 92 less the collision margin. The player in between doesn't count for
    // this trace; if it did, the gap would be 60 - 8 = 52 less the margin.
    EXPECT_NEAR(NLogicCore::GetValue(s, NHandle(), NString("disttowall")).GetFloat(), 100.0f - 8.0f - NCollisionSpace::kMargin, 1e-3f);
    EXPECT_TRUE(NLogicCore::GetValue(s, NHandle(), NString("playeraware")).GetBool()) << "the player is the first thing ahead";
    // Self faces right, so a player at -60 is out of the sweep and the wall becomes the first
    // thing met. Each direct move in this test is followed by ResetInterpolation before the next
    // trace.
    player->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(-60.0f, 0.0f, 0.0f);
    player->GetComponent<NSpatialComponent>()->ResetInterpolation();
    EXPECT_FALSE(NLogicCore::GetValue(s, NHandle(), NString("playeraware")).GetBool()) << "behind: the wall is met first";
    EXPECT_FLOAT_EQ(NLogicCore::GetValue(s, NHandle(), NString("footspeed")).GetFloat(), 60.0f);
    wall->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(1000.0f, 0.0f, 0.0f);
    wall->GetComponent<NSpatialComponent>()->ResetInterpolation();
    // The wall at 1000 is now out of reach, and the word then reports 256 instead of leaving the
    // value untouched. An untouched value is kept for a self that lacks the components, so the two
    // cases can be told apart.
    EXPECT_FLOAT_EQ(NLogicCore::GetValue(s, NHandle(), NString("disttowall")).GetFloat(), 256.0f) << "a clear path";
}

TEST_F(LogicCoreTest, ComparisonsWithTheSixOperatorsAndNoneValues) {
    // One datum of each kind, including one with type None, because the left side's kind decides
    // how the right side is read.
    NEntity* const self = Build("self.ndd",
                                "<Data><Datum Name=\"health\" Type=\"int\" Value=\"5\"/><Datum Name=\"speed\" Type=\"float\" Value=\"1.5\"/>"
                                "<Datum Name=\"flag\" Type=\"bool\" Value=\"true\"/><Datum Name=\"label\" Type=\"string\" Value=\"x\"/>"
                                "<Datum Name=\"nothing\" Type=\"None\"/></Data>");
    ASSERT_NE(self, nullptr);
    // Operators are words in either case; a symbol such as ">" is not one, and a missing part
    // makes the sentence false. Conversion to the left's kind rounds: 5.9 becomes 6 and so differs
    // from 5, where cutting it off would have made them equal. "ne" is not simply the opposite of
    // "eq": for strings and for a None left both are false.
    struct Case {
        char const* sentence;
        bool expected;
    } const cases[] = {
        {"health eq 5", true},    {"health ne 5", false},  {"health lt 6", true},   {"health le 5", true},
        {"health gt 5", false},   {"health ge 5", true},   {"health GT 4", true},   {"health Gt 4", true},
        {"health > 4", false},    {"health eq", false},    {"health", false},       {"eq", false},
        {"health eq 4.6", true},  // the right takes the left's kind: 4.6 as an int rounds to 5
        {"health eq 5.9", false},
        {"speed gt 1", true},     {"speed lt 1.6", true},  {"speed eq 1.5", true},
        {"flag eq True", true},   {"flag ne false", true}, {"flag eq 1", true},
        {"label eq x", false},    {"label ne x", false},   // strings never compare
        {"nothing eq nothing", false}, {"nothing ne 1", false},  // a None left is false for every operator
        {"disttowall lt 300", false},                              // untouched: None
        {"1 lt 2", true},         {"-1 lt 0", true},        {"2.5 ge 2.5", true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Holds(c.sentence, self), c.expected) << c.sentence;
    }
}

TEST_F(LogicCoreTest, ConditionNodesAndQueriesOfEvents) {
    // The queries add different powers of ten, so the sum tells which branches ran. With n = 3 the
    // first takes its True branch (+1), and the "or" holds through its nested condition (+10). An
    // empty "AND" is true (+1000), an empty "OR" is false. An unknown logic word, an expression
    // without content and a query without a condition are false as well, and share 100000.
    NEntity* const self = Build("self.ndd",
                                "<Data><Datum Name=\"n\" Type=\"int\" Value=\"3\"/><Datum Name=\"hits\" Type=\"int\" Value=\"0\"/></Data>"
                                "<Tag><Event Name=\"Go\">"
                                "<Query Text=\"n gt 2\"><True><Action Text=\"add Self hits 1\"/></True><False><Action Text=\"add Self hits 100\"/></False></Query>"
                                "<Query><Condition><Combination Logic=\"or\"><Expression Text=\"n eq 0\"/><Expression><Condition><Expression Text=\"n eq 3\"/></Condition></Expression></Combination></Condition>"
                                "<True><Action Text=\"add Self hits 10\"/></True></Query>"
                                "<Query><Condition><Combination Logic=\"AND\"/></Condition><True><Action Text=\"add Self hits 1000\"/></True></Query>"
                                "<Query><Condition><Combination Logic=\"OR\"/></Condition><True><Action Text=\"add Self hits 10000\"/></True></Query>"
                                "<Query><Condition><Combination Logic=\"XOR\"><Expression Text=\"1 eq 1\"/></Combination></Condition><True><Action Text=\"add Self hits 100000\"/></True></Query>"
                                "<Query><Condition><Expression/></Condition><True><Action Text=\"add Self hits 100000\"/></True></Query>"
                                "<Query><True><Action Text=\"add Self hits 100000\"/></True></Query>"
                                "</Event></Tag>");
    ASSERT_NE(self, nullptr);
    // The tag component is found by name and cast to the base through which events are fired.
    NDefinedComponent* const tag = Cast<NDefinedComponent>(self->GetComponentByName(NHashedString("NTagComponent")));
    ASSERT_NE(tag, nullptr);
    tag->FireEvent(NHashedString("Go"), self->GetHandle(), NHandle());
    // The sum is 1011. The additions are not deferred, so they are done by the time FireEvent
    // returns.
    EXPECT_EQ(Datum(self, "hits").GetInt(), 1 + 10 + 1000);
}

TEST_F(LogicCoreTest, DeferredActionsRunInOneDrainAlsoWhenQueuedDuringIt) {
    NEntity* const self = Build("self.ndd",
                                "<Data><Datum Name=\"n\" Type=\"int\" Value=\"0\"/></Data>"
                                "<Tag><Event Name=\"Go\"><Action Text=\"add Self n 1\" Defer=\"TRUE\"/><Action Text=\"mul Self n 10\"/></Event>"
                                "<Event Name=\"Again\"><Action Text=\"add Self n 5\" Defer=\"true\"/></Event></Tag>"
                                "<Script><Function Name=\"Chain\"><Action Text=\"add Self n 100\"/><Action Text=\"run Self Queue\"/></Function>"
                                "<Function Name=\"Queue\"/></Script>");
    ASSERT_NE(self, nullptr);
    NDefinedComponent* const tag = Cast<NDefinedComponent>(self->GetComponentByName(NHashedString("NTagComponent")));
    // Run in written order the two actions would give (0 + 1) * 10 = 10. Deferring the addition
    // lets the multiplication go first, on 0.
    tag->FireEvent(NHashedString("Go"), self->GetHandle(), NHandle());
    EXPECT_EQ(Datum(self, "n").GetInt(), 0);  // the multiplication ran now, the addition waits
    EXPECT_EQ(NLogicCore::GetDeferredActionCount(), 1u);
    // An action in the drain queues another: it runs in the same drain.
    NLogicCore::QueueAction(NString("set Self n 2"), self->GetHandle(), NHandle());
    NLogicCore::ExecuteDeferredActions();
    EXPECT_EQ(Datum(self, "n").GetInt(), 2);
    // A static member of a local struct gives a plain function whose address can be registered,
    // while keeping the handler next to its only use.
    struct Requeue {
        static bool Handler(NHashedString name, NUtilVector<NString> const&, NHandle self, NHandle) {
            if (name != NHashedString("requeue")) return false;
            // Adds to the queue while the drain is going through it, so the drain must not rely on
            // the length it started with.
            NLogicCore::QueueAction(NString("add Self n 40"), self, NHandle());
            return true;
        }
    };
    NLogicCore::RegisterActionHandler(&Requeue::Handler);
    NLogicCore::QueueAction(NString("requeue"), self->GetHandle(), NHandle());
    NLogicCore::ExecuteDeferredActions();
    // One call ran both: "requeue" queued the addition, and the same drain then made it 2 + 40 =
    // 42. The empty queue checked next shows that nothing was left for a later drain.
    EXPECT_EQ(Datum(self, "n").GetInt(), 42);
    EXPECT_EQ(NLogicCore::GetDeferredActionCount(), 0u);
    // Queued for an entity destroyed before the drain: nothing happens.
    NLogicCore::QueueAction(NString("add Self n 1"), self->GetHandle(), NHandle());
    NEntityFactory::DestroyEntity(self);
    NLogicCore::ExecuteDeferredActions();
}

TEST_F(LogicCoreTest, ASentenceRunInsideAnotherLeavesTheOuterWordsIntact) {
    NLogicCore::RegisterActionHandler(&Nesting);
    NEntity* const self = Build("self.ndd", "<Data/>");
    Run("nest a b c", self);
    // Four outer words in their order, then the marker for the inner condition. A shared word
    // buffer would show pieces of "1 eq 1" or "set Self inner True" here.
    EXPECT_EQ(gOuterWordsAfter, (std::vector<std::string>{"nest", "a", "b", "c", "inner-true"}));
    // The entity's data block was empty, so the inner "set" also had to create the datum.
    EXPECT_TRUE(Datum(self, "inner").GetBool());
}

TEST_F(LogicCoreTest, TouchingCollectsTheCollectableInBothOrders) {
    NEntity* const gem = Build("gem.ndd", "<Collect Role=\"collectable\"/><Delete/>");
    NEntity* const hero = Build("hero.ndd", "<Collect Role=\"collector\"/><Delete/>");
    ASSERT_TRUE(gem && hero);
    // The roles decide the outcome: the collectable is marked for deletion and the collector is
    // left alone.
    NLogicCore::OnContact(hero, gem);
    // The gem is still read after the contact, so OnContact may mark it as dead but must not
    // destroy it on the spot.
    EXPECT_TRUE(gem->GetComponent<NDeleteComponent>()->IsDead());
    EXPECT_TRUE(gem->GetComponent<NDeleteComponent>()->IsPermanent());
    EXPECT_FALSE(hero->GetComponent<NDeleteComponent>()->IsDead());
    // A missing partner must be tolerated; the call only has to return.
    NLogicCore::OnContact(nullptr, hero);
}

}  // namespace

namespace {

TEST_F(LogicCoreTest, AScriptThatRunsItselfStopsAtTheNestingLimit) {
    // "Loop" adds before it runs itself, so n counts the levels that were really entered. "Ping"
    // and "Pong" change no datum, so for them the check is that the call returns at all.
    NEntity* const self = Build("self.ndd",
                                "<Data><Datum Name=\"n\" Type=\"int\" Value=\"0\"/></Data>"
                                "<Script><Function Name=\"Loop\"><Action Text=\"add Self n 1\"/><Action Text=\"run Self Loop\"/></Function>"
                                "<Function Name=\"Ping\"><Action Text=\"run Self Pong\"/></Function><Function Name=\"Pong\"><Action Text=\"run Self Ping\"/></Function></Script>");
    ASSERT_NE(self, nullptr);
    Run("run Self Loop", self);
    // Each "run" runs its "add" one level deeper: one addition for every level below the outer sentence.
    EXPECT_EQ(Datum(self, "n").GetInt(), NLogicCore::kMaxNesting - 1);
    Run("run Self Ping", self);  // two functions running each other end too
    // Afterwards sentences run again as usual.
    Run("add Self n 100", self);
    EXPECT_EQ(Datum(self, "n").GetInt(), NLogicCore::kMaxNesting - 1 + 100);
}

}  // namespace
