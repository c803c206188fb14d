// The game's developer commands: save-data experiments, the attract-mode recordings, cheats on the
// player, the daily-challenge service, CRT presets for capturing animated pictures, and a packing test of
// the text codes used for short shareable values. Some are registered in the console's table; others
// are recognised by name before the table is asked.
//
// Words typed at the console are data: they reach output only as "%s" arguments, never as a format.

#include "QuenorGame.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "AttractMode.h"
#include "CRTRef.h"
#include "ConsoleCommandData.h"
#include "GenericData.h"
#include "NAudioInterface.h"
#include "NBitPacker.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NDataComponent.h"
#include "NDefaultSplashCinematic.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFileUtils.h"
#include "NGodModeComponent.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NMathUtils.h"
#include "NMenuMgr.h"
#include "NMersenne.h"
#include "NPackedBits.h"
#include "NPath.h"
#include "NPlayerProfile.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NStreamingAudio_NMS.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "NTextCode.h"
#include "Player.h"
#include "ThreeSlot.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

QuenorGame* ConsoleGame() { return dynamic_cast<QuenorGame*>(NCore::PeekInstance()); }

void Print(NString const& text) {
    if (QuenorGame* const game = ConsoleGame()) game->console.Print(text);
}

// The saved game the force commands use.
char const* const kTestSaveName = "CC_Test_Save";

// Packs the fields of the signature, byte-swaps the words so the code reads most significant byte first,
// and returns the text code of every whole word.
NString PackToTextCode(NBitPackerSignature const& signature) {
    NPackedBits bits;
    NBitPacker().Pack(bits, signature);
    bits.SwapWordBytes();
    int const bitCount = bits.GetWordCount() * NPackedBits::WORD_BITS;
    char* text = nullptr;
    int textBits = 0;
    EncodeTextCode(reinterpret_cast<unsigned char const*>(bits.GetWords()), bitCount, &text, &textBits);
    NString const code(text != nullptr ? text : "");
    delete[] text;
    return code;
}

// Reads a text code back into the signature's fields (missing bits read as zero).
void UnpackTextCode(char const* code, NBitPackerSignature& signature) {
    int const length = static_cast<int>(strlen(code));
    unsigned char* bytes = nullptr;
    int bitLength = 0;
    DecodeTextCode(code, length * 8, &bytes, &bitLength);
    NPackedBits bits(bytes, bitLength);
    delete[] bytes;
    bits.SwapWordBytes();
    NBitPacker().Unpack(bits, signature);
}

// ---- Commands recognised before the table ---------------------------------------------------------

void ToggleCRTReference(QuenorGame* game) {
    auto* const node = game->namedEntities.find(NHashedString("Debug Background Entity"));
    NRenderableComponent* const renderables = node != nullptr && node->value != nullptr ? node->value->GetComponent<NRenderableComponent>() : nullptr;
    NRenderableInterface* const renderable = renderables != nullptr ? renderables->GetRenderable(NHashedString()) : nullptr;
    if (renderable == nullptr) {
        Print(NString("There is no CRT reference picture here; nothing changed."));
        return;
    }
    renderable->visible = !renderable->visible;
    Print(NString(renderable->visible ? "The CRT reference picture is shown." : "The CRT reference picture is hidden."));
    // The reference overlay reads its picture when first shown.
    if (CRTRef* const reference = Cast<CRTRef>(node->value); reference != nullptr && renderable->visible) reference->LoadPicture();
}

// Runs the lines with the configuration callbacks held back, then runs the queued callbacks once.
void RunDeferred(QuenorGame* game, char const* const* lines, int count) {
    NConfigFile* const config = NConfigFile::GetInstance();
    config->SetDeferCallbacks(true);
    for (int i = 0; i < count; ++i) game->ExecuteConsoleLine(lines[i]);
    config->SetDeferCallbacks(false);
}

