// The game's console commands, each run as a typed line with its arguments and without: the text-code
// packing, the camera glitch, the cheats on the player, the attract recordings (whose name must stay a
// single file name), the CRT reference toggle, the capture presets, the daily-challenge requirement and
// the list of the tunes the music stream plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GenericData.h"
#include "NConfigFile.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NGodModeComponent.h"
#include "NInputRecorder.h"
#include "NMesh.h"
#include "NM2Tune.h"
#include "NPlayerProfile.h"
#include "NRenderableComponent.h"
#include "NSerialResource.h"
#include "NStreamingAudio_NMS.h"
#include "QuenorGameFixture.h"
#include "support/TestFiles.h"

namespace {

class QuenorGameConsoleTest : public QuenorGameTest {
protected:
    void SetUpGame() override {
        RegisterConfigVars();
        game->RegisterConsoleCommands();
    }

    void TearDownGame() override {
        QuenorGameTest::TearDownGame();
        delete game->GameCamera;
        game->GameCamera = nullptr;
        delete game->PlayerEntity;
        game->PlayerEntity = nullptr;
    }

    // Runs the line as typed at the console; returns the newest output line.
    std::string Run(char const* line) {
        game->ExecuteConsoleLine(line);
        return game->console.GetOutputLine(23);
    }

    std::string Line(int fromNewest) { return game->console.GetOutputLine(23 - fromNewest); }

    // The code of a "Base 32 string: <code>" line.
    static std::string CodeOf(std::string const& line) {
        std::string const prefix = "Base 32 string: ";
        EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        return line.size() > prefix.size() ? line.substr(prefix.size()) : std::string();
    }

    NEntity* MakePlayer() {
        game->PlayerEntity = new NEntity(kEnforce);
        return game->PlayerEntity;
    }
};

TEST_F(QuenorGameConsoleTest, TheGamesCommandsAreRegisteredAfterTheEnginesWithTheirUsageTexts) {
    struct Case {
        char const* name;
        char const* usage;
        bool devOnly;
    };
    Case const cases[] = {{"nukesave", "", false},     {"forcesave", "", false}, {"kill", "", false},
                          {"daily", "check|claim", true}, {"godmode", "", true},   {"attract", "record|play|stop name", true}};
    for (Case const& c : cases) {
        auto const* const entry = game->consoleCommands.find(NHashedString(c.name));
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_STREQ(NString(entry->value.usage).text, c.usage) << c.name;
        EXPECT_EQ(entry->value.devOnly, c.devOnly) << c.name;
    }
    EXPECT_NE(game->consoleCommands.find(NHashedString("set")), nullptr);  // the engine's are kept
    EXPECT_EQ(Run("nosuchcommand"), "command \"nosuchcommand\" unrecognized");
}

TEST_F(QuenorGameConsoleTest, UnpackingThePackedCodeGivesTheValueBack) {
    std::string const code = CodeOf(Run("pack 1A2B"));
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(Run(("unpack " + code).c_str()), "Recovered value: 0x00001a2b");
    // Codes are read without regard to case.
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Run(("UNPACK " + lower).c_str()), "Recovered value: 0x00001a2b");

    // Letters beyond F count as the digit 0; a missing value as 0.
    EXPECT_EQ(Run(("unpack " + CodeOf(Run("pack 1G"))).c_str()), "Recovered value: 0x00000010");
    EXPECT_EQ(Run(("unpack " + CodeOf(Run("pack"))).c_str()), "Recovered value: 0x00000000");
    // Typed words are values, never formats.
    EXPECT_EQ(Run(("unpack " + CodeOf(Run("pack %s%n%x"))).c_str()), "Recovered value: 0x00000000");
    EXPECT_EQ(Run("unpack"), "\"unpack\" command requires a code");
    EXPECT_EQ(Run("unpack %s%s%n").rfind("Recovered value: 0x", 0), 0u);  // not a code: some value, without harm
}

