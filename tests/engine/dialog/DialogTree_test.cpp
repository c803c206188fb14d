// Dialog trees parsed from definitions and walked: where the walk stops, which options it lists on the way,
// what each node kind leaves in the running tree, choices, conditions, templates and the stacked
// templates that run again when a tree is exhausted.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "NLocMgr.h"
#include "NScriptComponent.h"
#include "NStreamMgr.h"

namespace {

using DialogTest::Fixture;

// What a stop shows: the body text, then each option's text, joined by "|"; "END" once the tree is exhausted.
std::string Stop(NDialogProviderComponent* p) {
    // Checked before the text is read, so whatever body or options the provider still holds are
    // not reported for a conversation that has ended.
    if (p->currentDialogNode == nullptr) return "END";
    std::string out = p->bodyText.text;
    // The options come in the provider's own list order, so comparing the string pins their order
    // as well as their number: body "Pick" with options A and B gives "Pick|A|B".
    for (uint32_t i = 0; i < p->options.count; ++i) out += std::string("|") + p->options[i].text.text;
    return out;
}

// Drives a provider directly, without the player's input. The listener is made once per test in
// SetUp. The speaker is made by Walk or by the test, and stays in its member so that a test can go
// on from where the walk stopped.
class DialogTreeTest : public Fixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, so the listener is created into a prepared engine.
        Fixture::SetUp();
        listener = Listener();
    }
    // Starts the tree of the provider XML, then takes each choice in turn (-1: none); the stops in order.
    std::vector<std::string> Walk(char const* providerXml, std::vector<int> const& choices) {
        // A new speaker for every call: rows of a table do not share a provider or its running
        // tree, while the listener is the same throughout the test.
        speaker = Speaker(providerXml);
        NDialogProviderComponent* const p = ProviderOf(speaker);
        // The consumer has to be set before StartDialog, because that call already walks to the
        // first stop.
        p->consumer = ConsumerOf(listener)->GetHandle();
        p->StartDialog();
        // The opening stop is recorded before any choice is taken, so the result has one more
        // entry than choices: {1, -1} gives three stops.
        std::vector<std::string> stops{Stop(p)};
        for (int choice : choices) {
            bool resumed = false;
            StackedTemplate restored;
            // The return value, resumed and restored are not looked at here, since an ended tree
            // already shows as "END". Tests about stacked templates call AdvanceDialog themselves
            // to check them.
            p->AdvanceDialog(choice, true, resumed, restored, false, false);
            stops.push_back(Stop(p));
        }
        return stops;
    }
    // The item-icon entity and its atlas of one icon, "bread" at cell (2, 1) drawn "Warm".
    static void AddDefinitionAtlas() {
        // Call this before making a speaker with a Format block, since reading that block is what
        // builds the icon entity and its atlas from these two definitions.
        EntityTest::AddDefinition("ItemIcon.ndd", "<Renderable/>");
        EntityTest::AddDefinition("ItemIcon_Atlas.ndd", "<Icon Name='bread' X='2' Y='1' SubPal='Warm'/>");
    }
    NEntity* listener = nullptr;
    NEntity* speaker = nullptr;
};

// One row of the table: the provider XML, the choices taken in turn and the stops expected. As
// Walk records the opening stop too, stops needs one entry more than choices.
struct WalkCase {
    char const* what;
    char const* tree;
    std::vector<int> choices;
    std::vector<std::string> stops;
};

