// The language menu's sample panel in the started program, where panels are drawn: it shows behind the
// sample sentence of a language under the cursor and is hidden again on English, Help and Back, although
// opening the page shows every panel of the page first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "NDefaultLanguageMenu.h"
#include "NMenuLabel.h"
#include "NMenuUnderlay.h"
#include "NRenderableInst.h"
#include "engine/app/WholeProgramRun.h"

namespace {

TEST(LanguageSamplePanel, ThePanelShowsOnlyBehindASampleSentence) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_language_panel");
    ASSERT_NO_FATAL_FAILURE(run.Start(std::string("QuickStart: true\r\n\r\n") + test_support::kSmallWindowVideo));
    NDefaultLanguageMenu* const menu = dynamic_cast<NDefaultLanguageMenu*>(run.game->GetLanguageMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->sampleUnderlay, nullptr);
    NRenderableInst* const panel = menu->sampleUnderlay->instance;
    ASSERT_NE(panel, nullptr) << "the started program draws panels";

    auto send = [&](MenuMessageType kind) { menu->HandleMessage(&kind, nullptr); };
    auto rest = [&](char const* id) {
        for (uint32_t i = 0; i < menu->buttons.count; ++i) {
            if (menu->buttons[i]->id == NHashedString(id)) menu->SelectButton(static_cast<int>(i));
        }
        send(kMenuMsgUpdate);
    };
    send(kMenuMsgOpened);
    send(kMenuMsgUpdate);
    EXPECT_EQ(menu->GetSelectedId(), NHashedString("LANG_English"));
    EXPECT_FALSE(panel->IsVisible()) << "English has no sample, so no panel";

    struct Step {
        char const* id;
        bool sample;
    };
    Step const steps[] = {{"LANG_Deutsch", true}, {"Help", false}, {"LANG_Deutsch", true}, {"Back", false},
                          {"LANG_Deutsch", true}, {"LANG_English", false}};
    for (Step const& step : steps) {
        rest(step.id);
        EXPECT_EQ(menu->sampleLabel->text.length > 0, step.sample) << step.id;
        EXPECT_EQ(panel->IsVisible(), step.sample) << step.id;
        EXPECT_EQ(menu->sampleUnderlay->visible, step.sample) << step.id;
    }
    delete menu;
}

}  // namespace
