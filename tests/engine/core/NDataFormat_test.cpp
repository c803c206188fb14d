#include "NDataFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Built(char const* format, char const* expected, bool* ok) {
    NString out("left over");
    *ok = BuildDataFormat(format, format != nullptr ? static_cast<int>(std::strlen(format)) : 0, expected, out);
    return std::string(out.text, static_cast<size_t>(out.length));
}

TEST(DataFormat, ConversionsAreRebuiltWithTheirWidthAndPrecisionCapped) {
    struct Case {
        char const* format;
        char const* expected;
        char const* rebuilt;  // null: refused
    } const cases[] = {
        {"Stopwatch: %.3f", "f", "Stopwatch: %.3f"},
        {"%999999999.3f", "f", "%64.3f"},
        {"%.999999999f s", "f", "%.16f s"},
        {"%99999999999999999999d:%f", "df", "%64d:%f"},
        {"%-0-0-08.2f", "f", "%-08.2f"},  // repeated flags kept once
        {"%64.16g", "f", "%64.16g"},     // the caps themselves are kept
        {"100%% in %i %E", "df", "100%% in %i %E"},
        {"Lap %d: %.3f (+%.3f)", "dff", "Lap %d: %.3f (+%.3f)"},
        {"%.f", "f", "%.0f"},
        // The application's overlay tests hold the whole list of refused conversions; these are the
        // ones the rebuilding meets on its own.
        {"%s", "f", nullptr},
        {"%.*f", "f", nullptr},
        {"time %99", "f", nullptr},  // cut off inside the conversion
        {"", "f", nullptr},
        {nullptr, "f", nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.format != nullptr ? c.format : "(null)");
        bool ok = false;
        std::string const rebuilt = Built(c.format, c.expected, &ok);
        EXPECT_EQ(ok, c.rebuilt != nullptr);
        EXPECT_EQ(rebuilt, c.rebuilt != nullptr ? c.rebuilt : "") << "a refused format leaves nothing behind";
    }
}

TEST(DataFormat, OnlyTheGivenBytesAreRead) {
    // The format's length bounds the reading: a conversion cut off by it is refused.
    char const text[] = "%5.2f%d";
    NString out;
    EXPECT_TRUE(BuildDataFormat(text, 5, "f", out));
    EXPECT_STREQ(out.text, "%5.2f");
    EXPECT_FALSE(BuildDataFormat(text, 4, "f", out));
}

}  // namespace
