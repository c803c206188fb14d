#include "NHTTPManager.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "NBase64.h"
#include "NCore.h"
#include "NHTTPReplyParser.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NThreadTagger.h"
#include "NTimer.h"

namespace {

char const kThreadName[] = "HTTP Thread";
char const kDefaultPort[] = "80";
char const kDefaultContentType[] = "text/plain";
char const kPartSuffix[] = ".part";
// Bytes asked of each receive.
constexpr int kReceiveSize = 1024;
// Longest single wait before the worker looks again whether its request was cancelled.
constexpr int kCancelCheckMilliseconds = 100;
// ThreadSanitizer cannot follow the helper threads that glibc starts for getaddrinfo_a (they are made past
// its pthread_create and crash in its allocator): a build under it looks names up in place, unbounded.
#if defined(__SANITIZE_THREAD__)
constexpr bool kLookUpInPlace = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kLookUpInPlace = true;
#else
constexpr bool kLookUpInPlace = false;
#endif
#else
constexpr bool kLookUpInPlace = false;
#endif
// ExpectedChecksum is a 32-bit checksum written with "%08x".
constexpr int kChecksumTextLength = 8;

// The characters that form texts percent-encode, in the order of the table.
char const kEncodedCharacters[] = " !\"#$%&'()*+,-./:;=?@[]<>\\^_`{|}~\r\n";
constexpr int kEncodedCharacterCount = 35;
static_assert(sizeof(kEncodedCharacters) - 1 == kEncodedCharacterCount, "the form table holds 35 characters");
char const kHexDigits[] = "0123456789ABCDEF";

bool IsEncodedCharacter(unsigned char c) { return c != '\0' && memchr(kEncodedCharacters, c, kEncodedCharacterCount) != nullptr; }

int UpperHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One callback call, queued by a worker for the dispatching thread.
struct PendingCall {
    enum Type { kProgress, kTimeout, kNoReply, kComplete, kDeferredRename };

    PendingCall() = default;
    PendingCall(Type type_, void* user_) : type(type_), user(user_) {}  // the callback and its arguments are set after

