/*
 * Exercises the definition manager, which turns a name into a shared, cached tree, against files
 * served by the stream manager from a temporary folder or a package. A lookup goes through an
 * optional alias or resolver step, then an existence check whose answer is remembered, then a
 * single load; names that lead nowhere give one common dummy node. Both managers and the resolver
 * list are process-wide, so the fixture adds its folder before each test and clears all three
 * afterwards. Tests that change a file after its first lookup rely on the cache still giving the
 * old answer.
 */
#include "NDefMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NINIFile.h"
#include "NPackFile.h"
#include "NStreamMgr.h"
#include "NXMLFile.h"
#include "support/TestFiles.h"

namespace {

// A temporary folder served as the only stream source, with ".ndd" files written into it.
class NDefMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        folder = temp.Path();
        NStreamMgr::GetInstance()->AddFolder(folder.c_str());
    }
    // Whatever stays in these globals would reach the next test: cached trees, a source pointing
    // at a deleted folder, or a resolver that rewrites names.
    void TearDown() override {
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        gDefFileNameResolver.functions.free();
    }

    // Writes a file holding a root with one key "value".
    void WriteDefFile(char const* name, char const* value) {
        NDefFile root;
        root.name = NHashedString("Root");
        root.SetKeyValueText(NHashedString("value"), value);
        ASSERT_TRUE(root.SaveNDD((folder + "/" + name).c_str()));
    }

    TempFolder temp{"vork_defmgr"};
    std::string folder;
};

// Turns "Menu" into "Game_Menu.ndd".
NString ResolveWithPrefix(NString name) {
    return NString("Game_") + name + ".ndd";
}

// Stands for a resolver that has no file for the name.
NString ResolveToNothing(NString) {
    return NString();
}

}  // namespace

TEST_F(NDefMgrTest, NullEmptyAndMissingNamesGiveTheDummyNode) {
    NDefMgr* const mgr = NDefMgr::GetInstance();
    NDefFileNode* const dummy = NDefFileNode::GetDummyNode();
    EXPECT_EQ(mgr->GetDefFile(NHashedString()), dummy);
    EXPECT_EQ(mgr->GetDefFile(NHashedString("")), dummy);
    EXPECT_EQ(mgr->GetDefFile(NHashedString("Missing.ndd")), dummy);
    EXPECT_EQ(dummy->dummy, 1);
    EXPECT_EQ(dummy->keys.count, 0u);
    EXPECT_EQ(dummy->children.count, 0u);

    // The stream sources are asked once: a file that appears later keeps the first answer.
    WriteDefFile("Missing.ndd", "late");
    EXPECT_EQ(mgr->GetDefFile(NHashedString("Missing.ndd")), dummy);
    EXPECT_FALSE(mgr->DefFileExists(NHashedString("MISSING.NDD")));
    // The two spellings share one entry, and the null and empty names added none.
    EXPECT_EQ(mgr->existenceCache.count, 1u);
}

TEST_F(NDefMgrTest, AFileIsReadOnceAndSharedAcrossLetterCase) {
    WriteDefFile("Shared.ndd", "first");
    NDefMgr* const mgr = NDefMgr::GetInstance();
    NDefFileNode* const file = mgr->GetDefFile(NHashedString("Shared.ndd"));
    ASSERT_EQ(file->dummy, 0);
    EXPECT_EQ(file->name, NHashedString("Root"));
    EXPECT_TRUE(file->GetKeyValue(NHashedString("value")) == "first");

    WriteDefFile("Shared.ndd", "second");  // never read again
    // The same pointer is expected, not just equal content: callers share one tree, and names that
    // differ only in case lead to it.
    EXPECT_EQ(mgr->GetDefFile(NHashedString("Shared.ndd")), file);
    EXPECT_EQ(mgr->GetDefFile(NHashedString("SHARED.ndd")), file);
    EXPECT_TRUE(file->GetKeyValue(NHashedString("value")) == "first");
    EXPECT_EQ(mgr->files.count, 1u);
}

