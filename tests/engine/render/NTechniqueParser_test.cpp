/*
 * Checks how technique text becomes engine data in three separate steps: an XML description gives
 * technique and pass names, a file of sections fills the tables of one pass, and single value
 * strings become GL constants or floats. Tables of inputs and expected results drive many of the
 * tests, with SCOPED_TRACE naming the failing row. Letter case is the rule to watch: XML element
 * and attribute names and render-state values ignore it, while section names and sampler values
 * keep it. Bad values fall back to defaults instead of failing, whereas a description over its
 * limits is refused.
 */
#include "NTechniqueParser.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "NGLObjectTechniquePass.h"
#include "NRenderer.h"

namespace {

// The technique names and their pass names, as "Tech(P0,P1) Other()".
std::string Describe(NUtilVector<NTechniqueDescription> const& list) {
    // Flattening the list lets one string comparison cover names, order and nesting together. A
    // technique without passes still shows, as "A()".
    std::string out;
    for (uint32_t t = 0; t < list.count; ++t) {
        if (t > 0) out += " ";
        out += list[t].name.text;
        out += "(";
        for (uint32_t p = 0; p < list[t].passes.count; ++p) {
            if (p > 0) out += ",";
            out += list[t].passes[p].text;
        }
        out += ")";
    }
    return out;
}

std::string ParseToText(std::string const& xml) {
    NUtilVector<NTechniqueDescription> list;
    // Success is expected even for empty or broken text, which just yields an empty list. The
    // length is passed along with the pointer.
    EXPECT_TRUE(NTechniqueParser::ParseDescription(xml.c_str(), static_cast<int>(xml.size()), list));
    return Describe(list);
}

TEST(TechniqueParserTest, DescriptionsKeepNamedTechniquesAndPassesInDocumentOrder) {
    struct Case {
        char const* xml;
        char const* expected;
    };
    // In the second row the tags and the attribute are written in mixed case and still match,
    // while the names B, x and A come through unchanged. In the third, P0 and P vanish with their
    // unnamed techniques, and T keeps only its one named pass.
    Case const cases[] = {
        {"<technique name=\"SpriteTech\"><pass name=\"P0\"/><pass name=\"P1\"/></technique>", "SpriteTech(P0,P1)"},
        {"<Technique NAME=\"B\"><PASS Name=\"x\"/></Technique><technique name=\"A\"/>", "B(x) A()"},
        // Unnamed or empty-named elements go with everything inside them.
        {"<technique><pass name=\"P0\"/></technique><technique name=\"\"><pass name=\"P\"/></technique><technique name=\"T\"><pass/><pass "
         "name=\"\"/><pass name=\"Q\"/></technique>",
         "T(Q)"},
        // The last of several name attributes counts.
        {"<technique name=\"first\" name=\"second\"><pass name=\"a\" name=\"b\"/></technique>", "second(b)"},
        // Only direct children of top-level techniques are read.
        {"<root><technique name=\"Nested\"/></root><technique name=\"T\"><group><pass name=\"deep\"/></group><pass name=\"P\"/></technique>",
         "T(P)"},
        {"", ""},
        {"garbage < > </ <technique name=", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(ParseToText(c.xml), c.expected);
    }
}

TEST(TechniqueParserTest, DescriptionsBeyondTheLimitsAreRefusedWhole) {
    std::string manyTechniques;
    // The loop runs up to and including the limit, so it writes one technique too many; the pass
    // loop below does the same inside a single technique.
    for (int i = 0; i <= NTechniqueParser::kMaxTechniques; ++i) manyTechniques += "<technique name=\"T" + std::to_string(i) + "\"/>";
    std::string manyPasses = "<technique name=\"T\">";
    for (int i = 0; i <= NTechniqueParser::kMaxPassesPerTechnique; ++i) manyPasses += "<pass name=\"P" + std::to_string(i) + "\"/>";
    manyPasses += "</technique>";
    for (std::string const& xml : {manyTechniques, manyPasses}) {
        NUtilVector<NTechniqueDescription> list;
        EXPECT_FALSE(NTechniqueParser::ParseDescription(xml.c_str(), static_cast<int>(xml.size()), list));
        // A refused description leaves the list empty, not filled with the entries that came
        // before the limit, so a caller cannot mistake it for a shorter one.
        EXPECT_EQ(list.count, 0u);
    }
    // Exactly at the limit is fine.
    std::string atLimit;
    // With < instead of <= this writes exactly the permitted number.
    for (int i = 0; i < NTechniqueParser::kMaxTechniques; ++i) atLimit += "<technique name=\"T" + std::to_string(i) + "\"/>";
    NUtilVector<NTechniqueDescription> list;
    EXPECT_TRUE(NTechniqueParser::ParseDescription(atLimit.c_str(), static_cast<int>(atLimit.size()), list));
    EXPECT_EQ(list.count, static_cast<uint32_t>(NTechniqueParser::kMaxTechniques));
}

// Holds one pass whose tables the tests fill from text. The lookup helpers return empty text for a
// missing key, so a failed comparison prints both values instead of following a null pointer.
class PassTablesTest : public ::testing::Test {
protected:
    void Fill(std::string const& text) { NTechniqueParser::FillPassTables(pass, text.c_str(), static_cast<int>(text.size())); }
    // The table runs opposite to the file: a line reads "inPos = POSITION", but the usage is the
    // key and the shader's input name the value.
    std::string Attribute(int usage) {
        auto const* node = pass.attributes.find(static_cast<StreamUsage>(usage));
        return node != nullptr ? node->value.GetString() : "";
    }
    std::string RenderState(char const* key) {
        // The second argument keeps the letter case in the hash, which the keys of these tables
        // need in order to match.
        auto const* node = pass.renderStates.find(NHashedString(key, true));
        return node != nullptr ? node->value.GetString() : "";
    }
    std::string SamplerValue(char const* sampler, char const* key) {
        auto const* s = pass.samplers.find(NHashedString(sampler, true));
        // A separate text for a missing section, so that it cannot be confused with a section that
        // exists but lacks the key.
        if (s == nullptr) return "<no sampler>";
        auto const* node = s->value.find(NHashedString(key, true));
        return node != nullptr ? node->value.GetString() : "";
    }
    NGLObjectTechniquePass pass{0};
};

TEST_F(PassTablesTest, SectionsFillAttributesRenderStatesAndSamplers) {
    // Both = and : separate a key from its value, and a line starting with a semicolon is a
    // comment. The attributes deliberately mix three usable usages with an unknown one and a
    // texture coordinate index that is too high.
    Fill("; a pass\n"
         "[Attributes]\n"
         "inPos = POSITION\n"
         "inUV = TEXCOORD1\n"
         "inColor: COLOR0\n"
         "inOdd = WEIRD\n"
         "inFar = TEXCOORD8\n"
         "[Uniforms]\n"
         "wvpMat = float4x4, 1, renderable\n"
         "[RenderStates]\n"
         "AlphaBlendEnable = TRUE\n"
         "SrcBlend = SrcAlpha\n"
         "[DiffuseSampler]\n"
         "Texture = diffuseTex\n"
         "AddressU = clamp\n");
    EXPECT_EQ(Attribute(SU_POSITION), "inPos");
    // The texture coordinate usages follow each other in the enum, so TEXCOORD1 is the first one
    // plus 1.
    EXPECT_EQ(Attribute(SU_TEXCOORD0 + 1), "inUV");
    EXPECT_EQ(Attribute(SU_COLOR), "inColor");
    EXPECT_EQ(pass.attributes.count, 3u);  // WEIRD and TEXCOORD8 bind nothing
    EXPECT_EQ(pass.renderStates.count, 2u);
    EXPECT_TRUE(NTechniqueParser::IsTrue(pass.renderStates.find(NHashedString("AlphaBlendEnable", true))->value));
    EXPECT_EQ(RenderState("SrcBlend"), "SrcAlpha");
    // Sampler values keep their letter case; the uniforms section is no sampler.
    EXPECT_EQ(SamplerValue("DiffuseSampler", "Texture"), "diffuseTex");
    EXPECT_EQ(SamplerValue("DiffuseSampler", "AddressU"), "clamp");
    EXPECT_EQ(SamplerValue("Uniforms", "wvpMat"), "<no sampler>");
    // Any section other than the three known names becomes a sampler, so a count of 1 shows that
    // none of those three was also stored as one.
    EXPECT_EQ(pass.samplers.count, 1u);
    // The whole file is kept for the parameters.
    NString uniform;
    EXPECT_TRUE(pass.stateFile.GetValue(NHashedString("Uniforms", true), NHashedString("wvpMat", true), uniform));
    // Every render-state value read is collected for the developer display.
    auto const* seen = RenderStateValueSets.find(NHashedString("SrcBlend", true));
    // This table does not belong to the pass and can hold values from other fills too. The test
    // therefore looks for its one value instead of counting entries.
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->value.contains(NHashedString("SrcAlpha")));
}

TEST_F(PassTablesTest, SectionNamesAreExactAndRefillingEmptiesTheTablesFirst) {
    Fill("[Attributes]\na = POSITION\n[RenderStates]\nZEnable = False\n[S]\nMagFilter = Point\n");
    ASSERT_EQ(pass.attributes.count, 1u);
    // Another letter case makes a sampler section of that name; the old tables are gone.
    Fill("before = header\n[attributes]\nb = NORMAL\n");
    // Section names are compared exactly, so [attributes] fills no attribute. NORMAL is stored as
    // plain sampler text under the key b, and the sampler S of the first fill is gone.
    EXPECT_EQ(pass.attributes.count, 0u);
    EXPECT_EQ(pass.renderStates.count, 0u);
    EXPECT_EQ(SamplerValue("attributes", "b"), "NORMAL");
    EXPECT_EQ(pass.samplers.count, 1u);  // lines before the first header belong to no sampler
    // Even empty text clears the tables, so a pass cannot keep entries from an earlier file.
    Fill("");
    EXPECT_EQ(pass.samplers.count, 0u);
}

TEST_F(PassTablesTest, OfTwoAttributesWithOneUsageTheLaterKeyWins) {
    Fill("[Attributes]\nzz = POSITION\naa = POSITION\n");
    ASSERT_EQ(pass.attributes.count, 1u);
    // The winner cannot be written down as a constant, because it depends on the hash values of
    // the two keys and not on their order in the file.
    std::string const winner = Attribute(SU_POSITION);
    // Key order is the order of the hashed key values.
    NHashedString const a("aa", true);
    NHashedString const z("zz", true);
    // Keys are visited in ascending order and a later one overwrites the entry: if aa sorts first,
    // zz is written last and stays.
    EXPECT_EQ(winner, (a < z) ? "zz" : "aa");
}

TEST(TechniqueValuesTest, RenderStateValuesIgnoreLetterCaseAndFallBackToTheirDefaults) {
    struct Case {
        char const* text;
        unsigned int compare;
        unsigned int blend;
        unsigned int polygon;
    };
    // Each text goes through all three functions, so a row also checks the fallbacks of the two it
    // does not belong to. "Less" gives GL_LESS for the comparison but GL_ONE and GL_FILL for the
    // others. BothInvSrcAlpha and BlendFactor have no mapping here and end up at GL_ONE.
    Case const cases[] = {
        {"Always", GL_ALWAYS, GL_ONE, GL_FILL},
        {"never", GL_NEVER, GL_ONE, GL_FILL},
        {"Less", GL_LESS, GL_ONE, GL_FILL},
        {"LessEqual", GL_LEQUAL, GL_ONE, GL_FILL},
        {"EQUAL", GL_EQUAL, GL_ONE, GL_FILL},
        {"GreaterEqual", GL_GEQUAL, GL_ONE, GL_FILL},
        {"Greater", GL_GREATER, GL_ONE, GL_FILL},
        {"NotEqual", GL_NOTEQUAL, GL_ONE, GL_FILL},
        {"Zero", GL_ALWAYS, GL_ZERO, GL_FILL},
        {"SrcColor", GL_ALWAYS, GL_SRC_COLOR, GL_FILL},
        {"InvSrcColor", GL_ALWAYS, GL_ONE_MINUS_SRC_COLOR, GL_FILL},
        {"srcalpha", GL_ALWAYS, GL_SRC_ALPHA, GL_FILL},
        {"InvSrcAlpha", GL_ALWAYS, GL_ONE_MINUS_SRC_ALPHA, GL_FILL},
        {"DestAlpha", GL_ALWAYS, GL_DST_ALPHA, GL_FILL},
        {"InvDestAlpha", GL_ALWAYS, GL_ONE_MINUS_DST_ALPHA, GL_FILL},
        {"DestColor", GL_ALWAYS, GL_DST_COLOR, GL_FILL},
        {"InvDestColor", GL_ALWAYS, GL_ONE_MINUS_DST_COLOR, GL_FILL},
        {"SrcAlphaSat", GL_ALWAYS, GL_SRC_ALPHA_SATURATE, GL_FILL},
        {"BothInvSrcAlpha", GL_ALWAYS, GL_ONE, GL_FILL},
        {"BlendFactor", GL_ALWAYS, GL_ONE, GL_FILL},
        {"Wireframe", GL_ALWAYS, GL_ONE, GL_LINE},
        {"point", GL_ALWAYS, GL_ONE, GL_POINT},
        {"Solid", GL_ALWAYS, GL_ONE, GL_FILL},
        {"", GL_ALWAYS, GL_ONE, GL_FILL},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        // Hashed without the case-keeping argument, which is what lets "srcalpha" match SrcAlpha.
        NHashedString const value(c.text);
        EXPECT_EQ(NTechniqueParser::GetCompareFunc(value), c.compare);
        EXPECT_EQ(NTechniqueParser::GetBlendFactor(value), c.blend);
        EXPECT_EQ(NTechniqueParser::GetPolygonMode(value), c.polygon);
    }
    EXPECT_TRUE(NTechniqueParser::IsTrue(NHashedString("TRUE")));
    EXPECT_FALSE(NTechniqueParser::IsTrue(NHashedString("1")));
    EXPECT_EQ(NTechniqueParser::GetCullChoice(NHashedString("none")), NTechniqueParser::kCullNone);
    EXPECT_EQ(NTechniqueParser::GetCullChoice(NHashedString("CW")), NTechniqueParser::kCullClockwise);
    EXPECT_EQ(NTechniqueParser::GetCullChoice(NHashedString("ccw")), NTechniqueParser::kCullCounterClockwise);
    // Unlike the three functions above, an unknown cull text gets a result of its own instead of a
    // default, so the caller can tell it from a real choice.
    EXPECT_EQ(NTechniqueParser::GetCullChoice(NHashedString("Both")), NTechniqueParser::kCullUnknown);
}

TEST(TechniqueValuesTest, AlphaReferencesAreClampedFractionsOf255) {
    struct Case {
        char const* text;
        float expected;
    };
    // The number is clamped to 0..255 before or after the division with the same result: 128 gives
    // about 0.502, 300 gives 1 and -5 gives 0. Text that is no number, or no text at all, counts
    // as 0, and a value too large for an integer ends at 1 instead of wrapping round.
    Case const cases[] = {{"128", 128.0f / 255.0f}, {"0", 0.0f}, {"255", 1.0f}, {"300", 1.0f}, {"-5", 0.0f},
                          {"abc", 0.0f},            {"", 0.0f},  {nullptr, 0.0f}, {"99999999999999999999999", 1.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_FLOAT_EQ(NTechniqueParser::GetAlphaReference(c.text), c.expected);
    }
}

TEST(TechniqueValuesTest, SamplerValuesKeepLetterCase) {
    struct Case {
        char const* text;
        int address;
        int filter;
    };
    // The defaults are GL_REPEAT and GL_LINEAR, and a name in the wrong case gets them: "Clamp"
    // clamps to the edge, while "clamp" repeats. "None" is a known filter with the value 0, not a
    // fallback.
    Case const cases[] = {
        {"Wrap", GL_REPEAT, GL_LINEAR},          {"Clamp", GL_CLAMP_TO_EDGE, GL_LINEAR},       {"clamp", GL_REPEAT, GL_LINEAR},
        {"Border", GL_CLAMP_TO_BORDER, GL_LINEAR}, {"Mirror", GL_MIRRORED_REPEAT, GL_LINEAR},    {"MirrorOnce", GL_MIRROR_CLAMP_EXT, GL_LINEAR},
        {"Linear", GL_REPEAT, GL_LINEAR},        {"Point", GL_REPEAT, GL_NEAREST},             {"point", GL_REPEAT, GL_LINEAR},
        {"None", GL_REPEAT, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        NHashedString const value(c.text, true);
        EXPECT_EQ(NTechniqueParser::GetAddressMode(value), c.address);
        EXPECT_EQ(NTechniqueParser::GetFilter(value), c.filter);
    }
}

// GL treats a texture without its mip levels as incomplete when a mipmap filter is set, so without
// mips the result comes from the minification text alone and the mip text is ignored.
TEST(TechniqueValuesTest, MinificationFiltersComeFromThePairOnlyWithMipLevels) {
    struct Case {
        char const* minFilter;
        char const* mipFilter;
        int withMips;
        int withoutMips;
    };
    // With mips, a pair that is not known as a whole becomes GL_LINEAR_MIPMAP_LINEAR. That is why
    // "None" with "Point" gives full filtering with mips but 0 without them, and why the
    // lower-case pair in the last row matches "Linear" with "Linear" only through the fallbacks.
    Case const cases[] = {
        {"Linear", "None", GL_LINEAR, GL_LINEAR},
        {"Point", "None", GL_NEAREST, GL_NEAREST},
        {"Linear", "Linear", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {"Linear", "Point", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {"Point", "Linear", GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
        {"Point", "Point", GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {"None", "Point", GL_LINEAR_MIPMAP_LINEAR, 0},
        {"Bogus", "None", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},  // an unknown text makes an unknown pair
        {"linear", "linear", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.minFilter) + "/" + c.mipFilter);
        NHashedString const minFilter(c.minFilter, true);
        NHashedString const mipFilter(c.mipFilter, true);
        EXPECT_EQ(NTechniqueParser::GetMinFilter(minFilter, mipFilter, true), c.withMips);
        EXPECT_EQ(NTechniqueParser::GetMinFilter(minFilter, mipFilter, false), c.withoutMips);
    }
}

TEST(TechniqueValuesTest, BorderColoursReadAlphaRedGreenBlueByPositionAndSurviveShortText) {
    struct Case {
        char const* text;
        float r, g, b, a;
    };
    // After the 0x come two digits each for alpha, red, green and blue, while the output order is
    // red, green, blue, alpha. A channel is (16 * high + low) / 255, clamped to 0..1. In "0xFFF"
    // the red has only its high digit: 16 * 15 - 1 = 239, or about 0.937, and green and blue come
    // to -17 and clamp to 0.
    Case const cases[] = {
        {"0x80FF0000", 1.0f, 0.0f, 0.0f, 128.0f / 255.0f},
        {"0xff00ff00", 0.0f, 1.0f, 0.0f, 1.0f},
        {"0x000000Ff", 0.0f, 0.0f, 1.0f, 0.0f},
        {"0xFFG0FFFF", 0.0f, 1.0f, 1.0f, 1.0f},          // G counts -1: 16 * -1 + 0 clamps to 0
        {"0xFF", 0.0f, 0.0f, 0.0f, 1.0f},                  // the missing digits count -1
        {"0xFFFF", 1.0f, 0.0f, 0.0f, 1.0f},
        {"0xFFF", 15.0f * 16.0f / 255.0f - 1.0f / 255.0f, 0.0f, 0.0f, 1.0f},
        {"", 0.0f, 0.0f, 0.0f, 0.0f},
        {nullptr, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        // The starting values lie outside 0..1, so a channel left unwritten for short or null text
        // would fail the comparison.
        float rgba[4] = {-9.0f, -9.0f, -9.0f, -9.0f};
        NTechniqueParser::GetBorderColor(c.text, rgba);
        EXPECT_FLOAT_EQ(rgba[0], c.r);
        EXPECT_FLOAT_EQ(rgba[1], c.g);
        EXPECT_FLOAT_EQ(rgba[2], c.b);
        EXPECT_FLOAT_EQ(rgba[3], c.a);
    }
}

}  // namespace
