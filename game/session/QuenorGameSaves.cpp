// The game's saves: the closing save of a session, clearing and tearing down session state, the saved
// games written for the current profile, quick save and quick load, and the summary the save-select
// screen shows of a slot's lasting save.
//
// Saves are outside data. The engine's store reads them whole, checks every count and length against the
// file and falls back to the backup copy of a damaged one; a save from a build older than the minimum
// changelists shows as an empty slot, with a log line saying why, and is not written over unasked.

#include "QuenorGame.h"

#include "DoorTransitions.h"
#include "DynEntRecComponent.h"
#include "NAudioMgr.h"
#include "NDefFileNode.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NLogger.h"
#include "NMesh.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NScriptComponent.h"
#include "NSerialComponent.h"
#include "NSerialResource.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "Player.h"
#include "SaveSlotSummary.h"
#include "SessionCounters.h"
#include "Staging_BossIntro.h"
#include "Staging_Common.h"
#include "Staging_Ending.h"
#include "SuccessionComponent.h"
#include "ThreeSlotNotices.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

// The persistent entities a session makes by name; the tear-down destroys them.
char const* const kSessionEntityNames[] = {"Session Entity", "World Loot Entity", "Proc Gen Entity", "Session Event Entity"};

// The sequences of a session's play, which carry nothing of it when they end: a boss's entrance, the level's
// opening (its title card, then the intro) and its close, the room scroll and the door's fade. Each belongs to
// the session it ran in; left running over the one a restore brings in, it went on there: the card held the
// hero's keys and the room faded, the outro travelled to the next land and respawned the hero, the scroll put
// the hero back where the old one stood, the door loaded its room.
char const* const kPlaySequences[] = {Staging_BossIntro::kName, "Level Title Card", "Level Intro", "Level Complete Outro", "Room Transition", "Door Transition"};

// The sequences that close a session and write what came of it into the slot as they end.
char const* const kClosingSequences[] = {"Death and Dying", "Game Over Card", Staging_Ending::kName};

// The hero's hearts (and shield) are empty: he is dying, or dead and waiting for the restart or the game over.
bool IsHeroDown(NEntity* hero) {
    NHealthComponent const* const health = hero != nullptr ? hero->GetComponent<NHealthComponent>() : nullptr;
    return health != nullptr && health->MaxHealth > 0.0f && health->Health + health->Shield <= 0.0f;
}

// Ends the sequences of the session's play, each as a sequence stopped from outside ends, but for the door's,
// which is abandoned (its destination is the old session's). Whether any was running.
bool EndPlaySequences() {
    NSubroutineMgr* const subroutines = NSubroutineMgr::PeekInstance();
    if (subroutines == nullptr) return false;
    bool ended = false;
    for (char const* name : kPlaySequences) {
        NHashedString const sequence(name);
        if (!subroutines->IsSubroutineRunning(sequence)) continue;
        if (DoorTransition* const door = dynamic_cast<DoorTransition*>(subroutines->FindSubroutine(sequence))) door->Abandoned = true;
        subroutines->StopSubroutine(sequence);
        ended = true;
    }
    return ended;
}

char const* NameText(NHashedString const& name) {
    char const* const text = name.GetString();
    return text != nullptr ? text : "";
}

// Marks changelists that no file filled in.
constexpr uint32_t kUnread = 0xFFFFFFFFu;

NSerialChangelists UnreadChangelists() { return NSerialChangelists{kUnread, kUnread, kUnread, kUnread}; }
bool WasRead(NSerialChangelists const& changelists) { return changelists.runningEngineChangelist != kUnread; }

bool OlderThanMinimum(NSerialChangelists const& changelists) {
    return changelists.fileEngineChangelist < QuenorGame::kMinSaveEngineChangelist || changelists.fileProjectChangelist < QuenorGame::kMinSaveProjectChangelist;
}

// The save was written by another build than the running one.
bool FromAnotherBuild(NSerialChangelists const& changelists) {
    return changelists.fileEngineChangelist != changelists.runningEngineChangelist || changelists.fileProjectChangelist != changelists.runningProjectChangelist;
}

