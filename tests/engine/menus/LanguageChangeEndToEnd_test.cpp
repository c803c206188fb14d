// A language chosen in the running program, under a virtual display: from the title screen through the
// options page to the language menu by SDL key events, where the cursor on "Deutsch" shows that
// language's sample sentence. The frame that takes the choice already draws the frame-rate and mute
// overlays in German while the language page slides away as it was; the title screen that follows shows
// every text in German from its first frame, and no English title text is drawn after the choice. The
// choice is kept in "Config.ini".

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NBaseGame.h"
#include "NCore.h"
#include "NDefaultLanguageMenu.h"
#include "NDefaultOptionsMenu.h"
#include "NDefaultTitleScreenMenu.h"
#include "NLocMgr.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "support/FontQueue.h"
#include "support/LoadedLibraries.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

namespace {

using test_support::HoldsText;
using test_support::HoldsTextStart;
using test_support::QueuedTexts;

// The application, walking the menus to a language and recording what the menus and overlays queue.
class LanguageChoosingGame : public NBaseGame {
public:
    // Each page on the way and the button to accept on it.
    struct Stop {
        char const* page;
        char const* button;
    };
    static constexpr Stop kRoute[] = {{"title", "Options"}, {"options", "Language"}, {"language", "LANG_Deutsch"}};
    static constexpr int kStops = 3;

    // What the walk met, kept past the application's end.
    struct Seen {
        int step = 0;
        std::vector<std::string> sampleFrame;       // queued while the cursor rested on "Deutsch"
        std::vector<std::string> lastEnglishFrame;  // the last frame drawn before the change
        std::vector<std::string> firstGermanOverlays;  // the overlays of the first frame drawn after it
        std::vector<std::string> firstTitleFrame;      // the returning title screen's first frame
        std::vector<std::string> afterChoice;          // every menu text queued from the choice on
        int choicePass = -1;                           // the pass that pushed the accepting key
        int germanPass = -1;                           // the pass that drew the first frame after it
        int titlePass = -1;                            // the pass that drew the title's first frame
    };
    Seen seen;
    int pass = 0;

    bool PumpEvents() override {
        if (pass == 0) test_support::StartPushingKeys();
        ++pass;
        if (keys.ReleasePressedKey()) {
            // The pass lets the last key go and presses none.
        } else if (seen.step < kStops) {
            NMenuMgr* const mgr = NMenuMgr::GetInstance();
            NGameMenu* const top = mgr->GetTopMenu();
            if (mgr->IsIdle() && mgr->requests.count == 0 && OnPage(top, kRoute[seen.step].page) && FadedIn(top)) {
                if (top->GetSelectedId() != NHashedString(kRoute[seen.step].button)) {
                    keys.Press(SDL_SCANCODE_DOWN);
                } else if (SampleShown(top)) {
                    if (seen.step == kStops - 1) seen.choicePass = pass;
                    keys.Press(SDL_SCANCODE_RETURN);
                    ++seen.step;
                }
            }
        } else if (seen.titlePass > 0 && pass > seen.titlePass + 2) {
            Exit();
        }
        return NBaseGame::PumpEvents();
    }

