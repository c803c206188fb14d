/*
 * Converts definition files between XML and the binary form and checks that nothing is lost on the
 * way. The main test compiles a sample, dumps it back to XML, compares the two parsed trees, and
 * then compiles the dump again to compare bytes. The others cover the error texts for bad input,
 * missing files and unwritable targets, the refusal of damaged binary data, and the flag that adds
 * the root element to a dump. Files are written into a temporary folder held by the fixture.
 */
#include "NDefFileForms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "NDefFileNode.h"
#include "NXMLFile.h"
#include "support/TestFiles.h"

namespace {

// Names as the tree sees them: without regard to case (a name reads back with the text first
// registered for it in the run).
std::string Folded(NString const& name) {
    return name.ToLower().text;
}

// Element names, attributes (as a set: the tree keeps keys in hashed order) and child order agree.
void ExpectSameElements(NUtilVector<NXMLTree*> const& a, NUtilVector<NXMLTree*> const& b, std::string const& path) {
    // Sizes must agree before the loop, which indexes both lists by the count of a. The assertion
    // leaves only this call, so the callers further up go on comparing their remaining elements.
    ASSERT_EQ(a.count, b.count) << path;
    for (uint32_t i = 0; i < a.count; ++i) {
        // The path grows with each level, as in /RenderPath[0]/Pass[1]/Target[0], so a failure
        // names the element it belongs to.
        std::string const here = path + "/" + a[i]->name.text + "[" + std::to_string(i) + "]";
        EXPECT_EQ(Folded(a[i]->name), Folded(b[i]->name)) << here;
        std::map<std::string, std::string> attributesA;
        std::map<std::string, std::string> attributesB;
        for (uint32_t k = 0; k < a[i]->attributes.count; ++k) attributesA[Folded(a[i]->attributes[k]->name)] = a[i]->attributes[k]->value.text;
        for (uint32_t k = 0; k < b[i]->attributes.count; ++k) attributesB[Folded(b[i]->attributes[k]->name)] = b[i]->attributes[k]->value.text;
        EXPECT_EQ(attributesA, attributesB) << here;
        ExpectSameElements(a[i]->children, b[i]->children, here);
    }
}

// Covers two top-level elements, repeated sibling names, escaped characters in values, an empty
// attribute and a comment, which the comparison of elements does not look at.
char const kSource[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- a definition file as authored -->\n"
    "<RenderPath Name=\"Engine\" Passes=\"3\">\n"
    "  <Pass Name=\"Clear\" Colour=\"0 0 0 1\"/>\n"
    "  <Pass Name=\"World\" Filter=\"a &lt; b &amp;&amp; c &gt; d\" Quote=\"say &quot;hi&quot;\">\n"
    "    <Target Format=\"RGBA8\" Empty=\"\"/>\n"
    "    <Target Format=\"Depth24\"/>\n"
    "  </Pass>\n"
    "  <Pass Name=\"Overlay\"/>\n"
    "</RenderPath>\n"
    "<Tuning Speed=\"1.500000\" Enabled=\"true\"/>\n";

class NDefFileFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(temp.IsValid());
        folder = temp.Path();
    }
    std::string Write(char const* name, std::string const& text) {
        std::string const path = temp.Join(name);
        WriteFileBytes(path, text);
        return path;
    }
    TempFolder temp{"vork_forms"};
    std::string folder;
};

}  // namespace

