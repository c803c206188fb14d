/*
 * Runs HTTP requests against small servers on the loopback interface and checks the bytes sent,
 * the callbacks made and the files left behind, then tests the text helpers for URLs, query
 * strings and request heads directly. A request is started on a worker thread, and its results
 * wait until the test thread dispatches them, which is when the callbacks run. A shared recorder
 * notes those calls in order, so most tests come down to comparing one list of event names. A test
 * sets up its server's reply before starting the server, and the recorder is replaced before each
 * further request whose calls are compared.
 */
#include "NHTTPManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "NCore.h"
#include "NHTTPReplyParser.h"
#include "NLogger.h"
#include "NThreadTagger.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guards against a hang only; no test measures time with it.
constexpr auto kGiveUpAfter = std::chrono::seconds(20);

// Each test's server answers one connection: Request() waits for it to be served.
class TestServer : public LoopbackServer {
public:
    TestServer() : LoopbackServer(1) {}
};

// What the callbacks saw, in order. They run on the dispatching (test) thread.
struct Recorder {
    // Holds the calls whose order is fixed. Progress reports made while data is still arriving are
    // left out, because their number can depend on the request's step and the reply's size.
    std::vector<std::string> events;
    std::string body;
    // Tells a null body, as a download to a file reports, from an empty one.
    bool bodyWasNull = false;
    // The -1 here and in elapsed shows that the callback has not run.
    int32_t length = -1;
    float elapsed = -1.0f;
    std::vector<std::vector<int>> progress;  // received, total, kind
    std::string renameTarget, renamePart;

    static void Complete(char const* body, int32_t length, void* user) {
        Recorder& r = *static_cast<Recorder*>(user);
        r.events.push_back("complete");
        r.bodyWasNull = body == nullptr;
        if (body != nullptr) {
            // The length decides how much is copied. The terminator checked next lies one past it,
            // so the body can also be read as a C string.
            r.body.assign(body, static_cast<size_t>(length));
            EXPECT_EQ(body[length], '\0');
        }
        // Noted for a null body too: a download still reports the length of its file.
        r.length = length;
    }
    static void Timeout(void* user, float elapsed) {
        static_cast<Recorder*>(user)->events.push_back("timeout");
        static_cast<Recorder*>(user)->elapsed = elapsed;
    }
    static void NoReply(void* user) { static_cast<Recorder*>(user)->events.push_back("noreply"); }
    static void Progress(int received, int total, void* user, int kind) {
        Recorder& r = *static_cast<Recorder*>(user);
        r.progress.push_back({received, total, kind});
        // Kinds from kHTTPProgressFinished upward mark the end of a step and join the event list
        // as "progress2", "progress3" and so on; lower kinds are kept in the progress list alone.
        if (kind >= kHTTPProgressFinished) r.events.push_back("progress" + std::to_string(kind));
    }
    // The rename callback gets no user pointer, so it finds its recorder through this static,
    // which SetUp points at the current test's recorder.
    static Recorder* renameRecorder;
    static void DeferredRename(NString const& target, NString const& part) {
        renameRecorder->events.push_back("rename");
        renameRecorder->renameTarget = target.text;
        renameRecorder->renamePart = part.text;
    }
};
Recorder* Recorder::renameRecorder = nullptr;

// The file's bytes, or "<missing>" when there is no file.
std::string ReadFile(std::string const& path) { return PathExists(path) ? ReadFileBytes(path) : "<missing>"; }

// The file checksum's text: the exclusive-or of the little-endian 32-bit words, "%08x".
std::string ChecksumOf(std::string const& bytes) {
    unsigned int sum = 0;
    // Byte i is shifted to its place in its word, and a last partial word counts as filled up with
    // zeros. For "abcde" the words are 0x64636261 and 0x00000065, which gives "64636204".
    for (size_t i = 0; i < bytes.size(); ++i) sum ^= static_cast<unsigned int>(static_cast<unsigned char>(bytes[i])) << (8 * (i & 3));
    char text[16];
    snprintf(text, sizeof(text), "%08x", sum);
    return text;
}

// Each header in the argument brings its own line end; the "\r\n" added after them is the blank
// line that closes the head.
std::string Reply(std::string const& status, std::string const& headers, std::string const& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n" + body;
}

