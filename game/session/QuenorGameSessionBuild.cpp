// Whether a session just built from the campaign's data can be played, and abandoning one that cannot:
// a refused map, tile or definition file, a missing player or a map without rooms must never start play
// (an empty room, a fall through a floor without collision, a save rewritten for nothing).

#include "QuenorGame.h"

#include "NLogger.h"
#include "NSerialResource.h"
#include "NStringMgr.h"
#include "PlayerBase.h"
#include "WorldComponent.h"

void QuenorGame::BeginSessionBuild() {
    SessionBuildProblems.free();
    bSessionBuildActive = true;
}

void QuenorGame::NoteSessionBuildProblem(NString const& why) {
    if (!bSessionBuildActive || why.length <= 0) return;
    for (uint32_t i = 0; i < SessionBuildProblems.count; ++i) {
        if (SessionBuildProblems[i] == why) return;
    }
    SessionBuildProblems.push(why);
}

NString QuenorGame::CheckSessionBuilt() {
    bSessionBuildActive = false;
    if (SessionBuildProblems.count > 0) return SessionBuildProblems[0];
    if (Cast<PlayerBase>(PlayerEntity) == nullptr) return NString("there is no player");
    WorldComponent const* const place = GetWorldComponent();
    if (place == nullptr || world.FindRoomOrNull(place->CurLoc.RoomX, place->CurLoc.RoomY) == nullptr) {
        return NString("the map has no room to start in");
    }
    if (world.swatches.count == 0) return NString("the map has no tiles");
    return NString();
}

void QuenorGame::AbandonSession(NString const& reason) {
    LogWarning(FormatString("Play cannot start: %s; nothing was saved", reason.text));
    bSessionBuildActive = false;
    SessionBuildProblems.free();
    TearDownSession();
    // The store held the slot's save and what the build added to it; the slot's file is untouched.
    NSerialResource::GetInstance()->Clear();
}
