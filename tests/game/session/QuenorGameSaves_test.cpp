// The game's saves as the save-select screen and a returning player meet them: the closing save keeps
// only the persistent metadata, a slot's summary reads what its save holds, saves from an older build
// show as empty slots with a log line and are not written over unasked, a damaged save is read from its
// backup, and a quick save brought back into a fresh game object restores the player and the seed.

#include <gtest/gtest.h>

#include <string>

#include "NDefFileNode.h"
#include "NHealthComponent.h"
#include "NLogger.h"
#include "NSavedGame.h"
#include "QuenorGame.h"
#include "SaveHooksFixture.h"
#include "SaveSlotSummary.h"
#include "SeedComponent.h"
#include "SessionCounters.h"
#include "support/TestFiles.h"

namespace {

// Checks how the game reads and writes save slots, with real save files on disk between the two
// halves. A test puts packages into the shared NSerialResource store, writes them under a profile
// and usually clears the store, so that what is read next has to come from the file. The game's
// version file supplies the build numbers a save is written with and judged by, so changing them
// between a write and a read plays two different builds. The game's own save calls work on
// CurrentProfile, while the summaries take the profile as an argument. The store, the log and the
// version file carry over from step to step within a test, so the order of the steps matters.
NHashedString const kMetadata(QuenorGame::kPersistentMetadataSet);

// A component block's "EZNode" key, as the components write them.
void EZ(NDefFileNode& package, char const* tag, char const* key, char const* value) {
    package.GetChildForOutput(NHashedString(tag)).GetChildForOutput(NHashedString("EZNode")).SetKeyValueText(NHashedString(key), value);
}

// Appends a new node even when a sibling has the same name, which is how lists such as several
// Location or Equipment nodes are made. The reference points into the parent's array, and a later
// push to that parent may move the array: finish with the node before adding its next sibling, as
// the callers here do.
NDefFileNode& Child(NDefFileNode& parent, char const* name) {
    NDefFileNode child;
    child.name = NHashedString(name);
    parent.children.push(child);
    return parent.children[parent.children.count - 1];
}

// Each call adds its own Datum node under Data, so saving a name twice leaves two nodes in order
// and does not replace the first.
void Datum(NDefFileNode& package, char const* name, char const* value) {
    NDefFileNode& datum = Child(package.GetChildForOutput(NHashedString("Data")), "Datum");
    datum.SetKeyValueText(NHashedString("Name"), name);
    datum.SetKeyValueText(NHashedString("Value"), value);
}

// Adds a chosen profile, a known build and save file helpers to the entity and room setup of
// SaveHooksTest, whose game, place and records members the tests use directly.
class SavesTest : public SaveHooksTest {
protected:
    // The base setup has to come first, because the lines after it already use the game object.
    void SetUpGame() override {
        SaveHooksTest::SetUpGame();
        NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
        // A failed assertion returns from here, so the profile and the build below would stay
        // unset.
        ASSERT_NE(hooks.onPreSerializeEntity, nullptr);
        RegisterComponentCreator(&CreateWorldComponent);
        game->CurrentProfile = NHashedString("slot1");
        // 3470 and 1096 are exactly the lowest pair a slot is still shown for, so the tests that
        // leave the build alone sit on the accepted side of the limit.
        SetBuild(3470, 1096);
    }

    // The running build's changelists, as its version file gives them.
    void SetBuild(int engine, int project) {
        game->versionFile.SetValue(NHashedString("Version"), NHashedString("EngineVersion"), NString(std::to_string(engine).c_str()));
        game->versionFile.SetValue(NHashedString("Version"), NHashedString("GameVersion"), NString(std::to_string(project).c_str()));
    }

    static NSerialResource* Store() { return NSerialResource::GetInstance(); }

    // Persistent metadata for a slot, written as "defaultsave" of the profile by the running build.
    void WriteSlot(char const* profile, int streak) {
        // Clearing before the write keeps packages of earlier steps out of the file; clearing
        // after it keeps a later read from finding the values in memory. A failed ASSERT leaves
        // this helper alone, not the test, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        Store()->Clear();
        NSerialDataPackage& events = Store()->EditPackage(QuenorGame::kSessionEventGUID, kMetadata);
        EZ(events, "Streak", "Streak", std::to_string(streak).c_str());
        EZ(events, "PlayTime", "PlayTime", "754.5");
        NPlayerProfile const slot{NHashedString(profile)};
        ASSERT_TRUE(Store()->Save(slot, Store()->CreateSavedGame(slot, NHashedString(QuenorGame::kDefaultSaveName))));
        Store()->Clear();
    }