TEST_F(QuenorGameConsoleTest, TestpackPrintsACodeAndTheValueItUnpacksTo) {
    EXPECT_EQ(Run("testpack"), "Recovered value: 0xdeadbeef");
    std::string const code = CodeOf(Line(1));
    EXPECT_EQ(Run(("unpack " + code).c_str()), "Recovered value: 0xdeadbeef") << "a single field: the second reads as 0";
}

TEST_F(QuenorGameConsoleTest, GlitchShowsTheGameCameraAndMovesItsYThenItsX) {
    EXPECT_EQ(Run("glitch"), "> glitch");  // no game camera yet: nothing printed
    game->GameCamera = new NCamera(90.0f, 1.0f, 0.1f, 100.0f);
    game->GameCamera->SetPosition(NVec3(128.0f, 104.0f, -17.0f));
    EXPECT_EQ(Run("glitch"), "Camera position is: 128.000000 104.000000 -17.000000");
    Run("glitch 5");
    EXPECT_EQ(game->GameCamera->GetPosition().y, 5.0f);
    EXPECT_EQ(game->GameCamera->GetPosition().x, 128.0f);
    EXPECT_EQ(Run("glitch 6 7"), "Camera position is: 128.000000 5.000000 -17.000000");
    EXPECT_EQ(game->GameCamera->GetPosition().y, 6.0f);
    EXPECT_EQ(game->GameCamera->GetPosition().x, 7.0f);
    EXPECT_EQ(game->GameCamera->GetPosition().z, -17.0f);
}

TEST_F(QuenorGameConsoleTest, TheGodModeCheatsFlipTheirSwitchAndTwiceLeaveItAsItWas) {
    Run("god");  // no player: nothing happens
    NGodModeComponent* const god = MakePlayer()->AddComponent<NGodModeComponent>();
    Run("god");
    EXPECT_TRUE(god->bEnabled);
    Run("godmode");
    EXPECT_FALSE(god->bEnabled);
    Run("infinitelives");
    EXPECT_TRUE(god->bInfiniteLivesEnabled);
    Run("nogameover");
    EXPECT_TRUE(god->bNoGameOverEnabled);
    Run("nogameover");
    EXPECT_FALSE(god->bNoGameOverEnabled);
}

// Every switch answers with where it now stands, or says that nothing changed: a silent console leaves the
// player to guess whether the line was taken.
TEST_F(QuenorGameConsoleTest, EverySwitchSaysWhatItChanged) {
    struct Case {
        char const* line;
        char const* answer;
    };
    Case const withoutAHero[] = {
        {"god", "There is no hero in play; God mode is unchanged."},
        {"infinitelives", "There is no hero in play; Infinite lives is unchanged."},
        {"nogameover", "There is no hero in play; No game over is unchanged."},
        {"refill", "There is no hero in play; nothing was filled."},
        {"crtref", "There is no CRT reference picture here; nothing changed."},
    };
    for (Case const& c : withoutAHero) EXPECT_EQ(Run(c.line), c.answer) << c.line;

    MakePlayer()->AddComponent<NGodModeComponent>();
    game->PlayerEntity->AddComponent<NDataComponent>();
    NEntity background(kEnforce);
    background.AddComponent<NRenderableComponent>()->SetRenderable(new NMesh(kEnforce), NHashedString());
    game->namedEntities.insert(&background, NHashedString("Debug Background Entity"));
    Case const inPlay[] = {
        {"god", "God mode is on."},
        {"GODMODE", "God mode is off."},
        {"infinitelives", "Infinite lives is on."},
        {"infinitelives", "Infinite lives is off."},
        {"nogameover", "No game over is on."},
        {"refill", "Coins, keys, ammunition and bombs are filled."},
        {"crtref", "The CRT reference picture is hidden."},
        {"crtref", "The CRT reference picture is shown."},
    };
    for (Case const& c : inPlay) EXPECT_EQ(Run(c.line), c.answer) << c.line;
    game->namedEntities.remove(NHashedString("Debug Background Entity"));
}

