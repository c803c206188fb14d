/*
 * Exercises a game client's conversation with an HTTP service: a handshake obtains a key, a second
 * request returns it along with the caller's fields, and the reply goes to a handler or is printed
 * on the console. A loopback server plays the service and keeps the requests it received for
 * comparison. Finished replies wait in a queue until the main thread dispatches them, so a test
 * has to run frames before it looks at results. The handler leaves what it saw in one global
 * record, which setup resets. Further tests cover failures, stale replies, the client identifier
 * and the layout of printed replies.
 */
#include "NBaseGame.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BaseGameFixture.h"
#include "NClipboard.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NHTTPManager.h"
#include "NInputHandler.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NSXMLElement.h"
#include "NSteamworks.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "NThreadTagger.h"
#include "NTickableManager.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guards against a hang only; no test measures time with it.
constexpr auto kGiveUpAfter = std::chrono::seconds(20);

// An application with an identifier on the service.
class EventsGame : public NBaseGame {
public:
    // A variable and not a constant, so that a test can set it to 0, the value for which the
    // command refuses to run.
    int tembrelID = 7;
    int GetTembrelID() const override { return tembrelID; }
};

// What a reply handler saw.
struct HandlerRecord {
    int calls = 0;
    std::thread::id thread;
    NBaseGame* game = nullptr;
    std::string event;  // attribute "url" of tembrel/temb_event
};
// Global because the handler is a plain function with no object to write to. Setup replaces it
// with a fresh record, so counts do not carry over between tests.
HandlerRecord gRecord;

// The element passed in sits above the document's tembrel element, which is why the lookup begins
// with a child. The thread is noted to show where the handler ran.
void RecordReply(NSXMLElement const& root, NBaseGame* game) {
    ++gRecord.calls;
    gRecord.thread = std::this_thread::get_id();
    gRecord.game = game;
    gRecord.event = root.Children[NString("tembrel")].Children[NString("temb_event")].Attributes[NString("url")].text;
}

std::string HandshakeReply(char const* key) { return std::string("<?xml version=\"1.0\"?><tembrel><temb_action key=\"") + key + "\"/></tembrel>"; }

// The service's part of a conversation: a key for the handshake, the given document for the request.
std::function<std::string(std::string const&)> Conversation(std::string const& finalReply) {
    // The reply is captured by value because the server calls this function long after the
    // reference parameter is gone. A form containing "action=handshake" gets the key "k3y"; a form
    // with another action, or with none, gets the final reply.
    return [finalReply](std::string const& form) { return form.find("action=handshake") != std::string::npos ? HandshakeReply("k3y") : finalReply; };
}

class EventsClientTest : public BaseGameFixture<EventsGame> {
protected:
    EventsClientTest() : BaseGameFixture("vork_events") {}
    void SetUpGame() override {
        NThreadTagger::GetInstance();  // the test thread is the main thread
        // Logging off: the variables count as registered, and "DoLogging" is not.
        game->configVarsPending = false;
        game->clientName = "test-machine";
        gRecord = HandlerRecord();
    }
    // Requests must finish before the queue is drained; a reply arriving after the drain would
    // stay queued for the next test.
    void TearDownGame() override {
        WaitForRequests();
        NHTTPManager::DispatchCompleted();
    }