    uint32_t requestId = 0;
    Type type = kNoReply;
    void* user = nullptr;
    NHTTPCompleteFunc onComplete = nullptr;
    NHTTPTimeoutFunc onTimeout = nullptr;
    NHTTPProgressFunc onProgress = nullptr;
    NHTTPNoReplyFunc onNoReply = nullptr;
    NHTTPDeferredRenameFunc onDeferredRename = nullptr;
    int received = 0;
    int total = 0;
    int kind = 0;
    float elapsed = 0.0f;
    std::vector<char> body;  // zero-terminated when not empty
    int32_t length = 0;
    NString target;
    NString part;
};

// A request as its worker holds it: the record with every text pointing into storage of its own.
struct Work {
    NHTTPRequest record;
    std::string host, path, referer, contentType, downloadPath, expectedChecksum, userName, password;
    std::vector<uint8_t> postData;
    std::atomic<bool> cancelled{false};
    NHTTPReplyParser parser;
    bool download = false;
    NString partPath;
    FILE* partFile = nullptr;
    bool partWriteFailed = false;
    int64_t fileBase = 0;  // bytes of the file before this transfer's body (RangeStart, or 0 when the server sent everything)
    bool logging = false;  // the core's logging switch when the request started: the worker never asks the core
};

// A log line of the worker. The logger guards itself; the switch was read on the main thread, since the
// core's answer comes from the configuration, which belongs to the main thread.
void Log(Work const& work, NString const& text) {
    if (!work.logging) return;
    NLogger* const logger = NLogger::GetInstance();
    logger->LogToFile(text.text);
    logger->LogToConsole(text.text);
}

// A host-name lookup that ends by the request's Timeout too. glibc runs it on a helper thread of its own
// while the worker waits for it in slices, and the worker gives it up when the Timeout passes or the request
// is cancelled. glibc cannot take back a lookup it has begun and writes its result into this record when it
// ends, so a lookup given up while it runs stays alive in the manager's list until glibc is done with it.
struct NameLookup {
    std::string name, port;
    addrinfo hints;
    gaicb request;
};

// The module's state. It is made on first use and never destroyed, so a worker that outlives the rest of
// the program still finds it.
struct ManagerState {
    NMutex mutex;
    int running = 0;
    uint32_t nextId = 1;
    std::deque<PendingCall> queue;
    NUtilMap<Work*, uint32_t> active;     // requests whose worker runs
    std::vector<NMutex*> requestMutexes;  // a request's mutex outlives the request: callers may still hold it
    std::vector<NameLookup*> abandonedLookups;  // given up while glibc still ran them; freed once it is done
};

ManagerState& Manager() {
    static ManagerState* const state = new ManagerState();
    return *state;
}

void Queue(Work& work, PendingCall&& call) {
    ManagerState& m = Manager();
    NScopedLock lock(m.mutex);
    if (work.cancelled.load()) return;
    call.requestId = work.record.RequestID;
    m.queue.push_back(std::move(call));
}

void QueueProgress(Work& work, int received, int total, int kind) {
    NHTTPRequest const& r = work.record;
    if (r.OnProgress == nullptr) return;
    PendingCall call(PendingCall::kProgress, r.ProgressUser);
    call.onProgress = r.OnProgress;
    call.received = received;
    call.total = total;
    call.kind = kind;
    Queue(work, std::move(call));
}

void QueueNoReply(Work& work) {
    NHTTPRequest const& r = work.record;
    if (r.OnNoReply == nullptr) return;
    PendingCall call(PendingCall::kNoReply, r.NoReplyUser);
    call.onNoReply = r.OnNoReply;
    Queue(work, std::move(call));
}

void QueueTimeout(Work& work, float elapsed) {
    NHTTPRequest const& r = work.record;
    if (r.OnTimeout == nullptr) return;
    PendingCall call(PendingCall::kTimeout, r.TimeoutUser);
    call.onTimeout = r.OnTimeout;
    call.elapsed = elapsed;
    Queue(work, std::move(call));
}

void QueueComplete(Work& work, char const* body, int32_t length) {
    NHTTPRequest const& r = work.record;
    if (r.OnComplete == nullptr) return;
    PendingCall call(PendingCall::kComplete, r.CompleteUser);
    call.onComplete = r.OnComplete;
    if (body != nullptr && length > 0) call.body.assign(body, body + length + 1);
    call.length = length;
    Queue(work, std::move(call));
}

void QueueDeferredRename(Work& work, NString const& target, NString const& part) {
    PendingCall call(PendingCall::kDeferredRename, nullptr);
    call.onDeferredRename = work.record.OnDeferredRename;
    call.target = target;
    call.part = part;
    Queue(work, std::move(call));
}

void Invoke(PendingCall const& call) {
    switch (call.type) {
        case PendingCall::kProgress:
            call.onProgress(call.received, call.total, call.user, call.kind);
            break;
        case PendingCall::kTimeout:
            call.onTimeout(call.user, call.elapsed);
            break;
        case PendingCall::kNoReply:
            call.onNoReply(call.user);
            break;
        case PendingCall::kComplete:
            call.onComplete(call.body.empty() ? nullptr : call.body.data(), call.length, call.user);
            break;
        case PendingCall::kDeferredRename:
            call.onDeferredRename(call.target, call.part);
            break;
    }
}

char const* Keep(std::string& storage, char const* text) {
    if (text == nullptr) return nullptr;
    storage.assign(text);
    return storage.c_str();
}

bool HasControlBytes(char const* text) {
    if (text == nullptr) return false;
    for (; *text != '\0'; ++text) {
        unsigned char const c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool HasCredentials(NHTTPRequest const& r) { return r.UserName != nullptr && r.UserName[0] != '\0' && r.Password != nullptr && r.Password[0] != '\0'; }

char const* PathForLog(NHTTPRequest const& r) { return r.Path != nullptr ? r.Path : "/"; }

int32_t ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The exclusive-or of the file's 32-bit little-endian words, a final short word padded with zeros.
bool ComputeFileChecksum(char const* path, unsigned int* checksum) {
    *checksum = 0;
    FILE* const file = fopen(path, "rb");
    if (file == nullptr) return false;
    unsigned char block[8192];
    uint64_t position = 0;
    size_t got = 0;
    while ((got = fread(block, 1, sizeof(block), file)) > 0) {
        for (size_t i = 0; i < got; ++i, ++position) *checksum ^= static_cast<unsigned int>(block[i]) << (8 * (position & 3));
    }
    fclose(file);
    return true;
}

NString ChecksumText(char const* path, bool* exists) {
    unsigned int checksum = 0;
    *exists = ComputeFileChecksum(path, &checksum);
    return FormatString("%08x", checksum);
}

bool OpenPartFile(Work& work) {
    if (work.partFile != nullptr) return true;
    // A server that ignored the range sent the whole file: the part file starts over.
    bool const restart = work.record.RangeStart > 0 && work.parser.statusCode == 200;
    work.fileBase = restart ? 0 : work.record.RangeStart;
    work.partFile = fopen(work.partPath.text, restart ? "wb" : "ab");
    return work.partFile != nullptr;
}

bool WriteToPartFile(char const* bytes, int count, void* user) {
    Work& work = *static_cast<Work*>(user);
    // The body of an error reply is no part of the file; the request fails on its status.
    if (!work.parser.IsSuccessStatus()) return true;
    if (!OpenPartFile(work) || fwrite(bytes, 1, static_cast<size_t>(count), work.partFile) != static_cast<size_t>(count)) {
        work.partWriteFailed = true;
        return false;
    }
    return true;
}

bool ClosePartFile(Work& work) {
    if (work.partFile == nullptr) return true;
    bool const ok = fflush(work.partFile) == 0 && !ferror(work.partFile);
    bool const closed = fclose(work.partFile) == 0;
    work.partFile = nullptr;
    return ok && closed;
}

// How a transfer ended.
enum Outcome { kOutcomeComplete, kOutcomeFailed, kOutcomeTimedOut, kOutcomeCancelled };

// The next wait of the worker in milliseconds: what is left of the request's Timeout on the timer, at most
// the cancel check's interval. 0 when the Timeout has passed.
int NextWaitMilliseconds(Work const& work, NTimer& timer) {
    float const timeout = work.record.Timeout;
    timer.Update();
    int wait = kCancelCheckMilliseconds;
    if (timeout > 0.0f) {
        float const remaining = timeout - timer.GetElapsedTime();
        if (remaining <= 0.0f) return 0;
        // Compared as a float first: a huge Timeout must not overflow the conversion.
        float const remainingMilliseconds = remaining * 1000.0f;
        if (remainingMilliseconds < static_cast<float>(wait)) wait = static_cast<int>(remainingMilliseconds) + 1;
    }
    return wait;
}

// Waits until the socket is ready for the events, the request's Timeout has passed on the timer, or the request
// was cancelled. Returns 1 when ready, 0 on the timeout, -1 on an error and -2 when cancelled.
int WaitForSocket(Work& work, int fd, short events, NTimer& timer) {
    for (;;) {
        if (work.cancelled.load()) return -2;
        int const wait = NextWaitMilliseconds(work, timer);
        if (wait == 0) return 0;
        pollfd entry = {fd, events, 0};
        int const result = poll(&entry, 1, wait);
        if (result > 0) return 1;
        if (result < 0 && errno != EINTR) return -1;
    }
}

// Splits "name[:port]"; false when the name is empty or the port is not a number from 1 to 65535.
bool SplitHost(char const* host, std::string& name, std::string& port) {
    name = host != nullptr ? host : "";
    port = kDefaultPort;
    size_t const colon = name.rfind(':');
    if (colon != std::string::npos) {
        port = name.substr(colon + 1);
        name.resize(colon);
        int64_t value = 0;
        if (!NHTTPReplyParser::ParseDecimal(port.c_str(), static_cast<int>(port.size()), 65535, &value) || value == 0) return false;
    }
    return !name.empty();
}

// How a transfer ends when WaitForSocket did not report the socket ready.
Outcome WaitOutcome(int ready) { return ready == 0 ? kOutcomeTimedOut : ready == -2 ? kOutcomeCancelled : kOutcomeFailed; }

void FreeLookup(NameLookup* lookup) {
    if (gai_error(&lookup->request) == 0 && lookup->request.ar_result != nullptr) freeaddrinfo(lookup->request.ar_result);
    delete lookup;
}

// Frees the abandoned lookups that glibc has finished with.
void FreeFinishedLookups() {
    ManagerState& m = Manager();
    NScopedLock lock(m.mutex);
    std::vector<NameLookup*>& lookups = m.abandonedLookups;
    for (size_t i = 0; i < lookups.size();) {
        if (gai_error(&lookups[i]->request) == EAI_INPROGRESS) {
            ++i;
            continue;
        }
        FreeLookup(lookups[i]);
        lookups[i] = lookups.back();
        lookups.pop_back();
    }
}

void AbandonLookup(NameLookup* lookup) {
    // Taken back before it began, or already finished: glibc no longer holds the record.
    if (gai_cancel(&lookup->request) != EAI_NOTCANCELED) {
        FreeLookup(lookup);
        return;
    }
    ManagerState& m = Manager();
    NScopedLock lock(m.mutex);
    m.abandonedLookups.push_back(lookup);
}

// Resolves the name to its first IPv4 address for the port, within the request's Timeout. Returns 1 with
// the address, 0 when the Timeout passed, -1 when the name did not resolve and -2 when cancelled.
int Resolve(Work& work, std::string const& name, std::string const& port, NTimer& timer, sockaddr_in* address) {
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;

    // A dotted address needs no lookup: asked for as a number, it never waits.
    addrinfo numericHints = hints;
    numericHints.ai_flags = AI_NUMERICHOST;
    addrinfo* results = nullptr;
    int status = getaddrinfo(name.c_str(), port.c_str(), &numericHints, &results);
    if (status == EAI_NONAME && kLookUpInPlace) {
        status = getaddrinfo(name.c_str(), port.c_str(), &hints, &results);
    } else if (status == EAI_NONAME) {
        FreeFinishedLookups();
        NameLookup* const lookup = new NameLookup();
        lookup->name = name;
        lookup->port = port;
        lookup->hints = hints;
        memset(&lookup->request, 0, sizeof(lookup->request));
        lookup->request.ar_name = lookup->name.c_str();
        lookup->request.ar_service = lookup->port.c_str();
        lookup->request.ar_request = &lookup->hints;
        gaicb* submitted[1] = {&lookup->request};
        if (getaddrinfo_a(GAI_NOWAIT, submitted, 1, nullptr) != 0) {
            delete lookup;
            return -1;
        }
        for (;;) {
            status = gai_error(&lookup->request);
            if (status != EAI_INPROGRESS) break;
            int const wait = work.cancelled.load() ? -2 : NextWaitMilliseconds(work, timer);
            if (wait <= 0) {
                AbandonLookup(lookup);
                return wait;
            }
            timespec const slice = {wait / 1000, (wait % 1000) * 1000000L};
            gaicb const* const waiting[1] = {&lookup->request};
            gai_suspend(waiting, 1, &slice);  // returns when the lookup ends, the slice passes or a signal comes
        }
        // The lookup has ended: glibc no longer touches the record, and its results are taken over.
        if (status == 0) {
            results = lookup->request.ar_result;
            lookup->request.ar_result = nullptr;
        }
        delete lookup;
    }
    if (status != 0 || results == nullptr) {
        if (results != nullptr) freeaddrinfo(results);
        return -1;
    }
    memcpy(address, results->ai_addr, sizeof(*address));
    freeaddrinfo(results);
    return 1;
}

// Connects to the request's host within its Timeout. Returns the socket, or -1 with the reason (and the
// outcome: failed, timed out or cancelled).
int Connect(Work& work, NTimer& timer, char const** why, Outcome* outcome) {
    NHTTPRequest const& r = work.record;
    *outcome = kOutcomeFailed;
    std::string name, port;
    if (!SplitHost(r.Host, name, port)) {
        *why = "the host is not a name with an optional port";
        return -1;
    }
    sockaddr_in address;
    int const resolved = Resolve(work, name, port, timer, &address);
    if (resolved != 1) {
        *outcome = WaitOutcome(resolved);
        *why = resolved == 0 ? "the host name did not resolve within the timeout" : "the host name did not resolve";
        return -1;
    }

    // Basic authorisation travels in clear over plain HTTP: only a connection that stays on this machine may carry it.
    constexpr uint32_t kLoopbackNetwork = 127;
    if (HasCredentials(r) && (ntohl(address.sin_addr.s_addr) >> 24) != kLoopbackNetwork) {
        *why = "credentials are sent to loopback hosts only";
        return -1;
    }

    int const fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        *why = "no socket could be made";
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof(address)) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            close(fd);
            *why = "the connection failed";
            return -1;
        }
        int const ready = WaitForSocket(work, fd, POLLOUT, timer);
        int error = 0;
        if (ready == 1) {
            socklen_t errorLength = sizeof(error);
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0) error = errno != 0 ? errno : EIO;
        }
        if (ready != 1 || error != 0) {
            close(fd);
            *outcome = WaitOutcome(ready);
            *why = ready == 0 ? "the connection timed out" : "the connection failed";
            return -1;
        }
    }
    return fd;
}

