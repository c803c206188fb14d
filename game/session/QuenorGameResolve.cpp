// The quick start from the command line, and the resolvers that turn the engine's generic look-ups into
// the current campaign's: strings, content paths, definition names and the game's logic words.

#include "QuenorGame.h"

#include "SelectionMenus.h"

#include <strings.h>

#include <cstdlib>

#include "GenericData.h"
#include "NEntity.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NStreamMgr.h"
#include "PlayerBase.h"
#include "NStringMgr.h"
#include "TitleComponent.h"
#include "WorldComponent.h"

namespace {

char const* const kQuickStartWord = "QuickStart";
char const* const kUsePrefabWord = "useprefab";

NString Prefixed(NString const& prefix, char const* name) { return prefix + NString(name != nullptr ? name : ""); }

}  // namespace

bool QuenorGame::ParseQuickStart(NUtilVector<char*> const& tokens, uint32_t index, QuickStartRequest& out) {
    if (index >= tokens.count || strcasecmp(tokens[index], kQuickStartWord) != 0) return false;
    // The word needs campaign, map, room x and room y after it; a line that stops short is refused
    // rather than read past its end.
    if (tokens.count - index < 5) return false;
    out.campaign = NHashedString(tokens[index + 1]);
    out.map = NHashedString(tokens[index + 2]);
    out.roomX = atoi(tokens[index + 3]);
    out.roomY = atoi(tokens[index + 4]);
    out.usePrefab = tokens.count - index > 5 && strcasecmp(tokens[index + 5], kUsePrefabWord) == 0;
    return true;
}

void QuenorGame::HandleCommandLine(NUtilVector<char*>& tokens, bool secondPass) {
    NBaseGame::HandleCommandLine(tokens, secondPass);
    for (uint32_t i = 0; i < tokens.count; ++i) {
        if (strcasecmp(tokens[i], kQuickStartWord) != 0) continue;
        if (!secondPass) {
            startGameDirectly = true;
            fadeOutLevel = 1.0f;
            continue;
        }
        QuickStartRequest request;
        if (!ParseQuickStart(tokens, i, request)) {
            LogWarning("\"QuickStart\" needs a campaign, a map, a room x and a room y after it; the quick start is skipped");
            continue;
        }
        SetUpScreenGroups();
        startGameDirectly = true;
        fadeOutLevel = 1.0f;
        // The first character of the character list gives the player and map-player definitions.
        NUtilVector<CharacterEntry> characters;
        CharSelMenu::LoadCharacterList(characters);
        if (characters.count > 0) {
            PlayerDefinitionFileName = characters[0].Definition;
            OverworldPlayerDefinitionFileName = characters[0].MapDef;
        }
        if (WorldComponent* const component = GetWorldComponent()) {
            component->NextLoc.Campaign = request.campaign;
            component->NextLoc.Map = request.map;
            component->NextLoc.RoomX = request.roomX;
            component->NextLoc.RoomY = request.roomY;
        }
        WorldComponent* const place = GetWorldComponent();
        if (place == nullptr) continue;
        BeginSessionBuild();
        // "useprefab" starts in the named land, at its start room as a new game lays the land out: a layout
        // drawn round the requested chunk would not follow from the seed, and no save of it would come back.
        // Without it, play starts in the campaign's first land.
        TravelIntoLand(*place, NString("QuickStart"), request.usePrefab ? request.map : NHashedString());
        NString const unplayable = CheckSessionBuilt();
        if (unplayable.length > 0) {
            // The title opens instead, as after any start that could not be played.
            AbandonSession(unplayable);
            startGameDirectly = false;
            fadeOutLevel = 0.0f;
            continue;
        }
        SpawnPendingEntityInstances(false);
        PlayerBase::PlaceAtEntryPoint(PlayerEntity, EntryCandidates, NHashedString());
        // A negative play time leaves the session's clock as it is.
        if (PlayerBase* const player = Cast<PlayerBase>(PlayerEntity)) player->Respawn(true, -1.0f);
    }
}

NString QuenorGame::ResolveLocSource(char const* fileName, NHashedString section, NHashedString key) {
    NLocMgr* const loc = NLocMgr::GetInstance();
    bool inLocalized = false;
    // The kernel's strings take priority over the campaign's.
    for (NString const* prefix : {&KernelPrefix, &CampaignPrefix}) {
        NHashedString const file(Prefixed(*prefix, fileName).text);
        if (loc->LookupRawString(file, section, key, inLocalized)) return loc->GetString(file, section, key);
    }
    NString const sectionText(section);
    NString const keyText(key);
    return FormatString("[Unable to resolve string %s.%s.%s.]", fileName != nullptr ? fileName : "", sectionText.text, keyText.text);
}

NHashedString QuenorGame::GetDialogLocFilename() const { return NHashedString(Prefixed(CampaignPrefix, "Strings").text); }

NString QuenorGame::ResolveContentPath(NString path) {
    NStreamMgr const* const streams = NStreamMgr::GetInstance();
    NString const candidates[] = {path, KernelPrefix + path, CampaignPrefix + path};
    for (NString const& candidate : candidates) {
        if (streams->FileExists(candidate.text, 3)) return candidate;
    }
    return NString();
}

NString QuenorGame::ResolveDefFileName(NString name) { return NString("QK_") + name + NString(".ndd"); }

bool QuenorGame::ResolveLogicToken(NHandle, NHandle, NString const& token, GenericData& result) {
    if (token.EqualsNoCase("pname")) {
        // The player's name is its title; a player without one leaves the value as it was.
        NEntity* const player = PlayerEntity;
        TitleComponent* const title = player != nullptr ? player->GetComponent<TitleComponent>() : nullptr;
        if (title == nullptr) return false;
        result = GenericData(title->GetTitleText());
        return true;
    }
    // The boss tune the generator chose for the map in play.
    if (token.EqualsNoCase("bossmusic")) {
        result = GenericData(world.currentMap.bossMusic);
        return true;
    }
    return false;
}