TEST_F(NDefFileFormsTest, XMLToNDDToXMLKeepsNamesKeysValuesAndChildOrder) {
    std::string const xmlPath = Write("RenderPath.ndd.xml", kSource);
    std::string const nddPath = folder + "/RenderPath.ndd";
    NString error;
    ASSERT_TRUE(ConvertXMLToNDD(xmlPath.c_str(), nddPath.c_str(), error)) << error.text;

    NString dumped;
    // With flags of 0 the file's own root is left out, so the dump has the same two top-level
    // elements as the source.
    ASSERT_TRUE(DumpNDDAsXML(nddPath.c_str(), 0, dumped, error)) << error.text;

    NXMLFile original;
    // The size of the array includes the terminating zero, which is not part of the text.
    original.ParseXMLText(kSource, static_cast<int>(sizeof(kSource) - 1));
    NXMLFile back;
    back.ParseXMLText(dumped.text, dumped.length);
    ExpectSameElements(original.elements, back.elements, "");

    // And the dump compiles again to the very same bytes.
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    ASSERT_TRUE(ConvertXMLTextToNDD(kSource, static_cast<int>(sizeof(kSource) - 1), "source", first, error));
    ASSERT_TRUE(ConvertXMLTextToNDD(dumped.text, dumped.length, "dump", second, error)) << error.text;
    // Stricter than the tree comparison, since it also covers the order of keys and the case of
    // names. The differing labels \"source\" and \"dump\" must leave no trace in the output.
    EXPECT_EQ(first, second);
}

TEST_F(NDefFileFormsTest, ConversionErrorsNameTheFileAndLine) {
    // Item is never closed, so the mismatch shows at the closing Root tag on the third line.
    std::string const bad = Write("Bad.xml", "<Root>\n  <Item Name=\"x\">\n</Root>\n");
    NString error;
    EXPECT_FALSE(ConvertXMLToNDD(bad.c_str(), (folder + "/Bad.ndd").c_str(), error));
    // A result of 0 from rfind with start 0 means the message begins with the path and line
    // number.
    EXPECT_EQ(std::string(error.text).rfind(bad + ":3: ", 0), 0u) << error.text;
    // A failed conversion must not leave an output file behind.
    FILE* const notWritten = fopen((folder + "/Bad.ndd").c_str(), "rb");
    EXPECT_EQ(notWritten, nullptr);
    if (notWritten != nullptr) fclose(notWritten);

    EXPECT_FALSE(ConvertXMLToNDD((folder + "/Missing.xml").c_str(), (folder + "/M.ndd").c_str(), error));
    EXPECT_NE(std::string(error.text).find("Missing.xml"), std::string::npos) << error.text;

    std::string const good = Write("Good.xml", "<A/>");
    // Here the source is good and the target's folder does not exist, so the message has to name
    // the output file instead.
    EXPECT_FALSE(ConvertXMLToNDD(good.c_str(), (folder + "/no/folder/G.ndd").c_str(), error));
    EXPECT_NE(std::string(error.text).find("G.ndd"), std::string::npos) << error.text;
}

TEST_F(NDefFileFormsTest, DumpRefusesADamagedFileWithItsReason) {
    // The name length says 9 but only the two bytes \"Ro\" follow. The explicit size of 14 is
    // needed because the data holds zero bytes that would otherwise end the string early.
    std::string const damaged = Write("Damaged.ndd", std::string(".ndd\x01\x00\x02\x00\x09\x00\x00\x00Ro", 14));
    NString out;
    NString error;
    EXPECT_FALSE(DumpNDDAsXML(damaged.c_str(), 0, out, error));
    EXPECT_EQ(out.length, 0);
    EXPECT_NE(std::string(error.text).find("Damaged.ndd: damaged definition file"), std::string::npos) << error.text;
}

TEST_F(NDefFileFormsTest, DumpWithTheRootFlagShowsTheRoot) {
    NDefFile root;
    // The expected text below spells both names exactly, which holds only while nothing earlier in
    // the run registers them in another case.
    root.name = NHashedString("DumpRoot");
    root.SetKeyValueText(NHashedString("DumpKey"), "v");
    std::vector<uint8_t> bytes;
    root.WriteNDDToBuffer(bytes);
    NString out;
    NString error;
    ASSERT_TRUE(ConvertNDDBytesToXML(bytes.data(), bytes.size(), "x", NDefFileNode::kXMLWriteRoot, out, error));
    EXPECT_TRUE(out == "<DumpRoot DumpKey=\"v\" />\r\n") << out.text;
}
