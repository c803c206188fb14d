// A new game whose campaign data is damaged or missing, as a broken install or a bad mod leaves it: the
// shipped file replaced by a loose one in the data folder (which the game reads before its packages). The
// refusal is said on standard error, naming the file, whatever "DoLogging" says; the session built from
// what is left is found unplayable (no map, no tiles, no player), abandoned before anything of it is
// saved, and a start with the data whole again plays. Met by keys on the save-slot screen too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NMenuMgr.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NStreamMgr.h"
#include "NSubroutineMgr.h"
#include "FontWatchedGame.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "QuenorTitleScreenMenu.h"
#include "ThreeSlot.h"
#include "WorldComponent.h"
#include "game/world/WorldTestSupport.h"
#include "support/PushedKeys.h"

namespace {

// A definition source compiled as the build compiles data/game, for a loose file of that name.
std::string CompiledDefinition(std::string const& xml) {
    NDefFile file;
    file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
    std::vector<uint8_t> bytes;
    file.WriteNDDToBuffer(bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string Replaced(std::string text, std::string const& from, std::string const& to) {
    size_t const at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string Garbage() { return std::string(4096, '\xA5'); }

struct Damage;
void PrintTo(Damage const& damage, std::ostream* out);

struct Damage {
    char const* name;        // the test's name
    char const* file;        // the loose file in the data folder
    std::string (*bytes)(QuenorGame&);
    char const* said;        // on standard error
    char const* reason;      // in the reason the session cannot be played
};

// Test names and failures name the damage, not its bytes.
void PrintTo(Damage const& damage, std::ostream* out) { *out << damage.name; }

std::string CutMap(QuenorGame&) {
    char* bytes = nullptr;
    int size = 0;
    if (!NStreamMgr::GetInstance()->ReadFile("City.map", &bytes, &size, NStreamMgr::kLookInSources, false)) return std::string();
    std::string const cut(bytes, static_cast<size_t>(size < 2000 ? size / 2 : 2000));
    delete[] bytes;
    return cut;
}
std::string GarbageBytes(QuenorGame&) { return Garbage(); }
std::string CampaignNamingAMissingMap(QuenorGame&) {
    return CompiledDefinition(Replaced(WorldTest::ReadDataFile("game/QP_Quenor Prefabs.qdd.xml"), "Src=\"City.map\"", "Src=\"Nowhere.map\""));
}
std::string PlayerTunedWithNaN(QuenorGame&) {
    return CompiledDefinition(Replaced(WorldTest::ReadDataFile("game/QK_Pellin (Playable).ndd.xml"), "FootSpeed=\"80\"", "FootSpeed=\"nan\""));
}

Damage const kDamages[] = {
    {"CutMap", "City.map", &CutMap, "The map file \"City.map\" is refused", "\"City.map\""},
    {"GarbageMap", "City.map", &GarbageBytes, "The map file \"City.map\" is refused", "\"City.map\""},
    {"GarbageCampaign", "QP_Quenor Prefabs.qdd", &GarbageBytes, "Definition file \"QP_Quenor Prefabs.qdd\" is damaged", "campaign \"QP_Quenor Prefabs.qdd\""},
    {"CampaignNamingAMissingMap", "QP_Quenor Prefabs.qdd", &CampaignNamingAMissingMap, "The map file \"Nowhere.map\" is missing", "\"Nowhere.map\""},
    {"GarbageCollision", "CityTiles.col", &GarbageBytes, "The tiles' collision file \"CityTiles.col\" is refused", "\"CityTiles.col\""},
    {"GarbageCustomTiles", "CityTiles.cus", &GarbageBytes, "The tiles' custom-tile file \"CityTiles.cus\" is refused", "\"CityTiles.cus\""},
    {"GarbageAnimations", "CityTiles.ani", &GarbageBytes, "The tiles' animation file \"CityTiles.ani\" is refused", "\"CityTiles.ani\""},
    {"GarbageTilePicture", "CityTiles.bmp", &GarbageBytes, "The tiles' picture \"CityTiles.bmp\" is missing or refused", "\"CityTiles.bmp\""},
    {"GarbageDoorOptions", "OpList_Doors.ndd", &GarbageBytes, "Definition file \"OpList_Doors.ndd\" is damaged", "lay out"},
    {"PlayerTunedWithNaN", "QK_Pellin (Playable).ndd", &PlayerTunedWithNaN, "The player definition \"QK_Pellin (Playable).ndd\" is refused: Constants FootSpeed=\"nan\"",
     "player definition"},
};

// The game run on a data folder of its own: the packages, and loose files the test puts over theirs.
class DamagedDataFolder : public QuenorGameRunTest {
protected:
    void SetUp() override {
        QuenorGameRunTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(data.IsValid());
        for (char const* package : {"Engine.npk", "Quenor.npk", "QuenorVersion.npk"}) {
            ASSERT_EQ(symlink((ProgramFolder() + "/" + package).c_str(), data.Join(package).c_str()), 0) << package;
        }
        dataDir.reset(new ScopedEnvVar("VORK_DATA_DIR", data.Path().c_str()));
    }

    // The file in the data folder, in place of the package's (a definition read again).
    void Put(char const* file, std::string const& bytes) {
        ASSERT_TRUE(WriteFileBytes(data.Join(file), bytes));
        Forget(file);
    }
    void Remove(char const* file) {
        ASSERT_EQ(unlink(data.Join(file).c_str()), 0);
        Forget(file);
    }
    static void Forget(char const* file) {
        NDefMgr* const definitions = NDefMgr::GetInstance();
        definitions->files.remove(NHashedString(file));
        definitions->existenceCache.remove(NHashedString(file));
    }

    // A new game's build in slot 1, as the save-slot screen makes it; the reason it cannot be played.
    NString BuildNewGame() {
        game->CurrentProfile = NHashedString("slot1");
        game->BeginSessionBuild();
        TravelIntoNewGame(*game);
        return game->CheckSessionBuilt();
    }

    TempFolder data{"quenor_damaged_data"};
    std::unique_ptr<ScopedEnvVar> dataDir;
};

class DamagedCampaignData : public DamagedDataFolder, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCampaignData, IsNamedOnStandardErrorAndTheNewGameIsAbandonedUnsaved) {
    Damage const& damage = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    std::string const bytes = damage.bytes(*game);
    ASSERT_FALSE(bytes.empty());
    ASSERT_NO_FATAL_FAILURE(Put(damage.file, bytes));

    testing::internal::CaptureStderr();
    NString const reason = BuildNewGame();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(damage.said), std::string::npos) << said;
    ASSERT_GT(reason.length, 0) << "a session without its " << damage.file << " was taken for playable";
    EXPECT_NE(std::string(reason.text).find(damage.reason), std::string::npos) << reason.text;

    testing::internal::CaptureStderr();
    game->AbandonSession(reason);
    std::string const abandoned = testing::internal::GetCapturedStderr();
    EXPECT_NE(abandoned.find("Play cannot start: " + std::string(reason.text)), std::string::npos) << abandoned;
    EXPECT_EQ(game->PlayerEntity, nullptr);
    EXPECT_EQ(game->world.rooms.count, 0u);
    EXPECT_EQ(game->GetWorldComponent()->CurLoc.Campaign, NHashedString()) << "the next start enters the campaign afresh";
    EXPECT_FALSE(NSerialResource::GetInstance()->HasSavedGame(NPlayerProfile(NHashedString("slot1")), NSavedGame(NHashedString(QuenorGame::kDefaultSaveName))));

    // The data whole again, the same start plays.
    ASSERT_NO_FATAL_FAILURE(Remove(damage.file));
    NString const again = BuildNewGame();
    EXPECT_EQ(again.length, 0) << again.text;
    EXPECT_NE(Cast<Player>(game->PlayerEntity), nullptr);
}

NSubroutine* Running(char const* name) { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }
ThreeSlot* SlotScreen() { return static_cast<ThreeSlot*>(Running(ThreeSlot::kSubroutineName)); }
QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }

// Slot 1's lasting save as a finished session leaves it: a play time and a streak.
void WriteSlotOne() {
    NSerialResource* const store = NSerialResource::GetInstance();
    store->Clear();
    NSerialDataPackage& events = store->EditPackage(QuenorGame::kSessionEventGUID, NHashedString(QuenorGame::kPersistentMetadataSet));
    events.GetChildForOutput(NHashedString("Streak")).GetChildForOutput(NHashedString("EZNode")).SetKeyValueText(NHashedString("Streak"), "3");
    events.GetChildForOutput(NHashedString("PlayTime")).GetChildForOutput(NHashedString("EZNode")).SetKeyValueText(NHashedString("PlayTime"), "754.5");
    NPlayerProfile const slot{NHashedString("slot1")};
    ASSERT_TRUE(store->Save(slot, store->CreateSavedGame(slot, NHashedString(QuenorGame::kDefaultSaveName))));
    store->Clear();
}

// Met as a player meets it, with the keys: Play on the title, Return on slot 1, which holds a save, while the
// first land's tile collision is damaged. The screen fades out, then comes back on slot 1 saying that play
// cannot start; nothing was played and the slot's save is byte for byte what it was. With the file whole
// again, Return starts play.
TEST_F(DamagedDataFolder, TheSaveSlotScreenComesBackSayingPlayCannotStartAndTheSlotIsUntouched) {
    FontWatchedGame* const watched = new FontWatchedGame();
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\n\r\n" + std::string(test_support::kSmallWindowVideo), watched));
    test_support::StartPushingKeys();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    NMenuMgr::GetInstance()->DeleteAllMenus();
    game->ShowFirstScreen();
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); })) << "the title never settled";
    ASSERT_NO_FATAL_FAILURE(WriteSlotOne());
    std::string const savePath = NSerialResource::GetInstance()->GetSaveFilePath(NPlayerProfile(NHashedString("slot1")),
                                                                                 NSavedGame(NHashedString(QuenorGame::kDefaultSaveName)), false).text;
    std::string const saved = ReadFileBytes(savePath);
    ASSERT_FALSE(saved.empty());
    ASSERT_NO_FATAL_FAILURE(Put("CityTiles.col", Garbage()));

    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled(); })) << "no menu view";
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return SlotScreen() != nullptr && SlotScreen()->elapsedTime > ThreeSlot::kFadeInEnd; })) << "Play opened no save-slot screen";
    ASSERT_TRUE(SlotScreen()->SlotHasData(0));
    testing::internal::CaptureStderr();
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(SlotScreen()->chosen);
    ASSERT_TRUE(RunUntil([] { return SlotScreen() != nullptr && SlotScreen()->startRefused && SlotScreen()->elapsedTime > ThreeSlot::kFadeInEnd; }))
        << "the screen did not come back";
    game->RunPass();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The tiles' collision file \"CityTiles.col\" is refused"), std::string::npos) << said;
    EXPECT_NE(said.find("Play cannot start"), std::string::npos) << said;
    EXPECT_EQ(SlotScreen()->selectedSlot, 0) << "back on the slot that was chosen";
    EXPECT_EQ(Running("Level Title Card"), nullptr) << "no play began";
    EXPECT_EQ(game->PlayerEntity, nullptr);
    EXPECT_EQ(ReadFileBytes(savePath), saved) << "the slot's save (its streak, its play time) is as it was";
    EXPECT_TRUE(SlotScreen()->SlotHasData(0));
    EXPECT_TRUE(test_support::HoldsText(watched->queued, "PLAY CANNOT START:")) << "the screen says why";
    EXPECT_TRUE(test_support::HoldsText(watched->queued, "THE GAME DATA IS DAMAGED."));

    // The file whole again: the same key starts play, and the message is gone.
    ASSERT_NO_FATAL_FAILURE(Remove("CityTiles.col"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_NE(SlotScreen(), nullptr);
    EXPECT_FALSE(SlotScreen()->startRefused);
    ASSERT_TRUE(SlotScreen()->chosen);
    ASSERT_TRUE(RunUntil([] { return SlotScreen() == nullptr; })) << "the screen never ended";
    EXPECT_NE(Running("Level Title Card"), nullptr) << "play begins";
    EXPECT_NE(Cast<Player>(game->PlayerEntity), nullptr);
    EXPECT_NE(ReadFileBytes(savePath), saved) << "a start that plays writes the slot's new save";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedCampaignData, ::testing::ValuesIn(kDamages), [](::testing::TestParamInfo<Damage> const& info) { return std::string(info.param.name); });

}  // namespace