// Sends all of the text, waiting while the socket is full.
Outcome SendAll(Work& work, int fd, std::string const& text, NTimer& timer, char const** why) {
    size_t sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL: a peer that reset the connection must not end the process with SIGPIPE.
        ssize_t const result = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (result > 0) {
            sent += static_cast<size_t>(result);
            continue;
        }
        if (result < 0 && errno == EINTR) continue;
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int const ready = WaitForSocket(work, fd, POLLOUT, timer);
            if (ready == 1) continue;
            *why = ready == 0 ? "sending the request timed out" : "the request could not be sent";
            return WaitOutcome(ready);
        }
        *why = "the request could not be sent";
        return kOutcomeFailed;
    }
    return kOutcomeComplete;
}

// Reads the reply into the parser until it is complete, fails, times out or is cancelled.
Outcome Receive(Work& work, int fd, NTimer& timer, char const** why, int64_t* total) {
    NHTTPRequest const& r = work.record;
    NHTTPReplyParser& parser = work.parser;
    int64_t mark = 0;
    char buffer[kReceiveSize];
    for (;;) {
        int const ready = WaitForSocket(work, fd, POLLIN, timer);
        if (ready == 0) {
            *why = "no data within the timeout";
            return kOutcomeTimedOut;
        }
        if (ready == -2) return kOutcomeCancelled;
        if (ready < 0) {
            *why = "waiting for the reply failed";
            return kOutcomeFailed;
        }
        ssize_t const got = recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            *why = "receiving the reply failed";
            return kOutcomeFailed;
        }
        if (got == 0) {
            if (parser.Finish()) return kOutcomeComplete;
            *why = parser.failure;
            return kOutcomeFailed;
        }
        timer.Reset();
        bool const sized = parser.HasHead() && parser.contentLength >= 0;
        *total += got;
        bool const fed = parser.Feed(buffer, static_cast<int>(got));

        if (r.OnProgress != nullptr && r.ProgressStep > 0) {
            while (*total > mark + r.ProgressStep) {
                mark += r.ProgressStep;
                if (sized) {
                    QueueProgress(work, ClampToInt32(r.RangeStart + *total - parser.headLength), ClampToInt32(r.RangeStart + parser.contentLength),
                                  kHTTPProgressReceivingSized);
                } else {
                    QueueProgress(work, ClampToInt32(r.RangeStart + *total), -1, kHTTPProgressReceiving);
                }
            }
        }
        if (!fed) {
            *why = parser.failure;
            return kOutcomeFailed;
        }
        if (parser.HasHead() && parser.statusCode != 0 && !parser.IsSuccessStatus()) {
            *why = "the server did not answer with success";
            return kOutcomeFailed;
        }
        // The reply is whole: no need to wait for the server to close.
        if (parser.IsComplete()) return kOutcomeComplete;
    }
}

