// The daily-challenge client: a form posted to the daily-challenge service, whose XML reply goes to the
// caller's callback. The console command "daily" checks or claims today's daily and prints the reply.
//
// The request runs on the HTTP client's own thread, but its completion and failure calls are queued and
// made by the main thread at the start of a frame (NHTTPManager::DispatchCompleted), so the handlers here
// touch the console and the stored callback without racing anything. One request at a time: a new one
// cancels the request under way, and a cancelled request calls nothing, so a reply that arrives after the
// game moved on reaches no one.

#include "QuenorGame.h"

#include "NConfigFile.h"
#include "NHTTPManager.h"
#include "NLogger.h"
#include "NSXMLElement.h"
#include "NStringMgr.h"

namespace {

char const kContentType[] = "application/x-www-form-urlencoded";
char const kConnectionFailed[] = "QEN DAILIES CONNECTION FAILED.";

QuenorGame* GameOf(void* user) { return static_cast<QuenorGame*>(user); }

}  // namespace

NString QuenorGame::GetDailiesHost() {
    NHashedString const host = NConfigFile::GetInstance()->GetHashedString(NHashedString("Dailies"), NHashedString("Host"));
    char const* const text = host.GetString();
    return text != nullptr ? NString(text).Trim() : NString();
}

void QuenorGame::SendDailiesRequest(NUtilMap<NString, NString> fields, DailiesReply callback) {
    // The replies of a request still under way are stale from here on.
    if (dailiesRequest.requestID != 0) NHTTPManager::CancelRequest(dailiesRequest.requestID);
    dailiesRequest.requestID = 0;
    DailiesReplyCallback = callback;

    fields.insert(NString("hlv_client"), NString("context"));
    fields.insert(GetClientIDString(), NString("id_client"));

    NString const host = GetDailiesHost();
    if (host.length == 0) {
        LogLine("Dailies: no service host is configured (\"Dailies\" \"Host\"); the request is not sent");
        OnDailiesFailure(this);
        return;
    }
    NString form;
    BuildHTTPQueryString(fields, form);

    NHTTPRequest request;
    request.State = kHTTPStateSubmitted;
    request.Method = kHTTPMethodPost;
    request.Host = host.text;
    request.Path = kDailiesPath;
    request.Referer = kDailiesReferer;
    request.ContentType = kContentType;
    request.PostData = reinterpret_cast<uint8_t const*>(form.text);
    request.PostDataLength = form.length;
    request.Timeout = kDailiesTimeout;
    request.OnComplete = &OnDailiesReply;
    request.CompleteUser = this;
    request.OnNoReply = &OnDailiesFailure;
    request.NoReplyUser = this;
    if (StartHTTPRequest(request) == nullptr) {
        LogLine("Dailies: the request could not be started");
        OnDailiesFailure(this);
        return;
    }
    dailiesRequest.requestID = request.RequestID;
}

void QuenorGame::OnDailiesReply(char const* body, int32_t length, void* user) {
    QuenorGame* const game = GameOf(user);
    game->dailiesRequest.requestID = 0;
    // Cleared before the call, so a callback that sends another request keeps the callback it gave.
    DailiesReply const callback = game->DailiesReplyCallback;
    game->DailiesReplyCallback = nullptr;
    if (callback == nullptr) return;
    NSXMLElement reply;
    if (body != nullptr && length > 0) reply.Parse(body);
    callback(reply, game);
}

void QuenorGame::OnDailiesFailure(void* user) {
    QuenorGame* const game = GameOf(user);
    game->dailiesRequest.requestID = 0;
    game->DailiesReplyCallback = nullptr;
    game->console.Print(kConnectionFailed);
}

void QuenorGame::PrintDailiesReply(NSXMLElement const& reply, QuenorGame* game) { PrintTembrelElement(game, reply, 0); }
