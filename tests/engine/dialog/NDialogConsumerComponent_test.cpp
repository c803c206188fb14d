// The listening side of a conversation, driven frame by frame as the player drives it: the opening, the
// character reveal with its cues, presses refused while the box moves, the selection window, backing out,
// closing with what the tree queued for the end, the frozen world, and a save and restore in the middle.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "NGUIDComponent.h"
#include "NInputHandler.h"
#include "NRenderableInst.h"
#include "NSerialResource.h"

namespace {

using DialogTest::Fixture;
using DialogTest::R;

// Narrows the algorithm's difference type to int, so the result compares with int expectations
// without a signedness or width mismatch.
int Count(std::vector<int> const& cues, int cue) { return static_cast<int>(std::count(cues.begin(), cues.end(), cue)); }

// Gives each test a fresh listening entity and its consumer component as raw pointers. They stop
// being valid once the listener is destroyed, so a test that does that may only look at the
// recorder and the backdrop afterwards.
class DialogConsumerTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        listener = Listener();
        consumer = ConsumerOf(listener);
    }
    // Frames until the opening or page change has run (nothing revealed yet), at 1/64 s each.
    void UntilArrived() {
        // The limit of 600 frames, a little over nine seconds, ends the loop even if the timer
        // never runs out; the expectations after the call then fail instead of the test hanging.
        // With the timer already at zero no frame is run.
        for (int i = 0; i < 600 && consumer->transitionTimer > 0.0f; ++i) Step(consumer, 1.0f / 64.0f);
    }
    bool PanelsShown() const { return backdrop->IsAnyPanelVisible(); }

    NEntity* listener = nullptr;
    NDialogConsumerComponent* consumer = nullptr;
};

TEST_F(DialogConsumerTest, TheTextIsRevealedSixtyFourCharactersASecondAfterTheBoxOpens) {
    NEntity* const speaker = Speaker("<Format><Character Section='People' Text='Smith'/></Format><Tree><Dialog Text='Hello there.' NoLoc='True'/></Tree>");
    Talk(speaker, listener);
    // The speaker's name is resolved from the Format block and put on a line of its own before the
    // text. That line is part of dialogText, so it is revealed and counted like the rest.
    EXPECT_EQ(consumer->dialogText, NString("People.Smith:\nHello there."));
    EXPECT_EQ(consumer->transitionKind, NDialogConsumerComponent::kTransitionOpening);
    EXPECT_FALSE(consumer->CanAdvance());  // the box is still opening
    Step(consumer, 1.0f / 64.0f);
    EXPECT_EQ(consumer->revealed, 0);
    EXPECT_GT(consumer->transitionDuration, 0.0f);
    // The timer counts down from transitionDuration to zero, so after one frame it must lie below
    // its starting value while no character is revealed yet.
    EXPECT_LT(consumer->transitionTimer, consumer->transitionDuration);
    UntilArrived();  // the frame the box arrives reveals the first character
    EXPECT_EQ(consumer->revealed, 1);
    // Drops the cue of the first character, which the arrival frame has already given. The counts
    // below depend on this.
    R().cues.clear();
    int const total = NDialogConsumerComponent::CharacterCount(consumer->dialogText);
    // 13 characters for "People.Smith:", one for the line break and 12 for "Hello there." make 26.
    ASSERT_EQ(total, 26);
    // Starts at 1 because the arrival frame already revealed one character. The loop then needs 25
    // steps to reach 26, which leaves frames equal to total.
    int frames = 1;
    while (consumer->revealed < total && frames < 100) {
        int const before = consumer->revealed;
        Step(consumer, 1.0f / 64.0f);
        ++frames;
        EXPECT_EQ(consumer->revealed, before + 1);
    }
    // Cue 5 on every frame of the reveal but the last, which gives cue 6 and a short pause before presses.
    EXPECT_EQ(frames, total);
    // Of 26 characters, the first one's cue was cleared above and the last one gives the other
    // cue, which leaves 24.
    EXPECT_EQ(Count(R().cues, kDialogCueRevealFrame), total - 2);
    EXPECT_EQ(Count(R().cues, kDialogCueRevealed), 1);
    EXPECT_EQ(R().cues.back(), kDialogCueRevealed);
    EXPECT_FLOAT_EQ(consumer->acceptDelay, 0.1f);
    EXPECT_FALSE(consumer->CanAdvance());
    // Slightly longer than the 0.1 second pause, so the delay has fully run out whatever the float
    // rounding.
    Step(consumer, 0.11f);
    EXPECT_TRUE(consumer->CanAdvance());
    // An Alt key held is the full-screen key's: no confirm then.
    NInputHandler::GetInstance()->current.keys[226] = 1;
    EXPECT_FALSE(consumer->CanAdvance());
    NInputHandler::GetInstance()->current.keys[226] = 0;
    // The input handler is a singleton, so it is removed here to keep its key state from reaching
    // the tests that follow.
    NInputHandler::DestroyInstance();
}