// Each row gets its own walk. In the row with Yes and No, the walk passes both options and stops
// at "Well?"; choice 1 takes No and stops at its child "Said no"; the move after that finds
// nothing left and gives "END".
TEST_F(DialogTreeTest, WalksStopAtDialogNodesWithTheOptionsMetOnTheWay) {
    // The query rows depend on a speaker starting with 5 coins: "gt 10" is then false and "eq 5"
    // true. Changing that starting value in the shared support changes which branch they take.
    WalkCase const cases[] = {
        {"options before the first dialog are listed with it, in walking order",
         "<Tree><Option Text='A' NoLoc='True'/><Option Text='B' NoLoc='True'/><Dialog Text='Pick' NoLoc='True'/></Tree>", {}, {"Pick|A|B"}},
        {"a chosen option's children run next",
         "<Tree><Option Text='Yes' NoLoc='True'><Dialog Text='Said yes' NoLoc='True'/></Option>"
         "<Option Text='No' NoLoc='True'><Dialog Text='Said no' NoLoc='True'/></Option><Dialog Text='Well?' NoLoc='True'/></Tree>",
         {1, -1},
         {"Well?|Yes|No", "Said no", "END"}},
        {"a false query without False children disappears and the walk goes on after it",
         "<Tree><Query Text='coins gt 10'><True><Dialog Text='Rich' NoLoc='True'/></True></Query><Dialog Text='Poor' NoLoc='True'/></Tree>", {-1},
         {"Poor", "END"}},
        {"a true query puts its True nodes in its place",
         "<Tree><Query Text='coins eq 5'><True><Dialog Text='Five' NoLoc='True'/></True><False><Dialog Text='Not five' NoLoc='True'/></False></Query>"
         "<Dialog Text='After' NoLoc='True'/></Tree>",
         {-1, -1},
         {"Five", "After", "END"}},
        {"an action runs when reached, before the text after it is substituted",
         "<Tree><Action Text='set Self coins 7'/><Dialog Text='You have [coins].' NoLoc='True'/></Tree>", {}, {"You have 7."}},
        {"a tree of template sources only has nothing to say", "<Tree><TempSrc Name='T'><Dialog Text='Never' NoLoc='True'/></TempSrc></Tree>", {},
         {"END"}},
        {"a template destination is replaced by copies of the template's children, each time",
         "<Tree><TempSrc Name='Hi'><Dialog Text='Hello' NoLoc='True'/></TempSrc><TempDest Name='Hi'/><TempDest Name='Hi'/></Tree>", {-1, -1},
         {"Hello", "Hello", "END"}},
        {"a template destination matching no source is dropped", "<Tree><TempDest Name='Missing'/><Dialog Text='Still here' NoLoc='True'/></Tree>",
         {}, {"Still here"}},
        {"template names match case-sensitively", "<Tree><TempSrc Name='Hi'><Dialog Text='Hello' NoLoc='True'/></TempSrc><TempDest Name='hi'/></Tree>", {},
         {"END"}},
        {"a collection dissolves into its children",
         "<Tree><Collection><Option Text='1' NoLoc='True'/><Option Text='2' NoLoc='True'/></Collection><Dialog Text='N' NoLoc='True'/></Tree>", {},
         {"N|1|2"}},
        {"a dialog that goes straight on appends the next one's text after a line break, with the options between",
         "<Tree><Dialog Text='First' NoLoc='True' NoStop='True'/><Option Text='X' NoLoc='True'/><Dialog Text='Second' NoLoc='True'/></Tree>", {},
         {"First\nSecond|X"}},
        {"without the line break when it says so",
         "<Tree><Dialog Text='First' NoLoc='True' NoStop='True' NoBreak='True'/><Dialog Text='Second' NoLoc='True'/></Tree>", {}, {"FirstSecond"}},
        {"the default option is the one marked so",
         "<Tree><Option Text='A' NoLoc='True'/><Option Text='B' NoLoc='True' Default='True'/><Dialog Text='Q' NoLoc='True'/></Tree>", {}, {"Q|A|B"}},
        {"a dialog's children are walked after it",
         "<Tree><Dialog Text='One' NoLoc='True'><Option Text='Go' NoLoc='True'><Dialog Text='Gone' NoLoc='True'/></Option><Dialog Text='Two' NoLoc='True'/></Dialog></Tree>",
         {-1, 0, -1},
         {"One", "Two|Go", "Gone", "END"}},
    };
    for (WalkCase const& c : cases) {
        // Names the row in a failure message, as the comparison below is the same line for every
        // row.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Walk(c.tree, c.choices), c.stops);
    }
}

// The index counts the listed options from 0, so A is 0, B is 1 and C is 2. The marked option sits
// in the middle so that neither a first nor a last index would pass.
TEST_F(DialogTreeTest, TheDefaultOptionIndexFollowsTheMarkedOption) {
    Walk("<Tree><Option Text='A' NoLoc='True'/><Option Text='B' NoLoc='True' Default='True'/><Option Text='C' NoLoc='True'/><Dialog Text='Q' NoLoc='True'/></Tree>", {});
    EXPECT_EQ(ProviderOf(speaker)->defaultOption, 1);
}

