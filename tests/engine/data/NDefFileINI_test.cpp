/*
 * Loads INI text and files into a definition tree, where each section becomes a child node and its
 * entries become that child's keys. Keys ahead of the first section go to a child with the null
 * name.
 */
#include "NDefFileNode.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestFiles.h"

TEST(NDefFileINI, SectionsBecomeChildrenInHashedOrder) {
    char const text[] = "a=1\n[S]\nb: 2\n[s]\nc=3\n";
    NDefFile root;
    root.name = NHashedString("IniRoot");
    root.LoadINIFromText(text, static_cast<int>(sizeof(text) - 1));
    EXPECT_EQ(root.name, NHashedString("IniRoot"));
    ASSERT_EQ(root.children.count, 2u);
    // Child order follows the hash values, so the test works out which of the two comes first.
    bool const nullFirst = gNullHashedString < NHashedString("S");
    NDefFileNode const& top = root.children[nullFirst ? 0 : 1];
    NDefFileNode const& s = root.children[nullFirst ? 1 : 0];
    EXPECT_EQ(top.name, gNullHashedString);
    EXPECT_STREQ(NString(top.name).text, "NULL");
    EXPECT_TRUE(top.GetKeyValue(NHashedString("a")) == "1");
    EXPECT_EQ(s.name, NHashedString("S"));
    // A colon separates like an equals sign, and the space after it is dropped.
    EXPECT_TRUE(s.GetKeyValue(NHashedString("B")) == "2");
    EXPECT_TRUE(s.GetKeyValue(NHashedString("C")) == "3");  // sections are case-insensitive here
}

TEST(NDefFileINI, LoadsPlainFilesAndLeavesMissingOnesEmpty) {
    TempFolder const temp("vork_defini");
    ASSERT_TRUE(temp.IsValid());
    std::string const path = temp.Join("tree.ini");
    WriteFileBytes(path, "[Video]\r\nWidth = 640\r\n");
    NDefFile root;
    ASSERT_TRUE(root.LoadINI(path.c_str(), true));
    ASSERT_EQ(root.children.count, 1u);
    EXPECT_TRUE(root.GetChildByName(NHashedString("video"))->GetKeyValue(NHashedString("width")) == "640");
    EXPECT_FALSE(root.LoadINI(temp.Join("missing.ini").c_str(), true));
    // The failed load also clears the Video section loaded before.
    EXPECT_EQ(root.children.count, 0u);
}
