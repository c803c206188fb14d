// The menus in the running program under a virtual display: after the start-up splash the default title
// screen is on top with its texts queued in the menu font, its title picture, each button's highlight in
// its state colour and the dark panel behind the buttons drawn over the dimmed picture (read back from the
// window), "Menus" controls pushed as SDL key events move its selection, and the Quit question answered
// Yes ends the program long before its frame limit.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "NBaseGame.h"
#include "NCore.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultTitleScreenMenu.h"
#include "NInputHandler.h"
#include "NMaterial.h"
#include "NMatrix.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuUnderlay.h"
#include "NMesh.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

namespace {

// A white quad over the whole game image, drawn first so that the title picture, the highlights and the
// menus' dimming show over it.
class WhiteMaterial : public NMaterial {
public:
    WhiteMaterial() : NMaterial(kEnforce) {
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_Primitive.fxo", NHashedString("Primitive Shader")), NHashedString("Colored"));
    }
    ~WhiteMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Primitive Shader")); }
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name == NHashedString("Color", true)) {
            m->SetVector(NVec4(1.0f, 1.0f, 1.0f, 1.0f));
            return true;
        }
        return NMaterial::InformShaderParam(m, pass, asker);
    }
};

class WhiteQuad : public NMesh {
public:
    WhiteQuad() : NMesh(kEnforce) { CreateQuad(0, 0, false); }
    ~WhiteQuad() override { DeleteGeometry(); }
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name == NHashedString("wvpMat", true)) {
            m->SetMatrix(NMatrix());
            return true;
        }
        return NMesh::InformShaderParam(m, pass, asker);
    }
};

// Pixels of the last frame brighter than the dimmed white behind the menus (at most 127 at the top): only
// the menus' white and grey text is.
int CountBrightPixels() {
    std::vector<uint8_t> const pixels = test_support::ReadBackBuffer(0, 0, 320, 240);
    int bright = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] >= 150) ++bright;
    }
    return bright;
}

// The default title picture (128 by 32 texels) lies across the middle of the upper half of a 4:3
// window (rows 135 to 189 from the bottom, columns 52 to 268 of 320): the pixels of those rows that differ
// from the dimmed white at the window's left edge of the same row.
int CountTitlePixels() {
    int differing = 0;
    for (int y = 140; y <= 185; y += 5) {
        std::vector<uint8_t> const row = test_support::ReadBackBuffer(0, y, 320, 1);
        for (int x = 60; x < 260; ++x) {
            if (std::abs(int(row[size_t(x) * 4]) - int(row[8])) > 24) ++differing;
        }
    }
    return differing;
}

// The application, pressing keys once the menus are ready for them.
class MenuPlayingGame : public NBaseGame {
public:
    int pass = 0;
    int step = 0;
    std::vector<std::string> titleTexts;  // the menu font's texts while the title was first idle
    std::vector<int> selections;          // the title's selection after each step
    bool questionOpened = false;
    int exitPass = -1;
    int unselectedHighlightRed = -1;  // the highlight's margin below Quit, before and after it is selected
    int selectedHighlightRed = -1;
    int panelRed = -1;     // a row below the buttons' highlights: inside the title's panel, and left of it
    int besidePanelRed = -1;
    int titlePixels = -1;  // pixels of the title picture's rows that differ from the dimmed white beside it
    int topRed = -1;     // the window's top and bottom rows under the title screen
    int brightPixels = -1;  // pixels brighter than the dimmed white: the menu's text
    std::vector<std::string> lastQueued;
    int bottomRed = -1;
    int highlightY = 0;  // window rows, from the bottom
    int panelY = 0;
    WhiteQuad* quad = nullptr;
    WhiteMaterial* white = nullptr;

    void Shutdown() override {
        if (quad != nullptr) {
            NRenderer::GetInstance()->RemoveFromRenderGroup(quad, GetDefaultBackdropGroupName());
            delete quad;
            delete white;
            quad = nullptr;
        }
        NBaseGame::Shutdown();
    }

    void Exit() override {
        if (exitPass < 0) exitPass = pass;
        NBaseGame::Exit();
    }

