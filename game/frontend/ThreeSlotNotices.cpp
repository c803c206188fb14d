#include "ThreeSlotNotices.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "NBaseGame.h"
#include "NDefaultMessageBoxMenu.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialFileReader.h"
#include "NSerialResource.h"
#include "NStringMgr.h"
#include "ThreeSlot.h"

namespace {

struct NoticeBoard {
    NUtilVector<NString> pending;  // texts, oldest first
    NUtilVector<NString> told;     // "<kind>:<file>" of every notice posted this game
    NBaseGame const* game = nullptr;  // the game object the board belongs to
};

NoticeBoard& Board() {
    static NoticeBoard board;
    // A new game object (a new run of a test, say) starts with nothing told.
    NBaseGame const* const game = NBaseGame::GetInstance();
    if (board.game != game) {
        board.pending.free();
        board.told.free();
        board.game = game;
    }
    return board;
}

NString Text(char const* key) {
    NLocMgr const* const loc = NLocMgr::PeekInstance();
    return loc != nullptr ? loc->GetString(NHashedString("QuenorGame"), NHashedString("SaveNotices"), NHashedString(key)) : NString(key);
}

NString NoticeText(char const* key, int slot, NString const& path, NString const& cause) {
    // The text is data: the values are put in place of its marks, it is never used as a format. The cause
    // goes in before the path, so that a path holding "%3" stays as it is.
    NString text = Text(key).Replace(NString("%1"), FormatString("%d", slot));
    text = text.Replace(NString("%3"), cause);
    return text.Replace(NString("%2"), path);
}

// Posts the notice unless this file was told about already.
void Post(char const* kind, int slot, NString const& path, char const* textKey, NString const& cause = NString()) {
    NoticeBoard& board = Board();
    NString const told = NString(kind) + ":" + path;
    if (board.told.contains(told)) return;
    board.told.push(told);
    board.pending.push(NoticeText(textKey, slot, path, cause));
}

// What is at a save's path, as far as the notices tell it apart: a link to a regular file is as good as
// the file (the writer follows it).
enum SaveFileKind { kSaveMissing, kSaveRegular, kSaveNotRegular, kSaveLinkToNothing };

SaveFileKind KindOfSaveFile(char const* path) {
    struct stat there;
    if (lstat(path, &there) != 0) return kSaveMissing;
    if (S_ISREG(there.st_mode)) return kSaveRegular;
    if (!S_ISLNK(there.st_mode)) return kSaveNotRegular;
    struct stat led;
    if (stat(path, &led) != 0) return kSaveLinkToNothing;
    return S_ISREG(led.st_mode) ? kSaveRegular : kSaveNotRegular;
}

}  // namespace

int ThreeSlotNotices::SlotNumber(NHashedString profile) {
    for (int k = 0; k < ThreeSlot::kSlotCount; ++k) {
        if (ThreeSlot::SlotProfile(k) == profile) return k + 1;
    }
    return 0;
}

NString ThreeSlotNotices::UnreadableSaveFile(NHashedString profile) {
    NString const path = NSerialResource::GetInstance()->GetSaveFilePath(NPlayerProfile(profile), NSavedGame(NHashedString(ThreeSlot::kDefaultSave)), false);
    if (path.length == 0) return NString();
    SaveFileKind const kind = KindOfSaveFile(path.text);
    // Nothing there is an empty slot, not a damaged one.
    if (kind == kSaveMissing) return NString();
    // The reader takes a link that leads nowhere for a missing file and says nothing of it: said here.
    if (kind == kSaveLinkToNothing) {
        LogWarning(FormatString("Save file %s is a link that leads nowhere; the slot shows NEW GAME and the link is left as it is", path.text));
        return path;
    }
    std::vector<uint8_t> bytes;
    NSerialFileSink discard;
    if (NSerialFileReader::ReadFileBytes(path.text, bytes) && NSerialFileReader::Read(bytes.data(), bytes.size(), discard, nullptr)) return NString();
    return path;
}

void ThreeSlotNotices::SaveUnreadable(NHashedString profile, NString const& path) {
    int const slot = SlotNumber(profile);
    if (slot == 0 || path.length == 0) return;
    // Only a damaged regular file is moved aside by a new game; anything else is left where it is.
    SaveFileKind const kind = KindOfSaveFile(path.text);
    Post("unreadable", slot, path, kind == kSaveLinkToNothing ? "UnreadableLinkToNothing" : kind == kSaveNotRegular ? "UnreadableNotAFile" : "Unreadable");
}

void ThreeSlotNotices::SaveNotWritten(NHashedString profile, NString const& path, int error) {
    int const slot = SlotNumber(profile);
    if (slot == 0 || path.length == 0) return;
    // The system's own words for what refused it (a full disk, a read-only or vanished folder), or where to
    // read more when no system call refused it.
    NString const cause = error != 0 ? NString(strerror(error)) : Text("UnknownCause");
    // Only a file that is there can be said to be kept; what is not a regular file is why nothing was written.
    char const* text = "Unwritten";
    switch (KindOfSaveFile(path.text)) {
        case kSaveMissing: text = "UnwrittenNew"; break;
        case kSaveNotRegular: text = "UnwrittenNotAFile"; break;
        case kSaveLinkToNothing: text = "UnwrittenLinkToNothing"; break;
        case kSaveRegular: break;
    }
    Post("unwritten", slot, path, text, cause);
}

void ThreeSlotNotices::SaveWritten(NString const& path) {
    NoticeBoard& board = Board();
    NString const told = NString("unwritten:") + path;
    for (uint32_t i = 0; i < board.told.count; ++i) {
        if (board.told[i] != told) continue;
        board.told.erase(i, 1);
        return;
    }
}

void ThreeSlotNotices::ShowPending() {
    NoticeBoard& board = Board();
    if (board.pending.count == 0) return;
    NMenuMgr* const menus = NMenuMgr::PeekInstance();
    NBaseGame const* const game = NBaseGame::GetInstance();
    // Not before the window shows, not while the manager carries out its requests, and not under a
    // close-all still waiting: the box would go with the menus it closes.
    if (menus == nullptr || game == nullptr || !game->mainWindowUp || !menus->accepting || menus->IsCloseAllPending()) return;
    NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
    box->SetMessage(board.pending[0]);
    if (!menus->OpenMenu(box, kMenuNavUp)) {
        delete box;
        return;
    }
    board.pending.erase(0, 1);
}

NUtilVector<NString> const& ThreeSlotNotices::Pending() { return Board().pending; }

void ThreeSlotNotices::Forget() {
    NoticeBoard& board = Board();
    board.pending.free();
    board.told.free();
}