class NHTTPManagerTest : public ::testing::Test {
protected:
    // Declared first because userDir and folder are initialised from its path, and members are
    // initialised in the order of their declaration.
    TempFolder temp{"vork_http"};
    ScopedEnvVar userDir{"VORK_USER_DIR", temp.Path().c_str()};
    std::string folder = temp.Path();
    Recorder recorder;

    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        NThreadTagger::GetInstance();  // the test thread is the main thread
        Recorder::renameRecorder = &recorder;
    }
    // Workers may still be running when a test body ends, and their requests point at this
    // fixture's recorder. Waiting here keeps them from outliving it.
    void TearDown() override {
        auto const end = Clock::now() + kGiveUpAfter;
        while ((AreHTTPRequestsRunning() || NThreadTagger::AreOtherThreadsRunning()) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(AreHTTPRequestsRunning());
        // A count of 0 shows that the test left no undelivered call behind, which the next test
        // would otherwise dispatch.
        EXPECT_EQ(NHTTPManager::DispatchCompleted(), 0);
    }

    // Fills in a GET request with all callbacks but the deferred rename bound to the recorder. The
    // request holds bare pointers, so the path must outlive it, and the host text is kept in the
    // fixture. A second call replaces that text, so an earlier request should no longer be started
    // with its old Host.
    NHTTPRequest MakeRequest(TestServer const& server, char const* path) {
        NHTTPRequest r;
        r.State = kHTTPStateSubmitted;
        r.Method = kHTTPMethodGet;
        hostText = server.Host();
        r.Host = hostText.c_str();
        r.Path = path;
        r.Referer = "Tests";
        r.OnComplete = Recorder::Complete;
        r.CompleteUser = &recorder;
        r.OnNoReply = Recorder::NoReply;
        r.NoReplyUser = &recorder;
        r.OnTimeout = Recorder::Timeout;
        r.TimeoutUser = &recorder;
        r.OnProgress = Recorder::Progress;
        r.ProgressUser = &recorder;
        r.Timeout = 10.0f;
        return r;
    }

    // Starts the request and dispatches until its worker has ended and every call was made.
    bool Run(NHTTPRequest& r) {
        // The request is taken by reference because starting it writes back the RequestID that the
        // loop below asks about.
        if (StartHTTPRequest(r) == nullptr) return false;
        auto const end = Clock::now() + kGiveUpAfter;
        while (NHTTPManager::IsRequestRunning(r.RequestID)) {
            if (Clock::now() > end) return false;
            NHTTPManager::DispatchCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The worker can queue its last results after the loop's final dispatch and then end, so
        // one more dispatch is needed to deliver them.
        NHTTPManager::DispatchCompleted();
        return true;
    }

    // Downloads the target's file name from a server that answers with the reply, verified against the
    // checksum unless it is empty and resumed from the given byte when that is above 0, with a fresh recorder.
    bool RunDownload(std::string const& reply, std::string const& target, std::string const& checksum, int resumeFrom = 0) {
        // Starts afresh, so the events describe this download alone even when a test makes
        // several.
        recorder = Recorder();
        TestServer server;
        server.pieces = {reply};
        server.Start();
        // The slash is kept: a target ending in "/data.bin" is requested as "/data.bin".
        std::string const path = target.substr(target.rfind('/'));
        NHTTPRequest r = MakeRequest(server, path.c_str());
        r.DownloadPath = target.c_str();
        if (!checksum.empty()) r.ExpectedChecksum = checksum.c_str();
        // Resuming needs both the flag and the offset; the offset should equal the size of the
        // part file already on disk.
        if (resumeFrom > 0) {
            r.bResume = true;
            r.RangeStart = resumeFrom;
        }
        // Run waits for the worker, which is why the local path and server can back the request.
        return Run(r);
    }

    std::string hostText;
};

TEST_F(NHTTPManagerTest, ContentLengthReplyCompletesWithTheRealBodyLength) {
    TestServer server;
    std::string const body = "<tembrel><temb_action key=\"k\"/></tembrel>";
    server.pieces = {Reply("200 OK", "Content-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n", body)};
    server.Start();
    // A path far longer than any fixed head buffer would hold.
    std::string const path = "/long/" + std::string(2000, 'p');
    NHTTPRequest r = MakeRequest(server, path.c_str());
    ASSERT_TRUE(Run(r));
    // Starting fills in the caller's own request, so both fields are set in r afterwards.
    EXPECT_NE(r.Mutex, nullptr);
    EXPECT_NE(r.RequestID, 0u);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"complete", "progress2"}));
    EXPECT_EQ(recorder.body, body);
    EXPECT_EQ(recorder.length, static_cast<int32_t>(body.size()));
    ASSERT_FALSE(recorder.progress.empty());
    // Received and total both equal the body's size at the end; the head is not part of these
    // final numbers.
    EXPECT_EQ(recorder.progress.back(), (std::vector<int>{static_cast<int>(body.size()), static_cast<int>(body.size()), kHTTPProgressFinished}));
    // The head is compared whole, so the order of its lines counts as well. Range is sent even for
    // a request from the beginning, as "bytes=0-".
    EXPECT_EQ(server.Request(), "GET " + path + " HTTP/1.1\r\nHost: " + server.Host() +
                                    "\r\nAccept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\nConnection: Close\r\n"
                                    "Range: bytes=0-\r\nReferer: Tests\r\n\r\n");
}