// Settings for capturing small animated pictures: a flat 512 by 480 picture at a steady rate, silent,
// without overlays.
char const* const kGifModeLines[] = {"resetall crt", "set crt sim 0", "set crt pixelaspectrationocrt 1", "set crt pixelsharpness 1",
                                     "setres 512x480", "set video vsync 1", "set showfps 0", "set audio volume 0",
                                     "set audio mute 0", "set showplaytime 0", "set fixedgamefps 0"};
char const* const kUngifModeLines[] = {"resetall crt", "setres 1600x1000", "resetall audio", "set fixedgamefps 0"};

void PackCommand(NUtilVector<char*> const& tokens) {
    // A missing value counts as 0.
    unsigned int const value = tokens.count >= 2 ? HexStringToUInt(tokens[1]) : 0u;
    // A random mask makes every code of the same value look different.
    NMersenne random;
    unsigned int const mask = random.GetUInt32();
    NBitPackerSignature signature;
    signature.AddField(mask, 32);
    signature.AddField(value ^ mask, 32);
    Print(FormatString("Base 32 string: %s", PackToTextCode(signature).text));
}

void UnpackCommand(NUtilVector<char*> const& tokens) {
    if (tokens.count < 2) {
        Print(NString("\"unpack\" command requires a code"));
        return;
    }
    NBitPackerSignature signature;
    signature.AddField(0, 32);
    signature.AddField(0, 32);
    UnpackTextCode(tokens[1], signature);
    Print(FormatString("Recovered value: 0x%08x", signature.GetValue(0) ^ signature.GetValue(1)));
}

void TestPackCommand() {
    NBitPackerSignature signature;
    signature.AddField(0xDEADBEEFu, 32);
    NString const code = PackToTextCode(signature);
    Print(FormatString("Base 32 string: %s", code.text));
    UnpackTextCode(code.text, signature);
    Print(FormatString("Recovered value: 0x%08x", signature.GetValue(0)));
}

void CurrentRoomCommand(QuenorGame* game) {
    WorldComponent const* const component = game->GetWorldComponent();
    if (component == nullptr) return;
    Print(FormatString("The active room is located at ( %d, %d ).", static_cast<int>(component->CurLoc.RoomX), static_cast<int>(component->CurLoc.RoomY)));
}

// Builds the world entity's state again from the save-data store, as a load does after a rebuild, and
// then the whole of the region it stands in: the load itself builds only the room's early entities.
void RestoreWorldEntity(QuenorGame* game) {
    if (game == nullptr || game->worldEntity == nullptr) return;
    NEntityFactory::FinishEntityCreation(game->worldEntity, NUtilVector<NHashedString>(), NHandle());
    game->SpawnPendingEntityInstances(false);
}

void GlitchCommand(QuenorGame* game, NUtilVector<char*> const& tokens) {
    NCamera* const camera = game->GameCamera;
    if (camera == nullptr) return;
    NVec3 position = camera->GetPosition();
    Print(FormatString("Camera position is: %f %f %f", static_cast<double>(position.x), static_cast<double>(position.y), static_cast<double>(position.z)));
    if (tokens.count >= 2) {
        position.y = static_cast<float>(atof(tokens[1]));
        camera->SetPosition(position);
    }
    if (tokens.count >= 3) {
        position.x = static_cast<float>(atof(tokens[2]));
        camera->SetPosition(position);
    }
}

// ---- Registered commands --------------------------------------------------------------------------

NPlayerProfile CurrentProfile() {
    QuenorGame* const game = ConsoleGame();
    return NPlayerProfile(game != nullptr ? game->CurrentProfile : NHashedString("etc"));
}

// No game is in play: the front end holds the screen (the title, with its options or the credits over it,
// the save-slot screen, a demonstration of the title's) or the title after a game over or a return to it,
// whose session is closed. There the front end's menus and screens keep the fixed steps from running.
bool NoGameInPlay(QuenorGame const& game) {
    if (game.PlayerEntity == nullptr || game.ActiveThreeSlot != nullptr) return true;
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    if (menus != nullptr && menus->IsTitleScreenMenuOpen()) return true;
    NSubroutineMgr const* const subroutines = NSubroutineMgr::PeekInstance();
    return subroutines != nullptr && subroutines->IsSubroutineRunning(NHashedString(AttractMode::kName));
}

