// The daily-challenge client against a service on the loopback: the console's check and claim post their
// form and print the reply, the caller's fields give way to the client's own, a conversation that fails
// says so once, and a reply that arrives after the game moved on (a newer request, or a new game object)
// reaches no one. Replies are handled only when a frame drains the web client's queue, on the main thread.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "NGameConsole.h"
#include "NHTTPManager.h"
#include "NSXMLElement.h"
#include "NThreadTagger.h"
#include "QuenorGame.h"
#include "QuenorGameFixture.h"
#include "support/LoopbackServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guards against a hang only; no test measures time with it.
constexpr auto kGiveUpAfter = std::chrono::seconds(20);

// CountLines compares whole lines, so this must match the console's text to the last character.
char const kFailed[] = "QEN DAILIES CONNECTION FAILED.";

// What a reply callback saw.
struct Seen {
    int calls = 0;
    std::thread::id thread;
    std::string claimed;  // attribute "claimed" of the top-level "daily"
};
// Record is handed only the reply and the game, so what it saw is left here for the test to read.
// SetUpGame clears it, which lets each test count calls from zero.
Seen gSeen;

// The reply passed in is the parent of the top-level element, so "daily" is looked up among its
// children. For <daily claimed="new"/> the recorded text is new.
void Record(NSXMLElement const& reply, QuenorGame*) {
    ++gSeen.calls;
    gSeen.thread = std::this_thread::get_id();
    gSeen.claimed = reply.Children[NString("daily")].Attributes[NString("claimed")].text;
}

class DailiesTest : public QuenorGameTest {
protected:
    // The config variables are registered here, before a test sets the host through SetHost.
    void SetUpGame() override {
        NThreadTagger::GetInstance();  // the test thread is the main thread
        RegisterConfigVars();
        gSeen = Seen();
    }
    // Waits first and drains second: a drain made while a request was still running would miss its
    // reply and leave it queued for the next test. Both happen while the game still exists.
    void TearDownGame() override {
        WaitForRequests();
        NHTTPManager::DispatchCompleted();
        QuenorGameTest::TearDownGame();
    }

    void SetHost(std::string const& host) { Set("Dailies", "Host", host.c_str()); }