// Verifies and renames a complete download; true when it counts as completed.
bool FinishDownload(Work& work) {
    NHTTPRequest const& r = work.record;
    int const received = ClampToInt32(static_cast<int64_t>(r.ReceivedTotal) - r.HeaderBytes);
    bool mismatch = false;
    if (r.ExpectedChecksum != nullptr && strlen(r.ExpectedChecksum) == kChecksumTextLength) {
        QueueProgress(work, received, r.ContentTotal, kHTTPProgressVerifying);
        bool targetExists = false;
        bool partExists = false;
        NString const target = ChecksumText(r.DownloadPath, &targetExists);
        NString const part = ChecksumText(work.partPath.text, &partExists);
        mismatch = !partExists || part != r.ExpectedChecksum;
        bool const current = targetExists && partExists && target == part;
        QueueProgress(work, received, r.ContentTotal, mismatch ? kHTTPProgressMismatch : current ? kHTTPProgressAlreadyCurrent : kHTTPProgressVerified);
    }
    if (mismatch) {
        Log(work, FormatString("#### Download of %s does not match its checksum; keeping %s", r.DownloadPath, work.partPath.text));
        return false;
    }
    Log(work, FormatString("#### Renaming %s to %s (or deferring)", work.partPath.text, r.DownloadPath));
    if (r.OnDeferredRename != nullptr) {
        QueueDeferredRename(work, NString(r.DownloadPath), work.partPath);
        return true;
    }
    if (rename(work.partPath.text, r.DownloadPath) != 0) {
        Log(work, FormatString("#### Could not rename %s to %s", work.partPath.text, r.DownloadPath));
        return false;
    }
    return true;
}