TEST_F(NDefMgrTest, DamagedFilesGiveTheDummyNodeAndVanishedOnesAnEmptyRoot) {
    // The explicit size keeps the zero bytes, at which a plain C string would end.
    ASSERT_TRUE(WriteFileBytes(temp.Join("Damaged.ndd"), std::string(".ndd\x01\x00\x02\x00\xFF\xFF\xFF\x7F", 12)));
    ASSERT_TRUE(WriteFileBytes(temp.Join("Cut.ndd"), std::string(".ndd\x01", 5)));
    NDefMgr* const mgr = NDefMgr::GetInstance();
    // Shipped data that is refused says so on standard error, naming the file, once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(mgr->GetDefFile(NHashedString("Damaged.ndd")), NDefFileNode::GetDummyNode());
    // The repeated lookup is there for the count below: the refusal is remembered, so it must not
    // be reported again.
    EXPECT_EQ(mgr->GetDefFile(NHashedString("Damaged.ndd")), NDefFileNode::GetDummyNode());
    EXPECT_EQ(mgr->GetDefFile(NHashedString("Cut.ndd")), NDefFileNode::GetDummyNode());
    std::string const said = testing::internal::GetCapturedStderr();
    std::string const line = "Definition file \"Damaged.ndd\" is damaged (";
    size_t const first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    // Searching from one past the first hit finds a second copy of the message, if there is one.
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << "said once: " << said;
    EXPECT_NE(said.find("Definition file \"Cut.ndd\" is damaged (shorter than its header)"), std::string::npos) << said;

    WriteDefFile("Vanishing.ndd", "x");
    // This call fixes the answer "exists" before the file is removed. The lookup after it goes by
    // that answer, fails to read, and yields an ordinary empty root instead of the dummy.
    ASSERT_TRUE(mgr->DefFileExists(NHashedString("Vanishing.ndd")));
    std::remove((folder + "/Vanishing.ndd").c_str());
    NDefFileNode* const vanished = mgr->GetDefFile(NHashedString("Vanishing.ndd"));
    EXPECT_NE(vanished, NDefFileNode::GetDummyNode());
    EXPECT_EQ(vanished->dummy, 0);
    EXPECT_EQ(vanished->keys.count, 0u);
    EXPECT_EQ(vanished->children.count, 0u);
}

TEST_F(NDefMgrTest, AliasesWinOverTheResolver) {
    NDefMgr* const mgr = NDefMgr::GetInstance();
    mgr->SetAlias(NHashedString("Short"), NHashedString("Target.ndd"));
    EXPECT_EQ(mgr->ResolveAlias(NHashedString("Plain")), NHashedString("Plain"));  // no alias, no resolver
    gDefFileNameResolver.functions.push(ResolveWithPrefix);
    // The resolver would have made "Game_short.ndd" of this; the alias is found first, whatever
    // the letter case.
    EXPECT_EQ(mgr->ResolveAlias(NHashedString("short")), NHashedString("Target.ndd"));
    // There is no alias for "Level", so the resolver gives "Game_Level.ndd", which equals the
    // upper-case spelling.
    EXPECT_EQ(mgr->ResolveAlias(NHashedString("Level")), NHashedString("GAME_LEVEL.NDD"));

    // One step only: an alias target is not looked up again.
    mgr->SetAlias(NHashedString("Target.ndd"), NHashedString("Elsewhere.ndd"));
    // The resolver is still installed here, so this also shows that an alias target is not passed
    // through it.
    EXPECT_EQ(mgr->ResolveAlias(NHashedString("Short")), NHashedString("Target.ndd"));
    mgr->SetAlias(NHashedString("Short"), NHashedString("Other.ndd"));  // overwrites
    EXPECT_EQ(mgr->ResolveAlias(NHashedString("Short")), NHashedString("Other.ndd"));
}

TEST_F(NDefMgrTest, GetAliasedDefFileLoadsTheResolvedFile) {
    WriteDefFile("Game_Menu.ndd", "menu");
    NDefMgr* const mgr = NDefMgr::GetInstance();
    gDefFileNameResolver.functions.push(ResolveWithPrefix);
    NDefFileNode* const viaResolver = mgr->GetAliasedDefFile(NHashedString("Menu"));
    EXPECT_TRUE(viaResolver->GetKeyValue(NHashedString("value")) == "menu");
    mgr->SetAlias(NHashedString("TheMenu"), NHashedString("Game_Menu.ndd"));
    // Trees are cached under the resolved name, so the alias and the resolver reach the very same
    // node.
    EXPECT_EQ(mgr->GetAliasedDefFile(NHashedString("TheMenu")), viaResolver);

    // Emptied first so that only one resolver is installed and the result can come from no other.
    gDefFileNameResolver.functions.free();
    gDefFileNameResolver.functions.push(ResolveToNothing);
    EXPECT_EQ(mgr->ResolveAlias(NHashedString("Anything")), gEmptyHashedString);
    // An empty resolved name is treated like an empty name passed in directly.
    EXPECT_EQ(mgr->GetAliasedDefFile(NHashedString("Anything")), NDefFileNode::GetDummyNode());
}

TEST_F(NDefMgrTest, FindAliasForGivesTheLastAliasInHashedOrder) {
    NDefMgr* const mgr = NDefMgr::GetInstance();
    NHashedString const first("AliasOne");
    NHashedString const second("AliasTwo");
    NHashedString const target("AliasTarget.ndd");
    mgr->SetAlias(first, target);
    mgr->SetAlias(second, target);
    mgr->SetAlias(NHashedString("Unrelated"), NHashedString("Other.ndd"));
    // The order follows the hashed names, not the order in which the aliases were set, so the
    // expected one is worked out with the same comparison.
    EXPECT_EQ(mgr->FindAliasFor(target), first < second ? second : first);
    EXPECT_EQ(mgr->FindAliasFor(NHashedString("Nobody.ndd")), gNullHashedString);
}