    // Path of the profile's "defaultsave", or of its backup when the flag is set. The text is
    // copied into a std::string, so the result does not depend on the path object it came from.
    std::string SavePath(char const* profile, bool backup) {
        NPlayerProfile const slot{NHashedString(profile)};
        return Store()->GetSaveFilePath(slot, NSavedGame(NHashedString(QuenorGame::kDefaultSaveName)), backup).text;
    }

    SaveSlotSummary Summary(char const* profile) {
        SaveSlotSummary summary;
        // The odd value shows whether an empty slot really resets the fields: a read that left the
        // summary untouched would return 12345 where the tests expect 0.
        summary.Streak = 12345;  // the read starts from the empty summary
        game->GetSaveSlotSummary(summary, NHashedString(profile));
        return summary;
    }

    // Reads the whole log as it stands, earlier steps included, so a search has to name something
    // particular to its own step, such as the slot and the build numbers.
    static std::string Log() { return ReadFileBytes(NLogger::GetInstance()->GetLogFilePath().text); }
};

// Spreads the fields over the player, world and session event packages of the metadata set, with
// misleading entries among them that the summary has to pass over.
TEST_F(SavesTest, TheSummaryReadsEveryFieldTheSlotsSaveHolds) {
    Store()->Clear();
    NSerialDataPackage& player = Store()->EditPackage(QuenorGame::kPlayerGUID, kMetadata);
    EZ(player, "Health", "Health", "3.5");
    EZ(player, "Health", "MaxHealth", "6");
    EZ(player, "Health", "Shield", "1.25");
    Datum(player, "Coins", "120");
    Datum(player, "Keys", "2");
    Datum(player, "Ammo", "9");
    Datum(player, "Bombs", "4");
    Datum(player, "CoinsCap", "999");
    Datum(player, "KeysCap", "9");
    Datum(player, "AmmoCap", "20");
    Datum(player, "BombsCap", "8");
    Datum(player, "Gems", "77");  // not a summary field
    Datum(player, "Keys", "3");   // a name saved twice keeps its last value
    NDefFileNode& equipment = player.GetChildForOutput(NHashedString("Equipment"));
    // This location bears the right name but has no Capacity, and its item must not become the
    // secondary weapon.
    NDefFileNode& noCapacity = Child(equipment, "Location");
    noCapacity.SetKeyValueText(NHashedString("Name"), "Secondary");
    Child(noCapacity, "Equipment").SetKeyValueText(NHashedString("Definition"), "Ignored.ndd");
    // A complete location under another name: its Sword.ndd must not be taken either, so the
    // location is chosen by name and not by position.
    NDefFileNode& primary = Child(equipment, "Location");
    primary.SetKeyValueText(NHashedString("Name"), "Primary");
    primary.SetKeyValueText(NHashedString("Capacity"), "1");
    Child(primary, "Equipment").SetKeyValueText(NHashedString("Definition"), "Sword.ndd");
    // Three entries in a location of capacity 2. The summary is expected to give the last
    // definition, Boomerang.ndd; the entry without one in the middle neither ends the search nor
    // blanks the result.
    NDefFileNode& secondary = Child(equipment, "Location");
    secondary.SetKeyValueText(NHashedString("Name"), "Secondary");
    secondary.SetKeyValueText(NHashedString("Capacity"), "2");
    Child(secondary, "Equipment").SetKeyValueText(NHashedString("Definition"), "Bomb.ndd");
    Child(secondary, "Equipment");  // without a definition
    Child(secondary, "Equipment").SetKeyValueText(NHashedString("Definition"), "Boomerang.ndd");
    EZ(player, "Lives", "StartingLives", "5");
    EZ(player, "NewGamePlus", "ActualLevel", "2");
    NSerialDataPackage& worldState = Store()->EditPackage(QuenorGame::kWorldGUID, kMetadata);
    EZ(worldState, "World", "NextLoc.Map", "Caves");
    // The part before the underscore names the string table: Trial_Caves gives Trial_Strings.
    EZ(worldState, "World", "NextLoc.Campaign", "Trial_Caves");
    NSerialDataPackage& events = Store()->EditPackage(QuenorGame::kSessionEventGUID, kMetadata);
    EZ(events, "PlayTime", "PlayTime", "754.5");
    // A negative streak has to keep its sign through the text form and back.
    EZ(events, "Streak", "Streak", "-2");
    NPlayerProfile const slot{NHashedString("slot1")};
    ASSERT_TRUE(Store()->Save(slot, Store()->CreateSavedGame(slot, NHashedString(QuenorGame::kDefaultSaveName))));
    // With the store empty, the values expected below can come from the written file alone.
    Store()->Clear();

    SaveSlotSummary const s = Summary("slot1");
    EXPECT_TRUE(s.bValid);
    EXPECT_TRUE(s.bStartingLivesShown);
    EXPECT_EQ(s.Health, 3.5f);
    EXPECT_EQ(s.MaxHealth, 6.0f);
    EXPECT_EQ(s.Shield, 1.25f);
    EXPECT_EQ(s.Coins, 120);
    EXPECT_EQ(s.Keys, 3);
    EXPECT_EQ(s.Ammo, 9);
    EXPECT_EQ(s.Bombs, 4);
    EXPECT_EQ(s.CoinsCap, 999);
    EXPECT_EQ(s.KeysCap, 9);
    EXPECT_EQ(s.AmmoCap, 20);
    EXPECT_EQ(s.BombsCap, 8);
    EXPECT_STREQ(s.SecondaryDefinition.text, "Boomerang.ndd");
    EXPECT_EQ(s.Lives, 5);
    EXPECT_EQ(s.ActualLevel, 2);
    EXPECT_EQ(s.NextMap, NHashedString("Caves"));
    EXPECT_EQ(s.CampaignStrings, NHashedString("Trial_Strings"));
    EXPECT_EQ(s.PlayTime, 754.5f);
    EXPECT_EQ(s.Streak, -2);

    // A campaign name of one word names its table whole; a set without the packages leaves their fields empty.
    SaveSlotSummary other;
    NSerialDataPackage& solo = Store()->EditPackage(QuenorGame::kWorldGUID, NHashedString("other_set"));
    EZ(solo, "World", "NextLoc.Campaign", "Solo");
    ASSERT_TRUE(Store()->Save(slot, NSavedGame(NHashedString(QuenorGame::kDefaultSaveName))));
    // Called directly because this form takes the name of the set to read. The set holds just the
    // world package, which is enough for a valid summary; the player and session event fields stay
    // at their empty values.
    game->ReadSaveSlotSummary(other, NHashedString("slot1"), NHashedString("other_set"), false);
    EXPECT_TRUE(other.bValid);
    EXPECT_FALSE(other.bStartingLivesShown);
    EXPECT_EQ(other.CampaignStrings, NHashedString("Solo_Strings"));
    EXPECT_EQ(other.Health, 0.0f);
    EXPECT_EQ(other.Streak, 0);
    EXPECT_EQ(other.NextMap, NHashedString());
}

TEST_F(SavesTest, ASlotWithoutASaveOrWithoutMetadataIsEmpty) {
    EXPECT_FALSE(Summary("slot2").bValid);
    // The helper put 12345 into the field beforehand, so 0 shows that a missing save also clears
    // the summary.
    EXPECT_EQ(Summary("slot2").Streak, 0);
    // A save of the slot without the persistent metadata set.
    NSerialDataPackage& events = Store()->EditPackage(QuenorGame::kSessionEventGUID, NHashedString());
    // The package goes into the default set, so the slot does have a file, but one without the
    // metadata set that the summary is read from.
    EZ(events, "Streak", "Streak", "4");
    NPlayerProfile const slot{NHashedString("slot2")};
    ASSERT_TRUE(Store()->Save(slot, Store()->CreateSavedGame(slot, NHashedString(QuenorGame::kDefaultSaveName))));
    EXPECT_FALSE(Summary("slot2").bValid);
}

TEST_F(SavesTest, ASaveFromABuildOlderThanTheMinimumShowsAsAnEmptySlotAndTheLogSaysWhy) {
    struct Case {
        int engine, project;
        bool shown;
    };
    // Both numbers must reach their minimum. 3469 with 5000 fails on the engine although the game
    // version is far above its limit, 3470 with 1095 fails by one on the game version, and 3470
    // with 1096 just passes.
    Case const cases[] = {{3469, 1096, false}, {3469, 5000, false}, {3470, 1095, false}, {3470, 1096, true}, {4000, 2000, true}};
    for (Case const& c : cases) {
        SetBuild(c.engine, c.project);
        ASSERT_NO_FATAL_FAILURE(WriteSlot("slot3", 7));
        // The reading build is well above the minimum in each case, so the result depends on the
        // numbers stored in the save and not on those of the reader.
        SetBuild(4000, 2000);
        SaveSlotSummary const s = Summary("slot3");
        EXPECT_EQ(s.bValid, c.shown) << c.engine << "/" << c.project;
        EXPECT_EQ(s.Streak, c.shown ? 7 : 0);
        std::string const line = "Save slot \"slot3\" shows as empty: its save was written by engine changelist " + std::to_string(c.engine) +
                                 " and game version " + std::to_string(c.project);
        // Checks both directions: the line must be there for a hidden save and absent for a shown
        // one. Each case has its own pair of numbers, so a line left by an earlier case cannot
        // match.
        EXPECT_EQ(Log().find(line) != std::string::npos, !c.shown) << line;
    }
    // A build whose own version file is below the minimum cannot show its own saves: the log says so too.
    SetBuild(1, 1);
    ASSERT_NO_FATAL_FAILURE(WriteSlot("slot3", 7));
    EXPECT_FALSE(Summary("slot3").bValid);
    EXPECT_NE(Log().find("this build writes 1 and 1"), std::string::npos);
}

TEST_F(SavesTest, AnOutdatedSaveIsKeptUnlessTheCallerOverwritesIt) {
    SetBuild(3000, 500);
    ASSERT_NO_FATAL_FAILURE(WriteSlot("slot1", 9));
    // The exact bytes are kept for comparison, since a refused write must leave the file itself
    // unchanged and not merely return false.
    std::string const before = ReadFileBytes(SavePath("slot1", false));
    ASSERT_FALSE(before.empty());

    // The running build now meets the minimum while the save on disk still carries 3000 and 500,
    // which makes it outdated. WriteSavedGame works on slot1 because the fixture made it the
    // current profile.
    SetBuild(3470, 1096);
    EXPECT_TRUE(game->IsSaveOutdated(NHashedString("slot1"), NHashedString(QuenorGame::kDefaultSaveName)));
    EXPECT_FALSE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), false));
    EXPECT_EQ(ReadFileBytes(SavePath("slot1", false)), before) << "the old save is left as it was";
    EXPECT_NE(Log().find("The saved game \"defaultsave\" of profile \"slot1\" is kept, not overwritten"), std::string::npos);

    // The front end asked the player: the save is written.
    NSerialDataPackage& events = Store()->EditPackage(QuenorGame::kSessionEventGUID, kMetadata);
    EZ(events, "Streak", "Streak", "3");
    EXPECT_TRUE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), true));
    // The new file carries 3470 and 1096, so the same slot no longer counts as outdated.
    EXPECT_FALSE(game->IsSaveOutdated(NHashedString("slot1"), NHashedString(QuenorGame::kDefaultSaveName)));
    EXPECT_EQ(Summary("slot1").Streak, 3);

    // A save this same build wrote is its own to replace, even when the build is below the minimum.
    SetBuild(1, 1);
    // This write needs no permission for its own sake; it puts a save with the numbers 1 and 1 on
    // disk. The write without permission below then succeeds because those match the running
    // build, although the summary would show such a save as empty.
    EXPECT_TRUE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), true));
    EXPECT_FALSE(game->IsSaveOutdated(NHashedString("slot1"), NHashedString(QuenorGame::kDefaultSaveName)));
    EXPECT_TRUE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), false));
}