NString DescribeBuilds(NSerialChangelists const& changelists) {
    return FormatString("written by engine changelist %u and game version %u; saves are read from engine changelist %u and game version %u on, and this build writes %u and %u",
                        changelists.fileEngineChangelist, changelists.fileProjectChangelist, QuenorGame::kMinSaveEngineChangelist,
                        QuenorGame::kMinSaveProjectChangelist, changelists.runningEngineChangelist, changelists.runningProjectChangelist);
}

// The changelists of a saved game's file (UnreadChangelists when no whole file could be read).
NSerialChangelists ReadChangelists(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    NSerialChangelists changelists = UnreadChangelists();
    NSerialDataPackage discarded;
    NSerialResource::GetInstance()->ReadPackageFromSave(discarded, QuenorGame::kSessionEventGUID, profile, savedGame, NHashedString(), &changelists);
    return changelists;
}

// The component's block of a saved package, or the dummy node.
NDefFileNode const* Block(NSerialDataPackage const& package, char const* tag) { return package.GetChildByName(NHashedString(tag)); }

void ReadPlayer(NSerialDataPackage const& player, SaveSlotSummary& out) {
    NDefFileNode const* const health = Block(player, "Health");
    NSerialComponent::ReadEZFloat(*health, NHashedString("Health"), out.Health);
    NSerialComponent::ReadEZFloat(*health, NHashedString("MaxHealth"), out.MaxHealth);
    NSerialComponent::ReadEZFloat(*health, NHashedString("Shield"), out.Shield);

    struct Count {
        char const* name;
        int32_t* field;
    };
    Count const counts[] = {{"Coins", &out.Coins}, {"Keys", &out.Keys}, {"Ammo", &out.Ammo}, {"Bombs", &out.Bombs},
                            {"CoinsCap", &out.CoinsCap}, {"KeysCap", &out.KeysCap}, {"AmmoCap", &out.AmmoCap}, {"BombsCap", &out.BombsCap}};
    static NHashedString const datumName("Datum"), nameKey("Name"), valueKey("Value");
    for (NDefFileNodeIter it(Block(player, "Data"), datumName); it.IsValid(); it.Next()) {
        NString const& name = it.Get()->GetKeyValue(nameKey);
        for (Count const& count : counts) {
            // A name saved twice keeps its last value.
            if (name == count.name) *count.field = it.Get()->GetKeyValue(valueKey).ToInt();
        }
    }

    static NHashedString const locationName("Location"), capacityKey("Capacity"), equipmentName("Equipment"), definitionKey("Definition");
    for (NDefFileNodeIter it(Block(player, "Equipment"), locationName); it.IsValid(); it.Next()) {
        NDefFileNode const* const location = it.Get();
        if (!location->keys.contains(nameKey) || !location->keys.contains(capacityKey)) continue;
        if (location->GetKeyValue(nameKey) != "Secondary") continue;
        for (NDefFileNodeIter item(location, equipmentName); item.IsValid(); item.Next()) {
            if (item.Get()->keys.contains(definitionKey)) out.SecondaryDefinition = item.Get()->GetKeyValue(definitionKey);
        }
    }

    int lives = out.Lives;
    if (NSerialComponent::ReadEZInt(*Block(player, "Lives"), NHashedString("StartingLives"), lives)) out.Lives = lives;
    int level = out.ActualLevel;
    if (NSerialComponent::ReadEZInt(*Block(player, "NewGamePlus"), NHashedString("ActualLevel"), level)) out.ActualLevel = level;
}

void ReadWorld(NSerialDataPackage const& world, SaveSlotSummary& out) {
    NDefFileNode const* const block = Block(world, "World");
    NString map;
    if (NSerialComponent::ReadEZString(*block, NHashedString("NextLoc.Map"), map)) out.NextMap = NHashedString(map.text);
    NString campaign;
    if (NSerialComponent::ReadEZString(*block, NHashedString("NextLoc.Campaign"), campaign)) {
        // The campaign's string table is named after its first word: "Trial_Caves" reads "Trial_Strings".
        int const separator = campaign.Find(NString("_"));
        NString const word = separator >= 0 ? campaign.Left(separator) : campaign;
        out.CampaignStrings = NHashedString((word + NString("_Strings")).text);
    }
}