void RunRequest(Work& work) {
    NHTTPRequest& r = work.record;
    if (work.download) {
        work.partPath = NString(r.DownloadPath) + kPartSuffix;
        if (!r.bResume) remove(work.partPath.text);
        Log(work, FormatString("#### Downloading %s to %s", r.DownloadPath, work.partPath.text));
        work.parser.sink = WriteToPartFile;
        work.parser.sinkUser = &work;
        work.parser.maxBodyBytes = -1;  // a download streams to its file
    }

    char const* why = nullptr;
    Outcome outcome = kOutcomeFailed;
    int64_t total = 0;
    NTimer timer;
    std::string text;
    if (!BuildHTTPRequestText(r, text)) {
        why = "the request is malformed";
    } else {
        timer.Reset();
        int const fd = Connect(work, timer, &why, &outcome);
        if (fd >= 0) {
            timer.Reset();
            outcome = SendAll(work, fd, text, timer, &why);
            if (outcome == kOutcomeComplete) {
                timer.Reset();
                outcome = Receive(work, fd, timer, &why, &total);
            }
            close(fd);
        }
    }
    timer.Update();
    float const elapsed = timer.GetElapsedTime();

    NHTTPReplyParser const& parser = work.parser;
    r.State = kHTTPStateEnded;
    r.ReceivedTotal = ClampToInt32(r.RangeStart + total);
    r.HeaderBytes = parser.HasHead() ? parser.headLength : -1;
    r.HeaderLength = parser.HasHead() ? static_cast<uint64_t>(parser.headLength) : 0;
    r.ContentTotal = ClampToInt32(r.RangeStart + parser.contentLength);
    bool const partClosed = ClosePartFile(work);
    if (outcome == kOutcomeComplete && (!parser.IsSuccessStatus() || work.partWriteFailed || !partClosed)) {
        outcome = kOutcomeFailed;
        why = parser.IsSuccessStatus() ? "the download could not be written" : "the server did not answer with success";
    }

    if (outcome == kOutcomeCancelled) return;
    if (outcome == kOutcomeTimedOut) QueueTimeout(work, elapsed);
    if (outcome != kOutcomeComplete) {
        Log(work, FormatString("HTTP request %s failed: %s", PathForLog(r), why != nullptr ? why : "unknown"));
        QueueNoReply(work);
        return;
    }

    int const finishedReceived = ClampToInt32(static_cast<int64_t>(r.ReceivedTotal) - r.HeaderBytes);
    if (!work.download) {
        r.Reply = parser.GetBodyLength() > 0 ? parser.GetBody() : nullptr;
        QueueComplete(work, r.Reply, parser.GetBodyLength());
        QueueProgress(work, finishedReceived, r.ContentTotal, kHTTPProgressFinished);
        return;
    }

    // A download keeps no reply text in memory.
    QueueNoReply(work);
    if (work.partFile == nullptr && parser.bodyBytes == 0) {
        // An empty file still becomes a file.
        if (!OpenPartFile(work) || !ClosePartFile(work)) return;
    }
    if (!FinishDownload(work)) return;
    QueueComplete(work, nullptr, ClampToInt32(work.fileBase + parser.bodyBytes));
    QueueProgress(work, finishedReceived, r.ContentTotal, kHTTPProgressFinished);
}

}  // namespace