TEST_F(SavesTest, ADamagedSaveIsReadFromItsBackupAndAnUnreadableOneLeavesTheSlotEmpty) {
    ASSERT_NO_FATAL_FAILURE(WriteSlot("slot1", 5));
    std::string const whole = ReadFileBytes(SavePath("slot1", false));
    // The cuts below need some length to work on: taking 3 from a smaller unsigned size would wrap
    // round and leave the text whole.
    ASSERT_GT(whole.size(), 16u);
    ASSERT_TRUE(WriteFileBytes(SavePath("slot1", true), whole));
    struct Damage {
        char const* what;
        std::string bytes;
    };
    // Each case replaces the main file while the backup keeps the intact bytes. The counted string
    // constructors matter for the grown case, because a literal of zero bytes would end at the
    // first one.
    Damage const damages[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"empty", std::string()},
        {"garbage", std::string(whole.size(), '\xEE')},
        {"grown", whole + std::string(64, '\0')},
    };
    for (Damage const& damage : damages) {
        ASSERT_TRUE(WriteFileBytes(SavePath("slot1", false), damage.bytes));
        SaveSlotSummary const s = Summary("slot1");
        EXPECT_TRUE(s.bValid) << damage.what;
        EXPECT_EQ(s.Streak, 5) << damage.what;
        EXPECT_EQ(s.PlayTime, 754.5f) << damage.what;
    }
    // Without a sound backup the slot is empty, and nothing breaks.
    ASSERT_TRUE(WriteFileBytes(SavePath("slot1", false), whole.substr(0, whole.size() - 3)));
    // Now both files are bad: the main one lacks just its last 3 bytes, and the backup is filler.
    // Even so small a loss has to be noticed, or the slot would still show.
    ASSERT_TRUE(WriteFileBytes(SavePath("slot1", true), std::string(40, '\x7F')));
    EXPECT_FALSE(Summary("slot1").bValid);
}

