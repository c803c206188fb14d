// The menu base and its widgets: navigation by direction, links, wrap and dead zone; Accept, Cancel and
// editing; the pointer's hover, clicks and drags; state colours; layout by alignment and the underlay
// around the widgets.

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "NConfigSlider.h"
#include "NMenuLabel.h"
#include "NMenuSlider.h"
#include "NMenuUnderlay.h"
#include "NOmniButton.h"

namespace {

class GameMenuTest : public MenuTest {
protected:
    // A menu in the stack, opened and idle, with its widgets; the manager owns it.
    NGameMenu* Open(NGameMenu* menu) {
        menu->fadeInTime = 0.0f;
        menu->fadeOutTime = 0.0f;
        mgr->OpenMenu(menu, kMenuNavUp);
        Frames(1);
        return menu;
    }
    // Buttons in a column at x 512, from y 200 down by 60 each.
    NGameMenu* Column(int count) {
        NGameMenu* const menu = new NGameMenu();
        for (int i = 0; i < count; ++i) menu->AddButton(MakeTestButton(font, "B", 512.0f, 200.0f + 60.0f * static_cast<float>(i)));
        return Open(menu);
    }
    void Pointer(float x, float y, bool pressed, bool held, bool released, float dx = 1.0f) {
        MenuPointerState pointer;
        pointer.position = NVec2(x, y);
        pointer.motion = NVec3(dx, 0.0f, 0.0f);
        pointer.pressed = pressed;
        pointer.held = held;
        pointer.released = released;
        mgr->SendMenuMessage(kMenuMsgPointer, &pointer);
    }
};

TEST_F(GameMenuTest, OpeningSelectsTheFirstWidgetAndNavigationMovesAndWraps) {
    NGameMenu* const menu = Column(3);
    EXPECT_EQ(menu->selected, 0);
    struct Step {
        char const* control;
        int expected;
    };
    Step const steps[] = {
        {"NavDown", 1}, {"NavDown", 2},
        {"NavDown", 0},  // past the last: the top-most
        {"NavUp", 2},    // past the first: the bottom-most
        {"NavLeft", 2},  // nothing to the left in a column
        {"NavNext", 0},  // by index, wrapping
        {"NavNext", 1},
    };
    for (Step const& s : steps) {
        Input(s.control);
        EXPECT_EQ(menu->selected, s.expected) << s.control;
    }
}

TEST_F(GameMenuTest, NavigationSkipsLabelsAndDisabledWidgetsHonoursLinksAndADeadZone) {
    NGameMenu* const menu = new NGameMenu();
    menu->AddButton(MakeTestButton(font, "A", 512.0f, 200.0f));
    NMenuLabel* const label = new NMenuLabel();
    label->SetFont(font);
    label->SetPosition(0, 512.0f, 260.0f);
    menu->AddButton(label);
    NMenuButton* const disabled = MakeTestButton(font, "D", 512.0f, 320.0f);
    disabled->enabled = false;
    menu->AddButton(disabled);
    menu->AddButton(MakeTestButton(font, "C", 512.0f, 380.0f));
    menu->AddButton(MakeTestButton(font, "Near", 700.0f, 380.5f));  // within one unit of C vertically
    Open(menu);
    Input("NavDown");
    EXPECT_EQ(menu->selected, 3);
    Input("NavDown");
    EXPECT_EQ(menu->selected, 0);  // Near is within the dead zone of C, so the wrap goes to A
    menu->buttons[0]->links[NMenuButton::kLinkUp] = 4;
    Input("NavUp");
    EXPECT_EQ(menu->selected, 4);  // an explicit link wins
    menu->buttons[4]->links[NMenuButton::kLinkLeft] = 99;
    Input("NavLeft");
    EXPECT_EQ(menu->selected, 4);  // a link outside the list changes nothing
}

TEST_F(GameMenuTest, AMenuWithoutWidgetsKeepsSelectionZeroAndIgnoresNavigation) {
    NGameMenu* const menu = Open(new NGameMenu());
    EXPECT_EQ(menu->selected, 0);
    for (char const* control : {"NavDown", "NavUp", "NavNext", "Accept"}) Input(control);
    EXPECT_EQ(menu->selected, 0);
    EXPECT_EQ(menu->edited, -1);
}

TEST_F(GameMenuTest, CancelClosesUnlessDisabled) {
    NGameMenu* const menu = Column(1);
    menu->cancelDisabled = true;
    Input("Cancel");
    Frames(1);
    EXPECT_EQ(mgr->menus.count, 1u);
    menu->cancelDisabled = false;
    Input("Cancel");
    EXPECT_EQ(mgr->scrollDirection, kMenuNavDown);
    Frames(1);
    EXPECT_EQ(mgr->menus.count, 0u);
}

TEST_F(GameMenuTest, ThePointerHoversClicksAndDrags) {
    NGameMenu* const menu = new NGameMenu();
    menu->AddButton(MakeTestButton(font, "Top", 512.0f, 200.0f));
    NMenuButton* const spinner = MakeTestButton(font, "Spin", 512.0f, 300.0f);
    spinner->clickAction = NMenuButton::kClickHorizontal;
    menu->AddButton(spinner);
    NMenuSlider* const slider = new NMenuSlider();
    slider->SetFont(font);
    slider->SetTextScale(1.0f);
    slider->SetPosition(4, 300.0f, 400.0f);
    menu->AddButton(slider);
    Open(menu);

    NMenuButton* const top = menu->buttons[0];
    Pointer(top->left + 1.0f, top->top + 1.0f, false, false, false);
    EXPECT_EQ(menu->selected, 0);
    Pointer(spinner->left + 1.0f, spinner->top + 1.0f, false, false, false);
    EXPECT_EQ(menu->selected, 1);  // hover selects
    Pointer(2.0f, 2.0f, false, false, false);
    EXPECT_EQ(menu->selected, 1);  // nothing under the pointer: the selection stays

    // A press on the slider puts the knob under the pointer; a held drag moves it only after that press.
    float const middle = slider->left + slider->width * 0.5f;
    Pointer(middle, slider->top + 1.0f, true, false, false);
    EXPECT_EQ(menu->selected, 2);
    EXPECT_TRUE(menu->dragging);
    EXPECT_NEAR(slider->GetNormalisedPosition(), 0.5f, 0.01f);
    Pointer(-5000.0f, -5000.0f, false, true, false, 10000.0f);  // far past the end, off the widget
    EXPECT_EQ(menu->selected, 2);  // a drag keeps the selection
    EXPECT_FLOAT_EQ(slider->GetNormalisedPosition(), 1.0f);
    Pointer(0.0f, 0.0f, false, false, true, 0.0f);
    EXPECT_FALSE(menu->dragging);
    EXPECT_FLOAT_EQ(slider->dragPosition, slider->knobPosition);  // pulled back to the knob

    // A slider chosen by keyboard is not dragged by a held pointer.
    menu->SelectButton(2);
    float const before = slider->knobPosition;
    Pointer(0.0f, 0.0f, false, true, false, -50.0f);
    EXPECT_FLOAT_EQ(slider->knobPosition, before);
}

TEST_F(GameMenuTest, APointerClickActsByTheWidgetsClickAction) {
    class Counting : public NGameMenu {
    public:
        void HandleMessage(MenuMessageType* kind, void* data) override {
            if (*kind >= kMenuMsgUp && *kind <= kMenuMsgAccept) kinds.push_back(*kind);
            NGameMenu::HandleMessage(kind, data);
        }
        std::vector<int> kinds;
    };
    Counting* const menu = new Counting();
    NMenuButton* const spinner = MakeTestButton(font, "Spin", 512.0f, 300.0f);
    spinner->clickAction = NMenuButton::kClickHorizontal;
    menu->AddButton(spinner);
    NMenuButton* const vertical = MakeTestButton(font, "Vert", 512.0f, 500.0f);
    vertical->clickAction = NMenuButton::kClickVertical;
    menu->AddButton(vertical);
    NOmniButton* const omni = new NOmniButton();
    menu->AddButton(omni);
    Open(menu);
    Pointer(spinner->left + 1.0f, spinner->top + 1.0f, true, false, false);
    Pointer(spinner->left + spinner->width - 1.0f, spinner->top + 1.0f, true, false, false);
    Pointer(vertical->left + 1.0f, vertical->top + 1.0f, true, false, false);
    Pointer(vertical->left + 1.0f, vertical->top + vertical->height - 1.0f, true, false, false);
    Pointer(900.0f, 50.0f, true, false, false);  // only the full-screen button is there
    EXPECT_EQ(menu->kinds, (std::vector<int>{kMenuMsgLeft, kMenuMsgRight, kMenuMsgUp, kMenuMsgDown, kMenuMsgAccept}));
    EXPECT_EQ(menu->selected, 2);
    EXPECT_FALSE(omni->WantsBackground());
}

TEST_F(GameMenuTest, WidgetColoursFollowTheirState) {
    NGameMenu* const menu = new NGameMenu();
    menu->AddButton(MakeTestButton(font, "A", 512.0f, 200.0f));
    menu->AddButton(MakeTestButton(font, "B", 512.0f, 260.0f));
    NMenuLabel* const label = new NMenuLabel();
    menu->AddButton(label);
    NMenuButton* const disabled = MakeTestButton(font, "D", 512.0f, 320.0f);
    disabled->enabled = false;
    menu->AddButton(disabled);
    menu->SelectButton(0);
    auto rgba = [](NColor32 c) { return std::vector<int>{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(rgba(menu->GetButtonColor(menu->buttons[0])), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(rgba(menu->GetButtonColor(menu->buttons[1])), (std::vector<int>{176, 176, 176, 255}));
    // A text that is no row is drawn as a row that can be chosen, never brighter.
    EXPECT_EQ(rgba(menu->GetButtonColor(label)), (std::vector<int>{176, 176, 176, 255}));
    // A widget that cannot be chosen is dimmer than one that can, yet readable: a darker grey all but
    // vanished into the menu panels.
    EXPECT_EQ(rgba(menu->GetButtonColor(disabled)), (std::vector<int>{104, 104, 104, 255}));
    // A label that names a widget is drawn off with it, as a row that can be chosen once it can be, and
    // chosen with it.
    NMenuLabel* const name = new NMenuLabel();
    name->follows = disabled;
    menu->AddButton(name);
    EXPECT_EQ(rgba(menu->GetButtonColor(name)), (std::vector<int>{104, 104, 104, 255}));
    disabled->enabled = true;
    EXPECT_EQ(rgba(menu->GetButtonColor(name)), (std::vector<int>{176, 176, 176, 255}));
    menu->SelectButton(3);
    EXPECT_EQ(rgba(menu->GetButtonColor(name)), (std::vector<int>{255, 255, 255, 255}));
    menu->SelectButton(0);
    disabled->enabled = false;
    // A label of its own that stands for a row that cannot be chosen (a control that may not be rebound).
    label->enabled = false;
    EXPECT_EQ(rgba(menu->GetButtonColor(label)), (std::vector<int>{104, 104, 104, 255}));
    menu->edited = 1;  // another widget is edited: every selectable one dims
    EXPECT_EQ(rgba(menu->GetButtonColor(menu->buttons[0])), (std::vector<int>{64, 64, 64, 255}));
    delete menu;
}

TEST_F(GameMenuTest, LayoutPlacesTheRectangleByAlignmentAndTheUnderlayEnclosesTheWidgets) {
    struct Case {
        int alignment;
        float left, top;
    };
    NMenuButton button;
    button.SetFont(font);
    button.SetTextScale(1.0f);
    button.SetText(NString("ABCD"));
    float const w = button.width;
    float const h = button.height;
    EXPECT_FLOAT_EQ(h, 56.0f);  // one line at scale 1
    Case const cases[] = {
        {0, 100 - w / 2, 100 - h / 2}, {1, 100, 100}, {2, 100 - w / 2, 100}, {3, 100 - w, 100}, {4, 100, 100 - h / 2},
        {5, 100 - w, 100 - h / 2},     {6, 100, 100 - h}, {7, 100 - w / 2, 100 - h}, {8, 100 - w, 100 - h}, {42, 100 - w / 2, 100 - h / 2},
    };
    for (Case const& c : cases) {
        button.SetPosition(c.alignment, 100.5f, 100.5f);
        EXPECT_FLOAT_EQ(button.left, std::floor(c.left + 0.5f)) << c.alignment;
        EXPECT_FLOAT_EQ(button.top, std::floor(c.top + 0.5f)) << c.alignment;
    }
    NMenuButton fontless;
    fontless.SetText(NString("text"));
    fontless.SetPosition(0, 10.7f, 20.2f);
    EXPECT_FLOAT_EQ(fontless.width, 0.0f);
    EXPECT_FLOAT_EQ(fontless.left, 10.0f);
    EXPECT_FLOAT_EQ(fontless.top, 20.0f);

    NGameMenu menu;
    menu.AddButton(MakeTestButton(font, "A", 300.0f, 200.0f));
    menu.AddButton(MakeTestButton(font, "B", 700.0f, 500.0f));
    NMenuUnderlay* const panel = menu.AddUnderlay(NVec2(80.0f, 64.0f));
    NMenuButton* const a = menu.buttons[0];
    NMenuButton* const b = menu.buttons[1];
    EXPECT_FLOAT_EQ(panel->width, b->left + b->width - a->left + 160.0f);
    EXPECT_FLOAT_EQ(panel->height, b->top + b->height - a->top + 128.0f);
    EXPECT_TRUE(panel->ContainsPoint(NVec2(a->left - 79.0f, a->top - 63.0f)));
    menu.ShowBackgrounds(true);
    EXPECT_TRUE(panel->visible);
    EXPECT_TRUE(a->backgroundVisible);
    menu.ShowBackgrounds(false);
    EXPECT_FALSE(panel->visible);
}

}  // namespace
