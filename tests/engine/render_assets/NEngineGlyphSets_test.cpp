// The engine's glyph tables: how many names each set holds, which only the PlayStation set has, and the
// double-wide cells that advance the pen by two line heights.

#include "NEngineGlyphSets.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineGlyphSetsTest, EachSetHoldsItsNamesAndTheirWidths) {
    NXboxGlyphs xbox;
    NPSGlyphs ps;
    NGenGlyphs gen;
    NUIGlyphs ui;
    EXPECT_EQ(xbox.glyphs.count, 24u);
    EXPECT_EQ(gen.glyphs.count, 24u);
    EXPECT_EQ(ps.glyphs.count, 26u);
    EXPECT_EQ(ui.glyphs.count, 6u);
    for (char const* name : {"home", "touchpad"}) {
        EXPECT_TRUE(ps.HasGlyph(NHashedString(name))) << name;
        EXPECT_FALSE(xbox.HasGlyph(NHashedString(name))) << name;
        EXPECT_FALSE(gen.HasGlyph(NHashedString(name))) << name;
    }
    // "start" advances by two line heights on the PlayStation sheet, one elsewhere.
    float psPen = 0.0f, xboxPen = 0.0f;
    ps.MeasureGlyph(NHashedString("start"), &psPen, 13.0f, 1.0f);
    xbox.MeasureGlyph(NHashedString("start"), &xboxPen, 13.0f, 1.0f);
    EXPECT_FLOAT_EQ(psPen, 26.0f);
    EXPECT_FLOAT_EQ(xboxPen, 13.0f);
    NGlyph const knob = ui.GetGlyph(NHashedString("s_b"));
    EXPECT_FLOAT_EQ(knob.u, 0.8125f);
    EXPECT_FLOAT_EQ(knob.width, 0.5f);
    // Every cell lies inside its sheet.
    for (NGlyphSet const* set : {static_cast<NGlyphSet const*>(&xbox), static_cast<NGlyphSet const*>(&ps), static_cast<NGlyphSet const*>(&gen),
                                 static_cast<NGlyphSet const*>(&ui)}) {
        for (NUtilMapIter<NGlyph, NHashedString> it(set->glyphs); it.valid(); it.next()) {
            NGlyph const& g = it.node->value;
            EXPECT_LE(g.u + g.cellWidth, 1.0f);
            EXPECT_LE(g.v + g.cellHeight, 1.0f);
        }
    }
}

}  // namespace