// Calls EndGame in three states: with the save-select screen active, with a session in play, and
// after the session with no player. Only the middle one may write the slot and change the streak.
TEST_F(SavesTest, EndGameKeepsOnlyThePersistentMetadataAndWritesItAsTheSlotsSave) {
    game->CurrentProfile = NHashedString("slot2");
    NEntity* const player = Body(QuenorGame::kPlayerGUID, 40.0f, 50.0f);
    game->PlayerEntity = player;
    NEntity* const events = Build("NEntity", QuenorGame::kSessionEventGUID);
    events->AddComponent<StreakComponent>()->Streak = 2;
    events->AddComponent<PlayTimeComponent>()->PlayTime = 31.0f;
    game->namedEntities.insert(events, NHashedString("Session Event Entity"));
    Body(0x100, 1.0f, 2.0f);

    // While the save-select screen runs, it writes the slots itself.
    game->ActiveThreeSlot = reinterpret_cast<ThreeSlot*>(game);
    // With ActiveThreeSlot set, the call must neither write a file nor leave the player's package
    // in the store.
    game->EndGame();
    game->ActiveThreeSlot = nullptr;
    EXPECT_FALSE(PathExists(SavePath("slot2", false)));
    EXPECT_FALSE(Store()->HasPackage(QuenorGame::kPlayerGUID, NHashedString()));

    game->EndGame();
    NSerialDataSet const& defaults = Store()->GetDataSet(NHashedString());
    // The player and the entity 0x100 are alive too, so a count of one shows that their packages
    // were dropped and not just that the session event's was kept.
    ASSERT_EQ(defaults.packages.count, 1u);
    EXPECT_TRUE(Store()->HasPackage(QuenorGame::kSessionEventGUID, NHashedString()));
    NSerialDataSet const& metadata = Store()->GetDataSet(kMetadata);
    ASSERT_EQ(metadata.packages.count, 1u);
    EXPECT_TRUE(Store()->HasPackage(QuenorGame::kSessionEventGUID, kMetadata));
    // A failure after a winning streak starts a losing one: 2 becomes -1, not 1.
    EXPECT_EQ(events->GetComponent<StreakComponent>()->Streak, -1) << "leaving a session counts as a failure";

    SaveSlotSummary const s = Summary("slot2");
    EXPECT_TRUE(s.bValid);
    EXPECT_EQ(s.Streak, -1);
    EXPECT_EQ(s.PlayTime, 31.0f);
    EXPECT_EQ(s.Health, 0.0f) << "the player's state is not kept past the end of the session";

    // The session over, no player is in play (the title screen after a game over or a return to the
    // title): closing the window there ends nothing more and counts no second failure.
    game->PlayerEntity = nullptr;
    game->EndGame();
    // Another counted failure would have made this -2.
    EXPECT_EQ(events->GetComponent<StreakComponent>()->Streak, -1) << "the ended session is not counted twice";
    EXPECT_EQ(Summary("slot2").Streak, -1);
    game->PlayerEntity = player;
    game->namedEntities.remove(NHashedString("Session Event Entity"));
}