    // Only waits and never drains, so a finished reply stays in the queue; two tests rely on that
    // to look at the moment before it is handled. After the time limit it returns without a word
    // and leaves the failure to the test's own checks.
    static void WaitForRequests() {
        auto const end = Clock::now() + kGiveUpAfter;
        while (AreHTTPRequestsRunning() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Frames as the main loop runs them, until no request is outstanding.
    void RunFrames() {
        auto const end = Clock::now() + kGiveUpAfter;
        // Both conditions are needed. The callback stays set while a finished reply waits in the
        // queue, and a request may still be running after the callback was cleared, as when a
        // newer reply has overtaken a slow one.
        while ((game->DailiesReplyCallback != nullptr || AreHTTPRequestsRunning()) && Clock::now() < end) {
            NHTTPManager::DispatchCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A request can finish after the loop's last drain and before its condition is tested, so
        // one more drain picks up what it left.
        NHTTPManager::DispatchCompleted();
    }

    // The tokens point into the two local strings, which therefore must live until
    // RunConsoleCommand returns. An empty action gives the single token "daily", as if the player
    // had typed no more.
    void Command(char const* action) {
        std::string command = "daily";
        std::string word = action;
        NUtilVector<char*> tokens;
        tokens.push(&command[0]);
        if (!word.empty()) tokens.push(&word[0]);
        game->RunConsoleCommand(tokens);
    }

    // The newest output has the highest index, so a count of 4 reads from kLineCount - 4 to
    // kLineCount - 1, oldest first.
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
};

TEST_F(DailiesTest, CheckPostsItsFormAndPrintsTheReplyAtTheStartOfAFrame) {
    LoopbackServer service;
    service.script = [](std::string const&) { return std::string("<daily claimable=\"1\"><prize>gold</prize></daily>"); };
    service.Start();
    SetHost(service.Host());
    game->RegisterConsoleCommands();

    // The request is left to finish without a drain, so the count of zero below shows that the
    // reply's arrival alone prints nothing.
    Command("check");
    WaitForRequests();
    EXPECT_EQ(CountLines("[daily]"), 0) << "nothing is printed before a frame drains the reply";
    RunFrames();

    std::vector<std::string> const requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the request begins with this text.
    EXPECT_EQ(requests[0].rfind("POST /dailies/index.php HTTP/1.1\r\nHost: " + service.Host() + "\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("\r\nReferer: QenDailies\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << requests[0];
    // Three pairs in the keys' order; the form table encodes the underscore.
    EXPECT_EQ(service.Forms()[0], "action=canclaimdaily&context=hlv%5Fclient&id%5Fclient=" + ClientID());
    // Each level is indented by four more spaces: attributes and child names stand at four, and
    // the text inside "prize" at eight.
    EXPECT_EQ(LastLines(4), (std::vector<std::string>{"[daily]", "    claimable: 1", "    [prize]", "        gold"}));
    EXPECT_EQ(game->DailiesReplyCallback, nullptr);
}

TEST_F(DailiesTest, ClaimInAnyCaseSendsTheClaimAndTheClientsFieldsReplaceTheCallers) {
    LoopbackServer service;
    service.script = [](std::string const&) { return std::string("<daily claimed=\"yes\"/>"); };
    service.Start();
    SetHost(service.Host());
    game->RegisterConsoleCommands();
    Command("cLaIm");
    RunFrames();

    // insert takes the value first and the key second, so this map holds context=mine and note="z
    // y". The form sent must show the client's own context instead, with the keys in sorted order.
    NUtilMap<NString, NString> fields;
    fields.insert(NString("mine"), NString("context"));
    fields.insert(NString("z y"), NString("note"));
    game->SendDailiesRequest(fields, Record);
    EXPECT_EQ(fields.find(NString("id_client")), nullptr) << "the caller's map is left as it was";
    RunFrames();

    std::vector<std::string> const forms = service.Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0], "action=claimdaily&context=hlv%5Fclient&id%5Fclient=" + ClientID());
    EXPECT_EQ(forms[1], "context=hlv%5Fclient&id%5Fclient=" + ClientID() + "&note=z%20y");
    // Two requests were answered, but the console's claim does not go through Record, so only the
    // second one is counted.
    EXPECT_EQ(gSeen.calls, 1);
    EXPECT_EQ(gSeen.thread, std::this_thread::get_id()) << "the callback runs on the main thread";
    EXPECT_EQ(gSeen.claimed, "yes");
}

TEST_F(DailiesTest, TheCommandWithoutAKnownActionSendsNothing) {
    LoopbackServer service;
    service.script = [](std::string const&) { return std::string("<daily/>"); };
    service.Start();
    SetHost(service.Host());
    game->RegisterConsoleCommands();
    // The missing action draws a complaint on the console, whereas the unknown one after it is
    // checked only for sending nothing and reporting no failed connection.
    Command("");
    EXPECT_EQ(LastLines(1)[0], "\"daily\" command requires action");
    Command("dance");
    RunFrames();
    EXPECT_TRUE(service.Requests().empty());
    EXPECT_EQ(CountLines(kFailed), 0);
}

TEST_F(DailiesTest, AFailedConversationSaysSoOnceAndCallsNothing) {
    std::string const refused = LoopbackServer::RefusedHost();
    // An empty host here would silently repeat the case of no configured host.
    ASSERT_FALSE(refused.empty());
    struct Case {
        char const* name;
        std::string host;
        std::vector<std::string> pieces;  // a server's reply when not empty
    };
    // The word "server" is replaced by the running service's host, and only cases with pieces
    // start one. The last reply promises 50 bytes but delivers the six of "<daily".
    Case const cases[] = {
        {"no host configured (the default)", "", {}},
        {"connection refused", refused, {}},
        {"an error status", "server", {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"}},
        {"a reply cut short", "server", {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n<daily"}},
    };
    for (Case const& c : cases) {
        // Cleared for each case, so that a count of one belongs to this case and not to an earlier
        // one.
        game->console.ClearOutput();
        LoopbackServer service(1);
        service.pieces = c.pieces;
        if (!c.pieces.empty()) service.Start();
        SetHost(c.host == "server" ? service.Host() : c.host);
        game->SendDailiesRequest(NUtilMap<NString, NString>(), Record);
        RunFrames();
        EXPECT_EQ(CountLines(kFailed), 1) << c.name;
        EXPECT_EQ(gSeen.calls, 0) << c.name;
        EXPECT_EQ(game->DailiesReplyCallback, nullptr) << c.name;
    }
}

TEST_F(DailiesTest, AReplyThatArrivesAfterANewerRequestReachesNoOne) {
    LoopbackServer slow;
    // The length of 22 is exactly that of the element sent after it, so this reply is complete and
    // well formed; it is dropped for being late, not for being broken.
    slow.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 22\r\n\r\n", "<daily claimed=\"old\"/>"};
    slow.pauseMilliseconds = 300;
    slow.Start();
    LoopbackServer quick;
    quick.script = [](std::string const&) { return std::string("<daily claimed=\"new\"/>"); };
    quick.Start();

    SetHost(slow.Host());
    game->SendDailiesRequest(NUtilMap<NString, NString>(), Record);
    // The first request must have reached the slow service before the host changes, or the test
    // would not have two requests under way.
    auto const end = Clock::now() + kGiveUpAfter;
    while (slow.Requests().empty() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    SetHost(quick.Host());
    game->SendDailiesRequest(NUtilMap<NString, NString>(), Record);
    RunFrames();
    WaitForRequests();
    NHTTPManager::DispatchCompleted();

    // The overtaken reply is dropped in silence: it neither calls Record nor prints the failure
    // line, though the slow service did receive its request.
    EXPECT_EQ(gSeen.calls, 1);
    EXPECT_EQ(gSeen.claimed, "new");
    EXPECT_EQ(CountLines(kFailed), 0);
    EXPECT_EQ(slow.Requests().size(), 1u);
}

TEST_F(DailiesTest, AReplyThatOutlivesItsGameObjectCallsNothing) {
    LoopbackServer service;
    service.script = [](std::string const&) { return std::string("<daily claimed=\"late\"/>"); };
    service.Start();
    SetHost(service.Host());
    game->SendDailiesRequest(NUtilMap<NString, NString>(), Record);
    // The reply must stay in the queue until the game is gone. The base class's teardown is called
    // below because this fixture's own would drain the queue while the old game still lives.
    WaitForRequests();
    // The reply is queued; the sanitizer sees any use of the deleted game.
    QuenorGameTest::TearDownGame();
    delete game;
    game = new QuenorGame();
    // The shared instance has to name the new game before the drain, since the object it named is
    // deleted. The fixture's later teardown also works on this new game.
    NCore::SetInstance(game);
    EXPECT_EQ(NHTTPManager::DispatchCompleted(), 0);
    EXPECT_EQ(gSeen.calls, 0);
    EXPECT_EQ(CountLines(kFailed), 0);
}

}  // namespace