// The first press only completes the reveal and the second one turns to the next node. Both return
// true, so the return value says that the conversation goes on, not that the text changed.
TEST_F(DialogConsumerTest, AConfirmPressWhileRevealingShowsTheWholeText) {
    Talk(Speaker("<Tree><Dialog Text='A long line of text' NoLoc='True'/><Dialog Text='Next' NoLoc='True'/></Tree>"), listener);
    UntilArrived();
    Step(consumer, 1.0f / 64.0f);
    R().cues.clear();
    EXPECT_TRUE(consumer->Advance(true));
    EXPECT_EQ(consumer->revealed, 19);
    EXPECT_EQ(R().cues, std::vector<int>{kDialogCueRevealed});
    EXPECT_EQ(consumer->dialogText, NString("A long line of text"));  // still the same node
    // Waits out the pause that follows a finished reveal; without it the second press would come
    // while presses are still refused.
    Step(consumer, 0.2f);
    EXPECT_TRUE(consumer->Advance(true));
    EXPECT_EQ(consumer->dialogText, NString("Next"));
    EXPECT_EQ(consumer->transitionKind, NDialogConsumerComponent::kTransitionPage);
}

TEST_F(DialogConsumerTest, ATextOfOneSpaceIsShownAtOnceAndOnlyOffersItsOptions) {
    Talk(Speaker("<Tree><Option Text='Yes' NoLoc='True'/><Option Text='No' NoLoc='True'/><Dialog Text=' ' NoLoc='True'/></Tree>"), listener);
    // Checked before any frame has run: the single space already counts as fully revealed while
    // the box is still opening.
    EXPECT_EQ(consumer->revealed, 1);
    UntilArrived();
    R().cues.clear();
    Step(consumer, 1.0f / 64.0f);
    EXPECT_EQ(Count(R().cues, kDialogCueRevealFrame) + Count(R().cues, kDialogCueRevealed), 0);
    EXPECT_EQ(consumer->GetNumOptions(), 2);
    // No Settle is needed before this, because there is no reveal to wait for and no pause after
    // it.
    EXPECT_TRUE(consumer->MoveSelection(1));
    EXPECT_EQ(consumer->selected, 1);
}