void ReadSessionEvents(NSerialDataPackage const& events, SaveSlotSummary& out) {
    // A play time the session would refuse shows as none, as the session will have it.
    float playTime = out.PlayTime;
    if (NSerialComponent::ReadEZFloat(*Block(events, "PlayTime"), NHashedString("PlayTime"), playTime) && PlayTimeComponent::IsPlausiblePlayTime(playTime)) {
        out.PlayTime = playTime;
    }
    int streak = out.Streak;
    if (NSerialComponent::ReadEZInt(*Block(events, "Streak"), NHashedString("Streak"), streak)) out.Streak = streak;
}

void DestroyNamedEntity(QuenorGame* game, NHashedString const& name) {
    auto* const node = game->namedEntities.find(name);
    if (node == nullptr) return;
    NEntity* const entity = node->value;
    game->namedEntities.remove(name);
    NEntityFactory::DestroyEntity(entity);
}

DynEntRecComponent* DynamicRecords(QuenorGame* game) {
    return game->worldEntity != nullptr ? game->worldEntity->GetComponent<DynEntRecComponent>() : nullptr;
}

}  // namespace

// ---- The end of a session -------------------------------------------------------------------------

void QuenorGame::EndGame() {
    // The save-select screen writes its slots itself.
    if (ActiveThreeSlot != nullptr) return;
    // No session in play: the title screen after a game over or a return to the title, which closed and
    // counted their session already. Closing the window there would count it against the streak again.
    if (PlayerEntity == nullptr) return;
    CloseSession();
}

void QuenorGame::CloseSession() {
    if (PlayerEntity != nullptr) {
        // Health refilled, the play time left as it is.
        if (Player* const player = Cast<Player>(PlayerEntity)) player->Respawn(true, -1.0f);
        if (NScriptComponent* const script = PlayerEntity->GetComponent<NScriptComponent>()) script->CallFunction(NString("OnSessionCompleted"), PlayerEntity->GetHandle(), NHandle());
    }
    NEntityFactory::SaveAllEntities();
    if (NEntity* const sessionEvents = GetSessionEventEntity()) {
        // Leaving a session before its end counts against the streak.
        if (StreakComponent* const streak = sessionEvents->GetComponent<StreakComponent>()) streak->RecordFailure();
        // The session's events become the previous session's, as a failed session's.
        if (SuccessionComponent* const succession = sessionEvents->GetComponent<SuccessionComponent>()) succession->RollOverEventOccurrences(false);
        NEntityFactory::SaveEntityWithHooks(sessionEvents);
    }
    // The next session starts from the persistent metadata alone.
    NSerialResource* const store = NSerialResource::GetInstance();
    NUtilVector<unsigned int> keep;
    keep.push(kSessionEventGUID);
    store->KeepOnlyPackages(keep, NHashedString());
    store->CopyDataSet(NHashedString(), NHashedString(kPersistentMetadataSet));
    WriteSavedGame(NHashedString(kDefaultSaveName), false);
}

void QuenorGame::Exit() {
    if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) {
        if (MultiSynthStream != nullptr) audio->ReleaseSound(NHashedString("MultiSynth"));
    }
    MultiSynthStream = nullptr;
    NBaseGame::Exit();
}

void QuenorGame::ClearGameState(bool full) {
    if (full) {
        if (PlayerEntity != nullptr) {
            NEntity* const player = PlayerEntity;
            PlayerEntity = nullptr;
            NEntityFactory::DestroyEntity(player);
        }
        PendingEntityInstances.setSize(0);
        SessionEntityRecords.setSize(0);
    }
    NBaseGame::ClearGameState(full);
    if (worldEntity != nullptr) worldEntity->ReleaseCollision();
    if (dynWorldEntity != nullptr) dynWorldEntity->ReleaseCollision();
    world.ClearMap();
    // No room, no water over it.
    if (UnderwaterQuad != nullptr) UnderwaterQuad->visible = false;
}

bool QuenorGame::StartGame() {
    if (DynEntRecComponent* const records = DynamicRecords(this)) records->records.clear();
    if (TunerBackMesh != nullptr) TunerBackMesh->visible = false;
    if (TunerBallMesh != nullptr) TunerBallMesh->visible = false;
    return true;
}

