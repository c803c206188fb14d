#pragma once
// The record a caller fills to start a web request (see NHTTPManager). The caller owns it, typically on the
// stack: a default-constructed record is all zero, and the caller sets what it needs. StartHTTPRequest takes
// a deep copy that belongs to the request's worker thread, so the caller may discard its record at once.
//
// Every callback runs on the thread that calls NHTTPManager::DispatchCompleted (the main thread, at the start
// of a frame), never on the request's worker thread; a request that was cancelled calls nothing more.

#include <cstdint>

#include "NString.h"

class NMutex;

// Progress kinds handed to OnProgress.
enum NHTTPProgressKind {
    kHTTPProgressReceiving = 0,       // no Content-Length yet: RangeStart + bytes so far (head included) / -1
    kHTTPProgressReceivingSized = 1,  // RangeStart + bytes so far - head length / RangeStart + Content-Length
    kHTTPProgressFinished = 2,        // the request completed: ReceivedTotal - HeaderBytes / ContentTotal
    kHTTPProgressVerifying = 3,       // a download's checksum is being verified (as for 2)
    kHTTPProgressMismatch = 4,        // the part file's checksum differs from ExpectedChecksum (as for 2)
    kHTTPProgressAlreadyCurrent = 5,  // the target already held the part file's content (as for 2)
    kHTTPProgressVerified = 6,        // verification passed (as for 2)
};

// Request methods.
constexpr uint32_t kHTTPMethodGet = 1;
constexpr uint32_t kHTTPMethodPost = 2;

// Request states: the submitter sets 1; the worker sets 2 in its copy when the request has ended.
constexpr uint32_t kHTTPStateSubmitted = 1;
constexpr uint32_t kHTTPStateEnded = 2;

// The reply body (zero-terminated; null when the body is empty or for a download) and its real length.
typedef void (*NHTTPCompleteFunc)(char const* body, int32_t length, void* user);
typedef void (*NHTTPTimeoutFunc)(void* user, float elapsedSeconds);
typedef void (*NHTTPProgressFunc)(int received, int total, void* user, int kind);
typedef void (*NHTTPNoReplyFunc)(void* user);
typedef void (*NHTTPDeferredRenameFunc)(NString const& targetPath, NString const& partPath);

struct NHTTPRequest {
    uint32_t State = 0;
    NMutex* Mutex = nullptr;         // set by StartHTTPRequest; held by the worker while it runs
    uint32_t Method = 0;             // kHTTPMethodGet or kHTTPMethodPost; anything else is refused
    char const* Host = nullptr;      // host name or IPv4 address, optionally followed by ":port" (default 80)
    char const* Path = nullptr;      // request target, sent unchanged (the caller encodes it); null sends "/"
    char const* Referer = nullptr;   // sent in the Referer header; null sends none
    char const* ContentType = nullptr;  // type of a POST body; null means "text/plain"
    char const* Reply = nullptr;     // in the worker's copy: the body once the reply is read
    uint64_t HeaderLength = 0;       // in the worker's copy: offset of the body (the head and its blank line)
    int32_t ReceivedTotal = 0;       // in the worker's copy: RangeStart + every byte received, head included
    int32_t HeaderBytes = 0;         // in the worker's copy: the head length again; -1 when none was seen
    int32_t ContentTotal = 0;        // in the worker's copy: RangeStart + Content-Length; RangeStart - 1 without one
    uint8_t const* PostData = nullptr;  // POST body
    int32_t PostDataLength = 0;      // bytes of PostData; 0 or less sends an empty body
    void* CompleteUser = nullptr;
    void* TimeoutUser = nullptr;
    float Timeout = 0.0f;            // longest wait in seconds for the lookup and connection or for more data; 0 or less: none
    void* ProgressUser = nullptr;
    int32_t ProgressStep = 0;        // bytes between progress reports while receiving; 0 or less: none
    void* NoReplyUser = nullptr;
    char const* DownloadPath = nullptr;      // when set, the body goes into this file (through DownloadPath + ".part")
    char const* ExpectedChecksum = nullptr;  // eight hexadecimal characters (lower case, as "%08x"); any other length: no check
    bool bResume = false;            // keep an existing part file and append to it
    int32_t RangeStart = 0;          // first byte asked for (Range header); negative counts as 0
    NHTTPCompleteFunc OnComplete = nullptr;       // a reply with a 2xx status and a complete body, or a finished download
    NHTTPTimeoutFunc OnTimeout = nullptr;         // abandoned for its Timeout (OnNoReply follows)
    NHTTPProgressFunc OnProgress = nullptr;
    NHTTPNoReplyFunc OnNoReply = nullptr;         // every request that ends without a reply body in memory, and every download
    NHTTPDeferredRenameFunc OnDeferredRename = nullptr;  // when set, takes over the final rename of a verified download
    char const* UserName = nullptr;  // with Password: basic authorisation, sent to loopback hosts only
    char const* Password = nullptr;
    uint32_t RequestID = 0;          // set by StartHTTPRequest: names the request to NHTTPManager::CancelRequest
};
