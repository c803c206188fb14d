// The default title-screen, pause, confirmation and message-box menus: their buttons (also in demo mode),
// their answers and the calls they make on the application, the question flow through the manager, and
// the title's opening fade.

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultMessageBoxMenu.h"
#include "NDefaultPauseMenu.h"
#include "NDefaultTitleScreenMenu.h"
#include "NMenuLabel.h"
#include "NMenuUnderlay.h"
#include "NMessageBox.h"

namespace {

using Calls = std::vector<std::string>;

// The cases share one pattern: open a menu or send an input, let the manager settle, then compare
// the calls recorded by the test game and the menus left on the stack. Settling matters because
// opening, closing and answering go through queued requests and fades, so nothing can be checked
// right after an input.
class DefaultMenusTest : public MenuTest {
protected:
    // Gives each button as "id@anchorY" in the order of the menu's list, so one comparison pins
    // ids, order and placement. The position is cut to a whole number, and a button with a null id
    // string shows as "" before the "@".
    std::vector<std::string> Ids(NGameMenu const* menu) {
        std::vector<std::string> ids;
        for (uint32_t i = 0; i < menu->buttons.count; ++i) {
            char const* const text = menu->buttons[i]->id.GetString();
            ids.push_back(std::string(text != nullptr ? text : "") + "@" + std::to_string(static_cast<int>(menu->buttons[i]->anchorY)));
        }
        return ids;
    }
    // Runs frames until the manager is idle with no request left (fades take 0.25 s).
    void Settle() {
        // The cap of 40 frames keeps a manager that never goes idle from hanging the run; the
        // checks after it then fail instead. The request count is tested as well because a queued
        // request can still be waiting for its first frame.
        for (int i = 0; i < 40 && !(mgr->IsIdle() && mgr->requests.count == 0); ++i) Frames(1);
        Frames(1);
    }
    // Selects the button of that id in the top menu and accepts it.
    void Choose(char const* id) {
        // A failed ASSERT leaves only this helper, not the calling test, which carries on with its
        // own checks.
        NGameMenu* const top = mgr->GetTopMenu();
        ASSERT_NE(top, nullptr);
        for (uint32_t i = 0; i < top->buttons.count; ++i) {
            // Without a match the selection stays where it was and Accept goes to that button, so
            // a misspelt id shows up as a wrong outcome later, not as an error here.
            if (top->buttons[i]->id == NHashedString(id)) top->SelectButton(static_cast<int>(i));
        }
        Input("Accept");
    }
};

TEST_F(DefaultMenusTest, TheTitleAndPauseMenusOfferTheirButtonsAndFewerInDemoMode) {
    for (bool demo : {false, true}) {
        // Set before the two menus are constructed, since their buttons already exist after
        // construction; no manager or frame is involved.
        Set(nullptr, "DemoMode", demo ? "true" : "false");
        NDefaultTitleScreenMenu title(false);
        NDefaultPauseMenu pause;
        if (!demo) {
            EXPECT_EQ(Ids(&title), (std::vector<std::string>{"NewGame@520", "Options@576", "Exit@632"}));
            EXPECT_EQ(Ids(&pause), (std::vector<std::string>{"Resume@328", "Options@384", "Title@440"}));
        } else {
            EXPECT_EQ(Ids(&title), (std::vector<std::string>{"NewGame@520"}));
            // Rows are 56 units apart and close up when one is dropped: without Options, Title
            // moves from 440 to 384 and leaves no gap.
            EXPECT_EQ(Ids(&pause), (std::vector<std::string>{"Resume@328", "Title@384"}));
        }
        EXPECT_EQ(title.underlays.count, 1u);
        EXPECT_TRUE(title.cancelDisabled);
        EXPECT_FALSE(pause.cancelDisabled);
        EXPECT_TRUE(pause.AllowDemoReset());
        EXPECT_FLOAT_EQ(pause.HACK_Quenor_GetFilmicEffectOpacityForOpeningFrame(), 0.0f);
    }
}

TEST_F(DefaultMenusTest, TheTitleScreenStartsAGameAndCancelDoesNothing) {
    mgr->OpenMenu(game->GetTitleScreenMenu(false), kMenuNavUp);
    Settle();
    EXPECT_TRUE(mgr->IsTitleScreenMenuOpen());
    EXPECT_EQ(game->calls, (Calls{"EnterTitleScreen", "Pause"}));
    Input("Cancel");
    Settle();
    EXPECT_EQ(mgr->menus.count, 1u);

    // Emptied before each step so that the exact comparison below covers only the calls this
    // choice causes.
    game->calls.clear();
    game->startAnswer = false;
    Choose("NewGame");
    Settle();
    EXPECT_EQ(game->calls, (Calls{"StartGame"}));  // refused: nothing reset, the title stays
    EXPECT_EQ(mgr->menus.count, 1u);

    game->calls.clear();
    game->startAnswer = true;
    Choose("NewGame");
    Settle();
    // The order counts too: the game has to accept the start before anything is reset, and it
    // resumes only after the reset.
    EXPECT_EQ(game->calls, (Calls{"StartGame", "ResetGame", "Resume"}));
    EXPECT_EQ(mgr->menus.count, 0u);
}

TEST_F(DefaultMenusTest, QuitAsksFirstAndExitsOnlyOnYesOnceTheTitleIsRevealed) {
    mgr->OpenMenu(game->GetTitleScreenMenu(false), kMenuNavUp);
    Settle();
    Choose("Exit");
    Settle();
    NDefaultConfirmationMenu* const question = dynamic_cast<NDefaultConfirmationMenu*>(mgr->GetTopMenu());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->selected, NDefaultConfirmationMenu::kNo);  // the safe answer first
    Input("Accept");  // No
    Settle();
    EXPECT_TRUE(mgr->IsTitleScreenMenuOpen());
    EXPECT_EQ(mgr->menus.count, 1u);
    // The log still reaches back to the opening of the title here, so this also shows that merely
    // asking the question does not exit.
    EXPECT_EQ(std::count(game->calls.begin(), game->calls.end(), "Exit"), 0);