// The first stop is "Start"; moving on with -1 walks its children. The collection is child 2,
// after a and b, and its three options take its place, which moves c from index 3 to index 5.
TEST_F(DialogTreeTest, ACollectionSplicedAtIndexTwoPutsItsOptionsAtTwoThreeAndFour) {
    Walk("<Tree><Dialog Text='Start' NoLoc='True'><Option Text='a' NoLoc='True'/><Option Text='b' NoLoc='True'/><Collection>"
         "<Option Text='1' NoLoc='True'/><Option Text='2' NoLoc='True'/><Option Text='3' NoLoc='True'/></Collection>"
         "<Option Text='c' NoLoc='True'/></Dialog><Dialog Text='End' NoLoc='True'/></Tree>",
         {-1});
    NDialogProviderComponent* const p = ProviderOf(speaker);
    EXPECT_EQ(Stop(p), "End|a|b|1|2|3|c");
    // The passed dialog is still the first child of the running tree, so the result of the splice
    // can be read from it after the walk has reached "End".
    BaseNode* const start = p->runningTree->children[0];
    // Two options before, three from the collection and one after make six. It is an ASSERT
    // because the loop below indexes into the list.
    ASSERT_EQ(start->children.count, 6u);
    for (uint32_t i = 2; i < 5; ++i) {
        // The kind is checked first, and fatally, because the cast on the next line does no check
        // of its own.
        ASSERT_EQ(start->children[i]->GetType(), BaseNode::kOption);
        // Index 2 holds option "1", index 3 holds "2" and index 4 holds "3", hence i - 1.
        EXPECT_EQ(static_cast<OptionNode*>(start->children[i])->Text, NString(std::to_string(i - 1).c_str()));
        // The options were parsed under the collection, so their parent has to be changed to the
        // dialog when the collection goes.
        EXPECT_EQ(start->children[i]->parent, start);
    }
}

// Each option has a dialog child of its own, so a graft from the wrong option would show in the
// text. The question also has a child beforehand, to show whether grafted nodes go before or after
// it.
TEST_F(DialogTreeTest, ChoosingTheSecondOfThreeRemovesAllThreeAndGraftsOnlyItsChildrenAfterTheOthers) {
    Walk("<Tree><Option Text='one' NoLoc='True'><Dialog Text='from one' NoLoc='True'/></Option>"
         "<Option Text='two' NoLoc='True'><Dialog Text='from two' NoLoc='True'/><Action Text='set Self coins 2'/></Option>"
         "<Option Text='three' NoLoc='True'><Dialog Text='from three' NoLoc='True'/></Option>"
         "<Dialog Text='Q' NoLoc='True'><Dialog Text='Earlier child' NoLoc='True'/></Dialog></Tree>",
         {});
    NDialogProviderComponent* const p = ProviderOf(speaker);
    EXPECT_EQ(Stop(p), "Q|one|two|three");
    // Kept from before the choice, so that the test can see the same node object survive the
    // removal of the options around it.
    DialogNode* const question = p->currentDialogNode;
    bool resumed = false;
    StackedTemplate restored;
    ASSERT_TRUE(p->AdvanceDialog(1, true, resumed, restored, false, false));
    // No option node is left in the tree; the second one's children came after the question's own child,
    // and the walk went on from the question into them.
    ASSERT_EQ(p->runningTree->children.count, 1u);
    EXPECT_EQ(p->runningTree->children[0], question);
    // One child of its own plus the dialog and the action from option "two". The casts below rely
    // on this count.
    ASSERT_EQ(question->children.count, 3u);
    EXPECT_EQ(static_cast<DialogNode*>(question->children[0])->Text, NString("Earlier child"));
    EXPECT_EQ(static_cast<DialogNode*>(question->children[1])->Text, NString("from two"));
    // The action was moved along as a node and stands after the stop, so the whole child list of
    // the chosen option is grafted, not only its dialogs.
    EXPECT_EQ(question->children[2]->GetType(), BaseNode::kAction);
    EXPECT_EQ(question->children[1]->parent, question);
    // The question's children are walked from the first, so its own child is shown before "from
    // two".
    EXPECT_EQ(Stop(p), "Earlier child");
}

TEST_F(DialogTreeTest, AnOptionListedTwiceIsConsumedOnce) {
    // The action, last child of the current dialog, leaves the walk at that dialog, whose children are walked
    // again from the first: the option is listed twice. Taking it must graft it once and free it once.
    std::vector<std::string> const stops =
        Walk("<Tree><Dialog Text='D' NoLoc='True'><Option Text='A' NoLoc='True'><Dialog Text='Chosen' NoLoc='True'/></Option>"
             "<Action Text='add Self coins 1'/></Dialog><Dialog Text='Next' NoLoc='True'/></Tree>",
             {-1, 1});
    // Both "A" entries stand for one option node. Choice 1 takes the second listing, and "Chosen"
    // shows that the node's child was still there to be grafted after the duplicate was dealt
    // with.
    EXPECT_EQ(stops, (std::vector<std::string>{"D", "Next|A|A", "Chosen"}));
}