TEST_F(NHTTPManagerTest, HostNamesAreLookedUpAndReached) {
    // "localhost" comes from the hosts file: the name goes through the lookup that the Timeout bounds (a
    // dotted address needs none) without anything leaving the machine. Several in a row reuse nothing stale.
    for (int i = 0; i < 3; ++i) {
        recorder = Recorder();
        TestServer server;
        server.pieces = {Reply("200 OK", "Content-Length: 2\r\n", "ok")};
        server.Start();
        NHTTPRequest r = MakeRequest(server, "/named");
        std::string const host = "localhost:" + std::to_string(server.port);
        // Replaces the host that MakeRequest took from the server, while keeping the same port.
        r.Host = host.c_str();
        ASSERT_TRUE(Run(r));
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"complete", "progress2"}));
        EXPECT_EQ(recorder.body, "ok");
        EXPECT_NE(server.Request().find("\r\nHost: " + host + "\r\n"), std::string::npos);
    }
}

TEST_F(NHTTPManagerTest, ALookupLongerThanTheTimeoutEndsTheRequest) {
    // A Timeout of a microsecond passes before the hosts-file lookup is done (or, should it be quicker, while
    // the silent server is awaited): either way the request ends by its Timeout. The lookups given up on
    // their helper threads are freed by later ones, and a later request still finds its host.
    LoopbackServer silent;
    silent.silent = true;
    silent.Start();
    TestServer answering;
    answering.pieces = {Reply("200 OK", "Content-Length: 2\r\n", "ok")};
    answering.Start();
    // MakeRequest below is given the answering server just to fill in the fields; this host then
    // takes the place of its own, so the loop leaves that server's single connection unused for
    // the request after it.
    std::string const silentHost = "localhost:" + std::to_string(silent.port);
    for (int i = 0; i < 5; ++i) {
        recorder = Recorder();
        NHTTPRequest r = MakeRequest(answering, "/late");
        r.Host = silentHost.c_str();
        r.Timeout = 1e-6f;
        ASSERT_TRUE(Run(r));
        // A timeout is reported first and followed by the no-reply call, so a caller that handles
        // both hears of one failure twice.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"timeout", "noreply"})) << i;
    }
    recorder = Recorder();
    NHTTPRequest r = MakeRequest(answering, "/named");
    std::string const answeringHost = "localhost:" + std::to_string(answering.port);
    r.Host = answeringHost.c_str();
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"complete", "progress2"}));
}

TEST_F(NHTTPManagerTest, ChunkedReplyDeliversEveryChunkAcrossPieces) {
    TestServer server;
    // The cuts fall inside a header name, inside both chunks' data and before the last line end.
    // Joined up, the chunks are "<a>xy" and "z</a>", 5 bytes each, which makes the 10 expected
    // below.
    server.pieces = {"HTTP/1.1 200 OK\r\nTransfer-", "Encoding: chunked\r\n\r\n5\r\n<a>x", "y\r\n5\r\nz</", "a>\r\n0\r\n", "\r\n"};
    // The pause between pieces makes it likely that they arrive in separate reads.
    server.pauseMilliseconds = 20;
    server.Start();
    NHTTPRequest r = MakeRequest(server, "/chunked");
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"complete", "progress2"}));
    EXPECT_EQ(recorder.body, "<a>xyz</a>");
    EXPECT_EQ(recorder.length, 10);
}