// firstVisible follows selected - 2, held between 0 and 2 for these seven options. Selecting 6
// would give 4 and is held at 2, selecting 3 gives 1, and selecting 0 or 1 stays at 0.
TEST_F(DialogConsumerTest, TheSelectionWindowKeepsTheSelectionThirdFromTheTopAndWraps) {
    std::string tree = "<Tree>";
    // The last option carries Default, so the conversation starts with index 6 selected and the
    // window at its lower end.
    for (int i = 0; i < 7; ++i) tree += "<Option Text='" + std::to_string(i) + "' NoLoc='True'" + (i == 6 ? " Default='True'" : "") + "/>";
    tree += "<Dialog Text='Pick' NoLoc='True'/></Tree>";
    Talk(Speaker(tree.c_str()), listener);
    EXPECT_EQ(consumer->selected, 6);
    EXPECT_EQ(consumer->firstVisible, 2);
    EXPECT_FALSE(consumer->MoveSelection(1));  // nothing moves while the text is still being revealed
    Settle(consumer);
    EXPECT_TRUE(consumer->MoveSelection(1));
    EXPECT_EQ(consumer->selected, 0);
    EXPECT_EQ(consumer->firstVisible, 0);
    // Stepping back from 0 has to land on 6, so the wrap must cope with a negative index and not
    // only with one past the end.
    EXPECT_TRUE(consumer->MoveSelection(-1));
    EXPECT_EQ(consumer->selected, 6);
    EXPECT_EQ(consumer->firstVisible, 2);
    // From here on this local type hides the fixture's Step function, so no frames can be stepped
    // by that name in the rest of this test.
    struct Step {
        int delta, selected, firstVisible;
    };
    // The rows run on from each other, starting at 6: 6 - 3 is 3, then 2, then 2 + 15 = 17 wraps
    // to 3, and 3 - 10 = -7 wraps to 0. Changing one row shifts the expected values of those after
    // it.
    for (Step const s : {Step{-3, 3, 1}, Step{-1, 2, 0}, Step{15, 3, 1}, Step{-10, 0, 0}}) {
        EXPECT_TRUE(consumer->MoveSelection(s.delta));
        EXPECT_EQ(consumer->selected, s.selected);
        EXPECT_EQ(consumer->firstVisible, s.firstVisible);
    }
}

TEST_F(DialogConsumerTest, ANodeWithoutOptionsAdvancesWithoutAChoice) {
    Talk(Speaker("<Tree><Dialog Text='One' NoLoc='True'/><Dialog Text='Two' NoLoc='True'/></Tree>"), listener);
    // -1 stands for no selection; Advance must accept it and go on to the next node instead of
    // treating it as an option index.
    EXPECT_EQ(consumer->selected, -1);
    Settle(consumer);
    EXPECT_TRUE(consumer->Advance(true));
    EXPECT_EQ(consumer->dialogText, NString("Two"));
    EXPECT_EQ(consumer->selected, -1);
    Settle(consumer);
    EXPECT_FALSE(consumer->Advance(true));  // the tree runs out: the box closes
    EXPECT_TRUE(consumer->closing);
}

// The hidden option is left out of the count but still reachable: Cancel follows it and shows its
// own dialog, so the conversation goes on where a plain back press would have closed it.
TEST_F(DialogConsumerTest, ABackPressTakesAHiddenLastOptionInsteadOfClosing) {
    Talk(Speaker("<Tree><Option Text='Buy' NoLoc='True'><Dialog Text='Sold.' NoLoc='True'/></Option>"
                 "<Option Text='Leave' NoLoc='True' Hidden='True'><Dialog Text='Bye.' NoLoc='True'/></Option><Dialog Text='Well?' NoLoc='True'/></Tree>"),
         listener);
    EXPECT_EQ(consumer->GetNumOptions(), 1);  // the hidden one is never listed
    Settle(consumer);
    EXPECT_TRUE(consumer->CanCancel());
    consumer->Cancel();
    EXPECT_FALSE(consumer->closing);
    EXPECT_EQ(consumer->dialogText, NString("Bye."));
}

// Only backing out is blocked. Confirm presses still work, so the player is not stuck on the node.
TEST_F(DialogConsumerTest, ANodeMarkedNoCloseRefusesBackPresses) {
    Talk(Speaker("<Tree><Dialog Text='You must answer.' NoLoc='True' NoClose='True'/></Tree>"), listener);
    Settle(consumer);
    EXPECT_FALSE(consumer->CanCancel());
    EXPECT_TRUE(consumer->CanAdvance());
}