    Choose("Exit");
    Settle();
    game->calls.clear();
    Choose("Yes");
    Settle();
    EXPECT_EQ(game->calls, (Calls{"Exit", "Resume"}));  // on the reveal, then every menu goes
    EXPECT_EQ(mgr->menus.count, 0u);
}

TEST_F(DefaultMenusTest, ThePauseMenuResumesOrReturnsToTheTitleBehindAQuestion) {
    mgr->OpenMenu(game->GetPauseMenu(), kMenuNavUp);
    Settle();
    Input("Cancel");  // Cancel resumes like Resume
    Settle();
    EXPECT_EQ(mgr->menus.count, 0u);

    mgr->OpenMenu(game->GetPauseMenu(), kMenuNavUp);
    Settle();
    // Has to be in place before Title is chosen, because the question raised by that choice
    // carries the warning, set off by a blank line.
    game->resetWarning = NString("Unsaved gems will be lost.");
    Choose("Title");
    Settle();
    NDefaultConfirmationMenu* const question = dynamic_cast<NDefaultConfirmationMenu*>(mgr->GetTopMenu());
    ASSERT_NE(question, nullptr);
    std::string const text = question->message->text.text;
    EXPECT_NE(text.find("\n\nUnsaved gems will be lost."), std::string::npos);
    EXPECT_EQ(text.find("\\n"), std::string::npos);  // escaped breaks of the string file are breaks
    game->calls.clear();
    Choose("Yes");
    Settle();
    // The running game is ended and reset before the title comes up, and the Resume that goes with
    // closing the old menus precedes the title's own Pause. With the last two swapped round, the
    // game would run on behind the title.
    EXPECT_EQ(game->calls, (Calls{"EndGame", "ResetGame(title)", "Resume", "EnterTitleScreen", "Pause"}));
    ASSERT_EQ(mgr->menus.count, 1u);
    NDefaultTitleScreenMenu* const title = dynamic_cast<NDefaultTitleScreenMenu*>(mgr->GetTopMenu());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->returning);
    EXPECT_TRUE(title->noBackgroundFadeIn);
    EXPECT_TRUE(title->allowScrollIn);
}