bool QuenorGame::IsSessionClosing() {
    // The death begins with the blow that empties the hearts: the hero's dying flashes run before the
    // death's sequence starts, and his health stays empty until the level restarts or the game-over card
    // closes the session. A save brought in during those flashes took the death's place, the loss never
    // counted.
    if (QuenorGame const* const game = dynamic_cast<QuenorGame const*>(NCore::PeekInstance()); game != nullptr && IsHeroDown(game->PlayerEntity)) return true;
    NSubroutineMgr const* const subroutines = NSubroutineMgr::PeekInstance();
    if (subroutines == nullptr) return false;
    for (char const* sequence : kClosingSequences) {
        if (subroutines->IsSubroutineRunning(NHashedString(sequence))) return true;
    }
    return false;
}

void QuenorGame::TearDownSession() {
    // What the room loads held back for a sequence's end to build goes with the session: left, it would be
    // built into the session restored, beside that session's own.
    PendingEntityInstances.setSize(0);
    SessionEntityRecords.setSize(0);
    // The sequences of the session's play end with it (a boss's entrance too: his banner would stay up, the
    // game slowed, every shooter's fire held, while the boss brought back makes an entrance of his own). Ended
    // while the player whose camera and keys they hold is still here, with nothing left for them to build.
    bool const sequencesEnded = EndPlaySequences();
    DestroyGameEntities(false);
    if (DynEntRecComponent* const records = DynamicRecords(this)) records->records.clear();
    world.Clear();
    // The campaign's maps go too: the save that takes the session's place draws them again from its own
    // seed, as a fresh program does, rather than laying its land out from wherever this session left the
    // level generator's stream.
    ForgetCampaignMaps();
    if (PlayerEntity != nullptr) {
        NEntity* const player = PlayerEntity;
        PlayerEntity = nullptr;
        NEntityFactory::DestroyEntity(player);
    }
    for (char const* name : kSessionEntityNames) DestroyNamedEntity(this, NHashedString(name));
    if (WorldComponent* const component = GetWorldComponent()) {
        component->CurLoc = WorldLocation();
        component->NextLoc = WorldLocation();
        component->DestRec.clear();
    }
    // A card or a fade ended here leaves the picture as play shows it: the session brought in has none of its own.
    if (sequencesEnded) Staging::ShowScene();
}

void QuenorGame::ForgetCampaignMaps() {
    world.maps.free();
    world.currentMapIndex = 0;
    LandStreamStarts.free();
}

// ---- Saved games ----------------------------------------------------------------------------------

bool QuenorGame::IsSaveOutdated(NHashedString profile, NHashedString savedGameName) {
    NSerialChangelists const changelists = ReadChangelists(NPlayerProfile(profile), NSavedGame(savedGameName));
    return WasRead(changelists) && OlderThanMinimum(changelists) && FromAnotherBuild(changelists);
}

bool QuenorGame::WriteSavedGame(NHashedString savedGameName, bool overwrite) {
    NPlayerProfile const profile(CurrentProfile);
    NSavedGame const savedGame(savedGameName);
    // The save-select screen asks the player before it starts a new game over an outdated slot, and then
    // writes with overwrite.
    if (!overwrite) {
        NSerialChangelists const changelists = ReadChangelists(profile, savedGame);
        if (WasRead(changelists) && OlderThanMinimum(changelists) && FromAnotherBuild(changelists)) {
            LogWarning(FormatString("The saved game \"%s\" of profile \"%s\" is kept, not overwritten: it was %s", NameText(savedGameName), NameText(CurrentProfile),
                                    DescribeBuilds(changelists).text));
            return false;
        }
    }
    NSerialResource* const store = NSerialResource::GetInstance();
    bool const saved = store->Save(profile, store->CreateSavedGame(profile, savedGameName));
    // The player is told on screen when a slot's save could not be written, and why.
    NString const path = store->GetSaveFilePath(profile, savedGame, false);
    if (saved) ThreeSlotNotices::SaveWritten(path);
    else ThreeSlotNotices::SaveNotWritten(CurrentProfile, path, store->lastSaveError);
    return saved;
}

bool QuenorGame::QuickSave() {
    NEntityFactory::SaveAllEntities();
    return WriteSavedGame(NHashedString(kQuickSaveName), false);
}

bool QuenorGame::SavedGameHoldsPlace(NHashedString savedGameName) { return SavedGameHoldsPlace(CurrentProfile, savedGameName); }