TEST_F(QuenorGameConsoleTest, RefillFillsTheValuesThePlayerHoldsAndAddsNoOthers) {
    NDataComponent* const data = MakePlayer()->AddComponent<NDataComponent>();
    data->CreateDatum(NHashedString("Coins"));
    data->SetDatum(NHashedString("Coins"), GenericData(5));
    data->CreateDatum(NHashedString("Bombs"));
    Run("refill");
    GenericData value;
    ASSERT_TRUE(data->GetDatum(NHashedString("Coins"), value));
    EXPECT_EQ(value.GetInt(), 9999);
    ASSERT_TRUE(data->GetDatum(NHashedString("Bombs"), value));
    EXPECT_EQ(value.GetInt(), 99);
    EXPECT_FALSE(data->HasDatum(NHashedString("Keys")));
}

TEST(QuenorGameAttract, AnAttractNameIsOnePlainName) {
    struct Case {
        char const* name;
        bool accepted;
    };
    Case const cases[] = {{"demo", true},      {"Level_1-b", true}, {"a.b", true},      {"%s%n", true},  {"", false},
                          {"../demo", false},  {"..", false},       {"a..b", false},    {"sub/demo", false},
                          {"/etc/x", false},   {"sub\\demo", false}, {nullptr, false}};
    for (Case const& c : cases) EXPECT_EQ(QuenorGame::IsAttractName(c.name), c.accepted) << (c.name != nullptr ? c.name : "(null)");
}

TEST_F(QuenorGameConsoleTest, AttractRecordsUnderItsNameAndRefusesANameThatIsAPath) {
    MakePlayer();  // a game in play
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    Run("attract record");  // too few words: nothing
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);

    EXPECT_EQ(Run("attract record ../../escape"), "\"attract\" needs a single name, without \"/\", \"\\\" or \"..\"");
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);

    Run("attract RECORD demo");
    EXPECT_EQ(recorder->mode, NInputRecorder::kRecording);
    Run("attract stop demo");
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_TRUE(PathExists(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_demo.nir")));
    EXPECT_FALSE(AnyPathStartsWith(userDir.Join("escape")));
    EXPECT_FALSE(AnyPathStartsWith(userDir.Join("Halvane/escape")));

    Run("attract stop ../x");  // refused before anything stops or is written
    Run("attract dance demo");  // an unknown action does nothing
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
}

TEST_F(QuenorGameConsoleTest, AttractRecordStartsANewRecordingWithoutTheEventsOfTheLastOne) {
    MakePlayer();  // a game in play
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    Run("attract record first");
    recorder->events.push(RecEvent(0, 1.0f, 5));  // a control the first demonstration changed
    Run("attract stop first");
    ASSERT_EQ(recorder->events.count, 1u);
    MakePlayer();  // the first record's rebuild took the stand-in hero with the session
    Run("attract record second");
    EXPECT_EQ(recorder->mode, NInputRecorder::kRecording);
    EXPECT_EQ(recorder->events.count, 0u) << "the first recording's events would replay over the second's saved state";
    Run("attract stop second");
}

// A recording that is not there, or not a recording, is refused with a line before the session is touched:
// before, the session was torn down and rebuilt from a saved game that might not exist, and the console
// said nothing while "Playing back input" showed over what was left.
TEST_F(QuenorGameConsoleTest, AttractPlayOfARecordingItCannotReadSaysSoAndPlaysNothing) {
    MakePlayer();  // a game in play
    ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_garbled.nir"), "not a recording"));
    ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_cut.nir"), std::string(".nir\x01\x00\x01\x00", 8)));
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    for (char const* name : {"never_recorded", "garbled", "cut"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run((std::string("attract play ") + name).c_str()), std::string("The attract recording \"") + name + "\" could not be read.");
        EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    }
}

// The folders of saved games the user folder holds under that name ("attr_<name>" in some profile).
std::vector<std::string> SavedGameFolders(std::string const& saves, std::string const& folderName) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(saves, error)) {
        if (entry.is_directory() && entry.path().filename() == folderName) found.push_back(entry.path().string());
    }
    return found;
}