// The option is met while coins is 5 and keeps a snapshot; the action then sets 99 before the stop
// at "Offer". Taking the option puts 5 back, so a walk that merely went on would show 99.
TEST_F(DialogTreeTest, AChosenOptionPutsTheEntitysValuesBackToWhenItWasOffered) {
    Walk("<Tree><Option Text='Take' NoLoc='True'><Dialog Text='[coins]' NoLoc='True'/></Option><Action Text='set Self coins 99'/>"
         "<Dialog Text='Offer' NoLoc='True'/></Tree>",
         {0});
    // The text is "5" because the snapshot is restored before the grafted dialog's [coins] is
    // substituted.
    EXPECT_EQ(Stop(ProviderOf(speaker)), "5");
    // The entity's own value went back as well, not only the text made from it.
    EXPECT_EQ(Datum(speaker, "coins").GetInt(), 5);
}

// With two descriptions on one dialog the later one wins. The second dialog has none, which checks
// that the text of the first does not linger.
TEST_F(DialogTreeTest, TheLastDescriptionOfADialogIsItsDescriptionText) {
    Walk("<Tree><Dialog Text='Two' NoLoc='True'><OptDesc Text='first' NoLoc='yes'/><OptDesc Text='second' NoLoc='yes'/></Dialog>"
         "<Dialog Text='None' NoLoc='True'/></Tree>",
         {});
    NDialogProviderComponent* const p = ProviderOf(speaker);
    EXPECT_EQ(p->descriptionText, NString("second"));
    bool resumed = false;
    StackedTemplate restored;
    p->AdvanceDialog(-1, false, resumed, restored, false, false);
    EXPECT_EQ(p->bodyText, NString("None"));
    // Reaching a dialog without a description empties the text rather than leaving "second" in
    // place.
    EXPECT_EQ(p->descriptionText, NString(""));
}

// The description stands directly under the template source, so it belongs to no dialog there. It
// waits in pendingDescription until the walk reaches "Buy?", which takes it.
TEST_F(DialogTreeTest, ATemplateSourcesDescriptionGoesToTheNextDialog) {
    Walk("<Tree><TempSrc Name='Shop'><OptDesc Text='From the shop' NoLoc='yes'/><Dialog Text='Buy?' NoLoc='True'/></TempSrc><TempDest Name='Shop'/></Tree>", {});
    NDialogProviderComponent* const p = ProviderOf(speaker);
    EXPECT_EQ(p->bodyText, NString("Buy?"));
    EXPECT_EQ(p->descriptionText, NString("From the shop"));
    // Children and keys are both counted: the waiting description must be emptied once handed
    // over, or a later dialog would receive it too.
    EXPECT_EQ(p->pendingDescription.children.count + p->pendingDescription.keys.count, 0u);
}

// The number of stacked entries over the five stops is 1, 2, 1, 0, 0: each use of Menu adds one,
// "Back" and "Again" take one away, and "Empty" finds none.
TEST_F(DialogTreeTest, EveryStackingTemplateUsePushesOneEntryAndUnstackPopsIt) {
    char const* const tree =
        "<Tree><TempSrc Name='Menu' Stack='yes'><Dialog Text='Menu' NoLoc='True'/></TempSrc>"
        "<TempDest Name='Menu'/><TempDest Name='Menu'/><Dialog Text='Back' NoLoc='True' Unstack='True'/><Dialog Text='Again' NoLoc='True' Unstack='True'/>"
        "<Dialog Text='Empty' NoLoc='True' Unstack='True'/></Tree>";
    Walk(tree, {});
    NDialogProviderComponent* const p = ProviderOf(speaker);
    EXPECT_EQ(p->stackedTemplates.count, 1u);
    bool resumed = false;
    StackedTemplate restored;
    p->AdvanceDialog(-1, false, resumed, restored, false, false);
    // The second use names the same template but adds an entry of its own instead of sharing the
    // first.
    EXPECT_EQ(p->stackedTemplates.count, 2u);
    p->AdvanceDialog(-1, false, resumed, restored, false, false);  // "Back": unstacks one
    EXPECT_EQ(p->bodyText, NString("Back"));
    EXPECT_EQ(p->stackedTemplates.count, 1u);
    // The node records that it has done its pop, and its Unstack flag is cleared along with it.
    // Both are changes to the running node that a maintainer has to keep together.
    EXPECT_TRUE(p->currentDialogNode->popped);
    EXPECT_FALSE(p->currentDialogNode->Unstack);
    p->AdvanceDialog(-1, false, resumed, restored, false, false);  // "Again"
    EXPECT_EQ(p->stackedTemplates.count, 0u);
    p->AdvanceDialog(-1, false, resumed, restored, false, false);  // "Empty": nothing to pop, only marked
    EXPECT_EQ(p->bodyText, NString("Empty"));
    // With nothing stacked the node is marked all the same, so an Unstack dialog on an empty stack
    // is a valid case and not an error.
    EXPECT_TRUE(p->currentDialogNode->popped);
}