// The two nodes differ only in Unstack. Cancel on the first moves to the dialog after it, while
// the same call on the second, which lacks the mark, closes the box.
TEST_F(DialogConsumerTest, BackingOutOfAnUnstackedNodeGoesOnWithTheDialog) {
    Talk(Speaker("<Tree><Dialog Text='Inside' NoLoc='True' Unstack='True'/><Dialog Text='Outside' NoLoc='True'/></Tree>"), listener);
    Settle(consumer);
    consumer->Cancel();
    EXPECT_FALSE(consumer->closing);
    EXPECT_EQ(consumer->dialogText, NString("Outside"));
    Settle(consumer);
    consumer->Cancel();
    EXPECT_TRUE(consumer->closing);
}

TEST_F(DialogConsumerTest, PressesWaitForTheRevealAndForARemainderPage) {
    // Forty words of five characters: more than the panel's five lines of text.
    std::string text;
    for (int i = 0; i < 60; ++i) text += (i > 0 ? " word" : "word");
    std::string const tree = "<Tree><Option Text='A' NoLoc='True'/><Option Text='B' NoLoc='True'/><Dialog Text='" + text + "' NoLoc='True'/></Tree>";
    Talk(Speaker(tree.c_str()), listener);
    Settle(consumer);
    // Guards the rest of the test: if the text fitted on one page there would be no remainder, and
    // the checks below would say nothing about paging.
    ASSERT_GT(consumer->remainder.length, 0);
    EXPECT_EQ(consumer->GetOptions().count, 0u);  // not offered before the last page
    EXPECT_FALSE(consumer->MoveSelection(1));
    // Stays on the same node and shows the rest of its text. The options belong to the node but
    // are held back until the remainder is used up and the last page has been revealed.
    EXPECT_TRUE(consumer->Advance(true));  // the next page
    EXPECT_EQ(consumer->remainder.length, 0);
    EXPECT_EQ(consumer->transitionKind, NDialogConsumerComponent::kTransitionPage);
    Settle(consumer);
    EXPECT_EQ(consumer->GetOptions().count, 2u);
    EXPECT_TRUE(consumer->MoveSelection(1));
}

TEST_F(DialogConsumerTest, ClosingRunsTheEndOfTheConversationAndUnfreezesTheWorld) {
    // Static so that the lambda below can write to it without a capture, which keeps the lambda
    // convertible to a plain function pointer. It is cleared on the next line because a static
    // keeps its value if the test is run again in the same process.
    static NEntity* closedOwner = nullptr;
    closedOwner = nullptr;
    // The amounts give away the order. "OnClosed" sets 100, then the deferred actions set 1 and
    // add 2, which ends at 3. Running "OnClosed" last would leave 100, and swapping the two
    // deferred Self actions would leave 1.
    NEntity* const speaker =
        Speaker("<Event Name='OnClosed'><Action Text='set Self coins 100'/></Event>"
                "<Tree><Action Text='add Other coins 1' Defer='True'/><Action Text='set Self coins 1' Defer='True'/><Action Text='add Self coins 2' Defer='True'/>"
                "<Dialog Text='Bye' NoLoc='True'/></Tree>");
    listener->GetComponent<NDataComponent>()->CreateDatum(NHashedString("coins"));
    listener->GetComponent<NDataComponent>()->SetDatum(NHashedString("coins"), GenericData(static_cast<int32_t>(0)));
    consumer->closedCallbacks.push([](NEntity* owner) { closedOwner = owner; });
    Talk(speaker, listener);
    // The actions marked Defer were passed on the way to the dialog but have only been queued, so
    // none of them has changed a value yet.
    EXPECT_EQ(consumer->deferredActions.count, 3u);
    Settle(consumer);
    EXPECT_TRUE(PanelsShown());
    EXPECT_EQ(R().dilation.back(), 0.0f);  // the world stands still while the box shows
    // False means there is no further node. The box still has its closing movement to play, so it
    // stays shown and the world stays frozen until the loop below has run it out.
    EXPECT_FALSE(consumer->Advance(true));
    EXPECT_TRUE(consumer->IsShown());  // closing
    EXPECT_EQ(R().dilation.back(), 0.0f);
    for (int i = 0; i < 600 && consumer->IsShown(); ++i) Step(consumer, 1.0f / 60.0f);
    EXPECT_FALSE(consumer->IsShown());
    EXPECT_FALSE(PanelsShown());
    EXPECT_EQ(R().dilation.back(), 1.0f);
    // Both sides must let go of each other; a link left on either one would make that entity look
    // as if it were still in the conversation.
    EXPECT_EQ(consumer->provider.GetObject(), nullptr);
    EXPECT_EQ(ProviderOf(speaker)->consumer.GetObject(), nullptr);
    // "OnClosed" first, then the deferred actions in their order, with the provider as self and the
    // listener as other; then the closed callbacks with the listening entity.
    EXPECT_EQ(Datum(speaker, "coins").GetInt(), 3);
    EXPECT_EQ(Datum(listener, "coins").GetInt(), 1);
    EXPECT_EQ(consumer->deferredActions.count, 0u);
    EXPECT_EQ(closedOwner, listener);
}