// The line of a refused "attract play" of a recording that cannot be had whole.
std::string CouldNotBeRead(char const* name) { return std::string("The attract recording \"") + name + "\" could not be read."; }

// Whether the line is the one of a refused "attract play" whose recording is there and whose saved state is
// not (missing), or cannot be played from (damaged): it names the state, in whichever profile keeps it.
bool SaysTheStateIs(std::string const& line, char const* name, char const* what) {
    std::string const start = std::string("The attract recording \"") + name + "\" is not played: the saved state \"ATTR_" + name + "\" of profile \"";
    std::string const end = std::string("\" it starts from ") + what + ".";
    return line.size() > start.size() + end.size() && line.compare(0, start.size(), start) == 0 && line.compare(line.size() - end.size(), end.size(), end) == 0;
}

// A recording whose saved state is gone (its folder under Saves removed) or never was, or is damaged, is
// refused with one line naming the state and what is wrong with it, before anything changes: the hero stays
// in play, nothing replays, and no folder is made for a missing state. Before, the session was torn down and
// built again from nothing (no hero, no HUD) under "Playing back input", nothing was logged, and an empty
// folder of the state was left behind; then the line said the recording, which was there, could not be read.
TEST_F(QuenorGameConsoleTest, AttractPlayOfARecordingWhoseSavedStateIsGoneIsRefusedAndChangesNothing) {
    MakePlayer();  // a game in play
    Run("attract record gone");
    Run("attract stop gone");
    std::string const saves = userDir.Join("Halvane/Ferrowyn/Saves");
    std::vector<std::string> const folders = SavedGameFolders(saves, "attr_gone");
    ASSERT_EQ(folders.size(), 1u) << "the recording's saved state";
    std::error_code error;
    std::filesystem::remove_all(folders[0], error);
    ASSERT_FALSE(error) << error.message();
    std::string const recording = ReadFileBytes(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_gone.nir"));
    ASSERT_FALSE(recording.empty());
    ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_stateless.nir"), recording));

    NEntity* const hero = MakePlayer();  // the record's rebuild took the stand-in hero with the session
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    for (char const* name : {"gone", "stateless"}) {
        SCOPED_TRACE(name);
        std::string const line = Run((std::string("attract play ") + name).c_str());
        EXPECT_TRUE(SaysTheStateIs(line, name, "is missing")) << line;
        EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
        EXPECT_EQ(game->PlayerEntity, hero) << "the session was torn down";
        EXPECT_TRUE(SavedGameFolders(saves, std::string("attr_") + name).empty()) << "a folder was made for the missing state";
    }
    // A saved state that is there but is no save.
    ASSERT_TRUE(WriteFileBytes(folders[0] + "/packages.nsd", "not a save"));
    std::string const line = Run("attract play gone");
    EXPECT_TRUE(SaysTheStateIs(line, "gone", "cannot be read or holds no place to play from")) << line;
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    EXPECT_EQ(game->PlayerEntity, hero) << "the session was torn down";
}

// A refused "attract play" changes nothing: a recording under way goes on, and its "attract stop" writes
// it. Before, the refused play emptied the recorder, and the stop then wrote nothing and said nothing. A
// line without the action's name says what the command needs, and a stop with nothing to stop says so.
TEST_F(QuenorGameConsoleTest, ARefusedAttractPlayLeavesTheRecordingUnderWayForItsStop) {
    MakePlayer();  // a game in play
    ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_garbled.nir"), "not a recording"));
    NUtilVector<RecEvent> one;
    one.push(RecEvent(0, 1.0f, 3));
    std::vector<uint8_t> const stateless = NInputRecorder::EncodeFile(1.0f / 60.0f, one);
    ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_stateless.nir"), std::string(stateless.begin(), stateless.end())));
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    Run("attract record kept");
    ASSERT_EQ(recorder->mode, NInputRecorder::kRecording);
    recorder->events.push(RecEvent(0, 1.0f, 5));  // a control the recording caught

    for (char const* name : {"nosuch", "garbled", "stateless"}) {
        SCOPED_TRACE(name);
        std::string const line = Run((std::string("attract play ") + name).c_str());
        EXPECT_TRUE(std::string(name) == "stateless" ? SaysTheStateIs(line, name, "is missing") : line == CouldNotBeRead(name)) << line;
        EXPECT_EQ(recorder->mode, NInputRecorder::kRecording) << "the recording under way was ended";
        EXPECT_EQ(recorder->events.count, 1u);
    }
    char const* const needs = "\"attract\" command requires an action and a name (record|play|stop name)";
    for (char const* line : {"attract stop", "attract play", "attract"}) {
        EXPECT_EQ(Run(line), needs) << line;
        EXPECT_EQ(recorder->mode, NInputRecorder::kRecording) << line;
    }

    Run("attract stop kept");
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle);
    std::string const written = ReadFileBytes(userDir.Join("Halvane/Ferrowyn/TEMP_Attract/attr_kept.nir"));
    float step = 0.0f;
    NUtilVector<RecEvent> events;
    ASSERT_TRUE(NInputRecorder::ParseFile(reinterpret_cast<uint8_t const*>(written.data()), written.size(), step, events, nullptr)) << "nothing was written";
    ASSERT_EQ(events.count, 1u);
    EXPECT_EQ(events[0].step, 5);
    EXPECT_EQ(Run("attract stop kept"), "No attract recording is being made or played; nothing was stopped.");
}