// The force commands work on the game in play. Where none is, the front end stands over an empty session:
// a rebuild would bring the test save in behind it, with its hero, and the next new game would find him
// there and have none of its own drawn; a load would put the test save into the store that the save-slot
// screen starts a new game from; a save would write the front end's empty session over the test save.
bool RefusedWithNoGameInPlay(char const* command) {
    QuenorGame const* const game = ConsoleGame();
    if (game == nullptr || !NoGameInPlay(*game)) return false;
    Print(FormatString("There is no game in play for \"%s\": start one (Play), then type it in play.", command));
    return true;
}

void ConsoleNukeSave(NUtilVector<char*>&, void*) {
    NSerialResource* const saves = NSerialResource::GetInstance();
    NPlayerProfile const profile = CurrentProfile();
    saves->DeleteSavedGame(profile, saves->CreateSavedGame(profile, NHashedString(kTestSaveName)));
}

void ConsoleForceSave(NUtilVector<char*>&, void*) {
    if (RefusedWithNoGameInPlay("forcesave")) return;
    NEntityFactory::SaveAllEntities();
    NSerialResource* const saves = NSerialResource::GetInstance();
    NPlayerProfile const profile = CurrentProfile();
    if (!saves->Save(profile, saves->CreateSavedGame(profile, NHashedString(kTestSaveName)))) Print(NString("The test save could not be written."));
}

// The test save read into the store; says so when it cannot be.
void LoadTestSave() {
    NSerialResource* const saves = NSerialResource::GetInstance();
    NPlayerProfile const profile = CurrentProfile();
    if (!saves->Load(profile, NSavedGame(NHashedString(kTestSaveName)))) Print(NString("The test save could not be read."));
}

void ConsoleForceLoad(NUtilVector<char*>&, void*) {
    if (RefusedWithNoGameInPlay("forceload")) return;
    LoadTestSave();
}

void ConsoleForceRebuild(NUtilVector<char*>&, void*) {
    QuenorGame* const game = ConsoleGame();
    if (RefusedWithNoGameInPlay("forcerebuild")) return;
    // The death, the game-over card or the ending would close the session rebuilt in this one's place.
    if (QuenorGame::IsSessionClosing()) {
        Print(NString("The session is closing; nothing was rebuilt."));
        return;
    }
    // The session is torn down only for a test save that can take its place: one that cannot be read, or
    // holds no place in a campaign (none written yet, or written with no game under way), would leave a
    // screen with no room and no hero.
    if (game != nullptr && !game->SavedGameHoldsPlace(NHashedString(kTestSaveName))) {
        Print(NString("The test save cannot be read or holds no game to go on from; nothing was rebuilt."));
        return;
    }
    if (game != nullptr) game->TearDownSession();
    LoadTestSave();
    RestoreWorldEntity(game);
}

void ConsoleMultiSynth(NUtilVector<char*>&, void*) {
    QuenorGame* const game = ConsoleGame();
    if (game == nullptr || game->MultiSynthStream == nullptr) return;
    NStreamingAudio_NMS* const stream = dynamic_cast<NStreamingAudio_NMS*>(game->MultiSynthStream);
    if (stream == nullptr) return;
    NUtilVector<NM2Tune_Playing> tunes;
    stream->GetPlayingTunes(tunes);
    Print(FormatString("The multisynth is playing %d tunes:", static_cast<int>(tunes.count)));
    // One line a tune, in the order they started: its name (the background music's is "BGMusicTune"), what
    // it is, and how far into it the stream is.
    for (uint32_t i = 0; i < tunes.count; ++i) {
        NM2Tune_Playing const& tune = tunes[i];
        char const* const name = tune.name == NHashedString() ? "(no name)" : tune.name.GetString();
        char const* const kind = tune.kind == NStreamingAudio_NMS::kKindMusic ? "music" : (tune.kind == NStreamingAudio_NMS::kKindSound ? "sound" : "other");
        double const length = static_cast<double>(tune.rows.count) * static_cast<double>(NM2Tune::kTickSeconds);
        Print(FormatString("  %s (%s) at %.1f s of %.1f s%s", name != nullptr ? name : "?", kind, static_cast<double>(tune.elapsed), length,
                           tune.finished ? ", finished" : (tune.loop ? ", looping" : "")));
    }
}