// Talk itself finishes the conversation, before any frame runs. The closed callbacks must still
// run, exactly once, and the later frame must neither show the box nor freeze the world.
TEST_F(DialogConsumerTest, AProviderWithoutATreeEndsTheConversationAtOnce) {
    NEntity* const speaker = Speaker("<Format/>");
    static int closedCount = 0;
    closedCount = 0;
    consumer->closedCallbacks.push([](NEntity*) { ++closedCount; });
    Talk(speaker, listener);
    EXPECT_EQ(ProviderOf(speaker)->runningTree, nullptr);
    EXPECT_FALSE(consumer->IsShown());
    EXPECT_EQ(consumer->provider.GetObject(), nullptr);
    EXPECT_EQ(closedCount, 1);
    Step(consumer, 1.0f / 60.0f);
    EXPECT_FALSE(PanelsShown());
    EXPECT_EQ(R().dilation.back(), 1.0f);
}

TEST_F(DialogConsumerTest, AProviderThatGoesAwayClosesTheConversationOnTheNextPress) {
    // The second node matters: with the speaker alive a press would move on to it, so the false
    // returned below comes from the missing provider and not from a tree that ran out.
    NEntity* const speaker = Speaker("<Tree><Dialog Text='Hi' NoLoc='True'/><Dialog Text='Again' NoLoc='True'/></Tree>");
    Talk(speaker, listener);
    Settle(consumer);
    NEntityFactory::DestroyEntity(speaker);
    // The options are read through the provider, so once it is gone the queries must answer with
    // nothing instead of reaching into the destroyed entity.
    EXPECT_EQ(consumer->GetOptions().count, 0u);
    EXPECT_EQ(consumer->GetNumOptions(), 0);
    Step(consumer, 1.0f / 60.0f);
    EXPECT_FALSE(consumer->Advance(true));
    EXPECT_TRUE(consumer->closing);
    for (int i = 0; i < 60 && consumer->IsShown(); ++i) Step(consumer, 1.0f / 60.0f);
    EXPECT_FALSE(consumer->IsShown());
}

TEST_F(DialogConsumerTest, DestroyingTheListenerMidConversationLeavesTheWorldRunningAndTheBoxGone) {
    Talk(Speaker("<Tree><Dialog Text='Hi' NoLoc='True'/></Tree>"), listener);
    Settle(consumer);
    EXPECT_TRUE(PanelsShown());
    EXPECT_EQ(R().dilation.back(), 0.0f);
    NEntityFactory::DestroyEntity(listener);
    // Checked without stepping a frame: destroying the entity must itself restore time and hide
    // the box, since no later update of that consumer will come. The listener and consumer
    // pointers are stale from here on.
    EXPECT_EQ(R().dilation.back(), 1.0f);
    EXPECT_FALSE(PanelsShown());
}