    // What the menus and the overlays queued this frame, kept before the fonts draw and empty their queues.
    void Render() override {
        std::vector<std::string> const queued = QueuedTexts(menuFont);
        bool const german = NLocMgr::GetInstance()->currentLanguage == NString("Deutsch");
        NGameMenu* const top = NMenuMgr::GetInstance()->GetTopMenu();
        if (!german) {
            seen.lastEnglishFrame = queued;
            if (OnPage(top, "language") && top->GetSelectedId() == NHashedString("LANG_Deutsch")) seen.sampleFrame = queued;
        } else {
            if (seen.germanPass < 0) {
                seen.germanPass = pass;
                seen.firstGermanOverlays = QueuedTexts(hudFont);
            }
            if (seen.titlePass < 0 && OnPage(top, "title")) {
                seen.titlePass = pass;
                seen.firstTitleFrame = queued;
            }
            seen.afterChoice.insert(seen.afterChoice.end(), queued.begin(), queued.end());
        }
        NBaseGame::Render();
    }

private:
    static bool OnPage(NGameMenu* menu, char const* page) {
        if (menu == nullptr) return false;
        if (std::strcmp(page, "title") == 0) return dynamic_cast<NDefaultTitleScreenMenu*>(menu) != nullptr;
        if (std::strcmp(page, "options") == 0) return dynamic_cast<NDefaultOptionsMenu*>(menu) != nullptr;
        return dynamic_cast<NDefaultLanguageMenu*>(menu) != nullptr;
    }
    // The title screen takes keys once its picture has faded in; other pages once the manager is idle.
    static bool FadedIn(NGameMenu* menu) {
        NDefaultTitleScreenMenu* const title = dynamic_cast<NDefaultTitleScreenMenu*>(menu);
        return title == nullptr || title->fadeTimeLeft < 0.0f;
    }
    // On the language page the cursor rests on a language until a frame has drawn its sample sentence.
    bool SampleShown(NGameMenu* menu) const {
        NDefaultLanguageMenu* const languages = dynamic_cast<NDefaultLanguageMenu*>(menu);
        return languages == nullptr || (languages->sampleLabel->text.length > 0 && HoldsText(seen.lastEnglishFrame, languages->sampleLabel->text.text));
    }

    test_support::KeyTapper keys;
};

TEST(LanguageChangeEndToEnd, AChosenLanguageReachesEveryVisibleTextInTheFirstFrameAfterIt) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ScopedUserDir userDir("vork_language_e2e");
    ASSERT_TRUE(userDir.IsValid());
    ScopedEnvVar audio("SDL_AUDIODRIVER", "dummy");
    std::string const configPath = test_support::ConfigFileIn(userDir);
    ASSERT_TRUE(WriteFileBytes(configPath,
                               "QuickStart: true\r\nShowFPS: true\r\n\r\n[Audio]\r\nMute: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 320\r\nHeightWindowed: 240\r\n"));
    LanguageChoosingGame::Seen seen;
    test_support::RunWholeProgram(new LanguageChoosingGame(), [&](LanguageChoosingGame const& game) { seen = game.seen; });

    ASSERT_EQ(seen.step, LanguageChoosingGame::kStops) << "the route through the menus was not walked";
    // On the language menu the cursor on "Deutsch" shows the sample in German beside the English page.
    EXPECT_TRUE(HoldsText(seen.sampleFrame, "Deutsch"));
    EXPECT_TRUE(HoldsTextStart(seen.sampleFrame, "Dr\xC3\xBC" "cke Start, um zu spielen."));
    EXPECT_TRUE(HoldsText(seen.sampleFrame, "Help"));

    // The frame of the choice draws the overlays in the new language.
    ASSERT_GT(seen.germanPass, 0);
    EXPECT_LE(seen.germanPass - seen.choicePass, 1) << "the choice took effect late";
    EXPECT_TRUE(HoldsTextStart(seen.firstGermanOverlays, "BpS: ")) << "the frame-rate line";
    EXPECT_TRUE(HoldsText(seen.firstGermanOverlays, "Ton aus"));
    EXPECT_FALSE(HoldsTextStart(seen.firstGermanOverlays, "FPS: "));
    EXPECT_FALSE(HoldsText(seen.firstGermanOverlays, "Sound off"));

    // The returning title screen, in German from its first frame; its English texts never show again.
    ASSERT_GT(seen.titlePass, 0) << "the title screen did not come back";
    for (char const* german : {"Neues Spiel", "Optionen", "Beenden"}) EXPECT_TRUE(HoldsText(seen.firstTitleFrame, german)) << german;
    for (char const* english : {"New Game", "Options", "Quit"}) EXPECT_FALSE(HoldsText(seen.afterChoice, english)) << english;
    EXPECT_TRUE(HoldsText(seen.lastEnglishFrame, "English"));  // the frame before the choice showed the language page
    EXPECT_NE(ReadFileBytes(configPath).find("Language: Deutsch"), std::string::npos);
}

}  // namespace