void ConsoleKillPlayer(NUtilVector<char*>&, void*) {
    QuenorGame* const game = ConsoleGame();
    if (game == nullptr) return;
    // Sent back to the checkpoint: a kill that passes any invulnerability, by the world.
    Player::InstaKill(game->PlayerEntity, game->GetWorldEntity(), NHashedString("Respawn"));
}

void ConsoleDaily(NUtilVector<char*>& tokens, void*) {
    if (tokens.count < 2) {
        Print(NString("\"daily\" command requires action"));
        return;
    }
    QuenorGame* const game = ConsoleGame();
    if (game == nullptr) return;
    NUtilMap<NString, NString> fields;
    if (strcasecmp(tokens[1], "Check") == 0) {
        fields.insert(NString("canclaimdaily"), NString("action"));
    } else if (strcasecmp(tokens[1], "Claim") == 0) {
        fields.insert(NString("claimdaily"), NString("action"));
    } else {
        return;
    }
    game->SendDailiesRequest(fields, &QuenorGame::PrintDailiesReply);
}

// The player's god-mode component, or null.
NGodModeComponent* PlayerGodMode() {
    QuenorGame* const game = ConsoleGame();
    if (game == nullptr) return nullptr;
    NRTTIBase* const player = game->GetPlayerEntity().GetObject();
    NEntity* const entity = Cast<NEntity>(player);
    return entity != nullptr ? entity->GetComponent<NGodModeComponent>() : nullptr;
}

// Flips one of the hero's cheat switches and says where it now stands; without a hero, says that nothing
// changed.
void FlipCheat(bool NGodModeComponent::*which, char const* name) {
    NGodModeComponent* const god = PlayerGodMode();
    if (god == nullptr) {
        Print(FormatString("There is no hero in play; %s is unchanged.", name));
        return;
    }
    god->*which = !(god->*which);
    Print(FormatString("%s is %s.", name, god->*which ? "on" : "off"));
}

void ConsoleGodMode(NUtilVector<char*>&, void*) { FlipCheat(&NGodModeComponent::bEnabled, "God mode"); }

void ConsoleInfiniteLives(NUtilVector<char*>&, void*) { FlipCheat(&NGodModeComponent::bInfiniteLivesEnabled, "Infinite lives"); }

void ConsoleNoGameOver(NUtilVector<char*>&, void*) { FlipCheat(&NGodModeComponent::bNoGameOverEnabled, "No game over"); }

void ConsoleRefill(NUtilVector<char*>&, void*) {
    QuenorGame* const game = ConsoleGame();
    if (game == nullptr) return;
    NEntity* const entity = Cast<NEntity>(game->GetPlayerEntity().GetObject());
    NDataComponent* const data = entity != nullptr ? entity->GetComponent<NDataComponent>() : nullptr;
    if (data == nullptr) {
        Print(NString("There is no hero in play; nothing was filled."));
        return;
    }
    struct Fill {
        char const* name;
        int value;
    };
    static Fill const kFills[] = {{"CoinsCap", 9999}, {"Coins", 9999}, {"KeysCap", 99}, {"Keys", 99}, {"AmmoCap", 99}, {"Ammo", 99}, {"BombsCap", 99}, {"Bombs", 99}};
    for (Fill const& fill : kFills) data->SetDatum(NHashedString(fill.name), GenericData(fill.value));
    Print(NString("Coins, keys, ammunition and bombs are filled."));
}