// A recording whose saved state cannot be written is not begun, and the session stays: before, the session
// was torn down and built again from the save that was not there, leaving no hero, and the recording made
// then could never be replayed.
TEST_F(QuenorGameConsoleTest, AttractRecordWhoseSavedStateCannotBeWrittenRecordsNothingAndKeepsTheGame) {
    NEntity* const hero = MakePlayer();  // a game in play
    // A file where the saved state's folder would go, in the profile the recordings are kept in (the last
    // of the list): no folder can be made there.
    NUtilVector<NPlayerProfile> profiles;
    NSerialResource::GetInstance()->GetProfiles(profiles);
    ASSERT_GT(profiles.count, 0u);
    std::string const folder = NSerialResource::GetInstance()->GetProfileFolder(profiles[profiles.count - 1]).text;
    ASSERT_TRUE(WriteFileBytes(folder + "attr_blocked", "in the way"));
    EXPECT_EQ(Run("attract record blocked"), "The saved state of the attract recording \"blocked\" could not be written; nothing is recorded.");
    EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);
    EXPECT_EQ(game->PlayerEntity, hero) << "the session was torn down";
}

TEST_F(QuenorGameConsoleTest, CrtrefTogglesTheDebugBackgroundsDefaultRenderable) {
    Run("crtref");  // no entity: nothing
    NEntity background(kEnforce);
    NRenderableComponent* const renderables = background.AddComponent<NRenderableComponent>();
    NMesh* const mesh = new NMesh(kEnforce);  // owned by the component from here
    renderables->SetRenderable(mesh, NHashedString());
    game->namedEntities.insert(&background, NHashedString("Debug Background Entity"));
    Run("CRTREF");
    EXPECT_FALSE(mesh->visible);
    Run("crtref");
    EXPECT_TRUE(mesh->visible);
    game->namedEntities.remove(NHashedString("Debug Background Entity"));
}

