#include "NBaseGame.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
#include "support/TestFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guards against a hang only; no test measures time with it.
constexpr auto kGiveUpAfter = std::chrono::seconds(20);

// A stand-in for the events service on 127.0.0.1 with an ephemeral port. Each connection carries one
// request (head, then the body its Content-Length announces and the line end the client adds); the answer
// comes from the script, given the request's form body. A silent server reads and never answers.
class ServiceStandIn {
public:
    std::function<std::string(std::string const& form)> script;
    bool silent = false;

    ServiceStandIn() {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(listener, 4) == 0;
        socklen_t length = sizeof(address);
        ok = ok && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port = ok ? ntohs(address.sin_port) : 0;
    }
    ~ServiceStandIn() {
        stop = true;
        if (thread.joinable()) thread.join();
        if (listener >= 0) close(listener);
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
    void Start() { thread = std::thread([this] { Run(); }); }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    std::vector<std::string> Forms() {
        std::lock_guard<std::mutex> lock(mutex);
        return forms;
    }

    int port = 0;

private:
    int listener = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> requests;  // whole requests as received
    std::vector<std::string> forms;     // their bodies without the trailing line end

    bool WaitReadable(int fd) {
        auto const end = Clock::now() + kGiveUpAfter;
        while (!stop && Clock::now() < end) {
            pollfd entry = {fd, POLLIN, 0};
            if (poll(&entry, 1, 20) > 0) return true;
        }
        return false;
    }

    void Run() {
        while (!stop && WaitReadable(listener)) {
            int const fd = accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            std::string form;
            ReadRequest(fd, request, form);
            {
                std::lock_guard<std::mutex> lock(mutex);
                requests.push_back(request);
                forms.push_back(form);
            }
            if (silent) {
                char scratch[256];
                while (WaitReadable(fd) && recv(fd, scratch, sizeof(scratch), 0) > 0) {
                }
            } else if (script) {
                std::string const body = script(form);
                std::string const reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
                send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            close(fd);
        }
    }

    void ReadRequest(int fd, std::string& request, std::string& form) {
        size_t wanted = std::string::npos;
        size_t bodyAt = 0;
        size_t bodyLength = 0;
        char buffer[4096];
        while (request.size() < wanted && WaitReadable(fd)) {
            ssize_t const got = recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
            size_t const headEnd = request.find("\r\n\r\n");
            if (headEnd == std::string::npos) continue;
            size_t const lengthAt = request.find("Content-Length: ");
            bodyAt = headEnd + 4;
            bodyLength = lengthAt != std::string::npos && lengthAt < headEnd ? std::stoul(request.substr(lengthAt + 16)) : 0;
            wanted = bodyAt + bodyLength + (bodyLength > 0 || lengthAt != std::string::npos ? 2 : 0);
        }
        if (request.size() >= bodyAt + bodyLength) form = request.substr(bodyAt, bodyLength);
    }
};

// An application with an identifier on the service.
class EventsGame : public NBaseGame {
public:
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
HandlerRecord gRecord;

void RecordReply(NSXMLElement const& root, NBaseGame* game) {
    ++gRecord.calls;
    gRecord.thread = std::this_thread::get_id();
    gRecord.game = game;
    gRecord.event = root.Children[NString("tembrel")].Children[NString("temb_event")].Attributes[NString("url")].text;
}

std::string HandshakeReply(char const* key) { return std::string("<?xml version=\"1.0\"?><tembrel><temb_action key=\"") + key + "\"/></tembrel>"; }

// The service's part of a conversation: a key for the handshake, the given document for the request.
std::function<std::string(std::string const&)> Conversation(std::string const& finalReply) {
    return [finalReply](std::string const& form) { return form.find("action=handshake") != std::string::npos ? HandshakeReply("k3y") : finalReply; };
}

class EventsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        NThreadTagger::GetInstance();  // the test thread is the main thread
        previous = NCore::PeekInstance();
        game = new EventsGame();
        NCore::SetInstance(game);
        // Logging off: the variables count as registered, and "DoLogging" is not.
        game->configVarsPending = false;
        game->clientName = "test-machine";
        gRecord = HandlerRecord();
    }
    void TearDown() override {
        WaitForRequests();
        NHTTPManager::DispatchCompleted();
        delete game;
        NCore::SetInstance(previous);
        NConfigFile::DestroyInstance();
        NLogger::DestroyInstance();
    }

    static void WaitForRequests() {
        auto const end = Clock::now() + kGiveUpAfter;
        while (AreHTTPRequestsRunning() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Frames as the main loop runs them: the queue is drained at the start of each, until the conversation
    // is over and no request runs.
    void RunFrames() {
        auto const end = Clock::now() + kGiveUpAfter;
        while ((game->IsTembrelConversationUnderWay() || AreHTTPRequestsRunning()) && Clock::now() < end) {
            NHTTPManager::DispatchCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        NHTTPManager::DispatchCompleted();
    }

    // The last count console lines, oldest first.
    std::vector<std::string> LastLines(int count) {
        std::vector<std::string> lines;
        for (int i = NGameConsole::kLineCount - count; i < NGameConsole::kLineCount; ++i) lines.push_back(game->console.GetOutputLine(i));
        return lines;
    }

    int CountLines(char const* text) {
        int found = 0;
        for (int i = 0; i < NGameConsole::kLineCount; ++i) found += std::string(game->console.GetOutputLine(i)) == text ? 1 : 0;
        return found;
    }

    std::string ClientID() { return game->GetClientIDString().text; }

    ScopedUserDir userDir{"vork_events"};
    ScopedEnvVar hostVariable{NBaseGame::kTembrelHostEnvironment, nullptr};
    NCore* previous = nullptr;
    EventsGame* game = nullptr;
};

TEST_F(EventsClientTest, ConversationPostsTheHandshakeThenTheRequestAndHandlesTheReplyOnTheMainThread) {
    ServiceStandIn service;
    service.script = Conversation("<tembrel><temb_event url=\"http://events.test/e/1\"/></tembrel>");
    service.Start();
    game->tembrelHost = service.Host().c_str();

    NUtilMap<NString, NString> fields;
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
        EXPECT_EQ(request.rfind("POST /temb/dev/index.php HTTP/1.1\r\nHost: " + service.Host() + "\r\n", 0), 0u) << request;
        EXPECT_NE(request.find("\r\nReferer: Tembrel\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << request;
    }
    std::vector<std::string> const forms = service.Forms();
    // The form table encodes the underscore too.
    EXPECT_EQ(forms[0], "action=handshake&context=hlv%5Fclient&id%5Fclient=" + ClientID());
    // A pending field of the same name replaces a common one; the key comes back as "key_act".
    EXPECT_EQ(forms[1], "context=overridden&field=b%20c&id%5Fclient=" + ClientID() + "&key%5Fact=k3y");
}

TEST_F(EventsClientTest, TheFrameServicesDeliverTheRepliesAtTheStartOfEachFrame) {
    ServiceStandIn service;
    service.script = Conversation("<tembrel><temb_event url=\"http://events.test/frame\"/></tembrel>");
    service.Start();
    game->tembrelHost = service.Host().c_str();
    NUtilMap<NString, NString> fields;
    game->BeginTembrelRequest(fields, RecordReply);
    auto const end = Clock::now() + kGiveUpAfter;
    while (gRecord.calls == 0 && Clock::now() < end) {
        game->RunFrameServices();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(gRecord.calls, 1);
    EXPECT_EQ(gRecord.event, "http://events.test/frame");
    EXPECT_EQ(service.Requests().size(), 2u);
    NSteamworks::DestroyInstance();
    NMenuMgr::DestroyInstance();
    NSubroutineMgr::DestroyInstance();
    NTickableManager::DestroyInstance();
    NStringMgr::DestroyInstance();
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
}

TEST_F(EventsClientTest, CreateCommandSendsItsFieldsInByteOrderAndPrintsTheReply) {
    ServiceStandIn service;
    service.script = Conversation("<tembrel><temb_event url=\"http://events.test/e/2\"/></tembrel>");
    service.Start();
    game->tembrelHost = service.Host().c_str();
    bool const video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;

    char command[] = "tembrel";
    char action[] = "cReAtE";
    NUtilVector<char*> tokens;
    tokens.push(command);
    tokens.push(action);
    game->RunTembrelCommand(tokens);
    RunFrames();

    std::vector<std::string> const forms = service.Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[1], "%25loot=500%20gold%20coins&%25player=Placeholdermans&%25thing=a%20shambling%20horror&action=createevent&context=hlv%5Fclient"
                        "&id%5Faward=4&id%5Fclient=" + ClientID() + "&id%5Fevent=2&id%5Fgame=7&key%5Fact=k3y&uses=15");
    EXPECT_EQ(LastLines(3), (std::vector<std::string>{"[tembrel]", "    [temb_event]", "        url: http://events.test/e/2"}));
    if (video) {
        EXPECT_EQ(std::string(GetClipboardText(nullptr).text), "http://events.test/e/2");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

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
        ServiceStandIn service;
        service.script = Conversation("<tembrel><temb_result ok=\"1\">redeemed</temb_result></tembrel>");
        service.Start();
        game->tembrelHost = service.Host().c_str();
        SetClipboardTextSource(c.source);
        char command[] = "mirel";
        char action[] = "Redeem";
        NUtilVector<char*> tokens;
        tokens.push(command);
        tokens.push(action);
        game->RunTembrelCommand(tokens);
        RunFrames();
        SetClipboardTextSource(nullptr);
        std::vector<std::string> const forms = service.Forms();
        ASSERT_EQ(forms.size(), 2u);
        EXPECT_EQ(forms[1], "action=redeemcode&context=hlv%5Fclient&id%5Fclient=" + ClientID() + "&id%5Fgame=7&key%5Fact=k3y&key%5Fcode=" + c.keyCode);
        // Attributes, then the text, at the element's own depth.
        EXPECT_EQ(LastLines(4), (std::vector<std::string>{"[tembrel]", "    [temb_result]", "        ok: 1", "        redeemed"}));
    }
}

TEST_F(EventsClientTest, CommandWithoutAnIdentifierOrActionSendsNothing) {
    ServiceStandIn service;
    service.script = Conversation("<tembrel/>");
    service.Start();
    game->tembrelHost = service.Host().c_str();
    char command[] = "temb";
    char create[] = "create";
    char other[] = "dance";
    struct Case {
        int id;
        std::vector<char*> tokens;
        char const* line;  // null: nothing printed
    };
    std::string const noID = std::string("Error: ") + game->GetProjectName() + " does not specify a Mirel ID.";
    Case const cases[] = {
        {0, {command, create}, noID.c_str()},
        {0, {command}, noID.c_str()},
        {7, {command}, "\"tembrel\" command requires action"},
        {7, {command, other}, nullptr},
    };
    for (Case const& c : cases) {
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
    RunFrames();
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(EventsClientTest, FailedConversationsReportOnceAndClearThePendingState) {
    // A port nobody listens on: bind one, note it, let it go.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    std::string const refused = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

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
        hostVariable.Set(c.environment.empty() ? nullptr : c.environment.c_str());
        NUtilMap<NString, NString> fields;
        fields.insert(NString("x"), NString("field"));
        game->BeginTembrelRequest(fields, RecordReply);
        RunFrames();
        EXPECT_EQ(CountLines("TEMBREL CONNECTION FAILED."), 1) << c.name;
        EXPECT_FALSE(game->IsTembrelConversationUnderWay()) << c.name;
        EXPECT_EQ(game->tembrelPendingFields.count, 0u) << c.name;
        EXPECT_EQ(gRecord.calls, 0) << c.name;
    }
}

TEST_F(EventsClientTest, ANewConversationMakesTheOldOnesRepliesStale) {
    // The first conversation's handshake never gets an answer; the second one's does.
    ServiceStandIn silent;
    silent.silent = true;
    silent.Start();
    ServiceStandIn service;
    service.script = Conversation("<tembrel><temb_event url=\"http://events.test/second\"/></tembrel>");
    service.Start();

    NUtilMap<NString, NString> fields;
    game->tembrelHost = silent.Host().c_str();
    game->BeginTembrelRequest(fields, RecordReply);
    game->tembrelHost = service.Host().c_str();
    game->BeginTembrelRequest(fields, RecordReply);
    RunFrames();

    EXPECT_EQ(gRecord.calls, 1);
    EXPECT_EQ(gRecord.event, "http://events.test/second");
    EXPECT_EQ(CountLines("TEMBREL CONNECTION FAILED."), 0);
    EXPECT_EQ(service.Requests().size(), 2u);
}

TEST_F(EventsClientTest, AReplyThatOutlivesItsApplicationCallsNothing) {
    ServiceStandIn service;
    service.script = Conversation("<tembrel/>");
    service.Start();
    game->tembrelHost = service.Host().c_str();
    NUtilMap<NString, NString> fields;
    game->BeginTembrelRequest(fields, RecordReply);
    WaitForRequests();
    delete game;  // its handshake reply is queued; the sanitizer sees any use of the deleted object
    game = new EventsGame();
    NCore::SetInstance(game);
    game->configVarsPending = false;
    EXPECT_EQ(NHTTPManager::DispatchCompleted(), 0);
    EXPECT_EQ(service.Requests().size(), 1u);
}

TEST_F(EventsClientTest, ClientIdentifierFollowsTheMachineNameUnlessADebugNameIsSet) {
    char expected[16];
    snprintf(expected, sizeof(expected), "0x%08x", HashPJW("test-machine"));
    EXPECT_EQ(ClientID(), expected);
    EXPECT_EQ(ClientID().size(), 10u);
    EXPECT_EQ(ClientID(), ClientID());

    game->debugClientName = "debugger";
    snprintf(expected, sizeof(expected), "0x%08x", HashPJW("debugger"));
    EXPECT_EQ(ClientID(), expected);

    game->debugClientName = "";
    snprintf(expected, sizeof(expected), "0x%08x", HashPJW("test-machine"));
    EXPECT_EQ(ClientID(), expected);
}

TEST_F(EventsClientTest, PrintedRepliesIndentFourSpacesPerLevelInNameOrder) {
    NSXMLElement root;
    root.Parse("<tembrel b=\"2\" a=\"1\"><z>last</z><m><deep k=\"v\"/></m></tembrel>");
    game->console.ClearOutput();
    NBaseGame::PrintTembrelElement(game, root, 0);
    EXPECT_EQ(LastLines(8), (std::vector<std::string>{"[tembrel]", "    a: 1", "    b: 2", "    [m]", "        [deep]", "            k: v", "    [z]",
                                                      "        last"}));

    // The service's bytes never reach the console as escapes or control bytes.
    NSXMLElement odd;
    odd.Parse("<r k=\"a\x7f" "b\">x\x01y\x7f</r>");
    game->console.ClearOutput();
    NBaseGame::PrintTembrelElement(game, odd, 0);
    EXPECT_EQ(LastLines(3), (std::vector<std::string>{"[r]", "    k: a?b", "    x?y?"}));
}

}  // namespace