// Stopping in A leaves one entry and stopping in B leaves two. Neither is saved, so when nodes run
// out both are dropped in the same call and there is no template to go back to.
TEST_F(DialogTreeTest, AnExhaustedTreeDropsUnsavedStackedTemplatesAndEnds) {
    Walk("<Tree><TempSrc Name='A' Stack='true'><Dialog Text='In A' NoLoc='True'/></TempSrc><TempSrc Name='B' Stack='true'><Dialog Text='In B' NoLoc='True'/></TempSrc>"
         "<TempDest Name='A'/><TempDest Name='B'/></Tree>",
         {});
    NDialogProviderComponent* const p = ProviderOf(speaker);
    bool resumed = false;
    StackedTemplate restored;
    // Moving on without accepting anything saves neither.
    EXPECT_TRUE(p->AdvanceDialog(-1, false, resumed, restored, false, false));
    EXPECT_EQ(Stop(p), "In B");
    EXPECT_EQ(p->stackedTemplates.count, 2u);
    // False is how the caller learns that the conversation is over; resumed stays false and the
    // current node becomes null.
    EXPECT_FALSE(p->AdvanceDialog(-1, false, resumed, restored, false, false));
    EXPECT_EQ(p->stackedTemplates.count, 0u);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(p->currentDialogNode, nullptr);
}

// Two entries are stacked, a saved Shop below an unsaved Inner. When the tree runs out, Inner is
// discarded and Shop is started again from its template, with the old selection handed back to the
// caller.
TEST_F(DialogTreeTest, ASavedStackedTemplateRunsAgainWithTheSelectionThePlayerLeft) {
    Walk("<Tree><TempSrc Name='Shop' Stack='true'><Option Text='Bread' NoLoc='True'/><Option Text='Milk' NoLoc='True'/><Dialog Text='Buy?' NoLoc='True'/></TempSrc>"
         "<TempSrc Name='Inner' Stack='true'><Dialog Text='Inner' NoLoc='True'/></TempSrc><TempDest Name='Shop'/></Tree>",
         {});
    NDialogProviderComponent* const p = ProviderOf(speaker);
    NDialogConsumerComponent* const c = ConsumerOf(listener);
    EXPECT_EQ(Stop(p), "Buy?|Bread|Milk");
    // The player accepts Milk (selection 1, window from 0): the Shop entry is saved with that selection.
    c->selected = 1;
    // The selection and window are set on the consumer because that is where the saved entry gets
    // them from when the choice is accepted.
    c->firstVisible = 0;
    bool resumed = false;
    StackedTemplate restored;
    // An unsaved template above the saved one, then the tree runs out.
    TempDestNode* const inner = new TempDestNode();
    // This destination is built by hand and added under the current dialog, so that the walk meets
    // it right after the choice. From the push on, the tree holds it and the test does not delete
    // it.
    inner->Name = "Inner";
    // Pushing into children only stores the pointer, so the parent link has to be set separately.
    inner->parent = p->currentDialogNode;
    p->currentDialogNode->children.push(inner);
    // Accepting choice 1 saves the Shop entry first; the walk then goes into the dialog's
    // children, reaches the added destination and stacks Inner as the second entry.
    EXPECT_TRUE(p->AdvanceDialog(1, true, resumed, restored, false, false));
    EXPECT_EQ(Stop(p), "Inner");
    ASSERT_EQ(p->stackedTemplates.count, 2u);
    // The oldest entry is at index 0 and the newest at the end, so the saved one is found only
    // after the one above it is dropped.
    EXPECT_TRUE(p->stackedTemplates[0].saved);
    EXPECT_FALSE(p->stackedTemplates[1].saved);
    // True although the nodes ran out, because a saved template was there to resume; compare the
    // test above, where the same situation returns false.
    EXPECT_TRUE(p->AdvanceDialog(-1, false, resumed, restored, false, false));
    EXPECT_TRUE(resumed);
    EXPECT_EQ(restored.selectedOption, 1);
    EXPECT_EQ(restored.firstVisibleOption, 0);
    // The caller receives only the selection and the window; the entry it gets back carries no
    // template node.
    EXPECT_EQ(restored.node, nullptr);
    // Milk is offered again although it was taken before: the options are built anew from the
    // template, not left over from the earlier run.
    EXPECT_EQ(Stop(p), "Buy?|Bread|Milk");
    // The shop runs as a stacked template again: one entry, not yet saved.
    ASSERT_EQ(p->stackedTemplates.count, 1u);
    // The new entry starts unsaved, so the shop returns another time only if the player accepts
    // something in it again.
    EXPECT_FALSE(p->stackedTemplates[0].saved);
}

