#pragma once
// The engine's HTTP/1.1 client. A caller fills an NHTTPRequest and hands it to StartHTTPRequest; the request
// then runs on a named thread of its own ("HTTP Thread") that speaks plain HTTP over TCP to the host (port
// 80 unless the host text carries ":port"). The worker keeps everything it learns to itself and queues the
// calls of the request's callbacks; the main thread makes them by calling NHTTPManager::DispatchCompleted at
// the start of each frame. A cancelled request's queued and later calls are dropped.
//
// A request completes (OnComplete) only when the reply has a 2xx status and its whole body arrived: the
// Content-Length's worth, every chunk of a chunked reply, or everything up to the close of a reply framed by
// neither. Every other end (no connection, timeout, a non-2xx status, a malformed, truncated or oversized
// reply, a receive error) calls OnNoReply; a timeout calls OnTimeout first. Each request ends by its Timeout:
// the worker never waits longer than that for the host name's lookup and the connection, or for more data.
//
// Downloads stream the body into DownloadPath + ".part" and rename it onto DownloadPath only after a 2xx
// reply whose length matches and whose checksum (when one is given) matches.

#include <cstdint>
#include <string>

#include "NHTTPRequest.h"
#include "NMutex.h"
#include "NString.h"
#include "NUtilMap.h"

class NHTTPManager {
public:
    // Copies the request and starts its worker thread. Stores the request's mutex and identifier in the
    // caller's record; returns the mutex, or null when the request could not start (then no callback runs).
    // The worker holds the mutex while it runs; it takes it only once it has started, so a caller that
    // wants to know when a request has ended asks IsRequestRunning instead. Main thread only.
    static NMutex* StartRequest(NHTTPRequest& request);
    static bool AreRequestsRunning();    // true while any worker thread runs
    static int GetRunningRequestCount(); // worker threads that run
    static bool IsRequestRunning(uint32_t requestId);  // the request's worker still runs
    // Makes the queued callback calls, in the order the workers queued them, on the calling thread (the main
    // thread, at the start of a frame); at most as many as were queued when it began, so a busy worker cannot
    // keep it from returning. Returns the number of calls made.
    static int DispatchCompleted();
    // Drops the request's queued calls and makes its worker end soon without calling anything more. False
    // when the request is unknown or already fully dispatched.
    static bool CancelRequest(uint32_t requestId);
    static void CancelAllRequests();  // CancelRequest for every request (shutdown)
    static int HTTPRequestThread(void* work);  // the worker; StartRequest runs it, no other code calls it
};

// The client under its established names.
inline NMutex* StartHTTPRequest(NHTTPRequest& request) { return NHTTPManager::StartRequest(request); }
inline bool AreHTTPRequestsRunning() { return NHTTPManager::AreRequestsRunning(); }
inline int GetRunningHTTPRequestCount() { return NHTTPManager::GetRunningRequestCount(); }

// The request text: head lines, then for a POST the body and a line end that the Content-Length does not
// count. Its length follows from the texts themselves. False (out empty) when Host is missing or empty, when
// Host, Path, Referer or ContentType holds a line break or another control byte (which could forge header
// lines), or when Method is neither GET nor POST.
bool BuildHTTPRequestText(NHTTPRequest const& request, std::string& out);

// Replaces out by the form text of the fields: "key=value" pairs joined by "&", in the map's (byte) order of
// the keys, both percent-encoded.
void BuildHTTPQueryString(NUtilMap<NString, NString> const& fields, NString& out);

// Percent-encodes the 35 characters of the form table ("%20" for space, "%2D" for hyphen, "%0D" "%0A" for
// the line ends); every other byte passes. Stores a new zero-terminated buffer (delete[]) and its length,
// and returns the length. Null text or a length of 0 or less gives an empty buffer. -1 (nothing stored) when
// an output place is null or the result would not fit.
int URLEncode(char const* text, int length, char** out, int* outLength);
// The reverse for the codes of the table (as URLEncode writes them); any other percent sign is copied.
int URLDecode(char const* text, int length, char** out, int* outLength);
