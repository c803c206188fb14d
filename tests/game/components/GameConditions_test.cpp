// The game's condition words as scripts ask them: each word's answer for the entities a token names,
// sentences cut short, and what the camera's view counts as on screen.
#include "GameConditions.h"

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "EquipmentComponent.h"
#include "NCamera.h"
#include "NHealthComponent.h"
#include "NLogicCore.h"
#include "NSpatialComponent.h"
#include "NTagComponent.h"
#include "SessionCounters.h"
#include "TouchTriggers.h"

namespace {

// Cuts a sentence at its blanks into the word list a script would hand over, condition word first:
// "whatever Self 3" gives three words. A run of blanks yields no empty words. An empty sentence
// gives an empty list, which Ask cannot take because it reads words[0].
NUtilVector<NString> Words(std::string const& sentence) {
    NUtilVector<NString> words;
    size_t at = 0;
    while (at < sentence.size()) {
        size_t const end = sentence.find(' ', at);
        std::string const word = sentence.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!word.empty()) words.push(NString(word.c_str()));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return words;
}

// Each test asks its sentences about two entities, both built with full health of 10. Ask passes
// their handles along with the words, and the tokens "Self" and "Other" are resolved against those
// two.
class Conditions : public ComponentTest::Fixture {
protected:
    // Not the current camera until the on-screen test makes it so; that test first asks its words
    // without one.
    NCamera camera{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    NEntity* self = nullptr;
    NEntity* other = nullptr;
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<SecretComponent>("Secret");
        ComponentTest::AddWord<EventLockComponent>("EventLock");
        NLogicCore::GameHooks hooks = {};
        // The hook looks the player up on every call, so a test can name one after SetUp; until
        // then it gives an empty handle.
        hooks.getPlayerEntity = [] { return ComponentTest::Current().player != nullptr ? ComponentTest::Current().player->GetHandle() : NHandle(); };
        NLogicCore::SetGameHooks(hooks);
        self = Build("self.ndd", "<Spatial/><Health Max=\"10\" Default=\"10\"/>");
        other = Build("other.ndd", "<Spatial/><Health Max=\"10\" Default=\"10\"/><Tag><Tag Name=\"Foe\"/></Tag>");
    }
    void TearDown() override {
        // The hooks are set for the whole logic core, so empty ones replace them before the base
        // fixture takes down the state that the player hook reads.
        NLogicCore::SetGameHooks(NLogicCore::GameHooks{});
        ComponentTest::Fixture::TearDown();
    }
    // The answer, or "declined" when the game does not take the word.
    std::string Ask(std::string const& sentence) {
        NUtilVector<NString> const words = Words(sentence);
        bool result = false;
        // The return value tells whether the word was taken and result carries the answer, so a
        // word nobody answers is kept apart from one answered false. The list goes over whole,
        // which puts the first argument at index 1.
        if (!HandleGameCondition(result, NHashedString(words[0].text, true), words, self->GetHandle(), other->GetHandle())) return "declined";
        return result ? "true" : "false";
    }
};

TEST_F(Conditions, HealthWordsReadTheTokensEntityInAnyLetterCase) {
    NHealthComponent* const mine = self->GetComponent<NHealthComponent>();
    NHealthComponent* const theirs = other->GetComponent<NHealthComponent>();
    // Both entities have no health left, but the other keeps a shield of 1. Dead therefore needs
    // health and shield both spent: self is dead and the other is not.
    mine->Health = 0.0f;
    mine->Shield = 0.0f;
    theirs->Health = 0.0f;
    theirs->Shield = 1.0f;
    // Stun time still remaining is what makes the other stunned; self has none set.
    theirs->RemStunTime = 0.5f;
    // A word that is taken but has no token, or one that names no entity, answers false.
    // "grounded" and "Coins" are declined instead, while "whatever" is taken and answers false
    // with or without arguments.
    struct Case {
        char const* sentence;
        char const* answer;
    } const cases[] = {
        {"dead Self", "true"},       {"DEAD self", "true"},       {"dead Other", "false"},   {"dead", "false"},
        {"dead Nobody", "false"},    {"stunned Other", "true"},   {"Stunned OTHER", "true"}, {"stunned Self", "false"},
        {"whatever", "false"},       {"whatever Self 3", "false"}, {"grounded Self", "declined"}, {"Coins", "declined"},
    };
    for (Case const& c : cases) EXPECT_EQ(Ask(c.sentence), c.answer) << c.sentence;
}

TEST_F(Conditions, TheSessionWordsAskThePlayerTheWorldAndSelfsSecret) {
    // The state is built up one piece at a time from here, so the order of the steps matters: each
    // false has a different cause, named in its message.
    EXPECT_EQ(Ask("needshealing"), "false") << "no player";
    EXPECT_EQ(Ask("haseventlock"), "false") << "no world entity";
    EXPECT_EQ(Ask("secret"), "false") << "no secret component";
    // From here the player hook gives self's handle, so the healing question reads self's health.
    ComponentTest::Current().player = self;
    NHealthComponent* const health = self->GetComponent<NHealthComponent>();
    EXPECT_EQ(Ask("needshealing"), "false") << "full health";
    // Half a point short of the maximum of 10 is already enough to need healing.
    health->Health = 9.5f;
    EXPECT_EQ(Ask("needshealing"), "true");
    NEntity* const world = Build("World.ndd", "<Spatial/>");
    ComponentTest::Current().worldEntity = world;
    EXPECT_EQ(Ask("haseventlock"), "false") << "a world without the lock";
    EventLockComponent* const lock = world->AddComponent<EventLockComponent>();
    // The counter goes from 0 to 1 here, then down twice to -1. The last answer shows that the
    // lock needs a count above zero, not merely one that differs from zero.
    lock->AdjustLockCounter(true);
    EXPECT_EQ(Ask("haseventlock"), "true");
    lock->AdjustLockCounter(false);
    lock->AdjustLockCounter(false);
    EXPECT_EQ(Ask("haseventlock"), "false") << "a negative count is no lock";
    SecretComponent* const secret = self->AddComponent<SecretComponent>();
    EXPECT_EQ(Ask("secret"), "true");
    // The word holds while the secret is still unseen, so making it visible turns the answer to
    // false.
    secret->bVisible = true;
    EXPECT_EQ(Ask("secret"), "false");
}

TEST_F(Conditions, OnScreenIsTheCamerasViewWidenedByTheMarginAndOffScreenItsNegation) {
    // Without a camera nothing is on screen, and the negation is true even when no token is given.
    EXPECT_EQ(Ask("onscreen Other"), "false") << "no camera";
    EXPECT_EQ(Ask("offscreen Other"), "true");
    EXPECT_EQ(Ask("onscreen"), "false");
    EXPECT_EQ(Ask("offscreen"), "true");
    ComponentTest::Current().camera = &camera;
    // With the camera at x 128 the view spans x 0 to 256 at the depth of the entities. A margin of
    // 16 moves its right edge to 272, which the rows below rely on.
    camera.SetPosition(NVec3(128.0f, 104.0f, -17.0f));
    // The sprite (8 wide) sits 100 px left of the box, so the two parts leave the view at different places.
    std::string const body = std::string("<Spatial/><Collision><Primitive Name=\"B\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/>"
                                         "</Extents></Primitive></Collision>") + ComponentTest::PlayingAnim();
    NEntity* const thing = Build("thing.ndd", (body + "<Tag><Tag Name=\"Thing\"/></Tag>").c_str());
    NEntity* const plain = Build("plain.ndd", "<Spatial/><Tag><Tag Name=\"Plain\"/></Tag>");
    // The sprite's left edge lies at the entity's x - 100 - 4. At 376 that is 272, just inside a
    // margin of 16; at 376.5 it is 272.5, which needs a margin of 17.
    ComponentTest::ShowSpriteFrame(thing, 8.0f, 8.0f, -100.0f, 0.0f);
    NSpatialComponent* const at = thing->GetComponent<NSpatialComponent>();
    // Far outside the view, so that an answer of true for this entity cannot come from where it
    // stands.
    plain->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(5000.0f, -900.0f, 0.0f);
    struct Case {
        float x;
        char const* sentence;
        char const* answer;
    } const cases[] = {
        {128.0f, "onscreen Thing", "true"},
        {376.0f, "onscreen Thing 16", "true"},  // box beyond; the sprite's least x exactly at the widened edge 272
        {376.5f, "onscreen Thing 16", "false"},
        {376.5f, "offscreen Thing 16", "true"},
        {376.5f, "onscreen Thing 17", "true"},
        {376.5f, "onscreen Thing", "false"},
        {50.0f, "onscreen Thing", "true"},     // the box in view, the sprite beyond
        {340.0f, "onscreen Thing", "true"},    // the sprite in view, the box beyond
        {-200.0f, "ONSCREEN thing", "false"},
        {128.0f, "onscreen Plain", "true"},    // no box and no sprite: anywhere is on screen
        {128.0f, "offscreen Plain", "false"},
        {128.0f, "onscreen Nobody", "false"},
        {128.0f, "offscreen Nobody", "true"},
    };
    for (Case const& c : cases) {
        // Only the tagged "Thing" is moved; in the rows for Plain and Nobody the x has no bearing
        // on the answer. At 50 the box spans the visible 50 while the sprite sits around -50; at
        // 340 the sprite sits around 240 and the box is past 256.
        at->Game_Curr.Position = NVec3(c.x, 104.0f, 0.0f);
        EXPECT_EQ(Ask(c.sentence), c.answer) << c.sentence << " at x " << c.x;
    }
    // Where the game keeps a view for its fixed steps, that view decides, not the drawn camera, which moves
    // with the frames: an AI asking it in a step would not replay alike.
    ComponentTest::Current().hasStepEye = true;
    // The drawn camera stays at x 128, 872 away from this eye, so each of the two positions tried
    // next lies in just one of the views and the answer shows which was used.
    ComponentTest::Current().stepEye = NVec3(1000.0f, 104.0f, 0.0f);
    at->Game_Curr.Position = NVec3(1000.0f, 104.0f, 0.0f);
    EXPECT_EQ(Ask("onscreen Thing"), "true") << "in the steps' view, far from the drawn camera";
    at->Game_Curr.Position = NVec3(128.0f, 104.0f, 0.0f);
    EXPECT_EQ(Ask("onscreen Thing"), "false") << "before the drawn camera, out of the steps' view";
    EXPECT_EQ(Ask("offscreen Thing"), "true");
}

TEST_F(Conditions, InventoryWordsAskTheTokensEquipmentAndWithoutOneAreAllFalse) {
    // Neither entity has equipment yet. Even the negated words are false then, so "hasnoinv" is
    // not simply the opposite of "hasinv": it needs an equipment to look through.
    for (char const* sentence : {"hasinv Self", "hasinv Self Sword", "hasinventory Self Sword", "hasnoinv Self Sword", "hasnoinventory Self Sword",
                                 "hasprimaryweapon Self", "hasprimaryweapon", "isequippable", "issalable"}) {
        EXPECT_EQ(Ask(sentence), "false") << sentence;
    }
    EquipmentComponent* const equipment = other->AddComponent<EquipmentComponent>();
    equipment->AddToInventory(NString("Gem"));
    // Both forms are false when no item is named. Self still has no equipment, so its "hasnoinv"
    // row stays false although the other's, for a sword it lacks, is true.
    struct Case {
        char const* sentence;
        char const* answer;
    } const cases[] = {
        {"hasinv Other Gem", "true"},          {"HASINVENTORY other Gem", "true"}, {"hasnoinv Other Gem", "false"},
        {"hasnoinventory Other Sword", "true"}, {"hasinv Other Sword", "false"},    {"hasinv Other", "false"},
        {"hasnoinv Other", "false"},            {"hasprimaryweapon Other", "false"}, {"hasnoinv Self Sword", "false"},
    };
    for (Case const& c : cases) EXPECT_EQ(Ask(c.sentence), c.answer) << c.sentence;
    // The gem in the inventory did not count as a primary weapon; an item in the slot named
    // "Primary" does.
    equipment->Slots[NHashedString("Primary")].Items.push(NString("Sword"));
    EXPECT_EQ(Ask("hasprimaryweapon Other"), "true");
}

}  // namespace