NMutex* NHTTPManager::StartRequest(NHTTPRequest& request) {
    ManagerState& m = Manager();
    Work* const work = new Work();
    NHTTPRequest& copy = work->record;
    copy = request;
    copy.Host = Keep(work->host, request.Host);
    copy.Path = Keep(work->path, request.Path);
    copy.Referer = Keep(work->referer, request.Referer);
    copy.ContentType = Keep(work->contentType, request.ContentType);
    copy.DownloadPath = Keep(work->downloadPath, request.DownloadPath);
    copy.ExpectedChecksum = Keep(work->expectedChecksum, request.ExpectedChecksum);
    copy.UserName = Keep(work->userName, request.UserName);
    copy.Password = Keep(work->password, request.Password);
    copy.Reply = nullptr;
    if (request.PostData != nullptr && request.PostDataLength > 0) work->postData.assign(request.PostData, request.PostData + request.PostDataLength);
    copy.PostData = work->postData.empty() ? nullptr : work->postData.data();
    copy.PostDataLength = static_cast<int32_t>(work->postData.size());
    if (copy.RangeStart < 0) copy.RangeStart = 0;
    work->download = copy.DownloadPath != nullptr && copy.DownloadPath[0] != '\0';
    NCore* const core = NCore::PeekInstance();
    work->logging = core != nullptr && core->DoLogging();
    if (work->logging) NLogger::GetInstance();  // made here: the worker must not be the one to make it

    NMutex* const mutex = new NMutex();
    {
        NScopedLock lock(m.mutex);
        m.requestMutexes.push_back(mutex);
        copy.RequestID = m.nextId++;
        if (m.nextId == 0) m.nextId = 1;  // 0 names no request
        copy.Mutex = mutex;
        m.active.insert(work, copy.RequestID);
        // Counted before the thread starts, so the worker's decrement can never come first.
        ++m.running;
    }
    uint32_t const id = copy.RequestID;
    if (NThreadTagger::CreateThread(HTTPRequestThread, work, kThreadName) == nullptr) {
        {
            NScopedLock lock(m.mutex);
            m.active.remove(id);
            --m.running;
        }
        delete work;
        request.Mutex = nullptr;
        request.RequestID = 0;
        return nullptr;
    }
    request.Mutex = mutex;
    request.RequestID = id;
    return mutex;
}

