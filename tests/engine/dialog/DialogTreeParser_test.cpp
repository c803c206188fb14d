// The definition vocabulary of dialog trees: which nodes each definition node makes, how flags read, how
// several tree blocks join, and the damaged trees and runaway walks that are refused with a warning
// instead of hanging or reaching a node without a provider.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DialogTestSupport.h"

namespace {

using DialogTest::Fixture;

// Hands back the whole file, so a caller can keep it in a variable while using its nodes.
NDefFile FromXML(char const* xml) {
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    return file;
}

// Parses single elements without an entity around them, or builds whole speakers when the joined
// tree or the walk through it is what matters.
class DialogTreeParserTest : public Fixture {
protected:
    // The node the first element of the XML makes under no parent (owned by the test).
    BaseNode* Parse(char const* xml) {
        // The file ends with this call, so whatever a node needs later, such as descriptions or a
        // query's condition, has to be held by the node itself.
        NDefFile const file = FromXML(xml);
        return NDialogProviderComponent::ParseTreeNode(&provider, file.children[0], nullptr);
    }
    // Passed to the static parser as the provider the nodes are made for; the tests that walk a
    // tree use the provider of a built speaker instead.
    NDialogProviderComponent provider;
};

// Two readings of the same word exist side by side, and mixing them up would change what existing
// trees do.
TEST_F(DialogTreeParserTest, TrueFlagsTakeOnlyTheWordTrueWhileBooleanKeysTakeTheUsualWords) {
    struct Case {
        char const* value;
        bool flag;     // as a true-flag ("NoStop")
        bool boolean;  // as a boolean key ("Stack")
    };
    // The rows "yes", "1" and "on" tell the two readings apart: false as a true-flag, true as a
    // boolean key. Case does not matter to either, and an empty value is false for both.
    Case const cases[] = {{"True", true, true}, {"TRUE", true, true}, {"true", true, true}, {"yes", false, true}, {"1", false, true},
                          {"on", false, true},   {"no", false, false},  {"0", false, false},   {"", false, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        std::string const dialogXml = std::string("<Dialog NoStop='") + c.value + "' NoClose='" + c.value + "'/>";
        BaseNode* const dialog = Parse(dialogXml.c_str());
        // Checked with ASSERT, because the casts below are valid only for a dialog node.
        ASSERT_EQ(dialog->GetType(), BaseNode::kDialog);
        EXPECT_EQ(static_cast<DialogNode*>(dialog)->NoStop, c.flag);
        EXPECT_EQ(static_cast<DialogNode*>(dialog)->NoClose, c.flag);
        delete dialog;
        std::string const sourceXml = std::string("<TempSrc Name='T' Stack='") + c.value + "'/>";
        BaseNode* const source = Parse(sourceXml.c_str());
        EXPECT_EQ(static_cast<TempSrcNode*>(source)->Stack, c.boolean);
        delete source;
    }
}

// The parser answers null for an element that makes no node, so a caller has to expect that as a
// normal result.
TEST_F(DialogTreeParserTest, EachNodeNameMakesItsKindWithItsKeys) {
    struct Case {
        char const* xml;
        int type;  // -1: no node
    };
    // Tree and DialogProvider make the same kind here because they have no parent. A callback
    // needs either a name that is bound or both Dynamic and a name: "nothing bound" without
    // Dynamic gives no node, and neither does Dynamic without a name. True on its own gives none,
    // since it has meaning only inside a Query.
    Case const cases[] = {
        {"<Tree/>", BaseNode::kProvider},
        {"<DialogProvider/>", BaseNode::kProvider},
        {"<Dialog Text='t'/>", BaseNode::kDialog},
        {"<Option Text='t'/>", BaseNode::kOption},
        {"<Action Text='set Self a 1'/>", BaseNode::kAction},
        {"<Query Text='a eq 1'/>", BaseNode::kQuery},
        {"<TempSrc Name='n'/>", BaseNode::kTempSrc},
        {"<TempDest Name='n'/>", BaseNode::kTempDest},
        {"<Callback Name='n' Dynamic='yes'/>", BaseNode::kDynamicCallback},
        {"<Collection/>", BaseNode::kCollection},
        {"<Callback Name='nothing bound'/>", -1},
        {"<Callback Dynamic='yes'/>", -1},
        {"<Event Name='OnClosed'/>", -1},
        {"<Panel Name='Dialog'/>", -1},
        {"<OptDesc Text='x'/>", -1},
        {"<True/>", -1},
        {"<Whatever/>", -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        BaseNode* const node = Parse(c.xml);
        // A row that expects no node ends here, as there is nothing to inspect or delete.
        if (c.type < 0) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetType(), c.type);
        EXPECT_EQ(node->parent, nullptr);
        delete node;
    }
    // Each flag is spelled "True", the one word that sets a true-flag on an option.
    BaseNode* const option = Parse("<Option Text='Hi' Section='S' File='F' Default='True' NoLoc='True' Hidden='True' NoSelect='True'/>");
    OptionNode const* const o = static_cast<OptionNode*>(option);
    EXPECT_EQ(o->Text, NString("Hi"));
    EXPECT_EQ(o->Section, NString("S"));
    EXPECT_EQ(o->File, NString("F"));
    EXPECT_TRUE(o->Default && o->NoLoc && o->Hidden && o->NoSelect);
    delete option;
    // The nested Dialog shows that an action does not parse its children.
    BaseNode* const action = Parse("<Action Text='kill Self' Defer='True'><Dialog Text='never read'/></Action>");
    EXPECT_EQ(static_cast<ActionNode*>(action)->Text, NString("kill Self"));
    EXPECT_TRUE(static_cast<ActionNode*>(action)->Defer);
    EXPECT_EQ(action->children.count, 0u);
    delete action;
}

// Descriptions are definitions, not nodes of the walk; counting them as children would shift the
// positions of the options.
TEST_F(DialogTreeParserTest, DescriptionsStayWithTheirDialogAndMakeNothingElsewhere) {
    // The option sits between the two descriptions on purpose: they must keep their order in the
    // separate list, and the option must still be the first child.
    BaseNode* const dialog = Parse("<Dialog Text='d'><OptDesc Text='one'/><Option Text='o'/><OptDesc Text='two'/></Dialog>");
    DialogNode const* const d = static_cast<DialogNode*>(dialog);
    ASSERT_EQ(d->descriptions.children.count, 2u);
    EXPECT_EQ(d->descriptions.children[0].GetKeyValue(NHashedString("Text")), NString("one"));
    EXPECT_EQ(d->descriptions.children[1].GetKeyValue(NHashedString("Text")), NString("two"));
    ASSERT_EQ(dialog->children.count, 1u);
    EXPECT_EQ(dialog->children[0]->GetType(), BaseNode::kOption);
    EXPECT_EQ(dialog->children[0]->parent, dialog);
    delete dialog;

    // A collection has no place for descriptions, so the element is dropped and its sibling
    // remains.
    BaseNode* const collection = Parse("<Collection><OptDesc Text='lost'/><Dialog Text='kept'/></Collection>");
    ASSERT_EQ(collection->children.count, 1u);
    EXPECT_EQ(collection->children[0]->GetType(), BaseNode::kDialog);
    delete collection;

    // A template source has room for one description, and a later one replaces an earlier one.
    BaseNode* const source = Parse("<TempSrc Name='T'><OptDesc Text='first'/><OptDesc Text='last'/><Dialog Text='in'/></TempSrc>");
    EXPECT_EQ(static_cast<TempSrcNode*>(source)->description.GetKeyValue(NHashedString("Text")), NString("last"));
    EXPECT_EQ(source->children.count, 1u);
    delete source;
}

// The branches live in two lists of their own, which is why the ordinary child list of a query
// stays empty.
TEST_F(DialogTreeParserTest, AQueryTakesTheChildrenOfEveryTrueAndFalseAndKeepsItsConditionWhole) {
    BaseNode* const node = Parse(
        "<Query><Condition><Expression Text='a eq 1'/></Condition><True><Dialog Text='t1'/></True><False><Dialog Text='f1'/></False>"
        "<True><Dialog Text='t2'/><Option Text='t3'/></True></Query>");
    QueryNode const* const q = static_cast<QueryNode*>(node);
    EXPECT_EQ(node->children.count, 0u);
    // The first True block gives t1 and the second gives t2 and t3, so 1 + 2 = 3, in reading order
    // although a False block stands between them.
    ASSERT_EQ(q->trueNodes.count, 3u);
    EXPECT_EQ(static_cast<DialogNode*>(q->trueNodes[0])->Text, NString("t1"));
    EXPECT_EQ(static_cast<DialogNode*>(q->trueNodes[1])->Text, NString("t2"));
    EXPECT_EQ(q->trueNodes[2]->GetType(), BaseNode::kOption);
    // The parent is the query itself, because a True block makes no node of its own.
    EXPECT_EQ(q->trueNodes[0]->parent, node);
    ASSERT_EQ(q->falseNodes.count, 1u);
    // The condition is not turned into nodes; it stays readable in the query's own definition
    // after the parsed file is gone.
    EXPECT_FALSE(q->definition.GetChildByName(NHashedString("Condition"))->dummy);
    delete node;
}

// All blocks share one root, so a dialog of a later block follows those of the earlier ones.
TEST_F(DialogTreeParserTest, SeveralTreeBlocksFormOneTreeInTheOrderRead) {
    NEntity* const speaker =
        Speaker("<Tree><Dialog Text='a' NoLoc='True'/><Panel Name='p'/><Event Name='e'/><Dialog Text='b' NoLoc='True'/></Tree>"
                "<Tree><Dialog Text='c' NoLoc='True'/></Tree>");
    NDialogProviderComponent* const p = ProviderOf(speaker);
    ASSERT_NE(p->templateTree, nullptr);
    EXPECT_EQ(p->templateTree->GetType(), BaseNode::kProvider);
    // Panel and Event make no nodes, so the first block gives a and b and the second gives c, at
    // index 2.
    ASSERT_EQ(p->templateTree->children.count, 3u);
    EXPECT_EQ(static_cast<DialogNode*>(p->templateTree->children[2])->Text, NString("c"));
    EXPECT_EQ(p->templateTree->children[2]->parent, p->templateTree);
    EXPECT_EQ(p->templateTree->GetProvider(), nullptr);  // the template is never walked
}

// A block is checked as a whole before any of it is added, so a fault deep inside does not leave
// half a branch in the tree.
TEST_F(DialogTreeParserTest, ATreeBlockWithATreeNestedInsideIsRefusedWholeNamingTheFileAndThePlace) {
    // Capturing starts before the speaker is built, because its tree blocks are read during the
    // build.
    testing::internal::CaptureStderr();
    NEntity* const speaker =
        Speaker("<Tree><Dialog Text='good' NoLoc='True'/></Tree>"
                "<Tree><Dialog Text='x' NoLoc='True'/><Dialog Text='y' NoLoc='True'><Option Text='o' NoLoc='True'><Tree/></Option></Dialog></Tree>"
                "<Tree><Query Text='a eq 1'><False><DialogProvider/></False></Query></Tree>"
                "<Tree><Dialog Text='also good' NoLoc='True'/></Tree>",
                "nested.ndd");
    std::string const log = testing::internal::GetCapturedStderr();
    // The numbers in the path start at 1: Dialog[2] is the one with the text "y", and the Tree is
    // the first inside its only option.
    EXPECT_NE(log.find("Dialog tree in \"nested.ndd\" refused at Tree/Dialog[2]/Option[1]/Tree[1]"), std::string::npos) << log;
    EXPECT_NE(log.find("refused at Tree/Query[1]/False[1]/DialogProvider[1]"), std::string::npos) << log;
    // Nothing of either damaged block was added; the sound blocks around them were.
    NDialogProviderComponent* const p = ProviderOf(speaker);
    // Two of four blocks remain. The dialog "x" is absent although it comes before the damage in
    // its own block.
    ASSERT_EQ(p->templateTree->children.count, 2u);
    EXPECT_EQ(static_cast<DialogNode*>(p->templateTree->children[0])->Text, NString("good"));
    EXPECT_EQ(static_cast<DialogNode*>(p->templateTree->children[1])->Text, NString("also good"));
}

// Children of an action, of a condition and of a description are never parsed as nodes, so a Tree
// there cannot end up inside the walk. Refusing it would reject a block that parses without
// trouble.
TEST_F(DialogTreeParserTest, TreesInsidePlacesTheParserDoesNotReadAreNoDamage) {
    NString where;
    NDefFile const tree = FromXML("<Tree><Action Text='a'><Tree/></Action><Query><Condition><Tree/></Condition></Query><Dialog><OptDesc><Tree/></OptDesc></Dialog></Tree>");
    // An empty answer means the block is accepted, and the place is then left empty as well.
    EXPECT_EQ(NDialogProviderComponent::CheckTreeBlock(tree.children[0], where), NString(""));
    EXPECT_EQ(where, NString(""));
}

// Calling the parser directly passes by the check made when blocks are read, so the parser has its
// own refusal. It depends on the parent: the same element under a null parent does make a provider
// node.
TEST_F(DialogTreeParserTest, ATreeBuiltInCodeUnderAParentMakesNoNode) {
    testing::internal::CaptureStderr();
    BaseNode parent;
    NDefFile const tree = FromXML("<Tree><Dialog Text='inner'/></Tree>");
    EXPECT_EQ(NDialogProviderComponent::ParseTreeNode(&provider, tree.children[0], &parent), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nested inside a dialog tree"), std::string::npos);
}

// Using a template puts its content into the walk, so a template that uses itself never runs out
// of nodes. The walk counts what it passes and gives up at the limit, with no dialog and nothing
// shown.
TEST_F(DialogTreeParserTest, ATemplateThatRunsIntoItselfWithoutADialogEndsTheConversationWithAWarning) {
    struct Case {
        char const* what;
        char const* tree;
    };
    // The first case replaces each use by one more, the second by two, so the pending nodes keep
    // growing. In the third an action runs in every round, which shows that doing work does not
    // count as progress; only reaching a dialog does.
    Case const cases[] = {
        {"a template made of its own use", "<Tree><TempSrc Name='Loop'><TempDest Name='Loop'/></TempSrc><TempDest Name='Loop'/></Tree>"},
        {"a template that doubles itself", "<Tree><TempSrc Name='Two'><TempDest Name='Two'/><TempDest Name='Two'/></TempSrc><TempDest Name='Two'/></Tree>"},
        {"two templates using each other", "<Tree><TempSrc Name='A'><TempDest Name='B'/></TempSrc><TempSrc Name='B'><Action Text='add Self coins 1'/><TempDest Name='A'/></TempSrc><TempDest Name='A'/></Tree>"},
    };
    // One listener serves all three cases, so each refused conversation must leave it able to take
    // part in the next.
    NEntity* const listener = Listener();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NEntity* const speaker = Speaker(c.tree, "loop.ndd");
        NDialogProviderComponent* const p = ProviderOf(speaker);
        testing::internal::CaptureStderr();
        Talk(speaker, listener);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("A dialog of \"loop.ndd\" went through 8192 nodes without reaching a dialog"), std::string::npos) << log;
        EXPECT_EQ(p->currentDialogNode, nullptr);
        EXPECT_FALSE(ConsumerOf(listener)->IsShown());
        NEntityFactory::DestroyEntity(speaker);
    }
}

// Here every round does reach a dialog, so the limit on nodes without one does not apply, and the
// appending needs a limit of its own.
TEST_F(DialogTreeParserTest, AChainOfDialogsThatGoOnForeverStopsGrowing) {
    // NoStop makes the walk go on without waiting, NoBreak joins the texts with nothing between
    // them, and the TempDest at the end starts the next round.
    NEntity* const speaker = Speaker("<Tree><TempSrc Name='On'><Dialog Text='x' NoLoc='True' NoStop='True' NoBreak='True'/><TempDest Name='On'/></TempSrc>"
                                     "<TempDest Name='On'/></Tree>",
                                     "chain.ndd");
    NEntity* const listener = Listener();
    testing::internal::CaptureStderr();
    Talk(speaker, listener);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("A dialog of \"chain.ndd\" goes straight on more than 64 times"), std::string::npos) << log;
    // The first dialog and the 64 appended to it.
    EXPECT_EQ(ProviderOf(speaker)->bodyText, NString(std::string(65, 'x').c_str()));
    // Unlike the endless template, this conversation goes on with the text gathered so far.
    EXPECT_TRUE(ConsumerOf(listener)->IsShown());
}

// The action runs while StartDialog is still walking the tree, so a restart at that point would
// replace the nodes under the walk. It is refused with a warning, and the walk goes on to the
// dialog that follows.
TEST_F(DialogTreeParserTest, AnActionOfTheTreeCannotRestartTheWalkUnderIt) {
    NEntity* const listener = Listener();
    NEntity* const speaker = Speaker("<Tree><Action Text='initdialog'/><Dialog Text='Once' NoLoc='True'/></Tree>", "restart.ndd");
    testing::internal::CaptureStderr();
    Talk(speaker, listener);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("tried to restart itself while it was being walked"), std::string::npos) << log;
    EXPECT_EQ(ProviderOf(speaker)->bodyText, NString("Once"));
    // The listener shows the same text as the provider, so the refused restart did not disturb the
    // start of the conversation either.
    EXPECT_EQ(ConsumerOf(listener)->dialogText, NString("Once"));
}

}  // namespace
