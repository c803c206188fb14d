// Sub-palette names to positions in the game's sub-palette file.
#include <gtest/gtest.h>

#include <vector>

#include "DefinitionTestSupport.h"
#include "SubpaletteLookup.h"

namespace {

using SubpaletteLookupTest = DefinitionTest::DefinitionsFixture;

TEST_F(SubpaletteLookupTest, ANameGivesItsPositionWithoutRegardToCaseAndAnUnknownNameGivesTheFirst) {
    DefinitionTest::AddDefinition("QP_Subpalettes.ndd",
                                 "<Other><Subpalette Name='Hidden'/></Other>"
                                 "<Subpalettes Width='12' Height='1'>"
                                 "  <Subpalette Name='Fore'/><Note Name='Back'/><Subpalette/>"
                                 "  <Subpalette Name='Back'/><Subpalette Name='Back'/>"
                                 "</Subpalettes>"
                                 "<Subpalettes><Subpalette Name='Late'/></Subpalettes>");
    struct Case {
        char const* name;
        int32_t index;
    };
    for (Case const& c : std::vector<Case>{{"Fore", 0},
                                           {"back", 2},      // other children do not count; the first match wins
                                           {"BACK", 2},
                                           {"Hidden", 0},    // only the first "Subpalettes" node is read
                                           {"Late", 0},
                                           {"Nowhere", 0},
                                           {"", 1}}) {       // a "Subpalette" without a name has the empty name
        EXPECT_EQ(FindSubpaletteIndex(NString(c.name)), c.index) << "'" << c.name << "'";
    }
}

TEST_F(SubpaletteLookupTest, WithoutTheFileEveryNameGivesTheFirst) {
    EXPECT_EQ(FindSubpaletteIndex(NString("Fore")), 0);
}

}  // namespace