// The session torn down and built again from the saved game, as a replay of it starts; false when the saved
// game could not be read (the session is gone then: callers make sure of the save first).
bool RebuildFromSave(QuenorGame* game, NPlayerProfile const& profile, NHashedString const& savedGameName) {
    game->TearDownSession();
    bool const loaded = NSerialResource::GetInstance()->Load(profile, NSavedGame(savedGameName));
    RestoreWorldEntity(game);
    return loaded;
}

// Where an attract recording of the console is kept: its controls in the user folder, the state it began
// from as a saved game of the last player profile.
struct AttractFiles {
    NPlayerProfile profile;
    NHashedString savedGameName;
    NString recordingPath;
};

// The files of the named recording; false, with a line saying why, when the name is refused or no profile
// can keep them.
bool FindAttractFiles(char const* name, AttractFiles& files) {
    if (!QuenorGame::IsAttractName(name)) {
        Print(NString("\"attract\" needs a single name, without \"/\", \"\\\" or \"..\""));
        return false;
    }
    NUtilVector<NPlayerProfile> profiles;
    NSerialResource::GetInstance()->GetProfiles(profiles);
    if (profiles.count == 0) {
        Print(NString("There is no player profile to keep the attract recording in."));
        return false;
    }
    files.profile = profiles[profiles.count - 1];
    files.savedGameName = NHashedString(FormatString("ATTR_%s", name).text);
    files.recordingPath = GetUserDataFilePath(FormatString("TEMP_Attract/attr_%s.nir", name), kPathNoTrailingSlash);
    return true;
}

char const* TextOf(NHashedString const& name) {
    char const* const text = name.GetString();
    return text != nullptr ? text : "";
}

enum class AttractStage {
    kFrontEnd,  // shown as the title shows its demonstrations
    kInPlay,    // replayed in the session, which it takes the place of
    kNotYet,    // refused until the title is up or a game is in play
    kClosing,   // refused while a sequence closes the session in play
};

// Where a console recording is shown now: over the front end (the title and its menus, the save-slot
// screen, a demonstration showing, or no screen at all, every one put away); in the game in play; or not
// yet, while the start-up's splashes (the logo, the story's cards) run or a screen is on its way (the title
// after a game over), whose start would stop the showing or draw over it; and not while a sequence closes
// the session: the hero's death (from the blow that empties his hearts), the game-over card, the ending. A
// replay taken into the session before then would carry that off (the loss, or the ending reached) and
// have its own written in its place.
AttractStage WhereAttractPlays(QuenorGame const& game) {
    if (NSubroutineMgr const* const subroutines = NSubroutineMgr::PeekInstance()) {
        for (uint32_t i = 0; i < subroutines->records.count; ++i) {
            NSubroutineMgr::NSubroutineRecord const* const record = subroutines->records[i];
            if (record != nullptr && dynamic_cast<NDefaultSplashCinematic const*>(record->subroutine) != nullptr) return AttractStage::kNotYet;
        }
        if (QuenorGame::IsSessionClosing()) return AttractStage::kClosing;
        if (subroutines->IsSubroutineRunning(NHashedString(AttractMode::kName))) return AttractStage::kFrontEnd;
    }
    if (game.ActiveThreeSlot != nullptr) return AttractStage::kFrontEnd;
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    if (menus != nullptr && menus->IsTitleScreenMenuOpen()) return AttractStage::kFrontEnd;
    if (game.PlayerEntity != nullptr) return AttractStage::kInPlay;
    if (menus != nullptr && !menus->IsEmpty()) return AttractStage::kNotYet;
    return AttractStage::kFrontEnd;
}