TEST_F(DefaultMenusTest, ConfirmationAnswersCallBackOnlyWithAContext) {
    // Counters instead of flags, so that an answer delivered twice shows as 2 and fails.
    struct Answers {
        int yes = 0;
        int no = 0;
    };
    struct Case {
        char const* what;
        bool withCancel;
        bool withContext;
        char const* control;
        int select;  // -1: as opened
        // Expected number of yes and no calls, and of menus still open once the answer has
        // settled.
        int yes, no, stack;
    };
    // The buttons are Yes 0, No 1 and, with three answers, Cancel 2. In the first row nothing is
    // selected by hand, so Accept lands on No and gives yes 0, no 1; in the second it lands on
    // Cancel and both stay 0.
    Case const cases[] = {
        {"two answers open on No", false, true, "Accept", -1, 0, 1, 0},
        {"three answers open on Cancel, which calls nothing", true, true, "Accept", -1, 0, 0, 0},
        {"Yes closes and calls yes", false, true, "Accept", 0, 1, 0, 0},
        {"Cancel on two answers means No", false, true, "Cancel", -1, 0, 1, 0},
        {"Cancel on three answers means neither", true, true, "Cancel", -1, 0, 0, 0},
        {"Yes without a context calls nothing", false, false, "Accept", 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        Answers answers;
        NDefaultConfirmationMenu* const question = new NDefaultConfirmationMenu(c.withCancel);
        question->SetMessage(NString("Really?"));
        question->yesCallback = [](void* context) { ++static_cast<Answers*>(context)->yes; };
        question->noCallback = [](void* context) { ++static_cast<Answers*>(context)->no; };
        // Both callbacks are set even when the context is null. They would then write through a
        // null pointer, so the last case depends on the menu skipping the call.
        question->context = c.withContext ? &answers : nullptr;
        mgr->OpenMenu(question, kMenuNavUp);
        Settle();
        EXPECT_EQ(question->selected, c.withCancel ? 2 : 1) << c.what;
        if (c.select >= 0) question->SelectButton(c.select);
        Input(c.control);
        Settle();
        // Only the local counters and the stack are read from here on; the question has been
        // closed by its answer and is not touched again.
        EXPECT_EQ(answers.yes, c.yes) << c.what;
        EXPECT_EQ(answers.no, c.no) << c.what;
        EXPECT_EQ(static_cast<int>(mgr->menus.count), c.stack) << c.what;
    }
}

TEST_F(DefaultMenusTest, ALongerMessageRebuildsTheQuestionsPanel) {
    NDefaultConfirmationMenu question(false);
    ASSERT_EQ(question.buttons.count, 3u);  // Yes, No, the message
    question.SetMessage(NString("Short"));
    // Copied as a number because the next SetMessage rebuilds the panel. The count of one checked
    // afterwards shows that the old panel does not stay beside the new one.
    float const small = question.underlays[0]->height;
    question.SetMessage(NString("One\\nTwo\\nThree\\nFour"));  // taller than one line
    ASSERT_EQ(question.underlays.count, 1u);
    EXPECT_GT(question.underlays[0]->height, small);
    EXPECT_LE(question.underlays[0]->top, question.message->top);  // and still holds the message
    EXPECT_EQ(question.message->alignment, 7);
}

TEST_F(DefaultMenusTest, TheMessageBoxCallsBackWhenDismissedEitherWay) {
    for (char const* control : {"Accept", "Cancel"}) {
        int dismissed = 0;
        NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
        box->SetMessage(NString("Line\\nbreak"));
        EXPECT_STREQ(box->message->text.text, "Line\nbreak");
        box->okCallback = [](void* context) { ++*static_cast<int*>(context); };
        // The context is the counter itself, a plain int, which is what the callback casts it back
        // to.
        box->context = &dismissed;
        mgr->OpenMenu(box, kMenuNavUp);
        Settle();
        EXPECT_EQ(box->selected, 0);
        Input(control);
        Settle();
        EXPECT_EQ(dismissed, 1) << control;
        EXPECT_EQ(mgr->menus.count, 0u) << control;
    }
}

TEST_F(DefaultMenusTest, TheTitleFadesInFromBlackOnASmoothCurveOverOneAndAHalfSeconds) {
    EXPECT_FLOAT_EQ(NDefaultTitleScreenMenu::SmoothStep(0.5f), 0.5f);
    NDefaultTitleScreenMenu* const title = new NDefaultTitleScreenMenu(false);
    title->fadeInTime = 0.0f;
    mgr->OpenMenu(title, kMenuNavUp);
    game->frameDelta = 0.016f;
    Frames(1);
    EXPECT_GT(game->fadeOutLevel, 0.0f);
    // A straight line would already stand at 0.016 / 1.5, about 0.011, after this frame; the bound
    // of 0.001 therefore proves the slow start of the curve.
    EXPECT_LT(game->fadeOutLevel, 0.001f);
    // The frame takes its own length off first, which leaves 0.75 of 1.5 seconds: exactly halfway,
    // where the curve gives 0.5.
    title->fadeTimeLeft = 0.75f + game->frameDelta;
    Frames(1);
    EXPECT_NEAR(game->fadeOutLevel, 0.5f, 1e-4f);
    // Longer than the 0.75 seconds left, so the level must stop at 1 and not overshoot, and the
    // frame after it must hold that value.
    game->frameDelta = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(game->fadeOutLevel, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(game->fadeOutLevel, 1.0f);
}

// The project name drawn as the title is stretched or squeezed to 768 units, whatever its length.
class TextualTitleGame : public MenuTestGame {
public:
    bool DrawTextualTitle() const override { return true; }
    char const* GetProjectName() const override { return name; }
    char const* name = "Q";
};

// Built on the base fixture directly so that the game is the one above; it therefore registers the
// configuration variables and supplies the font itself.
class TextualTitleTest : public BaseGameFixture<TextualTitleGame> {
protected:
    TextualTitleTest() : BaseGameFixture<TextualTitleGame>("vork_menus_title") {}
    void SetUpGame() override {
        RegisterConfigVars();
        game->menuFont = &font;
    }
    void TearDownGame() override {
        NMenuMgr::DestroyInstance();
        // The font is a member of this fixture, so the game must let go of its pointer before the
        // fixture is destroyed. The menu manager goes first, while the font is still set.
        game->menuFont = nullptr;
    }
    NFont font;
};

TEST_F(TextualTitleTest, TheProjectNameSpans768Units) {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NDefaultTitleScreenMenu* const title = new NDefaultTitleScreenMenu(false);
    title->fadeInTime = 0.0f;
    mgr->OpenMenu(title, kMenuNavUp);
    float clock = 0.0f;
    for (char const* name : {"Q", "Quenor", "A very long project name indeed"}) {
        game->name = name;
        font.PostTick(0, 0.0f);  // drops what was queued
        // Update receives the running time, 0.1, 0.2 and 0.3 over the three names, not the length
        // of a step.
        mgr->Update(clock += 0.1f);
        bool found = false;
        for (uint32_t i = 0; i < font.queue.count; ++i) {
            NFont::QueuedString const& q = font.queue[i];
            if (std::string(q.text) != name || (q.topColor.r == 0 && q.topColor.g == 0 && q.topColor.b == 0)) continue;  // not the black shadow
            float w = 0.0f;
            float h = 0.0f;
            // Measures the name again at the scales it was queued with, so the check is on the
            // width drawn: from 128 to 896 for one letter as for a long name.
            NMenuButton::LayoutText(&font, NString(name), q.scaleX, q.scaleY, w, h);
            EXPECT_NEAR(w, 768.0f, 0.01f) << name;
            EXPECT_FLOAT_EQ(q.x, 128.0f) << name;
            found = true;
        }
        // Without this, a title that was never queued would pass, as the checks inside the loop
        // would not run.
        EXPECT_TRUE(found) << name;
    }
}

}  // namespace

namespace {

TEST_F(DefaultMenusTest, WarningsBecomeMessageBoxesWithAWindowAndStayLoggedOnlyWithoutADisplay) {
    Set(nullptr, "DoLogging", "true");
    {
        // Headless: no box of any kind, the text is in the log.
        ScopedEnvVar headless("VORK_HEADLESS", "1");
        // The window counts as up, so it is the headless setting alone that holds the box back.
        game->mainWindowUp = true;
        ShowMessageBox("The sound device is missing.", "Warning", kMessageBoxWarning);
        EXPECT_TRUE(mgr->NoMenusOpen());
        EXPECT_NE(LogText().find("The sound device is missing."), std::string::npos);
    }
    {
        // A display and a window: a message box among the menus, the title on its first line.
        ScopedEnvVar headless("VORK_HEADLESS");
        ScopedEnvVar ci("CI");
        ScopedEnvVar display("DISPLAY", ":0");
        // Both variables are removed for this block so that a build machine's own environment
        // cannot turn the display case into the headless one.
        headless.Set(nullptr);
        ci.Set(nullptr);
        NWindow* const fakeWindow = reinterpret_cast<NWindow*>(game);  // only tested for presence, never used
        game->MainWindow = fakeWindow;
        ShowMessageBox("Saving failed: %s %n", "Warning", kMessageBoxWarning);
        game->MainWindow = nullptr;
        // No frame has run since the call, so the box is still a request and is read from the
        // queue, not from the top of the stack.
        ASSERT_EQ(mgr->requests.count, 1u);
        NDefaultMessageBoxMenu* const box = dynamic_cast<NDefaultMessageBoxMenu*>(mgr->requests[0].menu);
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->message->text.text, "Warning\nSaving failed: %s %n");  // text, never a format
    }
}

}  // namespace