    bool PumpEvents() override {
        if (pass == 0) {
            test_support::StartPushingKeys();
            white = new WhiteMaterial();
            quad = new WhiteQuad();
            quad->SetMaterial(white);
            NRenderer::GetInstance()->AddToRenderGroup(quad, GetDefaultBackdropGroupName());
        }
        ++pass;
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        NGameMenu* const top = mgr->GetTopMenu();
        bool const ready = mgr->IsIdle() && mgr->requests.count == 0 && top != nullptr;
        // A pass that lets the last key go presses none.
        if (!keys.ReleasePressedKey() && ready) {
            NDefaultTitleScreenMenu* const title = dynamic_cast<NDefaultTitleScreenMenu*>(top);
            NDefaultConfirmationMenu* const question = dynamic_cast<NDefaultConfirmationMenu*>(top);
            if (step == 0 && title != nullptr && title->fadeTimeLeft < 0.0f) {
                // Menu units to window rows: 240 / 768 a unit, counted from the bottom.
                // Quit's highlight below its text, and a row between the highlights' end and the panel's.
                NMenuButton const* const quit = title->buttons[2];
                highlightY = 240 - int((quit->top + quit->height * 1.125f) * 0.3125f);
                NMenuUnderlay const* const panel = title->underlays[0];
                panelY = 240 - int((quit->top + quit->height * 1.25f + panel->top + panel->height) * 0.5f * 0.3125f);
                unselectedHighlightRed = test_support::ReadBackRed(160, highlightY);
                titlePixels = CountTitlePixels();
                panelRed = test_support::ReadBackRed(160, panelY);
                besidePanelRed = test_support::ReadBackRed(4, panelY);
                topRed = test_support::ReadBackRed(160, 236);
                bottomRed = test_support::ReadBackRed(4, 3);  // beside the panel
                titleTexts = lastQueued;
                brightPixels = CountBrightPixels();
                selections.push_back(title->selected);
                keys.Press(SDL_SCANCODE_DOWN);
                step = 1;
            } else if (step == 1 && title != nullptr) {
                selections.push_back(title->selected);
                keys.Press(SDL_SCANCODE_DOWN);
                step = 2;
            } else if (step == 2 && title != nullptr) {
                selectedHighlightRed = test_support::ReadBackRed(160, highlightY);
                selections.push_back(title->selected);
                keys.Press(SDL_SCANCODE_RETURN);  // Quit
                step = 3;
            } else if (step == 3 && question != nullptr) {
                questionOpened = question->selected == NDefaultConfirmationMenu::kNo;
                keys.Press(SDL_SCANCODE_LEFT);  // to Yes
                step = 4;
            } else if (step == 4 && question != nullptr && question->selected == NDefaultConfirmationMenu::kYes) {
                keys.Press(SDL_SCANCODE_RETURN);
                step = 5;
            }
        }
        return NBaseGame::PumpEvents();
    }

    // What the menus queued this frame, kept before the font draws and empties its queue.
    void Render() override {
        lastQueued = test_support::QueuedTexts(menuFont);
        NBaseGame::Render();
    }

private:
    test_support::KeyTapper keys;
};

TEST(MenusEndToEnd, TheTitleScreenFollowsTheSplashAnswersKeysAndQuitsOnYes) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ScopedUserDir userDir("vork_menus_e2e");
    ASSERT_TRUE(userDir.IsValid());
    ScopedEnvVar audio("SDL_AUDIODRIVER", "dummy");
    std::string const config = std::string("QuickStart: true\r\n\r\n") + test_support::kSmallWindowVideo;
    ASSERT_TRUE(WriteFileBytes(test_support::ConfigFileIn(userDir), config));
    std::vector<std::string> texts;
    std::vector<int> selections;
    bool questionOpened = false;
    int exitPass = -1;
    int topRed = -1, bottomRed = -1, brightPixels = -1, titlePixels = -1, panelRed = -1, besidePanelRed = -1;
    int selectedHighlightRed = -1, unselectedHighlightRed = -1;
    bool const endedByItself = test_support::RunWholeProgram(new MenuPlayingGame(), [&](MenuPlayingGame const& game) {
        texts = game.titleTexts;
        selections = game.selections;
        questionOpened = game.questionOpened;
        exitPass = game.exitPass;
        topRed = game.topRed;
        bottomRed = game.bottomRed;
        brightPixels = game.brightPixels;
        titlePixels = game.titlePixels;
        panelRed = game.panelRed;
        besidePanelRed = game.besidePanelRed;
        selectedHighlightRed = game.selectedHighlightRed;
        unselectedHighlightRed = game.unselectedHighlightRed;
    });

    // The title's three buttons, each queued in white (selected) or grey, from the engine's string file.
    auto queued = [&](char const* text) { return test_support::HoldsText(texts, text); };
    EXPECT_TRUE(queued("New Game"));
    EXPECT_TRUE(queued("Options"));
    EXPECT_TRUE(queued("Quit"));
    EXPECT_GT(brightPixels, 50);  // and drawn: the text lights pixels over the dimming
    // White dimmed by black at alpha 128 along the top edge and 192 along the bottom one.
    EXPECT_NEAR(topRed, 127, 8);
    EXPECT_GT(titlePixels, 100);  // the textured title is drawn over the picture
    EXPECT_LT(panelRed + 15, besidePanelRed);  // the panel behind the buttons darkens (its fill is about 38% opaque)
    // Each button's highlight shows behind it (and behind the panel) in its state colour: over the white
    // picture Quit's grey one darkens it until Down, Down selects Quit and its highlight turns white.
    EXPECT_GT(selectedHighlightRed, unselectedHighlightRed + 2);
    EXPECT_NEAR(bottomRed, 64, 8);
    EXPECT_EQ(selections, (std::vector<int>{0, 1, 2}));  // Down, Down: from New Game to Quit
    EXPECT_TRUE(questionOpened);                         // the question opens on No
    EXPECT_GT(exitPass, 0);                              // Yes quit the program
    EXPECT_TRUE(endedByItself) << "the walk stalled until the time limit";
}

}  // namespace
