#include "PlayerWorld.h"

#include "NBaseGame.h"
#include "NCore.h"
#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"

namespace {
PlayerGameLinks gameLinks;
}

void SetPlayerGameLinks(PlayerGameLinks const& links) { gameLinks = links; }
PlayerGameLinks const& GetPlayerGameLinks() { return gameLinks; }
void SetPlayerWorldLink(World* (*link)()) { gameLinks.getWorld = link; }
World* GetPlayerWorld() { return gameLinks.getWorld != nullptr ? gameLinks.getWorld() : nullptr; }

bool PlayGameTune(NString const& file, NHashedString const& name, int32_t kind, bool restart) {
    NStreamingAudio_NMS* const tunes = gameLinks.getTunePlayer != nullptr ? gameLinks.getTunePlayer() : nullptr;
    if (tunes == nullptr) return false;
    bool const named = !(name == NHashedString());
    // A restart silences the old tune even when the new one cannot be read.
    if (named && restart) tunes->StopTune(name);
    if (file.length <= 0) return false;
    // Without a game the name is read as it is; the game answers empty when no content folder holds it.
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NString const path = game != nullptr ? game->ResolveContentPath(file) : file;
    if (path.length <= 0) return false;
    // Read again on every play, so a tune edited while the game runs is heard as it is now.
    NM2Tune const tune(path.text);
    if (tune.rows.count == 0) return false;
    if (named && tunes->IsTunePlaying(name)) return false;
    tunes->PlayTune(tune, name, kind);
    return true;
}