// The recording's controls read whole from its file, not yet handed to the recorder: false when there is
// no such file, or it is no recording (with a log line saying why).
bool ReadConsoleRecording(NString const& path, float& timeStep, NUtilVector<RecEvent>& events) {
    if (path.length <= 0) return false;
    char* buffer = nullptr;
    // A missing file is no news; one that is there and cannot be read is logged by the reader.
    int const size = ReadRegularFile(path.text, static_cast<long>(NInputRecorder::kMaxFileSize), &buffer, true);
    if (size < 0) return false;
    NString why;
    bool const read = NInputRecorder::ParseFile(reinterpret_cast<uint8_t const*>(buffer), static_cast<size_t>(size), timeStep, events, &why);
    delete[] buffer;
    if (!read) LogLine(FormatString("Input recording %s refused: %s", path.text, why.text));
    return read;
}

// The state a console recording, already read into the recorder, starts from when the title shows it: the
// session rebuilt from its saved game.
bool RebuildConsoleAttractState(NString const& name) {
    QuenorGame* const game = ConsoleGame();
    AttractFiles files;
    if (game == nullptr || !FindAttractFiles(name.text, files)) return false;
    return RebuildFromSave(game, files.profile, files.savedGameName);
}

void PlayConsoleRecording(QuenorGame* game, char const* name, AttractFiles const& files) {
    // Everything is made sure of before anything changes: when the recording or the state it starts from
    // cannot be had, or cannot be shown yet, the session, the screens and the recorder (a recording under
    // way goes on) are left as they are.
    float timeStep = 0.0f;
    NUtilVector<RecEvent> events;
    if (!ReadConsoleRecording(files.recordingPath, timeStep, events)) {
        Print(FormatString("The attract recording \"%s\" could not be read.", name));
        return;
    }
    // The recording is there; what it cannot start from is its saved state, and the line says so.
    if (!game->SavedGameHoldsPlace(files.profile.name, files.savedGameName)) {
        bool const missing = !NSerialResource::GetInstance()->HasSavedGame(files.profile, NSavedGame(files.savedGameName));
        Print(FormatString("The attract recording \"%s\" is not played: the saved state \"%s\" of profile \"%s\" it starts from %s.", name,
                           TextOf(files.savedGameName), NString(TextOf(files.profile.name)).ToLower().text,
                           missing ? "is missing" : "cannot be read or holds no place to play from"));
        return;
    }
    AttractStage const stage = WhereAttractPlays(*game);
    if (stage == AttractStage::kNotYet) {
        Print(FormatString("The attract recording \"%s\" can be played once the title is up or a game is in play.", name));
        return;
    }
    if (stage == AttractStage::kClosing) {
        Print(FormatString("The attract recording \"%s\" is not played while the hero's death, the game-over card or the ending runs.", name));
        return;
    }
    // As a load of the file leaves it: reset, its channels set up, the recording's step and events.
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    recorder->Reset();
    recorder->SetUpChannels();
    recorder->timeStep = timeStep;
    recorder->events = events;
    if (stage == AttractStage::kFrontEnd) {
        // Shown as the title shows its own demonstrations: the menus closed, a key ends it, and the title
        // comes back at its end. The save-slot screen is left as its way back leaves it, and a
        // demonstration already showing gives way (the reset above stopped its replay).
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        for (char const* screen : {ThreeSlot::kSubroutineName, AttractMode::kName}) {
            if (subroutines->IsSubroutineRunning(NHashedString(screen))) subroutines->StopSubroutine(NHashedString(screen));
        }
        subroutines->AddSubroutine(new AttractMode(NString(name), &RebuildConsoleAttractState), NHashedString(AttractMode::kName), 0);
        return;
    }
    // The menus of the game in play (the pause menu, a page opened from it) close as the replay takes its
    // place, as the title's close as it shows one: left open, they held the replay paused until a key it does
    // not record closed them.
    NMenuMgr::GetInstance()->CloseAll(kMenuNavDown);
    // In play the replay takes the place of the player's session, and it is not the player's play: from here
    // the session is kept in the scratch profile, as a title's demonstration is, and the slot keeps the save
    // it held (its play time, its streak) until the player starts from the save-slot screen again.
    NHashedString const scratch(ThreeSlot::kScratchProfile);
    if (game->CurrentProfile != scratch) {
        // Named as its folder is: the name's first spelling met may have capitals ("Slot1").
        Print(FormatString("The replay takes the place of the game in play; slot \"%s\" keeps its save as it was.", NString(TextOf(game->CurrentProfile)).ToLower().text));
        game->CurrentProfile = scratch;
    }
    RebuildFromSave(game, files.profile, files.savedGameName);
    recorder->TogglePlayback();
    game->replayInPlay = NString(name);
}

