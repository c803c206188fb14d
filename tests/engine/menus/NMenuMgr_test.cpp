// The menu manager: the order of messages when requests are carried out, requests refused during the
// update, the fades on a driven clock, the backdrop and the pause, the input pass, and menus that go away
// while a message to them is being handled.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MenuTestSupport.h"
#include "NMenuBackdrop.h"

namespace {

using Log = std::vector<std::string>;

class MenuMgrTest : public MenuTest {
public:
    RecordingMenu* Menu(char const* name, float fadeIn = 0.25f, float fadeOut = 0.25f) {
        RecordingMenu* const menu = new RecordingMenu(&log, name);
        menu->fadeInTime = fadeIn;
        menu->fadeOutTime = fadeOut;
        return menu;
    }
    Log log;
};

TEST_F(MenuMgrTest, RequestsAreCarriedOutInQueueOrderWithTheirMessages) {
    struct Case {
        char const* what;
        void (*requests)(MenuMgrTest*, NMenuMgr*);
        Log expected;
        int stack;
    };
    Case const cases[] = {
        {"two opens in one frame: the first is opened, finished and covered before the second opens",
         [](MenuMgrTest* t, NMenuMgr* m) {
             m->OpenMenu(t->Menu("A"), kMenuNavUp);
             m->OpenMenu(t->Menu("B"), kMenuNavUp);
         },
         {"A:14", "A:18", "A:17", "A:19", "B:14"}, 2},
        {"an open then a close: the new menu closes again and nothing is revealed",
         [](MenuMgrTest* t, NMenuMgr* m) {
             m->OpenMenu(t->Menu("A"), kMenuNavUp);
             m->CloseMenu(kMenuNavDown);
         },
         {"A:14", "A:15"}, 0},
        {"a close with an empty stack removes nothing",
         [](MenuMgrTest*, NMenuMgr* m) { m->CloseMenu(kMenuNavDown); }, {}, 0},
        {"a close-all after two opens closes from the top down",
         [](MenuMgrTest* t, NMenuMgr* m) {
             m->OpenMenu(t->Menu("A"), kMenuNavUp);
             m->OpenMenu(t->Menu("B"), kMenuNavUp);
             m->CloseAll(kMenuNavDown);
         },
         {"A:14", "A:18", "A:17", "A:19", "B:14", "B:15", "A:15"}, 0},
        {"a null menu is skipped", [](MenuMgrTest*, NMenuMgr* m) { EXPECT_FALSE(m->OpenMenu(nullptr, kMenuNavUp)); }, {}, 0},
    };
    for (Case const& c : cases) {
        log.clear();
        c.requests(this, mgr);
        mgr->ProcessRequests();
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(static_cast<int>(mgr->menus.count), c.stack) << c.what;
        EXPECT_EQ(mgr->requests.count, 0u) << c.what;
        mgr->DeleteAllMenus();
    }
}

TEST_F(MenuMgrTest, ClosingTheTopRevealsTheMenuBelowAfterTheFadeOut) {
    mgr->OpenMenu(Menu("A"), kMenuNavUp);
    mgr->OpenMenu(Menu("B"), kMenuNavUp);
    Frames(1);  // both pushed; B fades in
    Frames(5);  // B's fade-in ends
    log.clear();
    mgr->CloseMenu(kMenuNavDown);
    Frames(1);
    EXPECT_EQ(mgr->state, kMenuStateFadingOut);
    EXPECT_TRUE(log.empty());  // still fading out
    Frames(3);
    EXPECT_EQ(log, (Log{"B:17", "B:15", "A:16"}));
    ASSERT_EQ(mgr->menus.count, 1u);
    EXPECT_EQ(mgr->state, kMenuStateFadingIn);  // the revealed menu fades in again
}

TEST_F(MenuMgrTest, RequestsDuringTheUpdateAreRefusedWithTheLogLineAndLaterOnesWait) {
    // Reactions to kinds 14 to 19 run inside the update: requests made there are dropped.
    class Asking : public RecordingMenu {
    public:
        using RecordingMenu::RecordingMenu;
        void HandleMessage(MenuMessageType* kind, void* data) override {
            RecordingMenu::HandleMessage(kind, data);
            NMenuMgr* const m = NMenuMgr::GetInstance();
            if (*kind == kMenuMsgClosing) {
                NGameMenu* const extra = new NGameMenu();
                refusedOpen = !m->OpenMenu(extra, kMenuNavUp);
                if (refusedOpen) delete extra;
                m->CloseMenu(kMenuNavDown);
                m->CloseAll(kMenuNavDown);
            }
            if (*kind == kMenuMsgUpdate && openOnUpdate) {
                openOnUpdate = false;
                m->OpenMenu(new RecordingMenu(log, "C"), kMenuNavUp);
            }
        }
        bool refusedOpen = false;
        bool openOnUpdate = false;
    };
    Set(nullptr, "DoLogging", "true");
    Asking* const menu = new Asking(&log, "A");
    menu->fadeInTime = 0.0f;
    menu->fadeOutTime = 0.0f;
    menu->openOnUpdate = true;
    mgr->OpenMenu(menu, kMenuNavUp);
    Frames(1);  // pushed; its update asks for C, which waits for the next frame
    EXPECT_EQ(mgr->menus.count, 1u);
    EXPECT_TRUE(mgr->IsOpenMenuPending());
    Frames(1);
    EXPECT_EQ(mgr->menus.count, 2u);

    mgr->CloseAll(kMenuNavDown);
    Frames(5);  // C fades out, then both close; A's reaction to closing asks for more
    EXPECT_EQ(mgr->menus.count, 0u);
    std::string const text = LogText();
    EXPECT_NE(text.find("Attempted to call NMenuMgr::OpenMenu during Update().\r\n"), std::string::npos);
    EXPECT_NE(text.find("Attempted to call NMenuMgr::CloseMenu() during Update().\r\n"), std::string::npos);
    EXPECT_NE(text.find("Attempted to call NMenuMgr::CloseAll() during Update().\r\n"), std::string::npos);
    EXPECT_FALSE(mgr->IsOpenMenuPending());
}

TEST_F(MenuMgrTest, FadesFollowTheGameClockAndSlideByTheScrollDirection) {
    mgr->OpenMenu(Menu("A", 0.5f, 0.5f), kMenuNavDown);
    clock = 10.0f;
    mgr->Update(clock);
    EXPECT_EQ(mgr->state, kMenuStateFadingIn);
    EXPECT_FLOAT_EQ(mgr->GetMenuOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(mgr->scrollOffset, -1.0f);  // down: in from the negative side
    EXPECT_EQ(mgr->menuColor, 0x00FFFFFFu);
    mgr->Update(10.25f);
    EXPECT_FLOAT_EQ(mgr->GetMenuOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(mgr->scrollOffset, -0.0625f);  // (1 - 0.5)^4
    EXPECT_EQ(mgr->menuColor >> 24, 127u);           // truncated
    mgr->Update(10.6f);
    EXPECT_EQ(mgr->state, kMenuStateIdle);
    EXPECT_FLOAT_EQ(mgr->GetMenuOpacity(), 1.0f);
    EXPECT_EQ(mgr->menuColor, 0xFFFFFFFFu);

    // A request while the menu still fades in starts its fade-out at full opacity.
    RecordingMenu* const b = Menu("B");
    mgr->OpenMenu(b, kMenuNavUp);
    mgr->Update(11.0f);  // A fades out from 1
    EXPECT_EQ(mgr->state, kMenuStateFadingOut);
    EXPECT_FLOAT_EQ(mgr->GetMenuOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(mgr->scrollOffset, 0.0f);
    mgr->Update(11.25f);
    EXPECT_FLOAT_EQ(mgr->GetMenuOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(mgr->scrollOffset, -0.0625f);  // up, fading out: towards the negative side
    mgr->Update(11.6f);  // the fade-out is over: B opens and fades in
    EXPECT_EQ(mgr->GetTopMenu(), b);
    mgr->Update(11.7f);  // a request queued now interrupts B's fade-in at once
    mgr->CloseMenu(kMenuNavDown);
    mgr->Update(11.8f);
    EXPECT_EQ(mgr->state, kMenuStateFadingOut);
    EXPECT_FLOAT_EQ(mgr->GetMenuOpacity(), 1.0f);
}

TEST_F(MenuMgrTest, AMenuWithoutAFadeOutClosesAtOnceInsteadOfHoldingTheQueue) {
    for (float fadeOut : {0.0f, -1.0f, NAN}) {
        RecordingMenu* const a = Menu("A", 0.0f, fadeOut);
        mgr->OpenMenu(a, kMenuNavUp);
        Frames(1);
        ASSERT_EQ(mgr->GetTopMenu(), a);
        mgr->CloseMenu(kMenuNavDown);
        Frames(1);  // no fade-out to wait for
        EXPECT_EQ(mgr->menus.count, 0u) << fadeOut;
        EXPECT_EQ(mgr->state, kMenuStateIdle) << fadeOut;
    }
    // A menu that skips its fades: opens without a fade-in, the second skip closes it at once too.
    RecordingMenu* const skipping = Menu("S");
    skipping->skipFades = 1;
    mgr->OpenMenu(skipping, kMenuNavUp);
    Frames(1);
    EXPECT_EQ(mgr->state, kMenuStateIdle);
    mgr->CloseMenu(kMenuNavDown);
    Frames(1);
    EXPECT_EQ(mgr->state, kMenuStateFadingOut);  // the count is spent: the close fades out normally
    Frames(3);
    EXPECT_EQ(mgr->menus.count, 0u);
}

TEST_F(MenuMgrTest, TheFirstMenuPausesAndShowsTheBackdropAndTheLastReleasesBoth) {
    mgr->OpenMenu(Menu("A", 0.0f, 0.0f), kMenuNavUp);
    mgr->OpenMenu(Menu("B", 0.0f, 0.0f), kMenuNavUp);
    EXPECT_TRUE(mgr->backdrop->visible == false);
    Frames(1);
    EXPECT_EQ(game->calls, (std::vector<std::string>{"Pause"}));
    EXPECT_TRUE(mgr->backdrop->visible);
    game->GameHeight = 480;  // the render's height, which the backdrop spans
    Frames(1);
    EXPECT_FLOAT_EQ(mgr->backdrop->height, 480.0f);
    mgr->CloseMenu(kMenuNavDown);
    Frames(1);
    EXPECT_TRUE(mgr->backdrop->visible);
    EXPECT_EQ(game->calls.size(), 1u);
    mgr->CloseMenu(kMenuNavDown);
    mgr->CloseMenu(kMenuNavDown);  // one more than there are: nothing is released twice
    Frames(1);
    EXPECT_FALSE(mgr->backdrop->visible);
    EXPECT_EQ(game->calls, (std::vector<std::string>{"Pause", "Resume"}));
}

TEST_F(MenuMgrTest, TheBackdropFollowsTheLastMenusFadeOnlyWhenTheMenuAllowsIt) {
    class Fading : public NGameMenu {
    public:
        explicit Fading(bool fades) : fadesBackground(fades) {}
        bool CanFadeBackgroundOut() override { return fadesBackground; }
        bool CanFadeBackgroundIn() override { return fadesBackground; }
        bool fadesBackground;
    };
    EXPECT_FLOAT_EQ(mgr->GetBackdropOpacity(false), 0.0f);  // no menu: no dimming
    for (bool fades : {true, false}) {
        mgr->OpenMenu(new Fading(fades), kMenuNavUp);
        mgr->Update(100.0f);
        EXPECT_FLOAT_EQ(mgr->GetBackdropOpacity(false), fades ? 0.0f : 1.0f) << fades;
        mgr->Update(101.0f);
        mgr->Update(102.0f);
        mgr->CloseMenu(kMenuNavDown);
        mgr->Update(103.0f);
        mgr->Update(103.125f);
        EXPECT_FLOAT_EQ(mgr->GetBackdropOpacity(false), fades ? 0.5f : 1.0f) << fades;
        mgr->Update(104.0f);
        EXPECT_FLOAT_EQ(mgr->GetBackdropOpacity(false), 0.0f) << fades;
    }
}

TEST_F(MenuMgrTest, TheInputPassSendsTheMenusControlsOnlyWhileIdle) {
    struct Case {
        char const* control;
        std::vector<SDL_Scancode> keys;
        Log expected;
    };
    Case const cases[] = {
        {"NavUp", {}, {"A:2", "A:4", "A:3"}},
        {"NavDown", {}, {"A:2", "A:5", "A:3"}},
        {"NavLeft", {}, {"A:2", "A:6", "A:3"}},
        {"NavRight", {}, {"A:2", "A:7", "A:3"}},
        {"NavNext", {}, {"A:2", "A:8", "A:3"}},
        {"NavNext", {SDL_SCANCODE_LSHIFT}, {"A:2", "A:3"}},  // Shift+Tab is not Next
        {"Accept", {}, {"A:2", "A:9", "A:3"}},
        {"Accept", {SDL_SCANCODE_RALT}, {"A:2", "A:3"}},     // Alt+Enter is not Accept
        {"Cancel", {}, {"A:2", "A:10", "A:3"}},
    };
    RecordingMenu* const a = Menu("A", 0.0f, 0.0f);
    a->cancelDisabled = true;
    mgr->OpenMenu(a, kMenuNavUp);
    Frames(1);
    NInputHandler* const input = NInputHandler::GetInstance();
    for (Case const& c : cases) {
        memset(input->current.keys, 0, sizeof(input->current.keys));
        for (SDL_Scancode key : c.keys) input->current.keys[key] = 1;
        log.clear();
        Input(c.control);
        EXPECT_EQ(log, c.expected) << c.control;
    }
    memset(input->current.keys, 0, sizeof(input->current.keys));
    mgr->state = kMenuStateFadingIn;
    log.clear();
    Input("Accept");
    EXPECT_TRUE(log.empty());  // no input while a fade runs
}

// A menu whose Accept deletes every menu (a game's hard reset) and then goes on with its own members.
class ResettingMenu : public NGameMenu {
public:
    void HandleMessage(MenuMessageType* kind, void* data) override {
        NGameMenu::HandleMessage(kind, data);
        if (*kind != kMenuMsgAccept) return;
        NMenuMgr::GetInstance()->DeleteAllMenus();
        afterwards = buttons.count + static_cast<uint32_t>(selected);  // still this menu's memory
    }
    uint32_t afterwards = 0;
};

TEST_F(MenuMgrTest, AMenuDeletedWhileItsMessageIsHandledIsNotUsedAfterwards) {
    ResettingMenu* const menu = new ResettingMenu();
    menu->AddButton(MakeTestButton(font, "Only", 512.0f, 384.0f));
    menu->fadeInTime = 0.0f;
    mgr->OpenMenu(menu, kMenuNavUp);
    Frames(1);
    Input("Accept");  // the menu is gone after the pass; under the address sanitizer any later use fails
    EXPECT_EQ(mgr->menus.count, 0u);
    EXPECT_TRUE(mgr->NoMenusOpen());
    EXPECT_EQ(mgr->state, kMenuStateIdle);
    Frames(2);  // nothing of it is reached again

    // A button that closes its own menu: the close waits for the update; the menu is told once.
    class SelfClosing : public RecordingMenu {
    public:
        using RecordingMenu::RecordingMenu;
        void HandleMessage(MenuMessageType* kind, void* data) override {
            RecordingMenu::HandleMessage(kind, data);
            if (*kind == kMenuMsgAccept) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        }
    };
    SelfClosing* const closing = new SelfClosing(&log, "S");
    closing->AddButton(MakeTestButton(font, "Close", 512.0f, 384.0f));
    closing->fadeInTime = 0.0f;
    closing->fadeOutTime = 0.0f;
    mgr->OpenMenu(closing, kMenuNavUp);
    Frames(1);
    log.clear();
    Input("Accept");
    Input("Accept");  // twice in the same state: two closes queued, the second finds an empty stack
    Frames(1);
    EXPECT_EQ(log, (Log{"S:2", "S:9", "S:3", "S:2", "S:9", "S:3", "S:15"}));
    EXPECT_EQ(mgr->menus.count, 0u);

    // Menus deleted from a closing message: the manager does not touch them again.
    class DeletingOnClose : public NGameMenu {
    public:
        void HandleMessage(MenuMessageType* kind, void* data) override {
            NGameMenu::HandleMessage(kind, data);
            if (*kind == kMenuMsgClosing) NMenuMgr::GetInstance()->DeleteAllMenus();
        }
    };
    mgr->OpenMenu(new NGameMenu(), kMenuNavUp);
    mgr->OpenMenu(new DeletingOnClose(), kMenuNavUp);
    mgr->CloseAll(kMenuNavDown);
    mgr->ProcessRequests();
    EXPECT_EQ(mgr->menus.count, 0u);
}

TEST_F(MenuMgrTest, QueriesOfTheQueueAndTheStack) {
    EXPECT_TRUE(mgr->NoMenusOpen());
    RecordingMenu* const a = Menu("A");
    mgr->OpenMenu(a, kMenuNavUp);
    EXPECT_TRUE(mgr->OpenMenu(a, kMenuNavUp));  // already held: still ours, queued once
    EXPECT_EQ(mgr->requests.count, 1u);
    EXPECT_FALSE(mgr->NoMenusOpen());
    EXPECT_TRUE(mgr->IsOpenMenuPending());
    EXPECT_FALSE(mgr->IsCloseAllPending());
    mgr->SetPendingOpenFlags(true, true);
    EXPECT_TRUE(a->noBackgroundFadeIn);
    EXPECT_TRUE(a->allowScrollIn);
    mgr->CloseAll(kMenuNavDown);
    EXPECT_TRUE(mgr->IsCloseAllPending());
    EXPECT_FLOAT_EQ(mgr->GetFilmicEffectOpacityForOpeningFrame(), 1.0f);
    int calls = 0;
    static int* counter = nullptr;
    counter = &calls;
    mgr->stackListeners.push([] { ++*counter; });
    mgr->openListeners.push([] { *counter += 10; });
    mgr->OpenMenu(Menu("B"), kMenuNavUp);
    EXPECT_EQ(calls, 10);
    mgr->ProcessRequests();
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(mgr->IsTitleScreenMenuOpen());
    mgr->stackListeners.setSize(0);
    mgr->openListeners.setSize(0);
}

}  // namespace