// Every field is given a value other than its empty one, so a field the clone forgot would show.
// The snapshot alone must not be copied, because it belongs to the moment the original was
// offered.
TEST_F(DialogTreeTest, AnOptionsCloneHasAnEmptySnapshotAndEverythingElseEqual) {
    OptionNode option;
    option.Text = "T";
    option.Section = "S";
    option.File = "F";
    option.Default = true;
    option.NoLoc = true;
    option.Hidden = true;
    option.NoSelect = true;
    option.descriptions.children.push(NDefFileNode());
    // insert takes the value first and the key second: "d" is stored under "Text", as the lookup
    // on the copy confirms.
    option.descriptions.children[0].keys.insert(NString("d"), NHashedString("Text"));
    // One entry here makes the copy's count of 0 meaningful.
    option.dataSnapshot.insert(GenericData(static_cast<int32_t>(3)), NHashedString("coins"));
    option.children.push(new DialogNode());
    option.children[0]->parent = &option;
    BaseNode root;
    // Clone sets the copy's parent to root but does not add it to root's children. The copy
    // therefore belongs to the test, which deletes it at the end.
    OptionNode* const copy = static_cast<OptionNode*>(option.Clone(&root));
    EXPECT_EQ(copy->parent, &root);
    EXPECT_EQ(copy->dataSnapshot.count, 0u);
    EXPECT_EQ(copy->Text, option.Text);
    EXPECT_EQ(copy->Section, option.Section);
    EXPECT_EQ(copy->File, option.File);
    EXPECT_TRUE(copy->Default && copy->NoLoc && copy->Hidden && copy->NoSelect);
    ASSERT_EQ(copy->descriptions.children.count, 1u);
    EXPECT_EQ(copy->descriptions.children[0].GetKeyValue(NHashedString("Text")), NString("d"));
    ASSERT_EQ(copy->children.count, 1u);
    // The child must be a different object: were the pointer shared, original and copy would both
    // free it.
    EXPECT_NE(copy->children[0], option.children[0]);
    EXPECT_EQ(copy->children[0]->parent, copy);
    delete copy;
}

// Counts the nodes of this kind alive, to see that a query's branches go with it.
class CountedNode : public BaseNode {
public:
    CountedNode() { ++alive; }
    // Runs even when the node is deleted through a BaseNode pointer, since the base destructor is
    // virtual; the count depends on that.
    ~CountedNode() override { --alive; }
    static int alive;
};
int CountedNode::alive = 0;

// The branches are kept in trueNodes and falseNodes, apart from the ordinary children, so the
// query has to free them itself. One node against two tells which branch was left behind if the
// count is not 0.
TEST_F(DialogTreeTest, DestroyingAQueryNeverReachedDestroysBothBranches) {
    QueryNode* const query = new QueryNode();
    query->trueNodes.push(new CountedNode());
    query->falseNodes.push(new CountedNode());
    query->falseNodes.push(new CountedNode());
    EXPECT_EQ(CountedNode::alive, 3);
    delete query;
    EXPECT_EQ(CountedNode::alive, 0);
}