int NHTTPManager::HTTPRequestThread(void* data) {
    Work* const work = static_cast<Work*>(data);
    if (NCore* core = NCore::PeekInstance()) core->DebuggerHook();
    NHTTPRequest& r = work->record;
    NMutex* const mutex = r.Mutex;
    uint32_t const id = r.RequestID;
    mutex->Lock();
    Log(*work, FormatString("Grabbed mutex (%s)", PathForLog(r)));
    RunRequest(*work);
    Log(*work, FormatString("Released mutex (%s)", PathForLog(r)));
    mutex->Unlock();

    ManagerState& m = Manager();
    {
        NScopedLock lock(m.mutex);
        m.active.remove(id);
    }
    delete work;
    NScopedLock lock(m.mutex);
    --m.running;
    return 0;
}

bool NHTTPManager::AreRequestsRunning() { return GetRunningRequestCount() > 0; }

int NHTTPManager::GetRunningRequestCount() {
    ManagerState& m = Manager();
    NScopedLock lock(m.mutex);
    return m.running;
}

bool NHTTPManager::IsRequestRunning(uint32_t requestId) {
    ManagerState& m = Manager();
    NScopedLock lock(m.mutex);
    return m.active.contains(requestId);
}

int NHTTPManager::DispatchCompleted() {
    ManagerState& m = Manager();
    size_t limit = 0;
    {
        NScopedLock lock(m.mutex);
        limit = m.queue.size();
    }
    int made = 0;
    for (size_t i = 0; i < limit; ++i) {
        PendingCall call;
        {
            NScopedLock lock(m.mutex);
            if (m.queue.empty()) break;
            call = std::move(m.queue.front());
            m.queue.pop_front();
        }
        // Unlocked: a callback may start or cancel requests.
        Invoke(call);
        ++made;
    }
    return made;
}