// A replay in play gives the keys back once it has played its last event, so the steps recorded after the
// last change of a control (the hero left standing, the foes going on) would be cut off its end. The last
// event is stated again at the recording's last step, which changes nothing the replay does there. Called
// before the stop, which forgets the recorder's count of steps.
void MarkRecordingEnd(NInputRecorder& recorder) {
    if (recorder.events.count == 0 || recorder.step <= 0) return;
    RecEvent const last = recorder.events[recorder.events.count - 1];
    int32_t const lastStep = recorder.step - 1;
    if (last.step < lastStep) recorder.events.push(RecEvent(last.channel, last.value, lastStep));
}

void ConsoleAttract(NUtilVector<char*>& tokens, void*) {
    if (tokens.count < 3) {
        Print(NString("\"attract\" command requires an action and a name (record|play|stop name)"));
        return;
    }
    QuenorGame* const game = ConsoleGame();
    if (game == nullptr) return;
    char const* const name = tokens[2];
    AttractFiles files;
    if (!FindAttractFiles(name, files)) return;
    NSerialResource* const saves = NSerialResource::GetInstance();
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    char const* const action = tokens[1];
    if (strcasecmp(action, "record") == 0) {
        if (NoGameInPlay(*game)) {
            Print(NString("There is no game in play to record: start one (Play), then \"attract record\" it."));
            return;
        }
        // The recording starts from the session brought back from its saved state, which the death, the
        // game-over card or the ending under way would close.
        if (QuenorGame::IsSessionClosing()) {
            Print(NString("The game in play is closing; nothing is recorded."));
            return;
        }
        NEntityFactory::SaveAllEntities();
        // Without its saved state a recording could never be replayed, and the session would be rebuilt below
        // from nothing.
        if (!saves->Save(files.profile, saves->CreateSavedGame(files.profile, files.savedGameName))) {
            Print(FormatString("The saved state of the attract recording \"%s\" could not be written; nothing is recorded.", name));
            return;
        }
        // The recording goes on from the state just saved as its replay will read it back, not from the
        // live one: the save does not hold all of that (a turret's stream timers, places exactly as they
        // were), and a replay would part from its recording at the first step.
        RebuildFromSave(game, files.profile, files.savedGameName);
        // A new recording starts from the state just saved: events left from an earlier one would be
        // replayed over it from step 0.
        recorder->Reset();
        recorder->timeStep = game->recordingStep;
        recorder->ToggleRecording();
    } else if (strcasecmp(action, "play") == 0) {
        PlayConsoleRecording(game, name, files);
    } else if (strcasecmp(action, "stop") == 0) {
        if (recorder->mode == NInputRecorder::kRecording) {
            MarkRecordingEnd(*recorder);
            recorder->ToggleRecording();
            if (files.recordingPath.length <= 0 || !recorder->SaveToFile(files.recordingPath.text)) Print(NString("The attract recording could not be written."));
        } else if (recorder->mode == NInputRecorder::kPlaying) {
            recorder->TogglePlayback();
        } else {
            Print(NString("No attract recording is being made or played; nothing was stopped."));
        }
    }
}

struct GameCommandRow {
    char const* name;
    char const* usage;
    bool devOnly;
    ConsoleCommandHandler handler;
};