// The plain callback is called while the tree is parsed and its result becomes part of the
// template. The dynamic one stays a node and is called whenever the walk gets to it, once in each
// conversation here.
TEST_F(DialogTreeTest, ACallbackBuildsItsBranchWhenParsedOrEachTimeTheWalkReachesIt) {
    // Static, so that the lambda below can count in it without capturing anything. It is reset on
    // the next line because the initialiser runs only once, even if the test is repeated.
    static int calls = 0;
    calls = 0;
    // The speaker starts without a tree, since "Listing" has to be bound before a tree that uses
    // it is parsed.
    speaker = Speaker("");
    NDialogProviderComponent* const p = ProviderOf(speaker);
    NDialogProviderComponent::Callback& listing = p->callbacks[NHashedString("Listing")];
    // Leaves the lambda as the sole function bound under this name.
    listing.functions.setSize(0);
    listing.functions.push([](NDialogProviderComponent* provider, NHandle, NDefFileNode const&, BaseNode* parent) -> BaseNode* {
        ++calls;
        // The call number goes into the text, so a stop tells which call built the dialog on show.
        std::string const xml = "<Dialog Text='Built " + std::to_string(calls) + "' NoLoc='True'/>";
        NDefFile file;
        file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
        // The parsed node is handed to the tree and outlives the local definition it was read
        // from.
        return NDialogProviderComponent::ParseTreeNode(provider, file.children[0], parent);
    });
    char const* const xml =
        "<DialogProvider><Tree><Callback Name='Listing'/><Callback Name='Listing' Dynamic='yes'/><Callback Name='Nobody'/>"
        "<Callback Name='Nobody' Dynamic='true'/><Dialog Text='Last' NoLoc='True'/></Tree></DialogProvider>";
    NDefFile definition;
    definition.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    p->ReadDefinition(definition.children[0], false);
    EXPECT_EQ(calls, 1);  // the plain one at once, the dynamic one not yet
    p->consumer = ConsumerOf(listener)->GetHandle();
    p->StartDialog();
    EXPECT_EQ(Stop(p), "Built 1");
    bool resumed = false;
    StackedTemplate restored;
    p->AdvanceDialog(-1, false, resumed, restored, false, false);
    EXPECT_EQ(Stop(p), "Built 2");  // the dynamic one, reached
    p->AdvanceDialog(-1, false, resumed, restored, false, false);
    EXPECT_EQ(Stop(p), "Last");  // nothing bound under "Nobody": both dropped
    p->StartDialog();  // a new conversation copies the template again: the dynamic callback runs again
    // The new conversation opens on "Built 1" again, copied from the template without a call.
    // Moving on reaches the dynamic callback, which makes the third call.
    p->AdvanceDialog(-1, false, resumed, restored, false, false);
    EXPECT_EQ(Stop(p), "Built 3");
}

// The first block gives only X for the Dialog panel, so W, H and Y show the defaults. The second
// gives only Y, and X must stay at 20 from the first.
TEST_F(DialogTreeTest, ReadingAFormatKeepsPanelValuesItDoesNotGiveAndBuildsTheSharedPartsOnce) {
    AddDefinitionAtlas();
    speaker = Speaker("<Format><Panel Name='Dialog' X='20'/><Panel Name='ItemDesc' UsageHint='ItemDesc' W='100' H='40' X='8' Y='150'/>"
                      "<Character Section='People' Text='Smith'/></Format>");
    NDialogProviderComponent* const p = ProviderOf(speaker);
    DialogPanelInfo const& dialog = p->panels[NHashedString("Dialog")];
    EXPECT_FLOAT_EQ(dialog.X, 20.0f);
    EXPECT_FLOAT_EQ(dialog.W, 240.0f);
    EXPECT_FLOAT_EQ(dialog.H, 0.0f);
    EXPECT_FLOAT_EQ(dialog.Y, 8.0f);
    DialogPanelInfo const& description = p->panels[NHashedString("ItemDesc")];
    EXPECT_EQ(description.UsageHint, NHashedString("ItemDesc"));
    EXPECT_FLOAT_EQ(description.Y, 150.0f);
    // The speaker name is a key made of section and text joined by a dot.
    EXPECT_EQ(p->speakerName, NString("People.Smith"));
    ASSERT_NE(p->itemIconEntity, nullptr);
    ASSERT_EQ(p->itemIcons.count, 1u);
    EXPECT_FLOAT_EQ(p->itemIcons[NHashedString("bread")].X, 2.0f);
    EXPECT_EQ(p->itemIcons[NHashedString("bread")].SubPal, NHashedString("Warm"));
    // Kept to compare by address after the second block. The atlas definition is emptied before
    // that block, so reading it again could not give the icon.
    NEntity* const icon = p->itemIconEntity;
    // A second block: the icon entity and the atlas stay as they are.
    NDefMgr::GetInstance()->files[NHashedString("ItemIcon_Atlas.ndd")].children.free();
    NDefFile second;
    char const* const xml = "<DialogProvider><Format><Panel Name='Dialog' Y='30'/></Format></DialogProvider>";
    second.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    p->ReadDefinition(second.children[0], false);
    EXPECT_EQ(p->itemIconEntity, icon);
    EXPECT_EQ(p->itemIcons.count, 1u);
    EXPECT_FLOAT_EQ(p->panels[NHashedString("Dialog")].Y, 30.0f);
    EXPECT_FLOAT_EQ(p->panels[NHashedString("Dialog")].X, 20.0f);
    // The shutdown destroys entities in no order: an icon that went first is not destroyed again.
    NEntityFactory::DestroyEntity(icon);
    // After the entity is gone the getter answers null, not the old pointer.
    EXPECT_EQ(p->GetItemIconEntity(), nullptr);
    // Destroying the speaker after its icon is itself part of the test, as the provider must cope
    // with the icon having gone first.
    NEntityFactory::DestroyEntity(speaker);
}