TEST_F(QuenorGameConsoleTest, GifmodeSetsTheCapturePresetAndUngifmodeTakesItBack) {
    Set("CRT", "Sim", "true");
    Set(nullptr, "ShowPlayTime", "true");
    Set("Audio", "Volume", "0.5");
    Run("gifmode");
    EXPECT_FALSE(config->GetBool(NHashedString("CRT"), NHashedString("Sim")));
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("CRT"), NHashedString("PixelSharpness")), 1.0f);
    EXPECT_FALSE(config->GetBool(NHashedString(), NHashedString("ShowPlayTime")));
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("Audio"), NHashedString("Volume")), 0.0f);
    EXPECT_FALSE(config->deferCallbacks);
    EXPECT_EQ(config->deferredCallbacks.count, 0u);

    Run("ungifmode");
    EXPECT_TRUE(config->GetBool(NHashedString("CRT"), NHashedString("Sim")));
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("CRT"), NHashedString("PixelSharpness")), 0.3f);
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("Audio"), NHashedString("Volume")), 0.7f);
}

// Values that turned the picture to noise at once and were written to Config.ini on the way out: held to
// the ranges the file's values get, with the file's warning on the console.
TEST_F(QuenorGameConsoleTest, SettingsOutOfAllReasonAreHeldToTheirRangesAsTheFilesAre) {
    struct Case {
        char const* line;
        char const* said;
        char const* section;
        char const* name;
        float value;  // the first number of the setting afterwards
    };
    Case const cases[] = {
        {"set TransitionSpeed 1e30", "TransitionSpeed = 1e+30 is outside 0 to 4; using 4", nullptr, "TransitionSpeed", 4.0f},
        {"set CRT PersColor 1e38", "CRT.PersColor = 1e+38, 0, 0, 0 is outside 0 to 1; using 1, 0, 0, 0", "CRT", "PersColor", 1.0f},
        {"set CRT Barrel 1e30", "CRT.Barrel = 1e+30 is outside -0.5 to 2; using 2", "CRT", "Barrel", 2.0f},
        {"set Video Brightness 1e30", "Video.Brightness = 1e+30 is outside -1 to 1; using 1", "Video", "Brightness", 1.0f},
        {"set CRT Barrel nan", "CRT.Barrel = \"nan\" is not a number; it is not changed", "CRT", "Barrel", 2.0f},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Run(c.line), c.said) << c.line;
        NHashedString const section = c.section != nullptr ? NHashedString(c.section) : NHashedString();
        EXPECT_EQ(config->GetVec4(section, NHashedString(c.name)).x, c.value) << c.line;
    }
    NString text;
    config->WriteContextText(NHashedString(), text);
    EXPECT_EQ(std::string(text.text).find("e+"), std::string::npos) << text.text;
}

// "multisynth" lists the tunes the music stream plays, one line each after the count, in the order they
// started: the background music by its name among them, each with what it is and how far into it the stream
// is (before, only the count was printed, under a colon that promised the list).
TEST_F(QuenorGameConsoleTest, MultisynthListsEachTunePlayingByNameKindAndPlace) {
    NStreamingAudio_NMS stream(nullptr);
    NM2Tune const second;  // one silent row, looping
    NM2Tune once;
    once.rows.setSize(120);  // two seconds
    once.loop = false;
    stream.PlayTune(second, NHashedString("BGMusicTune"), NStreamingAudio_NMS::kKindMusic);
    stream.PlayTune(once, NHashedString("DeathFanfareTune"), NStreamingAudio_NMS::kKindSound);
    game->MultiSynthStream = &stream;
    game->ExecuteConsoleLine("multisynth");
    game->MultiSynthStream = nullptr;
    EXPECT_EQ(Line(3), "The multisynth is playing 3 tunes:");
    EXPECT_EQ(Line(2), "  (no name) (other) at 0.0 s of 0.0 s, looping") << "the stream's own silence";
    EXPECT_EQ(Line(1), "  BGMusicTune (music) at 0.0 s of 0.0 s, looping");
    EXPECT_EQ(Line(0), "  DeathFanfareTune (sound) at 0.0 s of 2.0 s");
}

TEST_F(QuenorGameConsoleTest, DailyWithoutAnActionSaysWhatItNeeds) {
    EXPECT_EQ(Run("daily"), "\"daily\" command requires action");
    EXPECT_EQ(Run("daily dance"), "> daily dance");  // an unknown action does nothing
}

}  // namespace
