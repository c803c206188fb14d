// The calibration picture in the running program under a virtual display: while the brightness page is on
// top, the picture's white band and its black band show side by side above the middle of the window (read
// back from the frame); once the page has closed, both places look the same again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "NBaseGame.h"
#include "NCore.h"
#include "NDefaultBrightnessMenu.h"
#include "NDefaultTitleScreenMenu.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

namespace {

// The red of a pixel of the last frame, counted from the 240-row window's top left.
int ReadRed(int x, int yFromTop) { return test_support::ReadBackRed(x, 239 - yFromTop); }

// On a 320 by 240 window the 64 by 48 picture is 96 pixels tall (0.4 of the height) and 128 wide, its
// centre 42 pixels above the middle: it spans x 96-223 and y 30-125 from the top, two pixels per texel.
// Texel row 18 is in the white band, row 6 in the black one; column 4 is inside both.
constexpr int kPictureX = 96 + 2 * 4 + 1;
constexpr int kWhiteY = 30 + 2 * 18 + 1;
constexpr int kBlackY = 30 + 2 * 6 + 1;

class CalibrationViewingGame : public NBaseGame {
public:
    int pass = 0;
    int step = 0;
    int idleFrames = 0;
    int whiteOpen = -1, blackOpen = -1;
    int whiteClosed = -1, blackClosed = -1;
    int whiteBefore = -1, blackBefore = -1;  // the title screen alone, before the page opens
    bool pictureMade = false;

    bool PumpEvents() override {
        if (pass == 0) test_support::KeepLoadedLibraries();
        ++pass;
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        NGameMenu* const top = mgr->GetTopMenu();
        bool const ready = mgr->IsIdle() && mgr->requests.count == 0;
        idleFrames = ready ? idleFrames + 1 : 0;
        auto* const title = dynamic_cast<NDefaultTitleScreenMenu*>(top);
        auto* const brightness = dynamic_cast<NDefaultBrightnessMenu*>(top);
        if (step == 0 && title != nullptr && title->fadeTimeLeft < 0.0f && idleFrames > 3) {
            whiteBefore = ReadRed(kPictureX, kWhiteY);
            blackBefore = ReadRed(kPictureX, kBlackY);
            mgr->OpenMenu(GetBrightnessMenu(), kMenuNavUp);
            step = 1;
        } else if (step == 1 && brightness != nullptr && idleFrames > 3) {
            pictureMade = brightness->calibrationImage != nullptr;
            whiteOpen = ReadRed(kPictureX, kWhiteY);
            blackOpen = ReadRed(kPictureX, kBlackY);
            mgr->CloseMenu(kMenuNavDown);
            step = 2;
        } else if (step == 2 && title != nullptr && idleFrames > 3) {
            whiteClosed = ReadRed(kPictureX, kWhiteY);
            blackClosed = ReadRed(kPictureX, kBlackY);
            step = 3;
            Exit();
        }
        return NBaseGame::PumpEvents();
    }
};

TEST(CalibrationPictureEndToEnd, ThePictureShowsOnlyWhileTheBrightnessPageIsOnTop) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ScopedUserDir userDir("vork_calibration_e2e");
    ASSERT_TRUE(userDir.IsValid());
    ScopedEnvVar audio("SDL_AUDIODRIVER", "dummy");
    std::string const config = std::string("QuickStart: true\r\n\r\n") + test_support::kSmallWindowVideo;
    ASSERT_TRUE(WriteFileBytes(test_support::ConfigFileIn(userDir), config));
    int whiteOpen = -1, blackOpen = -1, whiteClosed = -1, blackClosed = -1, whiteBefore = -1, blackBefore = -1;
    bool pictureMade = false;
    bool const endedByItself = test_support::RunWholeProgram(new CalibrationViewingGame(), [&](CalibrationViewingGame const& game) {
        whiteOpen = game.whiteOpen;
        blackOpen = game.blackOpen;
        whiteClosed = game.whiteClosed;
        blackClosed = game.blackClosed;
        whiteBefore = game.whiteBefore;
        blackBefore = game.blackBefore;
        pictureMade = game.pictureMade;
    });

    EXPECT_TRUE(pictureMade);
    EXPECT_GT(whiteOpen, blackOpen + 60) << whiteOpen << " " << blackOpen;  // the picture's bands, through the dimming
    // Gone with the page: the title screen (its own picture included) looks as it did before.
    EXPECT_NEAR(whiteClosed, whiteBefore, 4) << whiteClosed << " " << whiteBefore;
    EXPECT_NEAR(blackClosed, blackBefore, 4) << blackClosed << " " << blackBefore;
    EXPECT_TRUE(endedByItself) << "the walk stalled until the time limit";
}

}  // namespace
