// The engine's condition keywords, offered sentences as the logic core offers them, with a logic core
// double that resolves "Self", "Other" and tags and records the comparisons it is asked.
#include "EngineConditionHandler.h"

#include <climits>

#include "engine/entity/EntityTestSupport.h"
#include "NPhysicsComponent.h"
#include "NRNGComponent.h"
#include "NSpawnComponent.h"

using namespace EntityTest;

namespace {

NEntity* ResolveToken(NHashedString token, NHandle self, NHandle other) {
    if (token == NHashedString("Self")) return CastRelated<NEntity>(self.GetObject());
    if (token == NHashedString("Other")) return CastRelated<NEntity>(other.GetObject());
    NUtilVector<NHandle> tagged;
    NEntityFactory::FindEntitiesByTag(token, tagged);
    return tagged.count > 0 ? Cast<NEntity>(tagged[0].GetObject()) : nullptr;
}

std::vector<std::string> gCompared;
bool Compare(NUtilVector<NString> const& words, NHandle, NHandle) {
    std::string sentence;
    for (uint32_t i = 0; i < words.count; ++i) sentence += std::string(i > 0 ? " " : "") + words[i].text;
    gCompared.push_back(sentence);
    return words.count == 3 && words[1].EqualsNoCase("eq");
}

class ConditionTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Execute, &Queue, &Condition, &ResolveToken, &Compare, nullptr});
        gCompared.clear();
    }

    NEntity* Build(char const* name, char const* xml) {
        AddDefinition(name, xml);
        return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }

    // {handled, result} of the sentence with the given self; result false when not handled.
    std::pair<bool, bool> Ask(char const* sentence, NHandle self, NHandle other = NHandle()) {
        NUtilVector<NString> words;
        NString(sentence).Tokenize(words);
        NHashedString const keyword = words.count > 0 ? words[0].ToHashedString(false) : NHashedString();
        bool result = false;
        bool const handled = EngineConditionHandler(result, keyword, words, self, other);
        return {handled, result};
    }
};

TEST_F(ConditionTest, KeywordsAndTheirFailures) {
    NEntity* const walker = Build("walker.ndd",
                                  "<Physics SuppressPhysics=\"false\"><EZNode bGrounded=\"true\"/></Physics>"
                                  "<Tag><Tag Name=\"Hero\"/></Tag><RNG/><Spawn MaxSpawn=\"2\"/><AI/>");
    NEntity* const frozen = Build("frozen.ndd", "<Physics Suppress=\"yes\"/>");
    NEntity* const bare = Build("bare.ndd", "<Name Name=\"Bare\"/>");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(frozen, nullptr);
    ASSERT_NE(bare, nullptr);
    NHandle const w = walker->GetHandle(), f = frozen->GetHandle(), b = bare->GetHandle(), none;
    NHandle const component = walker->GetComponent<NPhysicsComponent>()->GetHandle();  // a component stands for its entity
    struct Case {
        char const* sentence;
        NHandle self;
        bool handled;
        bool result;
    } const cases[] = {
        {"grounded", w, true, true},
        {"Grounded", component, true, true},
        {"grounded", f, true, false},
        {"grounded", none, true, false},
        {"canmove", w, true, true},
        {"CanMove", f, true, false},
        {"canmove", b, true, false},  // no physics component
        {"canspawn", w, true, true},
        {"canspawn 2", w, true, true},
        {"canspawn 3", w, true, false},  // three at once exceed MaxSpawn 2
        {"canspawn lots", w, true, true},  // a non-numeric count is 0
        {"canspawn", b, true, false},
        {"facingplayer", w, true, false},  // no player to face
        {"facingplayer", b, true, false},
        {"foundtarget Self", w, true, true},
        {"foundtarget Self", none, true, false},
        {"foundtarget Hero", b, true, true},  // a tag names the first entity carrying it
        {"foundtarget Nobody", w, true, false},
        {"foundtarget", w, true, false},  // too short: no word read past the end
        {"hastag Self Hero", w, true, true},
        {"hastag Self HERO", w, true, true},
        {"hastag Self Villain", w, true, false},
        {"hastag Self", w, true, false},
        {"hastag Self Hero", b, true, false},  // no tag component
        {"hastag", w, true, false},
        {"jumpheight 3", w, false, false},  // not the engine's: declined
        {"", w, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sentence);
        std::pair<bool, bool> const answer = Ask(c.sentence, c.self);
        EXPECT_EQ(answer.first, c.handled);
        EXPECT_EQ(answer.second, c.result);
    }
}

TEST_F(ConditionTest, DeclinedSentencesLeaveTheResultAlone) {
    NUtilVector<NString> words;
    words.push(NString("Coins"));
    bool result = true;
    EXPECT_FALSE(EngineConditionHandler(result, NHashedString("Coins"), words, NHandle(), NHandle()));
    EXPECT_TRUE(result);
    NUtilVector<NString> empty;  // even a claimed keyword reads no word that is not there
    EXPECT_TRUE(EngineConditionHandler(result, NHashedString("roll"), empty, NHandle(), NHandle()));
    EXPECT_FALSE(result);
}

TEST_F(ConditionTest, RollDrawsOneNumberFromTheNamedStreamOnlyWithFourWords) {
    NEntity* const roller = Build("roller.ndd", "<RNG><Rand Name=\"Loot\" Seed=\"7\"/></RNG>");
    NEntity* const plain = Build("plain.ndd", "<Name Name=\"Plain\"/>");
    ASSERT_NE(roller, nullptr);
    NHandle const self = roller->GetHandle();
    NRNGComponent* const rng = roller->GetComponent<NRNGComponent>();
    NRNGComponent reference;
    reference.SeedGenerator(SeedDatum(NHashedString("Loot"), 1, 7));
    float draws[5];
    for (float& draw : draws) draw = reference.RandomFloat(NHashedString("Loot"));

    EXPECT_EQ(Ask("roll Self Loot 1", self), std::make_pair(true, true));
    EXPECT_EQ(Ask("roll Self loot 0", self), std::make_pair(true, false));
    EXPECT_EQ(Ask("roll Self Loot 0.5", self).second, 0.5f > draws[2]);
    EXPECT_EQ(Ask("roll Self Loot many", self), std::make_pair(true, false));  // a non-numeric threshold is 0
    // Three words, five words and an entity without a generator draw nothing.
    EXPECT_EQ(Ask("roll Self Loot", self), std::make_pair(true, false));
    EXPECT_EQ(Ask("roll Self Loot 1 extra", self), std::make_pair(true, false));
    EXPECT_EQ(Ask("roll Other Loot 1", self, plain->GetHandle()), std::make_pair(true, false));
    // Four draws in all: the stream goes on with the fifth.
    EXPECT_EQ(rng->RandomFloat(NHashedString("Loot")), draws[4]);
    // A stream the component does not declare is made on its first draw.
    EXPECT_EQ(Ask("roll Self Fresh 1", self), std::make_pair(true, true));
    EXPECT_TRUE(rng->streams.contains(NHashedString("Fresh")));
}

TEST_F(ConditionTest, DataHandsTheWholeSentenceToTheComparison) {
    EXPECT_EQ(Ask("data eq 5", NHandle()), std::make_pair(true, true));
    EXPECT_EQ(Ask("Data lt 5", NHandle()), std::make_pair(true, false));
    EXPECT_EQ(gCompared, (std::vector<std::string>{"data eq 5", "Data lt 5"}));
    // Without the logic core's comparison nothing compares.
    NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{});
    EXPECT_EQ(Ask("data eq 5", NHandle()), std::make_pair(true, false));
}

}  // namespace
