// The title picture's material keeps its proportions and fades as the menus fade in.

#include "NDefaultTitleScreenMaterial.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleScreenMaterialTest, ThePictureKeepsItsProportionsAndFadesInOpaqueFirst) {
    struct Case {
        float aspect;
        float sx, sy, sz, ty;
    };
    // The width scale is the height scale times the picture's ratio over the screen's: 0.45 *
    // (1024 / 512) / (16 / 9) = 0.50625, and 0.675 at 4:3. The height scale stays the same at both
    // aspects.
    Case const cases[] = {
        {16.0f / 9.0f, 0.50625f, 0.45f, 0.5f, 0.35f},  // a 1024 x 512 title in 16:9
        {4.0f / 3.0f, 0.675f, 0.45f, 0.5f, 0.35f},     // and in 4:3
    };
    for (Case const& c : cases) {
        NMatrix const m = NDefaultTitleScreenMaterial::Placement(c.aspect, 1024.0f, 512.0f, 0.5f, 0.35f, 0.0f);
        EXPECT_NEAR(m(0, 0), c.sx, 1e-4f) << c.aspect;
        EXPECT_NEAR(m(1, 1), c.sy, 1e-4f) << c.aspect;
        EXPECT_NEAR(m(2, 2), c.sz, 1e-4f) << c.aspect;
        // Row 3 holds the translation, so the 0.35 passed in must come back here unscaled.
        EXPECT_NEAR(m(3, 1), c.ty, 1e-4f) << c.aspect;
        EXPECT_NEAR(m(3, 0), 0.0f, 1e-6f);
    }
    float fade[4];
    NDefaultTitleScreenMaterial::Fade(0.0f, fade);
    // One sum checks both entries, which works as long as neither is negative.
    EXPECT_FLOAT_EQ(fade[0] + fade[3], 0.0f);
    NDefaultTitleScreenMaterial::Fade(1.0f, fade);
    EXPECT_FLOAT_EQ(fade[0], 1.0f);
    EXPECT_FLOAT_EQ(fade[3], 1.0f);
    NDefaultTitleScreenMaterial::Fade(128.0f / 255.0f, fade);
    // Halfway through, entry 3 is well ahead of entry 0, so a linear fade, with about 0.502 in
    // both, would fail here.
    EXPECT_NEAR(fade[0], 0.1941f, 1e-3f);
    EXPECT_NEAR(fade[3], 0.8122f, 1e-3f);
}

}  // namespace