TEST_F(NHTTPManagerTest, RangedRequestAsksFromItsStartAndCountsFromIt) {
    TestServer server;
    server.pieces = {Reply("206 Partial Content", "Content-Range: bytes 100-104/105\r\nContent-Length: 5\r\n", "tail!")};
    server.Start();
    NHTTPRequest r = MakeRequest(server, "/file");
    r.RangeStart = 100;
    ASSERT_TRUE(Run(r));
    EXPECT_NE(server.Request().find("\r\nRange: bytes=100-\r\n"), std::string::npos);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"complete", "progress2"}));
    EXPECT_EQ(recorder.body, "tail!");
    // Both numbers include the skipped start: 100 + 5 = 105. The recorded body holds just the 5
    // bytes that were sent.
    EXPECT_EQ(recorder.progress.back(), (std::vector<int>{105, 105, kHTTPProgressFinished}));
}

TEST_F(NHTTPManagerTest, SilentServerEndsTheRequestAtItsTimeout) {
    TestServer server;
    server.silent = true;
    server.Start();
    NHTTPRequest r = MakeRequest(server, "/silent");
    r.Timeout = 0.3f;
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"timeout", "noreply"}));
    // The elapsed time handed to the callback is at least the limit that was set; there is no
    // upper bound here, since a busy machine may be late.
    EXPECT_GE(recorder.elapsed, 0.3f);
    EXPECT_TRUE(recorder.progress.empty());
}

TEST_F(NHTTPManagerTest, RepliesThatAreNotASuccessEndWithoutCompletion) {
    struct Case {
        char const* name;
        std::vector<std::string> pieces;
    };
    // Without a Content-Length the body runs until the connection closes, so this reply passes the
    // cap while being read and not by its declared size.
    std::string oversized = Reply("200 OK", "", "");
    oversized.append(NHTTPReplyParser::kMaxBodyBytes + 4096, 'x');
    Case const cases[] = {
        {"closes without data", {}},
        {"404", {Reply("404 Not Found", "Content-Type: text/html\r\nContent-Length: 9\r\n", "not found")}},
        {"500 with a chunked page", {Reply("500 Oops", "Transfer-Encoding: chunked\r\n", "3\r\nbad\r\n0\r\n\r\n")}},
        {"garbage status line", {"SPDY/9 hello\r\nContent-Length: 2\r\n\r\nhi"}},
        {"declared length too large", {Reply("200 OK", "Content-Length: 2097152\r\n", "tiny")}},
        {"body beyond the cap", {oversized}},
        {"truncated body", {Reply("200 OK", "Content-Length: 10\r\n", "short")}},
        {"negative chunk size", {Reply("200 OK", "Transfer-Encoding: chunked\r\n", "-4\r\nabcd\r\n0\r\n\r\n")}},
        {"head never ends", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"}},
    };
    for (Case const& c : cases) {
        recorder = Recorder();
        TestServer server;
        server.pieces = c.pieces;
        server.Start();
        NHTTPRequest r = MakeRequest(server, "/fails");
        // Run returns true for a failed request too: it tells that the worker ended, and the
        // events tell how.
        ASSERT_TRUE(Run(r)) << c.name;
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply"})) << c.name;
        // Waits until the connection has been served before the server is destroyed at the end of
        // this pass.
        server.Request();
    }
}

TEST_F(NHTTPManagerTest, UnreachableOrInvalidRequestsCallNoReply) {
    std::string const refused = LoopbackServer::RefusedHost();
    ASSERT_FALSE(refused.empty());

    struct Case {
        char const* name;
        char const* host;
        char const* path;
        uint32_t method;
    };
    // None of these gets as far as a reply. StartHTTPRequest still returns non-null for them, or
    // Run would be false, so a caller learns of a bad host, path or method through the no-reply
    // callback and not from the start call.
    Case const cases[] = {
        {"connection refused", refused.c_str(), "/", kHTTPMethodGet},
        {"port not a number", "127.0.0.1:http", "/", kHTTPMethodGet},
        {"port zero", "127.0.0.1:0", "/", kHTTPMethodGet},
        {"no host", nullptr, "/", kHTTPMethodGet},
        {"line break in the path", refused.c_str(), "/a\r\nX-Forged: 1", kHTTPMethodGet},
        {"unknown method", refused.c_str(), "/", 3},
    };
    // Not started: it is here because MakeRequest needs a server, and its host is replaced in each
    // case.
    TestServer unused;
    for (Case const& c : cases) {
        recorder = Recorder();
        NHTTPRequest r = MakeRequest(unused, c.path);
        r.Host = c.host;
        r.Method = c.method;
        ASSERT_TRUE(Run(r)) << c.name;
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply"})) << c.name;
    }
}

TEST_F(NHTTPManagerTest, PostSendsTheFormWithCredentialsToLoopbackOnly) {
    TestServer server;
    server.pieces = {Reply("200 OK", "Content-Length: 2\r\n", "ok")};
    server.Start();
    NHTTPRequest r = MakeRequest(server, "/temb/dev/index.php");
    std::string const form = "action=handshake&game=7";
    r.Method = kHTTPMethodPost;
    r.ContentType = "application/x-www-form-urlencoded";
    // The form is not copied here, so the string must live on until both requests below have
    // ended.
    r.PostData = reinterpret_cast<uint8_t const*>(form.data());
    r.PostDataLength = static_cast<int32_t>(form.size());
    r.UserName = "user";
    r.Password = "pass";
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"complete", "progress2"}));
    // Content-Length counts the form's 23 bytes and not the line end sent after it.
    EXPECT_EQ(server.Request(), "POST /temb/dev/index.php HTTP/1.1\r\nHost: " + server.Host() +
                                    "\r\nAccept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n"
                                    "Authorization: Basic dXNlcjpwYXNz\r\nConnection: Close\r\nRange: bytes=0-\r\nReferer: Tests\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 23\r\n\r\n" +
                                    form + "\r\n");

    // The same credentials for a host off this machine are refused before any connection is tried: no timeout,
    // although nothing answers there.
    recorder = Recorder();
    // The copy brings the credentials and the form along, so the host and the timeout are what
    // differ from the request that succeeded.
    NHTTPRequest away = r;
    away.Host = "192.0.2.1:9";  // a documentation address that routes nowhere
    away.Timeout = 5.0f;
    ASSERT_TRUE(Run(away));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply"}));
}