bool QuenorGame::SavedGameHoldsPlace(NHashedString profile, NHashedString savedGameName) {
    NSerialDataPackage worldState;
    // The default data set, the one named by the null name, holds the world entity of a whole save.
    if (!NSerialResource::GetInstance()->ReadPackageFromSave(worldState, kWorldGUID, NPlayerProfile(profile), NSavedGame(savedGameName), NHashedString(),
                                                             nullptr)) {
        return false;
    }
    NDefFileNode const* const block = Block(worldState, "World");
    NString campaign, map;
    return NSerialComponent::ReadEZString(*block, NHashedString("NextLoc.Campaign"), campaign) && campaign.length > 0 &&
           NSerialComponent::ReadEZString(*block, NHashedString("NextLoc.Map"), map) && map.length > 0;
}

bool QuenorGame::QuickLoad() {
    if (IsSessionClosing()) {
        LogWarning(FormatString("The quick save of profile \"%s\" is not loaded while the session closes; play goes on", NameText(CurrentProfile)));
        return false;
    }
    // Torn down only for a save that can take its place: otherwise the player would be left with no room.
    if (!SavedGameHoldsPlace(NHashedString(kQuickSaveName))) {
        LogWarning(FormatString("The quick save of profile \"%s\" cannot be read or holds no place to go on from; play goes on", NameText(CurrentProfile)));
        return false;
    }
    TearDownSession();
    NSerialResource* const store = NSerialResource::GetInstance();
    if (!store->Load(NPlayerProfile(CurrentProfile), NSavedGame(NHashedString(kQuickSaveName)))) {
        LogWarning(FormatString("The quick save of profile \"%s\" could not be read", NameText(CurrentProfile)));
        return false;
    }
    // The world entity takes its saved state again: where the session was, its records and tiles.
    if (worldEntity != nullptr) NEntityFactory::FinishEntityCreation(worldEntity, NUtilVector<NHashedString>(), NHandle());
    // The load builds only the room's early entities; the rest of the region (its narrator, keepers, chests
    // and foes, as saved) comes at once, since play goes on without a level opening to bring it.
    SpawnPendingEntityInstances(false);
    return true;
}

// ---- The save-slot summary ------------------------------------------------------------------------

bool QuenorGame::CheckPersistentMetadata(NHashedString profile) {
    NSerialChangelists changelists = UnreadChangelists();
    bool const holds = NSerialResource::GetInstance()->CheckSavedGame(NPlayerProfile(profile), NSavedGame(NHashedString(kDefaultSaveName)),
                                                                       NHashedString(kPersistentMetadataSet), &changelists);
    if (WasRead(changelists) && OlderThanMinimum(changelists)) {
        LogLine(FormatString("Save slot \"%s\" shows as empty: its save was %s", NameText(profile), DescribeBuilds(changelists).text));
        return false;
    }
    return holds;
}

void QuenorGame::GetSaveSlotSummary(SaveSlotSummary& out, NHashedString profile) {
    out = SaveSlotSummary();
    if (!CheckPersistentMetadata(profile)) return;
    ReadSaveSlotSummary(out, profile, NHashedString(kPersistentMetadataSet), true);
}

void QuenorGame::ReadSaveSlotSummary(SaveSlotSummary& out, NHashedString profile, NHashedString setName, bool startingLivesShown) {
    NSerialResource* const store = NSerialResource::GetInstance();
    NPlayerProfile const slot(profile);
    NSavedGame const savedGame{NHashedString(kDefaultSaveName)};
    NSerialDataPackage player, worldState, sessionEvents;
    bool const hasPlayer = store->ReadPackageFromSave(player, kPlayerGUID, slot, savedGame, setName, nullptr);
    bool const hasWorld = store->ReadPackageFromSave(worldState, kWorldGUID, slot, savedGame, setName, nullptr);
    bool const hasEvents = store->ReadPackageFromSave(sessionEvents, kSessionEventGUID, slot, savedGame, setName, nullptr);
    out.bValid = true;
    if (hasPlayer) ReadPlayer(player, out);
    if (hasWorld) ReadWorld(worldState, out);
    if (hasEvents) ReadSessionEvents(sessionEvents, out);
    out.bStartingLivesShown = startingLivesShown;
}
