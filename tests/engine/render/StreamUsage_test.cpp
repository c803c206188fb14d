/*
 * Checks two kinds of lookup: from a stream usage to its OpenGL attribute layout, and from a
 * shader semantic's text to a usage. Each test walks a table and asks the lookups about one row at
 * a time, with no state kept between rows. Values that name no usage have a defined answer too:
 * element size 0 and -1 components, or SU_NONE for text.
 */
#include "StreamUsage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace {

TEST(StreamUsageTest, LookupsGiveEachUsageItsGLLayoutAndNothingForUnusedValues) {
    struct Case {
        int usage;
        int elementSize;
        unsigned int glType;
        int components;
        bool normalized;
    };
    // Colours and blend indices are both four bytes, but only colours are normalized: the shader
    // gets those as 0 to 1, while indices must keep their whole values.
    Case const cases[] = {
        {SU_POSITION, 4, GL_FLOAT, 3, false},        {SU_NORMAL, 4, GL_FLOAT, 3, false},
        {SU_TANGENT, 4, GL_FLOAT, 3, false},         {SU_BINORMAL, 4, GL_FLOAT, 3, false},
        {SU_COLOR, 1, GL_UNSIGNED_BYTE, 4, true},    {SU_TEXCOORD0, 4, GL_FLOAT, 2, false},
        {SU_TEXCOORD7, 4, GL_FLOAT, 2, false},       {SU_BLENDINDICES, 1, GL_UNSIGNED_BYTE, 4, false},
        {SU_BLENDWEIGHT, 4, GL_FLOAT, 4, false},     {15, 0, GL_FLOAT, -1, false},
        {SU_NONE, 0, GL_FLOAT, -1, false},           {-1, 0, GL_FLOAT, -1, false},
        {1000, 0, GL_FLOAT, -1, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.usage);
        EXPECT_EQ(GetStreamUsageElementSize(c.usage), c.elementSize);
        EXPECT_EQ(GetStreamUsageGLType(c.usage), c.glType);
        EXPECT_EQ(GetStreamUsageComponentCount(c.usage), c.components);
        EXPECT_EQ(IsStreamUsageNormalized(c.usage), c.normalized);
    }
}

TEST(StreamUsageTest, SemanticsMatchByPrefixIgnoringCaseAndTexCoordsTakeTheirNumber) {
    struct Case {
        char const* text;
        int usage;
    };
    // Only one digit makes a set number: TEXCOORD12 read by its last digit would wrongly give set
    // 2.
    Case const cases[] = {
        {"POSITION", SU_POSITION},
        {"position0", SU_POSITION},
        {"NORMAL", SU_NORMAL},
        {"COLOR0", SU_COLOR},
        {"color", SU_COLOR},
        {"TANGENT", SU_TANGENT},
        {"BINORMAL", SU_BINORMAL},
        {"BLENDINDICES", SU_BLENDINDICES},
        {"BlendWeight", SU_BLENDWEIGHT},
        {"TEXCOORD", SU_TEXCOORD0},
        {"TEXCOORD0", SU_TEXCOORD0},
        {"TEXCOORD1", SU_TEXCOORD0 + 1},
        {"texcoord7", SU_TEXCOORD7},
        {"TEXCOORDX", SU_TEXCOORD0},  // a last character that is not a digit
        // Sets beyond 7 name no stream: they must not land on the blend streams or on another set.
        {"TEXCOORD8", SU_NONE},
        {"TEXCOORD9", SU_NONE},
        {"TEXCOORD12", SU_NONE},
        {"TEXCOORD99999999999999999999", SU_NONE},
        {"WEIRD", SU_NONE},
        {"POS", SU_NONE},  // shorter than the word
        {"", SU_NONE},
        {nullptr, SU_NONE},
    };
    for (Case const& c : cases) {
        // The null row needs printable text for the trace; the call below still gets the null
        // itself.
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(StreamUsageFromSemantic(c.text), c.usage);
    }
}

}  // namespace