    // Waits for the transfers without dispatching, so finished replies stay queued. Tests use this
    // to look at the state between a reply's arrival and its handling. On a timeout it simply
    // returns and leaves the failure to the caller's checks.
    static void WaitForRequests() {
        auto const end = Clock::now() + kGiveUpAfter;
        while (AreHTTPRequestsRunning() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Frames as the main loop runs them: the queue is drained at the start of each, until the conversation
    // is over and no request runs.
    void RunFrames() {
        auto const end = Clock::now() + kGiveUpAfter;
        // Both conditions are needed. After the handshake's transfer ends no request runs, yet the
        // conversation still has its second request to send; and a request can still be running
        // after the conversation has ended.
        while ((game->IsTembrelConversationUnderWay() || AreHTTPRequestsRunning()) && Clock::now() < end) {
            NHTTPManager::DispatchCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A request may finish during the last sleep, after that round's dispatch; this drains its
        // reply.
        NHTTPManager::DispatchCompleted();
    }

    // The last count console lines, oldest first.
    std::vector<std::string> LastLines(int count) {
        std::vector<std::string> lines;
        // The newest line has the highest index. With a count of 3 the loop reads kLineCount - 3
        // to kLineCount - 1, so the count must not exceed kLineCount.
        for (int i = NGameConsole::kLineCount - count; i < NGameConsole::kLineCount; ++i) lines.push_back(game->console.GetOutputLine(i));
        return lines;
    }

    // Compares whole lines over the entire console buffer, so a test that expects an exact count
    // after earlier output has to clear the console first.
    int CountLines(char const* text) {
        int found = 0;
        for (int i = 0; i < NGameConsole::kLineCount; ++i) found += std::string(game->console.GetOutputLine(i)) == text ? 1 : 0;
        return found;
    }

    std::string ClientID() { return game->GetClientIDString().text; }

    // Runs the events command with its action word, as the console hands them over.
    void RunCommand(char const* command, char const* action) {
        // The tokens are pointers to writable characters, so the words are copied into local
        // strings. The pointers are good only until this function returns.
        std::string commandWord = command;
        std::string actionWord = action;
        NUtilVector<char*> tokens;
        tokens.push(&commandWord[0]);
        tokens.push(&actionWord[0]);
        game->RunTembrelCommand(tokens);
    }

    // Starts the service with a conversation that ends in the final reply, and points the client at it.
    void StartService(LoopbackServer& service, std::string const& finalReply) {
        // The script is set before the server starts, so that the first request already finds it.
        service.script = Conversation(finalReply);
        service.Start();
        game->tembrelHost = service.Host().c_str();
    }

    // Starts out unset, so that a host in the environment of whoever runs the tests cannot reach
    // the client. The case without a configured host depends on this.
    ScopedEnvVar hostVariable{NBaseGame::kTembrelHostEnvironment, nullptr};
};

TEST_F(EventsClientTest, ConversationPostsTheHandshakeThenTheRequestAndHandlesTheReplyOnTheMainThread) {
    LoopbackServer service;
    StartService(service, "<tembrel><temb_event url=\"http://events.test/e/1\"/></tembrel>");

    NUtilMap<NString, NString> fields;
    // The value comes first and the key second: this is the field named "field" with the value "b
    // c", sent as field=b%20c.
    fields.insert(NString("b c"), NString("field"));
    fields.insert(NString("overridden"), NString("context"));
    game->BeginTembrelRequest(fields, RecordReply);
    EXPECT_TRUE(game->IsTembrelConversationUnderWay());

    // The handshake's reply waits for the main thread: nothing is handled, and no request follows, until a frame drains the queue.
    WaitForRequests();
    EXPECT_EQ(gRecord.calls, 0);
    EXPECT_EQ(service.Requests().size(), 1u);

    RunFrames();
    EXPECT_EQ(gRecord.calls, 1);
    EXPECT_EQ(gRecord.thread, std::this_thread::get_id());
    EXPECT_EQ(gRecord.game, game);
    EXPECT_EQ(gRecord.event, "http://events.test/e/1");
    EXPECT_FALSE(game->IsTembrelConversationUnderWay());
    EXPECT_EQ(game->tembrelPendingFields.count, 0u);

    std::vector<std::string> const requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (std::string const& request : requests) {
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix: the request line and then the Host header must open the request.
        EXPECT_EQ(request.rfind("POST /temb/dev/index.php HTTP/1.1\r\nHost: " + service.Host() + "\r\n", 0), 0u) << request;
        EXPECT_NE(request.find("\r\nReferer: Tembrel\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << request;
    }
    // Fields are sent in the order of their names, not of insertion: "field" was inserted before
    // "context" but follows it in the second form.
    std::vector<std::string> const forms = service.Forms();
    // The form table encodes the underscore too.
    EXPECT_EQ(forms[0], "action=handshake&context=hlv%5Fclient&id%5Fclient=" + ClientID());
    // A pending field of the same name replaces a common one; the key comes back as "key_act".
    EXPECT_EQ(forms[1], "context=overridden&field=b%20c&id%5Fclient=" + ClientID() + "&key%5Fact=k3y");
}

TEST_F(EventsClientTest, TheFrameServicesDeliverTheRepliesAtTheStartOfEachFrame) {
    LoopbackServer service;
    StartService(service, "<tembrel><temb_event url=\"http://events.test/frame\"/></tembrel>");
    NUtilMap<NString, NString> fields;
    game->BeginTembrelRequest(fields, RecordReply);
    auto const end = Clock::now() + kGiveUpAfter;
    // RunFrames would dispatch the replies itself, so this loop calls nothing but the frame
    // services and waits for the handler's count to change.
    while (gRecord.calls == 0 && Clock::now() < end) {
        game->RunFrameServices();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(gRecord.calls, 1);
    EXPECT_EQ(gRecord.event, "http://events.test/frame");
    EXPECT_EQ(service.Requests().size(), 2u);
    // These singletons are destroyed here so that their state does not carry over into a later
    // test.
    NSteamworks::DestroyInstance();
    NMenuMgr::DestroyInstance();
    NSubroutineMgr::DestroyInstance();
    NTickableManager::DestroyInstance();
    NStringMgr::DestroyInstance();
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
}

TEST_F(EventsClientTest, CreateCommandSendsItsFieldsInByteOrderAndPrintsTheReply) {
    LoopbackServer service;
    StartService(service, "<tembrel><temb_event url=\"http://events.test/e/2\"/></tembrel>");
    // The clipboard check needs SDL's video subsystem. Where it cannot start, for instance without
    // a display, that check is skipped and the rest of the test still runs.
    bool const video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;

    // The mixed case shows that the action word is matched without regard to case.
    RunCommand("tembrel", "cReAtE");
    RunFrames();

    std::vector<std::string> const forms = service.Forms();
    ASSERT_EQ(forms.size(), 2u);
    // A leading percent sign in a name is itself encoded, so "%loot" becomes "%25loot". Its byte
    // value is below that of the letters, which puts those three fields ahead of "action". The 7
    // in id_game is the game's tembrelID.
    EXPECT_EQ(forms[1], "%25loot=500%20gold%20coins&%25player=Placeholdermans&%25thing=a%20shambling%20horror&action=createevent&context=hlv%5Fclient"
                        "&id%5Faward=4&id%5Fclient=" + ClientID() + "&id%5Fevent=2&id%5Fgame=7&key%5Fact=k3y&uses=15");
    EXPECT_EQ(LastLines(3), (std::vector<std::string>{"[tembrel]", "    [temb_event]", "        url: http://events.test/e/2"}));
    if (video) {
        EXPECT_EQ(std::string(GetClipboardText(nullptr).text), "http://events.test/e/2");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Five groups of five letters joined by hyphens pass as a code; the text of the next function does
// not. Both stand in for the real clipboard.
NString ClipboardCode() { return NString("ABCDE-FGHIJ-KLMNO-PQRST-UVWXY"); }
NString ClipboardNoCode() { return NString("not a code"); }

TEST_F(EventsClientTest, RedeemCommandSendsTheClipboardCode) {
    struct Case {
        NClipboardTextSource source;
        std::string keyCode;
    };
    Case const cases[] = {
        {ClipboardCode, "ABCDE%2DFGHIJ%2DKLMNO%2DPQRST%2DUVWXY"},
        {ClipboardNoCode, ""},  // no code on the clipboard: an empty one is sent
    };
    for (Case const& c : cases) {
        LoopbackServer service;
        StartService(service, "<tembrel><temb_result ok=\"1\">redeemed</temb_result></tembrel>");
        // The replacement source stays in place until the conversation is over and is then
        // removed, so that the next case and later tests do not read it.
        SetClipboardTextSource(c.source);
        RunCommand("mirel", "Redeem");
        RunFrames();
        SetClipboardTextSource(nullptr);
        std::vector<std::string> const forms = service.Forms();
        ASSERT_EQ(forms.size(), 2u);
        EXPECT_EQ(forms[1], "action=redeemcode&context=hlv%5Fclient&id%5Fclient=" + ClientID() + "&id%5Fgame=7&key%5Fact=k3y&key%5Fcode=" + c.keyCode);
        // Attributes, then the text, at the element's own depth.
        EXPECT_EQ(LastLines(4), (std::vector<std::string>{"[tembrel]", "    [temb_result]", "        ok: 1", "        redeemed"}));
    }
}

// The identifier is checked before the action: with an identifier of 0 and no action, the
// complaint is about the identifier. An unknown action such as "dance" is dropped without a
// message.
TEST_F(EventsClientTest, CommandWithoutAnIdentifierOrActionSendsNothing) {
    LoopbackServer service;
    StartService(service, "<tembrel/>");
    char command[] = "temb";
    char create[] = "create";
    char other[] = "dance";
    struct Case {
        int id;
        std::vector<char*> tokens;
        char const* line;  // null: nothing printed
    };
    // Kept in a named string because the cases below hold pointers into its text.
    std::string const noID = std::string("Error: ") + game->GetProjectName() + " does not specify a Mirel ID.";
    Case const cases[] = {
        {0, {command, create}, noID.c_str()},
        {0, {command}, noID.c_str()},
        {7, {command}, "\"tembrel\" command requires action"},
        {7, {command, other}, nullptr},
    };
    for (Case const& c : cases) {
        // Clearing first means the last line can only come from this case's command.
        game->console.ClearOutput();
        game->tembrelID = c.id;
        NUtilVector<char*> tokens;
        for (char* token : c.tokens) tokens.push(token);
        game->RunTembrelCommand(tokens);
        EXPECT_FALSE(game->IsTembrelConversationUnderWay());
        EXPECT_FALSE(AreHTTPRequestsRunning());
        if (c.line != nullptr) EXPECT_EQ(LastLines(1)[0], c.line);
        else EXPECT_EQ(LastLines(1)[0], " ");  // the header's blank line: nothing was printed
    }
    // Runs the frames once more before asking the server, so that a request started by mistake
    // would have had its chance to arrive.
    RunFrames();
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(EventsClientTest, FailedConversationsReportOnceAndClearThePendingState) {
    std::string const refused = LoopbackServer::RefusedHost();
    // An empty host means the client is off, which would turn the refused connection into a repeat
    // of the first case.
    ASSERT_FALSE(refused.empty());

    struct Case {
        char const* name;
        std::string host;  // empty: the client is off
        std::string environment;
    };
    Case const cases[] = {
        {"no host configured", "", ""},
        {"connection refused", refused, ""},
        {"host from the environment", "", refused},
    };
    for (Case const& c : cases) {
        game->console.ClearOutput();
        game->tembrelHost = c.host.c_str();
        // A null pointer unsets the variable. In the last case the configured host is empty and
        // the environment supplies the address instead.
        hostVariable.Set(c.environment.empty() ? nullptr : c.environment.c_str());
        NUtilMap<NString, NString> fields;
        fields.insert(NString("x"), NString("field"));
        game->BeginTembrelRequest(fields, RecordReply);
        RunFrames();
        // Exactly one line is expected in the console cleared above, whether the client was off or
        // the connection was refused. The handler is not called for a failure, and the pending
        // fields are dropped.
        EXPECT_EQ(CountLines("TEMBREL CONNECTION FAILED."), 1) << c.name;
        EXPECT_FALSE(game->IsTembrelConversationUnderWay()) << c.name;
        EXPECT_EQ(game->tembrelPendingFields.count, 0u) << c.name;
        EXPECT_EQ(gRecord.calls, 0) << c.name;
    }
}

TEST_F(EventsClientTest, ANewConversationMakesTheOldOnesRepliesStale) {
    // The first conversation's handshake never gets an answer; the second one's does.
    LoopbackServer silent;
    silent.silent = true;
    silent.Start();
    LoopbackServer service;
    service.script = Conversation("<tembrel><temb_event url=\"http://events.test/second\"/></tembrel>");
    service.Start();

    NUtilMap<NString, NString> fields;
    // The host is switched between the two calls, so the first handshake goes to the silent server
    // and the second conversation runs entirely against the answering one.
    game->tembrelHost = silent.Host().c_str();
    game->BeginTembrelRequest(fields, RecordReply);
    game->tembrelHost = service.Host().c_str();
    game->BeginTembrelRequest(fields, RecordReply);
    RunFrames();

    EXPECT_EQ(gRecord.calls, 1);
    EXPECT_EQ(gRecord.event, "http://events.test/second");
    // Giving up the first conversation is not a failure, so nothing is reported. The two requests
    // counted next are the second conversation's handshake and its request.
    EXPECT_EQ(CountLines("TEMBREL CONNECTION FAILED."), 0);
    EXPECT_EQ(service.Requests().size(), 2u);
}

TEST_F(EventsClientTest, AReplyThatOutlivesItsApplicationCallsNothing) {
    LoopbackServer service;
    StartService(service, "<tembrel/>");
    NUtilMap<NString, NString> fields;
    game->BeginTembrelRequest(fields, RecordReply);
    WaitForRequests();
    delete game;  // its handshake reply is queued; the sanitizer sees any use of the deleted object
    // The fixture's teardown still needs a live game and core instance, so a new one takes the
    // deleted one's place, with the same logging setting as in setup.
    game = new EventsGame();
    NCore::SetInstance(game);
    game->configVarsPending = false;
    // The queued reply belonged to the deleted game, so dispatching calls nothing. The server's
    // count stays at 1 because no second request follows the handshake.
    EXPECT_EQ(NHTTPManager::DispatchCompleted(), 0);
    EXPECT_EQ(service.Requests().size(), 1u);
}

TEST_F(EventsClientTest, ClientIdentifierFollowsTheMachineNameUnlessADebugNameIsSet) {
    char expected[16];
    // Padding to eight hexadecimal digits makes the text 10 characters long whatever the hash,
    // which fits the 16-byte buffer with its terminator.
    snprintf(expected, sizeof(expected), "0x%08x", HashPJW("test-machine"));
    EXPECT_EQ(ClientID(), expected);
    EXPECT_EQ(ClientID().size(), 10u);
    EXPECT_EQ(ClientID(), ClientID());

    game->debugClientName = "debugger";
    snprintf(expected, sizeof(expected), "0x%08x", HashPJW("debugger"));
    EXPECT_EQ(ClientID(), expected);

    // An empty debug name counts as none, so the identifier returns to the hash of the machine
    // name.
    game->debugClientName = "";
    snprintf(expected, sizeof(expected), "0x%08x", HashPJW("test-machine"));
    EXPECT_EQ(ClientID(), expected);
}

TEST_F(EventsClientTest, PrintedRepliesIndentFourSpacesPerLevelInNameOrder) {
    NSXMLElement root;
    // Attributes and children are written out of order on purpose: b before a and z before m,
    // while the output sorts them. The element "deep" lies two levels down, so its tag is indented
    // by 8 spaces and its attribute by 12.
    root.Parse("<tembrel b=\"2\" a=\"1\"><z>last</z><m><deep k=\"v\"/></m></tembrel>");
    game->console.ClearOutput();
    NBaseGame::PrintTembrelElement(game, root, 0);
    EXPECT_EQ(LastLines(8), (std::vector<std::string>{"[tembrel]", "    a: 1", "    b: 2", "    [m]", "        [deep]", "            k: v", "    [z]",
                                                      "        last"}));

    // The service's bytes never reach the console as escapes or control bytes.
    NSXMLElement odd;
    // The literal is split after \x7f because a hexadecimal escape takes in every hex digit that
    // follows, and "b" is one. The \x01 needs no split, as "y" is not a hex digit. One question
    // mark replaces each control byte.
    odd.Parse("<r k=\"a\x7f" "b\">x\x01y\x7f</r>");
    game->console.ClearOutput();
    NBaseGame::PrintTembrelElement(game, odd, 0);
    EXPECT_EQ(LastLines(3), (std::vector<std::string>{"[r]", "    k: a?b", "    x?y?"}));
}

}  // namespace