// A core that logs, as the application does while its logging switch is on.
class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

TEST_F(NHTTPManagerTest, LogLinesNameTheRequestButNeverItsCredentials) {
    // The logging core is a local object, so the core that was installed before has to be put back
    // before this function returns.
    NCore* const previous = NCore::PeekInstance();
    LoggingCore core;
    NCore::SetInstance(&core);
    TestServer server;
    server.pieces = {Reply("401 Unauthorized", "Content-Length: 0\r\n", "")};
    server.Start();
    NHTTPRequest r = MakeRequest(server, "/private/area");
    r.UserName = "someone";
    r.Password = "s3cret-word";
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply"}));
    // Shows that the credentials did go out, so their absence from the log below is not due to
    // their never having been used.
    EXPECT_NE(server.Request().find("\r\nAuthorization: Basic "), std::string::npos);

    // The log is read while the logger exists, because the path comes from it.
    std::string const log = ReadFile(NLogger::GetInstance()->GetLogFilePath().text);
    NLogger::DestroyInstance();
    NCore::SetInstance(previous);
    EXPECT_NE(log.find("Grabbed mutex (/private/area)"), std::string::npos) << log;
    EXPECT_NE(log.find("HTTP request /private/area failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    EXPECT_EQ(log.find("c29tZW9uZTpzM2NyZXQtd29yZA"), std::string::npos) << log;  // the base64 of the pair
}

TEST_F(NHTTPManagerTest, CancelledRequestsCallNothing) {
    // A request that is still waiting: cancelling ends its worker without a call, although it has no timeout.
    {
        TestServer server;
        server.silent = true;
        server.Start();
        NHTTPRequest r = MakeRequest(server, "/wait");
        // A timeout of 0 means no limit; with a silent server, cancelling is then what ends the
        // worker.
        r.Timeout = 0.0f;
        ASSERT_NE(StartHTTPRequest(r), nullptr);
        EXPECT_TRUE(NHTTPManager::IsRequestRunning(r.RequestID));
        EXPECT_TRUE(NHTTPManager::CancelRequest(r.RequestID));
        auto const end = Clock::now() + kGiveUpAfter;
        while (NHTTPManager::IsRequestRunning(r.RequestID) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(NHTTPManager::IsRequestRunning(r.RequestID));
        // Gives any wrongly queued call its chance to run before the event list is checked.
        NHTTPManager::DispatchCompleted();
        EXPECT_TRUE(recorder.events.empty());
    }
    // A reply that arrived but was not dispatched yet is stale once its owner cancels.
    {
        TestServer server;
        server.pieces = {Reply("200 OK", "Content-Length: 2\r\n", "ok")};
        server.Start();
        NHTTPRequest r = MakeRequest(server, "/stale");
        ASSERT_NE(StartHTTPRequest(r), nullptr);
        // Waits without dispatching, so the finished reply stays queued. Run would have delivered
        // it.
        auto const end = Clock::now() + kGiveUpAfter;
        while (NHTTPManager::IsRequestRunning(r.RequestID) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Succeeds although the worker has ended, since its undelivered result can still be
        // withdrawn. The dispatch after it finds nothing to call.
        EXPECT_TRUE(NHTTPManager::CancelRequest(r.RequestID));
        EXPECT_EQ(NHTTPManager::DispatchCompleted(), 0);
        EXPECT_TRUE(recorder.events.empty());
        // The first cancel removed the last trace of the request, so the second has nothing to act
        // on and returns false.
        EXPECT_FALSE(NHTTPManager::CancelRequest(r.RequestID));
    }
}

TEST_F(NHTTPManagerTest, ProgressIsReportedEveryStepWhileReceiving) {
    TestServer server;
    std::string reply;
    // Searches for the body length that makes the whole reply 1,024 bytes. The head takes 40 bytes
    // with a three-digit length, so the loop stops at 984.
    for (int bodyLength = 900; bodyLength < 1024; ++bodyLength) {
        reply = Reply("200 OK", "Content-Length: " + std::to_string(bodyLength) + "\r\n", std::string(static_cast<size_t>(bodyLength), 'b'));
        if (reply.size() == 1024) break;
    }
    ASSERT_EQ(reply.size(), 1024u);
    server.pieces = {reply};
    server.Start();
    NHTTPRequest r = MakeRequest(server, "/progress");
    // Asks for a report at each 100 bytes received. The count of 10 needs the mark at 1,000, which
    // the body's 984 bytes alone would not reach, so the head counts here too.
    r.ProgressStep = 100;
    ASSERT_TRUE(Run(r));
    int receiving = 0;
    for (std::vector<int> const& p : recorder.progress) {
        // Both receiving kinds count, as a report may be made with or without a known total.
        if (p[2] == kHTTPProgressReceiving || p[2] == kHTTPProgressReceivingSized) ++receiving;
    }
    // However the 1,024 bytes arrive, the marks at 100, 200 ... 1,000 are each passed once.
    EXPECT_EQ(receiving, 10);
}

TEST_F(NHTTPManagerTest, DownloadIsVerifiedAndRenamedOnlyWhenWhole) {
    std::string const content = "file contents, thirty bytes!!!";
    std::string const whole = Reply("200 OK", "Content-Length: " + std::to_string(content.size()) + "\r\n", content);
    std::string const checksum = ChecksumOf(content);
    std::string const target = folder + "/data.bin";
    std::string const part = target + ".part";

    // Whole and matching: the part file becomes the target.
    ASSERT_TRUE(RunDownload(whole, target, checksum));
    // For a download the no-reply call comes first even on success, so it does not mean failure
    // here; the complete call marks success. With a checksum given, kind 3 follows, and then 6
    // when the file was put in place, 5 when the target already had this content, or 4 when the
    // checksum differs.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply", "progress3", "progress6", "complete", "progress2"}));
    EXPECT_TRUE(recorder.bodyWasNull);
    EXPECT_EQ(recorder.length, static_cast<int32_t>(content.size()));
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_EQ(ReadFile(part), "<missing>");

    // Same content again: reported as already current.
    ASSERT_TRUE(RunDownload(whole, target, checksum));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply", "progress3", "progress5", "complete", "progress2"}));

    // A checksum that does not match leaves the target alone and keeps the part file.
    ASSERT_TRUE(RunDownload(Reply("200 OK", "Content-Length: 5\r\n", "other"), target, checksum));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply", "progress3", "progress4"}));
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_EQ(ReadFile(part), "other");

    // A short transfer is never renamed; its part file stays for a resume.
    ASSERT_TRUE(RunDownload(Reply("200 OK", "Content-Length: 10\r\n", "12345"), target, ""));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply"}));
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_EQ(ReadFile(part), "12345");

    // An error page is no download, whatever its body.
    ASSERT_TRUE(RunDownload(Reply("404 Not Found", "Content-Length: 9\r\n", "not found"), target, ""));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply"}));
    EXPECT_EQ(ReadFile(target), content);
}

TEST_F(NHTTPManagerTest, ResumedDownloadAppendsTheRangeOrStartsOverWhenTheServerIgnoresIt) {
    std::string const target = folder + "/resume.bin";
    std::string const part = target + ".part";
    struct Case {
        char const* name;
        std::string reply;
        std::string file;
    };
    // The status decides what happens to the "01234" already in the part file. A 206 appends
    // "56789" to it, whether sent by length or in chunks, and a 200 brings the whole file and
    // replaces it.
    Case const cases[] = {
        {"range honoured", Reply("206 Partial Content", "Content-Length: 5\r\n", "56789"), "0123456789"},
        {"range ignored", Reply("200 OK", "Content-Length: 10\r\n", "abcdefghij"), "abcdefghij"},
        {"chunked range", Reply("206 Partial Content", "Transfer-Encoding: chunked\r\n", "2\r\n56\r\n3\r\n789\r\n0\r\n\r\n"), "0123456789"},
    };
    for (Case const& c : cases) {
        // Removes the result of the previous case, so the file read below must come from this one.
        remove(target.c_str());
        ASSERT_TRUE(WriteFileBytes(part, "01234"));
        ASSERT_TRUE(RunDownload(c.reply, target, "", 5)) << c.name;
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply", "complete", "progress2"})) << c.name;
        // The length is that of the finished file, 5 kept bytes plus 5 new ones in the ranged
        // cases, not the number received.
        EXPECT_EQ(recorder.length, 10) << c.name;
        EXPECT_EQ(ReadFile(target), c.file) << c.name;
    }
}

TEST_F(NHTTPManagerTest, DeferredRenameIsLeftToTheCaller) {
    std::string const target = folder + "/deferred.bin";
    TestServer server;
    server.pieces = {Reply("200 OK", "Content-Length: 4\r\n", "data")};
    server.Start();
    NHTTPRequest r = MakeRequest(server, "/deferred.bin");
    r.DownloadPath = target.c_str();
    r.OnDeferredRename = Recorder::DeferredRename;
    ASSERT_TRUE(Run(r));
    // The rename call comes before completion, so a caller can move the file there. This recorder
    // does not, which is why the data is still in the part file below.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"noreply", "rename", "complete", "progress2"}));
    EXPECT_EQ(recorder.renameTarget, target);
    EXPECT_EQ(recorder.renamePart, target + ".part");
    EXPECT_EQ(ReadFile(target + ".part"), "data");
    EXPECT_EQ(ReadFile(target), "<missing>");
}

TEST(NHTTPTextTest, URLEncodeWritesTheTableCodes) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    Case const cases[] = {
        {"", ""},
        {"a b-c", "a%20b%2Dc"},
        {"A.z_0~", "A%2Ez%5F0%7E"},
        {" !\"#$%&'()*+,-./:;=?@[]<>\\^_`{|}~\r\n",
         "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2D%2E%2F%3A%3B%3D%3F%40%5B%5D%3C%3E%5C%5E%5F%60%7B%7C%7D%7E%0D%0A"},
        {"\x80\xff\xc3\xa9", "\x80\xff\xc3\xa9"},  // bytes of 128 and above pass unchanged
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (Case const& c : cases) {
        char* out = nullptr;
        int length = -1;
        // The return value repeats the length stored through the last argument. Each byte with a
        // code grows to three: "a b-c" turns from 5 bytes into 9.
        EXPECT_EQ(URLEncode(c.text.data(), static_cast<int>(c.text.size()), &out, &length), static_cast<int>(c.encoded.size()));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.encoded);
        EXPECT_EQ(out[length], '\0');
        char* back = nullptr;
        int backLength = -1;
        // Decoding has to give back the exact input, including bytes without a code and an
        // embedded zero.
        URLDecode(out, length, &back, &backLength);
        EXPECT_EQ(std::string(back, static_cast<size_t>(backLength)), c.text);
        // Both functions hand over arrays that the caller must free with delete[].
        delete[] out;
        delete[] back;
    }
    char* out = nullptr;
    int length = -1;
    // A null text counts as empty whatever length is passed with it, while a missing output
    // pointer below is an error and gives -1.
    EXPECT_EQ(URLEncode(nullptr, 5, &out, &length), 0);
    delete[] out;
    EXPECT_EQ(URLEncode("x", 1, nullptr, &length), -1);
}

TEST(NHTTPTextTest, URLDecodeCopiesPercentSignsWithoutATableCode) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    // After a percent sign without a code, reading goes on at the very next byte: in "%%20" the
    // first sign is copied and "%20" then becomes a blank. Codes match in upper case, so "%2d"
    // stays as it is.
    Case const cases[] = {
        {"%", "%"},          {"%2", "%2"},         {"%%20", "% "},  {"100%", "100%"}, {"%41", "%41"},  // 'A' is no table character
        {"%zz%20", "%zz "}, {"%2d", "%2d"},         {"%0A%0D", "\n\r"},
    };
    for (Case const& c : cases) {
        char* out = nullptr;
        int length = -1;
        EXPECT_EQ(URLDecode(c.text.data(), static_cast<int>(c.text.size()), &out, &length), static_cast<int>(c.decoded.size())) << c.text;
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.decoded) << c.text;
        EXPECT_EQ(out[length], '\0');
        delete[] out;
    }
}

TEST(NHTTPTextTest, QueryStringListsFieldsInByteOrderOfTheirNames) {
    NUtilMap<NString, NString> fields;
    // Old content shows that the output is replaced, even when there are no fields to write.
    NString out("stale");
    BuildHTTPQueryString(fields, out);
    EXPECT_EQ(std::string(out.text), "");

    // The value is passed first and the field's name second: this line yields "b=x%20y". Names
    // sort by byte, so "B" comes before "a", and the order of insertion does not matter.
    fields.insert(NString("x y"), NString("b"));
    fields.insert(NString("1&2"), NString("B"));
    fields.insert(NString("a=b"), NString("a"));
    BuildHTTPQueryString(fields, out);
    EXPECT_EQ(std::string(out.text), "B=1%262&a=a%3Db&b=x%20y");
}

TEST(NHTTPTextTest, RequestTextIsSizedFromItsTextsAndRefusesForgedLines) {
    NHTTPRequest r;
    r.Method = kHTTPMethodPost;
    r.Host = "example.invalid";
    // Longer than a typical fixed buffer, so a head cut to some set size would fail the search
    // below.
    std::string const referer(5000, 'r');
    r.Referer = referer.c_str();
    std::string out;
    ASSERT_TRUE(BuildHTTPRequestText(r, out));
    EXPECT_NE(out.find("POST / HTTP/1.1\r\n"), std::string::npos);
    // The content type was not set and becomes text/plain. An empty form still gets its length of
    // 0, the blank line and the closing line end.
    EXPECT_NE(out.find("Referer: " + referer + "\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n\r\n"), std::string::npos);

    // The literals are split after the hexadecimal escapes because "b" is itself a hexadecimal
    // digit and would be read as part of the number.
    char const* const forged[] = {"a\rb", "a\nb", "a\x01" "b", "a\x7f" "b"};
    for (char const* text : forged) {
        NHTTPRequest bad = r;
        bad.Referer = text;
        EXPECT_FALSE(BuildHTTPRequestText(bad, out));
        // A refusal also empties the output, so the text of the earlier successful call cannot be
        // sent by mistake.
        EXPECT_TRUE(out.empty());
        // Starts again from the valid request, so that one field at a time is at fault and each
        // check is shown to work by itself.
        bad = r;
        bad.ContentType = text;
        EXPECT_FALSE(BuildHTTPRequestText(bad, out));
        bad = r;
        bad.Host = text;
        EXPECT_FALSE(BuildHTTPRequestText(bad, out));
    }
    // A null referer leaves out the whole line instead of sending an empty one.
    r.Referer = nullptr;
    r.Method = kHTTPMethodGet;
    ASSERT_TRUE(BuildHTTPRequestText(r, out));
    EXPECT_EQ(out.find("Referer"), std::string::npos);
}

}  // namespace
