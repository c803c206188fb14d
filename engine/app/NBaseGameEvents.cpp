// The client of the maker's events service (Tembrel): the handshake and request posts of a conversation,
// the client identifier, the console command's fields and the printing of its replies.
//
// The replies come back through the HTTP client's queue, which the main thread drains at the start of each
// frame, so the handlers below may touch the console, the clipboard and the pending state freely. The
// conversation under way is tagged by its HTTP request: starting another one cancels that request, and a
// cancelled request's replies call nothing.

#include "NBaseGame.h"

#include <cstdlib>
#include <string>

#include "NClipboard.h"
#include "NHTTPManager.h"
#include "NLogger.h"
#include "NSXMLElement.h"
#include "NStringMgr.h"
#include "NWindow.h"

namespace {

char const kContentType[] = "application/x-www-form-urlencoded";
char const kConnectionFailed[] = "TEMBREL CONNECTION FAILED.";
// Spaces of indent per level of a printed reply.
constexpr int kIndentPerDepth = 4;

// The fields the console command sends for each action, beyond "action" and "id_game".
struct CommandField {
    char const* name;
    char const* value;
};
CommandField const kCreateFields[] = {
    {"id_event", "2"},
    {"id_award", "4"},
    {"uses", "15"},
    {"%player", "Placeholdermans"},
    {"%thing", "a shambling horror"},
    {"%loot", "500 gold coins"},
};

// The key of a handshake reply, the URL of a command reply: an attribute of a child of "tembrel".
NString ReadServiceAttribute(NSXMLElement const& root, char const* child, char const* attribute) {
    NSXMLElement const& service = root.Children[NString("tembrel")];
    return service.Children[NString(child)].Attributes[NString(attribute)];
}

NBaseGame* GameOf(void* user) { return static_cast<NBaseGame*>(user); }

// Reply text as the console may show it: the service's bytes are outside data, and a stray 0x7F would be
// taken for an inline-image escape, so it and the control bytes other than tab and line ends become '?'.
NString Printable(NString const& text) {
    std::string bytes(text.text != nullptr ? text.text : "", text.length > 0 ? static_cast<size_t>(text.length) : 0);
    for (char& c : bytes) {
        unsigned char const byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == kInlineImageMarker) c = '?';
    }
    return NString::FromBytes(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

NBaseGame::TembrelRequestSlot::~TembrelRequestSlot() {
    if (requestID != 0) NHTTPManager::CancelRequest(requestID);
}

NString NBaseGame::GetClientIDString() const {
    NString const& name = debugClientName.length > 0 ? debugClientName : clientName;
    return FormatString("0x%08x", HashPJW(name.text != nullptr ? name.text : ""));
}

NString NBaseGame::GetTembrelHost() const {
    if (tembrelHost.length > 0) return tembrelHost.Trim();
    char const* const fromEnvironment = getenv(kTembrelHostEnvironment);
    return fromEnvironment != nullptr ? NString::FromText(fromEnvironment).Trim() : NString();
}

bool NBaseGame::IsTembrelConversationUnderWay() const { return tembrelPendingHandler != nullptr; }

namespace {

// Posts the form to the service with the step's completion callback. False (nothing started) when the
// client is switched off or the request could not start.
bool PostTembrelForm(NBaseGame* game, NUtilMap<NString, NString> const& fields, NHTTPCompleteFunc onComplete) {
    NString const host = game->GetTembrelHost();
    if (host.length == 0) {
        if (game->DoLogging()) LogLine(FormatString("Tembrel: no service host is configured (%s); the request is not sent", NBaseGame::kTembrelHostEnvironment));
        return false;
    }
    NString form;
    BuildHTTPQueryString(fields, form);

    NHTTPRequest request;
    request.State = kHTTPStateSubmitted;
    request.Method = kHTTPMethodPost;
    request.Host = host.text;
    request.Path = NBaseGame::kTembrelPath;
    request.Referer = NBaseGame::kTembrelReferer;
    request.ContentType = kContentType;
    request.PostData = reinterpret_cast<uint8_t const*>(form.text);
    request.PostDataLength = form.length;
    request.Timeout = NBaseGame::kTembrelTimeout;
    request.OnComplete = onComplete;
    request.CompleteUser = game;
    request.OnNoReply = NBaseGame::OnTembrelNoReply;
    request.NoReplyUser = game;
    if (StartHTTPRequest(request) == nullptr) {
        if (game->DoLogging()) LogLine("Tembrel: the request could not be started");
        return false;
    }
    game->tembrelRequest.requestID = request.RequestID;
    return true;
}

// The two fields every post carries.
void AddCommonFields(NBaseGame const* game, NUtilMap<NString, NString>& form) {
    form.insert(NString("hlv_client"), NString("context"));
    form.insert(game->GetClientIDString(), NString("id_client"));
}

}  // namespace

void NBaseGame::BeginTembrelRequest(NUtilMap<NString, NString> const& fields, TembrelReplyHandler handler) {
    // One conversation at a time: the replies of one still under way are stale from here on.
    if (tembrelRequest.requestID != 0) NHTTPManager::CancelRequest(tembrelRequest.requestID);
    tembrelRequest.requestID = 0;
    tembrelPendingFields = fields;
    tembrelPendingHandler = handler;

    NUtilMap<NString, NString> form;
    AddCommonFields(this, form);
    form.insert(NString("handshake"), NString("action"));
    // Without a request on its way there is no reply to wait for: the conversation fails at once.
    if (!PostTembrelForm(this, form, OnTembrelHandshakeReply)) OnTembrelNoReply(this);
}

void NBaseGame::SendTembrelRequest(NString const& key) {
    NUtilMap<NString, NString> form;
    AddCommonFields(this, form);
    form.insert(key, NString("key_act"));
    // A pending field of the same name replaces a common one.
    for (NUtilMapIter<NString, NString> it(tembrelPendingFields); it.valid(); it.next()) form.insert(it.node->value, it.node->key);
    tembrelPendingFields.clear();
    if (!PostTembrelForm(this, form, OnTembrelFinalReply)) OnTembrelNoReply(this);
}

void NBaseGame::OnTembrelHandshakeReply(char const* body, int32_t, void* user) {
    NBaseGame* const game = GameOf(user);
    game->DebuggerHook();
    game->tembrelRequest.requestID = 0;
    // A handshake that outlived its conversation leads nowhere.
    if (game->tembrelPendingHandler == nullptr) return;
    NSXMLElement root;
    root.Parse(body);
    // A reply without a key still leads to a request, with an empty key.
    game->SendTembrelRequest(ReadServiceAttribute(root, "temb_action", "key"));
}

void NBaseGame::OnTembrelFinalReply(char const* body, int32_t, void* user) {
    NBaseGame* const game = GameOf(user);
    game->DebuggerHook();
    game->tembrelRequest.requestID = 0;
    // Cleared before the call, so a handler that begins a new conversation keeps the handler it gave.
    TembrelReplyHandler const handler = game->tembrelPendingHandler;
    game->tembrelPendingHandler = nullptr;
    if (handler == nullptr) return;
    NSXMLElement root;
    root.Parse(body);
    handler(root, game);
}

void NBaseGame::OnTembrelNoReply(void* user) {
    NBaseGame* const game = GameOf(user);
    game->DebuggerHook();
    game->tembrelRequest.requestID = 0;
    game->console.Print(kConnectionFailed);
    game->tembrelPendingFields.clear();
    game->tembrelPendingHandler = nullptr;
}

void NBaseGame::RunTembrelCommand(NUtilVector<char*> const& tokens) {
    int const gameID = GetTembrelID();
    if (gameID == 0) {
        console.Print(FormatString("Error: %s does not specify a Mirel ID.", GetProjectName()));
        return;
    }
    if (tokens.count < 2) {
        console.Print("\"tembrel\" command requires action");
        return;
    }
    NString const action(tokens[1]);
    NUtilMap<NString, NString> fields;
    fields.insert(FormatString("%d", gameID), NString("id_game"));
    if (action.EqualsNoCase("Create")) {
        fields.insert(NString("createevent"), NString("action"));
        for (CommandField const& field : kCreateFields) fields.insert(NString(field.value), NString(field.name));
    } else if (action.EqualsNoCase("Redeem")) {
        fields.insert(NString("redeemcode"), NString("action"));
        fields.insert(GetClipboardCode(MainWindow != nullptr ? MainWindow->GetSDLWindow() : nullptr), NString("key_code"));
    } else {
        return;
    }
    BeginTembrelRequest(fields, OnTembrelCommandReply);
}

void NBaseGame::OnTembrelCommandReply(NSXMLElement const& root, NBaseGame* game) {
    PrintTembrelElement(game, root, 0);
    NString const url = ReadServiceAttribute(root, "temb_event", "url");
    if (url.length > 0) SetClipboardText(game->MainWindow != nullptr ? game->MainWindow->GetSDLWindow() : nullptr, url);
}

void NBaseGame::PrintTembrelElement(NBaseGame* game, NSXMLElement const& element, int depth) {
    NString indent;
    for (int i = 0; i < depth * kIndentPerDepth; ++i) indent += " ";
    for (NUtilMapIter<NString, NString> it(element.Attributes); it.valid(); it.next()) {
        game->console.Print(indent + Printable(it.node->key) + ": " + Printable(it.node->value));
    }
    if (element.Text.length > 0) game->console.Print(indent + Printable(element.Text));
    for (NUtilMapIter<NSXMLElement, NString> it(element.Children); it.valid(); it.next()) {
        game->console.Print(indent + "[" + Printable(it.node->key) + "]");
        PrintTembrelElement(game, it.node->value, depth + 1);
    }
}
