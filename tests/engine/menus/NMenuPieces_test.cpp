// The shader parameters the menu pieces answer: the widget highlight, the underlay panel and the
// backdrop band; and the backdrop's opacity with and without menus.

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "NConsoleBackdrop.h"
#include "NMatrix.h"
#include "NMenuBackdrop.h"
#include "NMenuUnderlay.h"
#include "support/CapturedShaderParam.h"

namespace {

using Captured = test_support::CapturedShaderParam;
using test_support::TransformPoint;

using MenuPiecesTest = MenuTest;

// Each test hands a menu piece a capture named after one shader parameter, then checks the
// returned bool, which tells whether the piece answers that name, and the value left in the
// capture. Matrices are judged by where they send corners of the unit quad, so the checks hold on
// placement rather than on single matrix elements. The font and the menu manager used here come
// from the MenuTest fixture.
TEST_F(MenuPiecesTest, AnUnderlayAnswersItsPlacementAndShape) {
    NMenuUnderlay panel;
    panel.SetSize(200.0f, 100.0f);
    panel.SetPosition(1, 10.0f, 20.0f);
    Captured aspect("AspectRatio");
    Captured corner("CornerScale");
    Captured wvp("wvpMat");
    Captured tex("elemTex");
    EXPECT_TRUE(panel.InformShaderParam(&aspect, NHashedString(), nullptr));
    EXPECT_TRUE(panel.InformShaderParam(&corner, NHashedString(), nullptr));
    EXPECT_TRUE(panel.InformShaderParam(&wvp, NHashedString(), nullptr));
    EXPECT_TRUE(panel.InformShaderParam(&tex, NHashedString(), nullptr));
    // Width over height: 200 / 100 = 2.
    EXPECT_FLOAT_EQ(aspect.f, 2.0f);
    EXPECT_FLOAT_EQ(corner.f, 0.32f);
    NVec3 const far = TransformPoint(wvp.m, 1.0f, 1.0f);  // the unit quad's far corner
    // With alignment 1 the position is the panel's near corner, so the far one is 10 + 200 = 210
    // across and 20 + 100 = 120 down.
    EXPECT_FLOAT_EQ(far.x, 210.0f);
    EXPECT_FLOAT_EQ(far.y, 120.0f);
    EXPECT_EQ(tex.texture, NHashedString("MENU_UNDERLAY_TEXTURE"));
    Captured other("SomethingElse");
    EXPECT_FALSE(panel.InformShaderParam(&other, NHashedString(), nullptr));
    NMenuUnderlay flat;  // no height: no infinity
    // The capture still holds 2.0 from the first panel, so reading 0 proves that the flat panel
    // wrote a value.
    EXPECT_TRUE(flat.InformShaderParam(&aspect, NHashedString(), nullptr));
    EXPECT_FLOAT_EQ(aspect.f, 0.0f);
}

TEST_F(MenuPiecesTest, AWidgetHighlightCoversItsRectangleGrownByAQuarterInItsStateColour) {
    NGameMenu menu;
    NMenuButton* const button = MakeTestButton(font, "A", 512.0f, 384.0f);
    menu.AddButton(button);
    menu.SelectButton(0);
    Captured wvp("wvpMat");
    Captured colour("SelectionColor");
    EXPECT_TRUE(button->InformShaderParam(&wvp, NHashedString(), nullptr));
    EXPECT_TRUE(button->InformShaderParam(&colour, NHashedString(), nullptr));
    NVec3 const near = TransformPoint(wvp.m, 0.0f, 0.0f);
    NVec3 const far = TransformPoint(wvp.m, 1.0f, 1.0f);
    // A quarter is added on each side, from -0.25 to 1.25 of the size, which makes the highlight
    // 1.5 times the widget.
    EXPECT_FLOAT_EQ(near.x, button->left - 0.25f * button->width);
    EXPECT_FLOAT_EQ(far.y, button->top + 1.25f * button->height);
    EXPECT_FLOAT_EQ(colour.v.x, 1.0f);  // selected: white
    button->enabled = false;
    // Selection is cleared as well, so that the colour read next is that of a disabled, unselected
    // button.
    menu.SelectButton(-1);
    EXPECT_TRUE(button->InformShaderParam(&colour, NHashedString(), nullptr));
    EXPECT_NEAR(colour.v.x, NGameMenu::kDisabledGrey / 255.0f, 1e-6f);  // disabled: the dimmer grey
}

TEST_F(MenuPiecesTest, TheBackdropBandStretchesToTheWindowAndIsClearWithoutMenus) {
    NConsoleBackdrop band(kEnforce);
    band.SetHeight(480.0f);
    Captured wvp("wvpMat");
    EXPECT_TRUE(band.InformShaderParam(&wvp, NHashedString(), nullptr));
    NVec3 const bottom = TransformPoint(wvp.m, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(bottom.x, 1.0f);
    // The far corner has a negative y: the band hangs down from its origin by its height.
    EXPECT_FLOAT_EQ(bottom.y, -480.0f);
    EXPECT_FALSE(mgr->backdrop->visible);  // hidden until a menu opens
    EXPECT_FLOAT_EQ(mgr->GetBackdropOpacity(false), 0.0f);
    mgr->OpenMenu(new NGameMenu(), kMenuNavUp);
    // One frame runs before the backdrop's state is read again.
    Frames(1);
    EXPECT_TRUE(mgr->backdrop->visible);
    EXPECT_FLOAT_EQ(mgr->GetBackdropOpacity(false), 1.0f);  // the base menu does not fade it
}

}  // namespace