TEST_F(NDefMgrTest, DestroyInstanceForgetsEverything) {
    WriteDefFile("Kept.ndd", "one");
    NDefMgr* mgr = NDefMgr::GetInstance();
    EXPECT_EQ(mgr->GetDefFile(NHashedString("Kept.ndd"))->dummy, 0);
    mgr->SetAlias(NHashedString("K"), NHashedString("Kept.ndd"));
    // The old pointer is dead after this call and has to be fetched again before use.
    NDefMgr::DestroyInstance();
    WriteDefFile("Kept.ndd", "two");
    mgr = NDefMgr::GetInstance();
    EXPECT_EQ(mgr->aliases.count, 0u);
    // Reading "two" proves that the cached tree went too, not just the aliases.
    EXPECT_TRUE(mgr->GetDefFile(NHashedString("Kept.ndd"))->GetKeyValue(NHashedString("value")) == "two");
}

TEST_F(NDefMgrTest, FilesInsidePackagesLoadWithExactlyTheirOwnBytes) {
    NDefFile tree;
    tree.name = NHashedString("Packed");
    tree.SetKeyValueText(NHashedString("value"), "from the package");
    std::vector<uint8_t> bytes;
    tree.WriteNDDToBuffer(bytes);
    // The entry after it would be read as more of the tree if the read ran past the entry's end.
    std::vector<uint8_t> const after(64, 0xFF);
    std::string const packagePath = folder + "/Data.npk";
    {
        // The inner scope finishes and closes the package before anything opens it for reading.
        NPackFile package;
        ASSERT_TRUE(package.Create(packagePath.c_str()));
        ASSERT_TRUE(package.AddData("Packed.ndd", bytes.data(), static_cast<int>(bytes.size())));
        ASSERT_TRUE(package.AddData("After.bin", after.data(), static_cast<int>(after.size())));
        ASSERT_TRUE(package.Close());
    }
    // Drops the folder source, leaving the package as the only place the name can be found.
    NStreamMgr::DestroyInstance();
    ASSERT_TRUE(NStreamMgr::GetInstance()->AddPackage(packagePath.c_str()));
    // The entry was added as "Packed.ndd", so lookup inside a package ignores case as well.
    NDefFileNode* const file = NDefMgr::GetInstance()->GetDefFile(NHashedString("packed.ndd"));
    ASSERT_EQ(file->dummy, 0);
    EXPECT_TRUE(file->GetKeyValue(NHashedString("value")) == "from the package");
}

TEST_F(NDefMgrTest, TextFormsLoadThroughTheStreamSources) {
    std::string const ini = folder + "/Settings.ini";
    std::string const xml = folder + "/Menu.xml";
    ASSERT_TRUE(WriteFileBytes(ini, "[Video]\nWidth=640\n"));
    ASSERT_TRUE(WriteFileBytes(xml, "<Menu Title=\"Main\"><Item/></Menu>"));

    // The sources hold the folder, so its files are found by the names the data uses.
    NINIFile settings;
    // With the first flag false the name goes to the stream sources; with true, as further down,
    // it is taken as a plain path only.
    EXPECT_TRUE(settings.Load("Settings.ini", false, false, false));
    EXPECT_TRUE(settings.HasValue(NHashedString("video"), NHashedString("width")));
    EXPECT_FALSE(settings.Load("Settings.ini", true, false, false));  // a plain path relative to the working folder: not there

    NXMLFile menu;
    EXPECT_TRUE(menu.LoadXMLFile("Menu.xml", true));  // no plain file there: the sources serve it
    ASSERT_EQ(menu.elements.count, 1u);

    NDefFile fromXML;
    EXPECT_TRUE(fromXML.LoadXML("Menu.xml", false));
    // The top element becomes a child of the root, and its attributes become that child's keys.
    EXPECT_TRUE(fromXML.GetChildByName(NHashedString("menu"))->GetKeyValue(NHashedString("title")) == "Main");
    NDefFile fromINI;
    EXPECT_TRUE(fromINI.LoadINI("Settings.ini", false));
    // An INI section turns into a child node and its entries into keys, so both text forms are
    // read through the same calls.
    EXPECT_TRUE(fromINI.GetChildByName(NHashedString("Video"))->GetKeyValue(NHashedString("Width")) == "640");
    NDefFile missing;
    EXPECT_FALSE(missing.LoadNDD("Nothing.ndd"));
}