GameCommandRow const kGameCommands[] = {
    {"nukesave", "", false, &ConsoleNukeSave},
    {"forcesave", "", false, &ConsoleForceSave},
    {"forceload", "", false, &ConsoleForceLoad},
    {"forcerebuild", "", false, &ConsoleForceRebuild},
    {"multisynth", "", false, &ConsoleMultiSynth},
    {"stuck", "", false, &ConsoleKillPlayer},
    {"unstuck", "", false, &ConsoleKillPlayer},
    {"spawn", "", false, &ConsoleKillPlayer},
    {"respawn", "", false, &ConsoleKillPlayer},
    {"die", "", false, &ConsoleKillPlayer},
    {"kill", "", false, &ConsoleKillPlayer},
    {"daily", "check|claim", true, &ConsoleDaily},
    {"god", "", true, &ConsoleGodMode},
    {"godmode", "", true, &ConsoleGodMode},
    {"infinitelives", "", true, &ConsoleInfiniteLives},
    {"nogameover", "", true, &ConsoleNoGameOver},
    {"refill", "", true, &ConsoleRefill},
    {"attract", "record|play|stop name", true, &ConsoleAttract},
};

}  // namespace

void QuenorGame::EndSpentReplayInPlay() {
    if (replayInPlay.length <= 0) return;
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    NSubroutineMgr const* const subroutines = NSubroutineMgr::PeekInstance();
    bool const shownByTheTitle = subroutines != nullptr && subroutines->IsSubroutineRunning(NHashedString(AttractMode::kName));
    // Stopped, or the recorder taken by something else since (a recording made, a showing at the title).
    if (recorder->mode != NInputRecorder::kPlaying || shownByTheTitle) {
        replayInPlay = NString();
        return;
    }
    if (!recorder->PlayedEveryEvent()) return;
    recorder->TogglePlayback();
    Print(FormatString("The attract recording \"%s\" has played to its end; the keys are the player's again.", replayInPlay.text));
    replayInPlay = NString();
}

bool QuenorGame::IsAttractName(char const* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (strchr(name, '/') != nullptr || strchr(name, '\\') != nullptr) return false;
    return strstr(name, "..") == nullptr;
}

void QuenorGame::RegisterConsoleCommands() {
    NBaseGame::RegisterConsoleCommands();
    for (GameCommandRow const& row : kGameCommands) AddConsoleCommand(NHashedString(row.name), row.handler, NString(row.usage), row.devOnly);
}

void QuenorGame::RunConsoleCommand(NUtilVector<char*>& tokens) {
    if (RunGameConsoleWord(tokens)) return;
    NBaseGame::RunConsoleCommand(tokens);
}

bool QuenorGame::RunGameConsoleWord(NUtilVector<char*>& tokens) {
    if (tokens.count == 0) return false;
    char const* const word = tokens[0];
    if (strcasecmp(word, "crtref") == 0) {
        ToggleCRTReference(this);
    } else if (strcasecmp(word, "gifmode") == 0) {
        RunDeferred(this, kGifModeLines, static_cast<int>(sizeof(kGifModeLines) / sizeof(kGifModeLines[0])));
    } else if (strcasecmp(word, "ungifmode") == 0) {
        RunDeferred(this, kUngifModeLines, static_cast<int>(sizeof(kUngifModeLines) / sizeof(kUngifModeLines[0])));
    } else if (strcasecmp(word, "pack") == 0) {
        PackCommand(tokens);
    } else if (strcasecmp(word, "unpack") == 0) {
        UnpackCommand(tokens);
    } else if (strcasecmp(word, "testpack") == 0) {
        TestPackCommand();
    } else if (strcasecmp(word, "currentroom") == 0 || strcasecmp(word, "room") == 0 || strcasecmp(word, "which") == 0) {
        CurrentRoomCommand(this);
    } else if (strcasecmp(word, "glitch") == 0) {
        GlitchCommand(this, tokens);
    } else {
        return false;
    }
    return true;
}