TEST_F(DialogConsumerTest, ASaveInTheMiddleOfAConversationRestoresTheEntitiesIdleWithTheirValues) {
    char const* const shop =
        "<GUID GUID='A0'/><Data><Datum Name='coins' Type='Int' Value='5'/></Data><DialogProvider><Tree>"
        "<Option Text='Buy' NoLoc='True'><Action Text='add Self coins -1'/><Dialog Text='Thanks, [coins] left.' NoLoc='True'/></Option>"
        "<Dialog Text='Buy one?' NoLoc='True'/><Dialog Text='Come again.' NoLoc='True'/></Tree></DialogProvider>";
    NEntity* speaker = Build("shop.ndd", shop);
    NEntity* hero = Build("hero.ndd", "<GUID GUID='A1'/><DialogConsumer/>");
    NDialogConsumerComponent* c = ConsumerOf(hero);
    Talk(speaker, hero);
    Settle(c);
    // Takes the first option, Buy, whose action lowers the coins from 5 to 4 before its text is
    // built; the bracketed name in that text is replaced by the provider's value.
    EXPECT_TRUE(c->Advance(true));
    EXPECT_EQ(c->dialogText, NString("Thanks, 4 left."));
    Settle(c);

    // Saved in the middle: the data is written, the conversation is not.
    NEntityFactory::SaveAllEntities();
    NSerialResource* const saves = NSerialResource::GetInstance();
    bool found = false;
    // The GUID text in the definition is hexadecimal, so 'A0' is looked up as 0xA0.
    NSerialDataPackage const& shopPackage = saves->GetPackage(0xA0, &found, NHashedString());
    ASSERT_TRUE(found);
    // A child that was not written comes back marked dummy, which is how saved and unsaved
    // components are told apart here.
    EXPECT_FALSE(shopPackage.GetChildByName(NHashedString("Data"))->dummy);
    EXPECT_TRUE(shopPackage.GetChildByName(NHashedString("DialogProvider"))->dummy);
    NSerialDataPackage const& heroPackage = saves->GetPackage(0xA1, &found, NHashedString());
    // The hero has nothing that must be saved, so having no package at all is as good as a package
    // without this component.
    EXPECT_TRUE(!found || heroPackage.GetChildByName(NHashedString("DialogConsumer"))->dummy);

    // The room is left (both entities go) and entered again (both are rebuilt from their definitions and
    // the save).
    NEntityFactory::DestroyEntity(speaker);
    NEntityFactory::DestroyEntity(hero);
    EXPECT_EQ(R().dilation.back(), 1.0f);
    EXPECT_FALSE(PanelsShown());
    // No GUID is passed, so the one in the definition ties the new entity to its saved package.
    speaker = NEntityFactory::BuildEntity<NEntity>(NHashedString("shop.ndd"), NHandle(), kNoGUID);
    hero = NEntityFactory::BuildEntity<NEntity>(NHashedString("hero.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(hero, nullptr);
    // The component went with the old hero, so the pointer has to be fetched again before use.
    c = ConsumerOf(hero);
    // 4 comes from the save; the definition alone would give 5 again.
    EXPECT_EQ(Datum(speaker, "coins").GetInt(), 4);
    EXPECT_EQ(ProviderOf(speaker)->currentDialogNode, nullptr);
    EXPECT_FALSE(c->IsShown());
    Step(c, 1.0f / 60.0f);
    EXPECT_EQ(R().dilation.back(), 1.0f);

    // Talking again starts the tree from its beginning, with the restored values.
    Talk(speaker, hero);
    EXPECT_EQ(c->dialogText, NString("Buy one?"));
    Settle(c);
    EXPECT_TRUE(c->Advance(true));
    // One more purchase takes the restored 4 to 3, which shows that the action works on the loaded
    // value.
    EXPECT_EQ(c->dialogText, NString("Thanks, 3 left."));
}

}  // namespace