// The game's signpost, read from the game's data with the game's strings, spoken to through its script as
// the player's interaction would.
TEST_F(DialogTreeTest, TheGamesSignpostSpeaksItsOwnStrings) {
    // The data folder is found relative to the engine's, so this test depends on both lying side
    // by side in the source tree.
    std::string const gameData = std::string(VORK_ENGINE_DATA_DIR) + "/../game";
    NStreamMgr::GetInstance()->AddFolder(gameData.c_str());
    NLocMgr* const loc = NLocMgr::GetInstance();
    loc->AddStringFile("QuenorGame.txt");
    loc->SetDefaultPath(true);
    loc->SetDefaultPath(false);
    std::ifstream in(gameData + "/entities/Signpost.ndd.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    NEntity* const sign = Build("Signpost.ndd", xml.str().c_str());
    ASSERT_NE(sign, nullptr);
    NDialogConsumerComponent* const c = ConsumerOf(listener);
    // Expected texts are looked up in the same string table the dialog uses, so rewording a string
    // does not break those checks.
    auto text = [loc](char const* key) { return loc->GetString(NHashedString("QuenorGame"), NHashedString("Signpost"), NHashedString(key)); };
    // The script's Read function gets the sign first and the reader second, both as handles.
    auto read = [sign, this]() { sign->GetComponent<NScriptComponent>()->CallFunction(NString("Read"), sign->GetHandle(), listener->GetHandle()); };

    read();
    EXPECT_EQ(c->dialogText, text("Greeting"));
    // Fatal, because the next line reads option 0.
    ASSERT_EQ(c->GetNumOptions(), 1);
    EXPECT_EQ(c->GetOptions()[0].text, text("AskWay"));
    Settle(c);
    ASSERT_TRUE(c->Advance(true));
    std::string const way(c->dialogText.text);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with these words.
    EXPECT_EQ(way.rfind("West: the Hollow Road.\nNorth", 0), 0u) << way;  // its "\n" are line breaks
    EXPECT_EQ(way.find('{'), std::string::npos) << way;                     // and its button markup is gone
    Settle(c);
    ASSERT_TRUE(c->Advance(true));
    EXPECT_EQ(c->dialogText, NString("Visits to this signpost: 1."));
    Settle(c);
    // The last dialog has been read, so moving on ends the conversation and returns false.
    EXPECT_FALSE(c->Advance(true));
    // Gives the box up to 60 steps of a sixtieth of a second, one second in all, to disappear
    // before the sign is read again.
    for (int i = 0; i < 60 && c->IsShown(); ++i) Step(c, 1.0f / 60.0f);

    // Read again and walked away from: the back button takes the hidden option.
    read();
    Settle(c);
    c->Cancel();
    // The count went from 1 to 2, so the sign's value lasts from one conversation to the next, and
    // cancelling led to a dialog and did not simply close the box.
    EXPECT_EQ(c->dialogText, NString("Visits to this signpost: 2."));
    // Both managers are shared by the whole process; destroying them keeps the game's strings and
    // folder out of later tests.
    NLocMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
}

}  // namespace