// Saves a session, tears down all that holds it in memory, and rebuilds the player and the session
// entity from the quick save file alone.
TEST_F(SavesTest, AQuickSaveBroughtIntoAFreshGameRestoresThePlayerAndTheSeed) {
    game->CurrentProfile = NHashedString("slot1");
    SetRoom(3, 2);
    // Room (3, 2) at 256 by 208 per room: x is 768 + 72 = 840 and y is 416 + 150 = 566. The same
    // room is made current again before the player is rebuilt, so the same numbers must come back.
    NEntity* const player = Body(QuenorGame::kPlayerGUID, 3 * 256.0f + 72.0f, 2 * 208.0f + 150.0f);
    NHealthComponent* const health = player->AddComponent<NHealthComponent>();
    health->MaxHealth = 8.0f;
    health->Health = 5.5f;
    game->PlayerEntity = player;
    // This GUID lies below 0x80010000, where run-time entities begin, so the entity is saved
    // without a room record.
    NEntity* const session = Build("NEntity", 0x80000003u);
    session->AddComponent<SeedComponent>()->FixedTimeSeed = 0x5EEDF00Du;
    game->namedEntities.insert(session, NHashedString("Session Entity"));
    ASSERT_TRUE(game->QuickSave());

    // A fresh game object and store, as a new process has.
    game->namedEntities.remove(NHashedString("Session Entity"));
    game->PlayerEntity = nullptr;
    game->worldEntity = nullptr;
    // The entities go while the old game still exists, since destroying one can still have it
    // recorded in its room. The store goes next, so that no package survives in memory to stand in
    // for the file.
    NEntityFactory::DestroyAllEntities();
    NSerialResource::DestroyInstance();
    delete game;
    game = new QuenorGame();
    // The engine has to be pointed at the new object before entities are built again, as the old
    // one is deleted. The profile and the build numbers belong to the game object and are set
    // anew.
    NCore::SetInstance(game);
    game->CurrentProfile = NHashedString("slot1");
    SetBuild(3470, 1096);
    game->worldEntity = Cast<WorldEntity>(Build("WorldEntity", QuenorGame::kWorldGUID));
    // The fixture's place and records pointed to components of the destroyed world entity, so they
    // are renewed along with it.
    place = game->worldEntity->AddComponent<WorldComponent>();
    records = game->worldEntity->AddComponent<DynEntRecComponent>();

    // Loading brings the saved packages back into the store; the entities get their state when
    // they are built under their old GUIDs below.
    ASSERT_TRUE(game->QuickLoad());
    SetRoom(3, 2);
    NEntity* const back = Build("NEntity", QuenorGame::kPlayerGUID);
    NVec3 const position = PositionOf(back);
    EXPECT_EQ(position.x, 3 * 256.0f + 72.0f);
    EXPECT_EQ(position.y, 2 * 208.0f + 150.0f);
    ASSERT_NE(back->GetComponent<NHealthComponent>(), nullptr);
    EXPECT_EQ(back->GetComponent<NHealthComponent>()->Health, 5.5f);
    EXPECT_EQ(back->GetComponent<NHealthComponent>()->MaxHealth, 8.0f);
    NEntity* const seed = Build("NEntity", 0x80000003u);
    ASSERT_NE(seed->GetComponent<SeedComponent>(), nullptr);
    EXPECT_EQ(seed->GetComponent<SeedComponent>()->FixedTimeSeed, 0x5EEDF00Du);

    // Without a quick save there is nothing to load.
    NPlayerProfile const slot{NHashedString("slot1")};
    // The packages loaded earlier do not count: once the file is deleted, QuickLoad has to report
    // failure.
    Store()->DeleteSavedGame(slot, NSavedGame(NHashedString(QuenorGame::kQuickSaveName)));
    EXPECT_FALSE(game->QuickLoad());
}

}  // namespace