bool NHTTPManager::CancelRequest(uint32_t requestId) {
    if (requestId == 0) return false;
    ManagerState& m = Manager();
    NScopedLock lock(m.mutex);
    bool found = false;
    for (auto it = m.queue.begin(); it != m.queue.end();) {
        if (it->requestId == requestId) {
            it = m.queue.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    if (NUtilMapNode<Work*, uint32_t>* const node = m.active.find(requestId)) {
        node->value->cancelled.store(true);
        found = true;
    }
    return found;
}

void NHTTPManager::CancelAllRequests() {
    ManagerState& m = Manager();
    NScopedLock lock(m.mutex);
    m.queue.clear();
    for (NUtilMapIter<Work*, uint32_t> it(m.active); it.valid(); it.next()) it.node->value->cancelled.store(true);
}

bool BuildHTTPRequestText(NHTTPRequest const& r, std::string& out) {
    out.clear();
    if (r.Method != kHTTPMethodGet && r.Method != kHTTPMethodPost) return false;
    if (r.Host == nullptr || r.Host[0] == '\0') return false;
    if (HasControlBytes(r.Host) || HasControlBytes(r.Path) || HasControlBytes(r.Referer) || HasControlBytes(r.ContentType)) return false;
    bool const post = r.Method == kHTTPMethodPost;

    std::string credentials;
    if (HasCredentials(r)) {
        std::string const pair = std::string(r.UserName) + ":" + r.Password;
        char* encoded = nullptr;
        uint64_t encodedLength = 0;
        if (!Base64Encode(reinterpret_cast<uint8_t const*>(pair.data()), pair.size(), &encoded, &encodedLength)) return false;
        credentials.assign(encoded, encodedLength);
        delete[] encoded;
    }

    int const rangeStart = r.RangeStart > 0 ? r.RangeStart : 0;
    int const bodyLength = post && r.PostData != nullptr && r.PostDataLength > 0 ? r.PostDataLength : 0;
    out += post ? "POST " : "GET ";
    out += r.Path != nullptr && r.Path[0] != '\0' ? r.Path : "/";
    out += " HTTP/1.1\r\nHost: ";
    out += r.Host;
    out += "\r\nAccept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n";
    if (!credentials.empty()) out += "Authorization: Basic " + credentials + "\r\n";
    out += "Connection: Close\r\nRange: bytes=" + std::to_string(rangeStart) + "-\r\n";
    if (r.Referer != nullptr) {
        out += "Referer: ";
        out += r.Referer;
        out += "\r\n";
    }
    if (post) {
        out += "Content-Type: ";
        out += r.ContentType != nullptr ? r.ContentType : kDefaultContentType;
        out += "\r\nContent-Length: " + std::to_string(bodyLength) + "\r\n";
    }
    out += "\r\n";
    if (post) {
        if (bodyLength > 0) out.append(reinterpret_cast<char const*>(r.PostData), static_cast<size_t>(bodyLength));
        out += "\r\n";
    }
    return true;
}

void BuildHTTPQueryString(NUtilMap<NString, NString> const& fields, NString& out) {
    out = "";
    bool first = true;
    for (NUtilMapIter<NString, NString> it(fields); it.valid(); it.next()) {
        char* key = nullptr;
        char* value = nullptr;
        int keyLength = 0;
        int valueLength = 0;
        if (URLEncode(it.node->key.text, it.node->key.length, &key, &keyLength) >= 0 &&
            URLEncode(it.node->value.text, it.node->value.length, &value, &valueLength) >= 0) {
            if (!first) out += "&";
            // By length: a 0x7F byte in a field must not be taken for an inline-image escape.
            out += NString::FromBytes(key, keyLength);
            out += "=";
            out += NString::FromBytes(value, valueLength);
            first = false;
        }
        delete[] key;
        delete[] value;
    }
}

int URLEncode(char const* text, int length, char** out, int* outLength) {
    if (out == nullptr || outLength == nullptr) return -1;
    if (text == nullptr || length < 0) length = 0;
    int64_t size = length;
    for (int i = 0; i < length; ++i) {
        if (IsEncodedCharacter(static_cast<unsigned char>(text[i]))) size += 2;
    }
    if (size >= INT_MAX) return -1;
    char* const buffer = new char[static_cast<size_t>(size) + 1];
    int written = 0;
    for (int i = 0; i < length; ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (IsEncodedCharacter(c)) {
            buffer[written++] = '%';
            buffer[written++] = kHexDigits[c >> 4];
            buffer[written++] = kHexDigits[c & 15];
        } else {
            buffer[written++] = static_cast<char>(c);
        }
    }
    buffer[written] = '\0';
    *out = buffer;
    *outLength = written;
    return written;
}

int URLDecode(char const* text, int length, char** out, int* outLength) {
    if (out == nullptr || outLength == nullptr) return -1;
    if (text == nullptr || length < 0) length = 0;
    // Decoding never lengthens the text, whatever follows its percent signs.
    char* const buffer = new char[static_cast<size_t>(length) + 1];
    int written = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '%' && i + 2 < length) {
            int const high = UpperHexValue(text[i + 1]);
            int const low = UpperHexValue(text[i + 2]);
            if (high >= 0 && low >= 0 && IsEncodedCharacter(static_cast<unsigned char>(high * 16 + low))) {
                buffer[written++] = static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        buffer[written++] = text[i];
    }
    buffer[written] = '\0';
    *out = buffer;
    *outLength = written;
    return written;
}
