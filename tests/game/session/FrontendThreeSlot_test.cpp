// What the save-slot screen writes through the game: a new game in an empty slot, a slot's save loaded
// before its campaign starts, the legacy switch, the preview standing in for the player, and the ending's
// new-game-plus save that leads back to the title screen. The game object's links are the real ones; the
// campaign loader is a recording stand-in.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FrontEndServices.h"
#include "NAtomicFile.h"
#include "GameComponentFactory.h"
#include "NDefMgr.h"
#include "NLocMgr.h"
#include "NMenuMgr.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "QuenorGame.h"
#include "SaveHooksFixture.h"
#include "NSubroutineMgr.h"
#include "SessionCounters.h"
#include "Staging_Ending.h"
#include "SuccessionComponent.h"
#include "ThreeSlot.h"
#include "ThreeSlotNotices.h"
#include "World.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/TestFiles.h"

namespace {

NHashedString const kMetadata(QuenorGame::kPersistentMetadataSet);
NSavedGame const kDefaultSave{NHashedString(QuenorGame::kDefaultSaveName)};

// What the stand-in campaign loader saw when the travel entered the campaign.
struct CampaignStart {
    int count = 0;
    std::string campaign;
    bool storeHeldSlotPlayer = false;
};
CampaignStart gStart;
int gTitleCards = 0;
bool gNothingLoaded = false, gSaveLoaded = false;

void RecordCampaign(NString campaign) {
    ++gStart.count;
    gStart.campaign = campaign.text;
    bool found = false;
    NSerialDataPackage const& player = NSerialResource::GetInstance()->GetPackage(QuenorGame::kPlayerGUID, &found, NHashedString());
    gStart.storeHeldSlotPlayer = found && player.GetKeyValue(NHashedString("Marker")) == NString("slot player");
}

void RecordTitleCard(bool nothingLoaded, bool saveLoaded) {
    ++gTitleCards;
    gNothingLoaded = nothingLoaded;
    gSaveLoaded = saveLoaded;
}

// The stand-in campaign builds nothing to check: a session is playable once its campaign was entered.
NString CheckStandInSession() { return gStart.count > 0 ? NString() : NString("no campaign was entered"); }
std::string gAbandoned;
void RecordAbandoned(NString const& reason) { gAbandoned = reason.text; }

class FrontendThreeSlot : public SaveHooksTest {
protected:
    void SetUpGame() override {
        SaveHooksTest::SetUpGame();
        RegisterComponentCreator(&CreateGameComponent);
        NDefMgr::DestroyInstance();
        game->versionFile.SetValue(NHashedString("Version"), NHashedString("EngineVersion"), NString("3470"));
        game->versionFile.SetValue(NHashedString("Version"), NHashedString("GameVersion"), NString("1096"));
        NSerialResource::SetChangelistQuery([](uint32_t* engine, uint32_t* project) {
            *engine = 3470;
            *project = 1096;
        });
        QuenorGame::InstallFrontEndLinks();
        FrontEndServices links = GetFrontEndServices();
        links.startLevelTitleCard = &RecordTitleCard;
        links.checkSessionBuilt = &CheckStandInSession;
        links.abandonSession = &RecordAbandoned;
        SetFrontEndServices(links);
        gAbandoned.clear();
        World::Links world;
        world.startCampaign = &RecordCampaign;
        World::SetLinks(world);
        gStart = CampaignStart();
        gTitleCards = 0;
        game->CurrentProfile = NHashedString("etc");
        EntityTest::AddDefinition("ThreeSlot.ndd", "<Spatial/>");
        EntityTest::AddDefinition("AdaptableCameraMixin.ndd", "<Camera Adaptable=\"true\"/>");
        EntityTest::AddDefinition("SessionEvent.ndd", "<GUID GUID=\"80000007\"/><Streak/><Succession/>");
        for (char const* name : {"QK_Pellin (Playable).ndd", "QK_Starling (Playable).ndd", "QK_Grackle (Playable).ndd", "QK_Thrush (Playable).ndd",
                                 "QK_Wayfarer (Playable).ndd"}) {
            EntityTest::AddDefinition(name, "<GUID GUID=\"80000001\"/><Spatial/><Health Max=\"6\" Default=\"6\"/><Script/>");
        }
    }
    void TearDownGame() override {
        // A title screen still to open enters it now, while the session entities it drops still live.
        NMenuMgr::DestroyInstance();
        game->namedEntities.clear();
        World::SetLinks(World::Links());
        SetFrontEndServices(FrontEndServices());
        NSubPalMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
        SaveHooksTest::TearDownGame();
    }
    static NSerialResource* Store() { return NSerialResource::GetInstance(); }

    // A slot's save as a finished session leaves it: the session events (streak, legacy) in both sets,
    // and a player package in the default set.
    void WriteSlot(char const* profile, int streak, bool vanilla) {
        Store()->Clear();
        NSerialDataPackage& events = Store()->EditPackage(QuenorGame::kSessionEventGUID, NHashedString());
        NSerialComponent::WriteEZInt(events.GetChildForOutput(NHashedString("Streak")), NHashedString("Streak"), streak);
        NSerialComponent::WriteEZBool(events.GetChildForOutput(NHashedString("Succession")), NHashedString("bVanilla"), vanilla);
        Store()->EditPackage(QuenorGame::kPlayerGUID, NHashedString()).SetKeyValueText(NHashedString("Marker"), "slot player");
        Store()->CopyDataSet(NHashedString(), kMetadata);
        NPlayerProfile const slot{NHashedString(profile)};
        ASSERT_TRUE(Store()->Save(slot, Store()->CreateSavedGame(slot, kDefaultSave.name)));
        Store()->Clear();
    }
    // The GUIDs of a set of the profile's saved "defaultsave", read back from the disk.
    std::string SavedGUIDs(char const* profile, NHashedString set) {
        NSerialResource* const store = Store();
        if (!store->Load(NPlayerProfile(NHashedString(profile)), kDefaultSave)) return "no save";
        std::string out;
        for (NUtilMapIter<NSerialDataPackage, unsigned int> it(store->GetDataSet(set).packages); it.valid(); it.next()) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X ", it.node->key);
            out += hex;
        }
        return out;
    }
    bool SavedVanilla(char const* profile) {
        NSerialDataPackage package;
        bool vanilla = false;
        if (Store()->ReadPackageFromSave(package, QuenorGame::kSessionEventGUID, NPlayerProfile(NHashedString(profile)), kDefaultSave, NHashedString(), nullptr)) {
            NSerialComponent::ReadEZBool(*package.GetChildByName(NHashedString("Succession")), NHashedString("bVanilla"), vanilla);
        }
        return vanilla;
    }
    int SavedStreak(char const* profile) {
        NSerialDataPackage package;
        int streak = -1;
        if (Store()->ReadPackageFromSave(package, QuenorGame::kSessionEventGUID, NPlayerProfile(NHashedString(profile)), kDefaultSave, NHashedString(), nullptr)) {
            NSerialComponent::ReadEZInt(*package.GetChildByName(NHashedString("Streak")), NHashedString("Streak"), streak);
        }
        return streak;
    }
    // The screen made and started as the title's Play does, then ended with the slot chosen.
    void StartIn(int slot, bool withSessionEvents) {
        ThreeSlot screen;
        screen.Init();
        EXPECT_EQ(game->ActiveThreeSlot, &screen);
        EXPECT_EQ(game->GetFallbackPlayerEntity(), screen.viewEntity->GetHandle()) << "the preview stands in for the player";
        screen.selectedSlot = slot;
        screen.SelectSlot();
        screen.selectedCharacter = 2;
        Body(0x123, 1.0f, 2.0f);  // a stray entity of the screen's time, which the new save must not keep
        if (withSessionEvents) {
            // The campaign's start makes the session-event entity; here it is made at once, restoring
            // whatever the store holds for it.
            NEntity* const events = NEntityFactory::BuildEntity(EntityTest::Defs({"SessionEvent.ndd"}), NHashedString("NEntity"), NHandle(), ThreeSlot::kNoGUID);
            game->namedEntities.insert(events, NHashedString("Session Event Entity"));
        }
        screen.chosen = true;
        screen.Deinit(false);
        // The screen's pointer is cleared; a screen opened again after a refused start takes its place.
        NSubroutine* const reopened = NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(ThreeSlot::kSubroutineName));
        EXPECT_EQ(game->ActiveThreeSlot, static_cast<ThreeSlot*>(reopened));
    }
};

TEST_F(FrontendThreeSlot, ANewGameInAnEmptySlotWritesOnlyThePersistentMetadataInBothSets) {
    StartIn(0, false);
    EXPECT_EQ(game->CurrentProfile, NHashedString("slot1"));
    EXPECT_EQ(gTitleCards, 1);
    EXPECT_TRUE(gNothingLoaded);
    EXPECT_FALSE(gSaveLoaded);
    EXPECT_EQ(game->PlayerDefinitionFileName, NString("QK_Grackle (Playable).ndd")) << "the chosen character plays";
    EXPECT_EQ(gStart.campaign, "QP_Quenor Prefabs.qdd") << "play from the screen begins in the default campaign";
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 1.0f);
    EXPECT_EQ(SavedGUIDs("slot1", NHashedString()), "80000007 ");
    EXPECT_EQ(SavedGUIDs("slot1", kMetadata), "80000007 ");
}

TEST_F(FrontendThreeSlot, ASlotWithASaveIsLoadedBeforeItsCampaignStartsAndWrittenBackPersistentOnly) {
    WriteSlot("slot2", 4, false);
    StartIn(1, true);
    EXPECT_EQ(gStart.count, 1);
    EXPECT_TRUE(gStart.storeHeldSlotPlayer) << "the campaign's entities are built from the loaded save, which the preview left as it was";
    EXPECT_FALSE(gNothingLoaded);
    EXPECT_TRUE(gSaveLoaded);
    EXPECT_EQ(SavedStreak("slot2"), 4) << "the session events carried over";
    EXPECT_EQ(SavedGUIDs("slot2", NHashedString()), "80000007 ");
    EXPECT_EQ(SavedGUIDs("slot2", kMetadata), "80000007 ");
}

TEST_F(FrontendThreeSlot, SwitchingLegacyTwiceRewritesTheSlotEachTimeAndEndsWhereItBegan) {
    WriteSlot("slot1", 2, false);
    ThreeSlot screen;
    screen.Init();
    ASSERT_TRUE(screen.SlotHasData(0));
    EXPECT_FALSE(screen.SlotHasData(1));
    screen.ToggleLegacy();
    EXPECT_TRUE(SavedVanilla("slot1"));
    EXPECT_EQ(SavedStreak("slot1"), 2);
    EXPECT_EQ(SavedGUIDs("slot1", kMetadata), "80000007 ");
    screen.SelectSlot();
    screen.ToggleLegacy();
    EXPECT_FALSE(SavedVanilla("slot1"));
    screen.Deinit(true);
    EXPECT_EQ(game->CurrentProfile, NHashedString("etc"));
}

TEST_F(FrontendThreeSlot, TheEndingSavesTheNewGamePlusCheckpointAndReturnsToTheTitle) {
    game->CurrentProfile = NHashedString("slot3");
    NEntity* const events = NEntityFactory::BuildEntity(EntityTest::Defs({"SessionEvent.ndd"}), NHashedString("NEntity"), NHandle(), ThreeSlot::kNoGUID);
    events->GetComponent<StreakComponent>()->Streak = 1;
    game->namedEntities.insert(events, NHashedString("Session Event Entity"));
    Body(0x321, 5.0f, 5.0f);
    Staging_Ending* const ending = new Staging_Ending();
    EXPECT_NEAR(ending->timeLimit, ending->ScenesEnd() + 2.8f, 1e-4f);
    ending->Init();
    ending->finished = true;
    ending->Deinit(false);
    delete ending;
    EXPECT_EQ(SavedStreak("slot3"), 2) << "a completed campaign counts as a success";
    EXPECT_EQ(SavedGUIDs("slot3", NHashedString()), "80000007 ");
    EXPECT_EQ(SavedGUIDs("slot3", kMetadata), "80000007 ");
    EXPECT_TRUE(game->bMusicDuckingSuspended) << "the music is the ending's while the credits roll";
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 1.0f);
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    EXPECT_TRUE(menus->IsOpenMenuPending() || menus->IsTitleScreenMenuOpen()) << "the title screen opens";
    // The credits end, and the ending's tune with them: the game has the music back.
    menus->DeleteAllMenus();
    EXPECT_FALSE(game->bMusicDuckingSuspended);
}

// An ending stopped from outside (the game reset under it) rolls no credits and stops its tune: it leaves
// the music to the game.
TEST_F(FrontendThreeSlot, AnEndingStoppedFromOutsideLeavesTheMusicToTheGame) {
    Staging_Ending* const ending = new Staging_Ending();
    ending->Init();
    ending->Deinit(true);
    delete ending;
    EXPECT_FALSE(game->bMusicDuckingSuspended);
}

TEST_F(FrontendThreeSlot, TheEndingsClosingTitleFadesInHoldsAndFadesOut) {
    struct Case {
        float a, level;
    };
    Case const cases[] = {{0.0f, 1.0f}, {0.325f, 0.5f}, {0.65f, 0.0f}, {1.4f, 0.0f}, {2.15f, 0.0f}, {2.475f, 0.5f}, {2.8f, 1.0f}, {9.0f, 1.0f}};
    for (Case const& c : cases) EXPECT_NEAR(Staging_Ending::ClosingFadeLevel(c.a), c.level, 1e-4f) << c.a;
    EXPECT_EQ(Staging_Ending::TitleX(100.0f), 78.0f);
    EXPECT_EQ(Staging_Ending::TitleX(101.0f), 77.0f);
}

}  // namespace

namespace {

// What a slot's row reads from its save: a save that holds a hero shows that hero's health, secondary
// weapon and new-game-plus level; the save a lost run leaves holds the session's events alone (play time,
// a streak of -1) and no hero.
TEST_F(FrontendThreeSlot, ASlotsRowReadsTheHeroOnlyFromASaveThatHoldsOneAndALostRunKeepsItsTimeAndStreak) {
    Store()->Clear();
    NSerialDataPackage& events = Store()->EditPackage(QuenorGame::kSessionEventGUID, NHashedString());
    NSerialComponent::WriteEZInt(events.GetChildForOutput(NHashedString("Streak")), NHashedString("Streak"), 3);
    NSerialComponent::WriteEZFloat(events.GetChildForOutput(NHashedString("PlayTime")), NHashedString("PlayTime"), 754.0f);
    NSerialDataPackage& hero = Store()->EditPackage(QuenorGame::kPlayerGUID, NHashedString());
    NDefFileNode& health = hero.GetChildForOutput(NHashedString("Health"));
    NSerialComponent::WriteEZFloat(health, NHashedString("Health"), 5.0f);
    NSerialComponent::WriteEZFloat(health, NHashedString("MaxHealth"), 8.0f);
    NSerialComponent::WriteEZFloat(health, NHashedString("Shield"), 2.0f);
    NDefFileNode location;
    location.name = NHashedString("Location");
    location.SetKeyValueText(NHashedString("Name"), "Secondary");
    location.SetKeyValueText(NHashedString("Capacity"), "1");
    NDefFileNode item;
    item.name = NHashedString("Equipment");
    item.SetKeyValueText(NHashedString("Definition"), "Dagger");
    location.children.push(item);
    hero.GetChildForOutput(NHashedString("Equipment")).children.push(location);
    NSerialComponent::WriteEZInt(hero.GetChildForOutput(NHashedString("NewGamePlus")), NHashedString("ActualLevel"), 2);
    Store()->CopyDataSet(NHashedString(), kMetadata);
    NPlayerProfile const slot{NHashedString("slot1")};
    ASSERT_TRUE(Store()->Save(slot, Store()->CreateSavedGame(slot, kDefaultSave.name)));
    Store()->Clear();

    ThreeSlot screen;
    screen.Init();
    SaveSlotSummary const& held = screen.slotSummaries[0];
    ASSERT_TRUE(held.bValid);
    EXPECT_EQ(held.Health, 5.0f);
    EXPECT_EQ(held.MaxHealth, 8.0f);
    EXPECT_EQ(held.Shield, 2.0f);
    EXPECT_EQ(std::string(held.SecondaryDefinition.text), "Dagger");
    EXPECT_EQ(held.ActualLevel, 2);
    EXPECT_EQ(held.Streak, 3);
    EXPECT_EQ(held.PlayTime, 754.0f);
    screen.Deinit(true);

    // A run lost in slot 2: the session closes as a game over closes it.
    game->CurrentProfile = NHashedString("slot2");
    Store()->Clear();
    NEntity* const sessionEvents = NEntityFactory::BuildEntity(EntityTest::Defs({"SessionEvent.ndd"}), NHashedString("NEntity"), NHandle(), ThreeSlot::kNoGUID);
    game->namedEntities.insert(sessionEvents, NHashedString("Session Event Entity"));
    game->CloseSession();
    ThreeSlot after;
    after.Init();
    SaveSlotSummary const& lost = after.slotSummaries[1];
    ASSERT_TRUE(lost.bValid);
    EXPECT_EQ(lost.Streak, -1) << "one run lost";
    EXPECT_EQ(lost.MaxHealth, 0.0f) << "no hero is kept";
    EXPECT_EQ(lost.SecondaryDefinition.length, 0);
    EXPECT_EQ(lost.ActualLevel, 0);
    after.Deinit(true);
}

// The player is told once when a slot's save cannot be read (the slot shows NEW GAME) and when a slot's
// save cannot be written, with the file that was kept.
class FrontendThreeSlotNotices : public FrontendThreeSlot {
protected:
    void SetUpGame() override {
        FrontendThreeSlot::SetUpGame();
        ThreeSlotNotices::Forget();
        std::string const package = ProgramFolder() + "/Quenor.npk";
        if (PathExists(package) && NStreamMgr::GetInstance()->AddPackage(package.c_str())) {
            NLocMgr* const loc = NLocMgr::GetInstance();
            loc->AddStringFile("QuenorGame.txt");
            loc->SetDefaultPath(true);
            loc->SetDefaultPath(false);
            texts = true;
        }
    }
    void TearDownGame() override {
        ThreeSlotNotices::Forget();
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        FrontendThreeSlot::TearDownGame();
    }
    static std::string SavePath(char const* profile) {
        NPlayerProfile const slot{NHashedString(profile)};
        return Store()->GetSaveFilePath(slot, kDefaultSave, false).text;
    }
    // The notices waiting, as texts.
    static std::vector<std::string> Waiting() {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < ThreeSlotNotices::Pending().count; ++i) out.push_back(ThreeSlotNotices::Pending()[i].text);
        return out;
    }
    bool texts = false;
};

TEST_F(FrontendThreeSlotNotices, ADamagedSlotSaveIsToldOnceWithTheFileThatIsKept) {
    WriteSlot("slot1", 1, false);
    std::string const damaged = SavePath("slot2");
    std::filesystem::create_directories(std::filesystem::path(damaged).parent_path());
    { std::ofstream(damaged, std::ios::binary) << "not a save at all"; }
    // A slot whose save reads is not told of, nor an empty one.
    EXPECT_EQ(ThreeSlotNotices::UnreadableSaveFile(NHashedString("slot1")).length, 0);
    EXPECT_EQ(ThreeSlotNotices::UnreadableSaveFile(NHashedString("slot3")).length, 0);
    EXPECT_EQ(std::string(ThreeSlotNotices::UnreadableSaveFile(NHashedString("slot2")).text), damaged);
    {
        ThreeSlot screen;
        screen.Init();
        EXPECT_TRUE(screen.SlotHasData(0));
        EXPECT_FALSE(screen.SlotHasData(1)) << "the damaged slot shows NEW GAME";
        EXPECT_TRUE(Waiting().empty()) << "told once the slots are in view, not under the fade";
        screen.Update(ThreeSlot::kFadeInEnd + 0.05f, ThreeSlot::kFadeInEnd + 0.05f);
        std::vector<std::string> const told = Waiting();
        ASSERT_EQ(told.size(), 1u);
        if (texts) {
            EXPECT_NE(told[0].find("slot 2"), std::string::npos) << told[0];
            EXPECT_NE(told[0].find(damaged), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("kept"), std::string::npos) << told[0];
        }
        screen.Deinit(true);
    }
    // The screen opened again does not tell it twice; the file is still there, untouched.
    ThreeSlot again;
    again.Init();
    again.Update(ThreeSlot::kFadeInEnd + 0.05f, ThreeSlot::kFadeInEnd + 0.05f);
    EXPECT_EQ(Waiting().size(), 1u);
    again.Deinit(true);
    std::ifstream kept(damaged, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "not a save at all");
}

// What the notice of a damaged save says a new game does with the file is what the new game's save then
// does: it moves the file to the first free of its names ending in ".damaged", ".damaged.2" and on, and
// with every one of them taken leaves it where it is and saves nothing in the slot. The notice is one text
// whatever names are taken; the cases differ in the files the save leaves and in what the slot then holds.
TEST_F(FrontendThreeSlotNotices, ANewGameDoesWithADamagedSaveWhatItsNoticeSays) {
    ASSERT_TRUE(texts) << "the notices' words come from Quenor.npk beside the tests";
    std::string const path = SavePath("slot2");
    std::filesystem::path const folder = std::filesystem::path(path).parent_path();
    std::string const damaged = path + NSerialResource::kDamagedSuffix;
    auto const numbered = [&damaged](int n) { return n == 1 ? damaged : damaged + "." + std::to_string(n); };
    auto const nameOf = [](std::string const& file) { return std::filesystem::path(file).filename().string(); };
    std::string const crashed = "a save cut short by a crash";
    std::string notice;  // the first case's: every case is told the same
    struct Case {
        char const* what;
        int taken;   // the numbered names already taken, from the first
        int keptAs;  // the number of the name the damaged save is moved to; 0 where it cannot be moved
    };
    Case const cases[] = {
        {"its name free", 0, 1},
        {"its first name taken", 1, 2},
        {"every name taken", kMaxKeptAside, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(WriteFileBytes(path, crashed));
        for (int n = 1; n <= c.taken; ++n) ASSERT_TRUE(WriteFileBytes(numbered(n), "kept before"));
        ThreeSlotNotices::Forget();
        ThreeSlotNotices::SaveUnreadable(NHashedString("slot2"), NString(path.c_str()));
        std::vector<std::string> told = Waiting();
        ASSERT_EQ(told.size(), 1u);
        if (notice.empty()) {
            notice = told[0];
            for (char const* part : {"slot 2", path.c_str(), "\".damaged\"", "\".damaged.2\"", "slot 2 cannot be saved"}) {
                EXPECT_NE(notice.find(part), std::string::npos) << part << " in " << notice;
            }
        }
        EXPECT_EQ(told[0], notice) << "one notice, whatever names are taken";

        game->CurrentProfile = NHashedString("slot2");
        bool const saved = game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), true);
        EXPECT_EQ(saved, c.keptAs != 0);
        // The files under the slot's folder afterwards: what was kept before, untouched, and besides it only
        // the slot's save and the name the damaged file went to (no backup copy of a damaged save is kept).
        std::set<std::string> added;
        std::error_code error;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
            if (!entry.is_directory(error)) added.insert(entry.path().lexically_relative(folder).string());
        }
        for (int n = 1; n <= c.taken; ++n) {
            EXPECT_EQ(added.erase(nameOf(numbered(n))), 1u) << numbered(n);
            EXPECT_EQ(ReadFileBytes(numbered(n)), "kept before");
        }
        std::set<std::string> wanted = {nameOf(path)};
        if (c.keptAs != 0) wanted.insert(nameOf(numbered(c.keptAs)));
        EXPECT_EQ(added, wanted);
        // The slot: the new game's save, which reads, or the damaged file left where it is, and the player
        // told that the game could not be saved.
        told = Waiting();
        if (c.keptAs != 0) {
            EXPECT_EQ(ReadFileBytes(numbered(c.keptAs)), crashed) << "moved to the first free name";
            EXPECT_EQ(ThreeSlotNotices::UnreadableSaveFile(NHashedString("slot2")).length, 0) << "the slot holds a save that reads";
            EXPECT_EQ(told.size(), 1u);
        } else {
            EXPECT_EQ(ReadFileBytes(path), crashed) << "left where it is";
            EXPECT_EQ(std::string(ThreeSlotNotices::UnreadableSaveFile(NHashedString("slot2")).text), path);
            ASSERT_EQ(told.size(), 2u);
            EXPECT_NE(told[1].find("could not be saved in slot 2"), std::string::npos) << told[1];
        }
    }
    std::filesystem::remove_all(folder);
}

TEST_F(FrontendThreeSlotNotices, ASlotSaveThatCannotBeWrittenIsToldOnceUntilASaveGoesThrough) {
    game->CurrentProfile = NHashedString("slot3");
    std::string const path = SavePath("slot3");
    // A folder where the save file belongs: the writer never replaces it.
    ASSERT_TRUE(std::filesystem::create_directories(path));
    EXPECT_FALSE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), false));
    EXPECT_FALSE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), false));
    std::vector<std::string> told = Waiting();
    ASSERT_EQ(told.size(), 1u) << "told once, not at every refused save";
    if (texts) {
        EXPECT_NE(told[0].find("slot 3"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
    }
    ThreeSlotNotices::Forget();
    // Once a save of the slot has gone through, a new failure is told again.
    ASSERT_TRUE(std::filesystem::remove(path));
    EXPECT_TRUE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), false));
    EXPECT_TRUE(Waiting().empty());
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_TRUE(std::filesystem::create_directories(path));
    EXPECT_FALSE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), false));
    EXPECT_EQ(Waiting().size(), 1u);
    // A profile that is no slot (the demonstrations' "etc") is not told of.
    ThreeSlotNotices::Forget();
    ThreeSlotNotices::SaveNotWritten(NHashedString("etc"), NString("/nowhere/packages.nsd"));
    EXPECT_TRUE(Waiting().empty());
}

// A save the system refuses for a reason of its own (a read-only disk, a full one, the save's folder
// removed under the running game) is told with that reason, on screen and in the log, and "the previous
// save is kept" is said only where a previous save is still there.
std::string sFolderToRemove;
int sRefusal = 0;
char const* sRefusedStep = nullptr;

TEST_F(FrontendThreeSlotNotices, ARefusedSaveNamesTheSystemsCauseAndTellsOfAPreviousSaveOnlyWhereThereIsOne) {
    ASSERT_TRUE(texts) << "the notices' words come from Quenor.npk beside the tests";
    std::string const path = SavePath("slot1");
    std::string const folder = std::filesystem::path(path).parent_path().string();
    struct Case {
        char const* what;
        bool previous;       // a save of the slot is there before
        char const* step;    // the writer's step the system refuses, with refusal (null: the folder goes instead)
        int refusal;
        char const* cause;   // as the system words it
        bool kept;           // a previous save is still there afterwards
    };
    Case const cases[] = {
        {"a read-only disk over a save", true, "open", EROFS, "Read-only file system", true},
        {"a read-only disk, no save before", false, "open", EROFS, "Read-only file system", false},
        {"a full disk over a save", true, "write", ENOSPC, "No space left on device", true},
        {"the save's folder removed under the game", true, nullptr, 0, "No such file or directory", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        game->CurrentProfile = NHashedString("slot1");
        std::string before;
        if (c.previous) {
            ASSERT_TRUE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), true));
            before = ReadFileBytes(path);
        }
        ThreeSlotNotices::Forget();
        sFolderToRemove = folder;
        sRefusal = c.refusal;
        sRefusedStep = c.step;
        SetAtomicFileFaultHook([](char const* step) {
            if (sRefusedStep == nullptr) {
                // The folder goes between the game's look at it and its write, as a player's clean-up would.
                if (std::string(step) == "open") std::filesystem::remove_all(sFolderToRemove);
                return true;
            }
            if (std::string(step) != sRefusedStep) return true;
            errno = sRefusal;
            return false;
        });
        testing::internal::CaptureStderr();
        bool const saved = game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), true);
        std::string const logged = testing::internal::GetCapturedStderr();
        SetAtomicFileFaultHook(nullptr);
        EXPECT_FALSE(saved);

        std::vector<std::string> const told = Waiting();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("slot 1 (" + std::string(c.cause) + ")"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("disk may be full"), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("previous save is kept") != std::string::npos, c.kept) << told[0];
        EXPECT_EQ(told[0].find("Nothing was written") != std::string::npos, !c.kept) << told[0];

        std::string const line = "Save file " + path + " could not be written (" + c.cause + "); " +
                                 (c.kept ? "the previous save is kept" : "nothing was saved there");
        EXPECT_NE(logged.find(line), std::string::npos) << logged;
        EXPECT_EQ(PathExists(path), c.kept);
        if (c.kept) EXPECT_EQ(ReadFileBytes(path), before);
    }
    std::filesystem::remove_all(folder);
}

// A read-only disk under the slot's folder (a read-only bind mount, in a mount namespace the test makes for a
// process of its own): the folder the save needs cannot be made, and the player is told the disk is
// read-only, not that a folder is missing. Skipped where the test may not make a mount namespace.
TEST_F(FrontendThreeSlotNotices, ASaveOnAReadOnlyDiskSaysTheDiskIsReadOnly) {
    ASSERT_TRUE(texts) << "the notices' words come from Quenor.npk beside the tests";
    std::string const path = SavePath("slot1");
    std::string const slotFolder = std::filesystem::path(path).parent_path().parent_path().string();
    std::filesystem::remove_all(slotFolder);
    ASSERT_TRUE(std::filesystem::create_directories(slotFolder));
    game->CurrentProfile = NHashedString("slot1");
    TempFolder out("vork_read_only_save");
    std::string const told = out.Join("told");
    testing::internal::CaptureStderr();
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Private mounts first, so that nothing of this reaches the rest of the machine.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(slotFolder.c_str(), slotFolder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, slotFolder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            _exit(77);
        }
        bool const saved = game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), true);
        std::vector<std::string> const waiting = Waiting();
        WriteFileBytes(told, std::string(saved ? "saved" : "refused") + "\n" + (waiting.size() == 1 ? waiting[0] : std::string("notices: ") + std::to_string(waiting.size())));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string const logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace may be made here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string const notice = ReadFileBytes(told);
    EXPECT_EQ(notice.rfind("refused\n", 0), 0u) << notice;
    EXPECT_NE(notice.find("slot 1 (Read-only file system)"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Nothing was written"), std::string::npos) << notice;
    EXPECT_NE(logged.find("Save file " + path + " could not be written (Read-only file system); nothing was saved there"), std::string::npos) << logged;
    std::filesystem::remove_all(slotFolder);
}

// A slot's save that is not a regular file (a link to a device or a folder, a folder) or a link that leads
// nowhere: the slot shows NEW GAME and the player is told what is true: it is no file the game can read
// or write, it is left as it is (not moved aside as a damaged file is), and where it is; the new game's
// save is then refused for that reason, not for a full disk. The link and what it leads to stay.
TEST_F(FrontendThreeSlotNotices, ASaveThatIsNotARegularFileIsToldAsSuchAndLeftWhereItIs) {
    std::string const path = SavePath("slot2");
    std::filesystem::path const folder = std::filesystem::path(path).parent_path();
    struct Case {
        char const* what;
        char const* leadsTo;  // the link's target; null: a folder in the file's place
        char const* unreadable;
        char const* unwritten;
    };
    std::string const elsewhere = (folder / "elsewhere").string();
    Case const cases[] = {
        {"a link to /dev/zero", "/dev/zero", "is not a regular file", "its save is not a regular file"},
        {"a link to a folder", elsewhere.c_str(), "is not a regular file", "its save is not a regular file"},
        {"a link to nothing", "/nonexistent/packages.nsd", "is a link that leads nowhere", "its save is a link that leads nowhere"},
        {"a folder", nullptr, "is not a regular file", "its save is not a regular file"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeSlotNotices::Forget();
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        ASSERT_TRUE(std::filesystem::create_directories(elsewhere));
        if (c.leadsTo != nullptr) std::filesystem::create_symlink(c.leadsTo, path);
        else ASSERT_TRUE(std::filesystem::create_directories(path));

        testing::internal::CaptureStderr();
        EXPECT_EQ(std::string(ThreeSlotNotices::UnreadableSaveFile(NHashedString("slot2")).text), path);
        std::string const logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find(path), std::string::npos) << "reading the slot says what is wrong with its save: " << logged;
        ThreeSlot screen;
        screen.Init();
        EXPECT_FALSE(screen.SlotHasData(1)) << "the slot shows NEW GAME";
        screen.Update(ThreeSlot::kFadeInEnd + 0.05f, ThreeSlot::kFadeInEnd + 0.05f);
        screen.Deinit(true);
        std::vector<std::string> told = Waiting();
        ASSERT_EQ(told.size(), 1u);
        if (texts) {
            EXPECT_NE(told[0].find(c.unreadable), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("left as it is"), std::string::npos) << told[0];
            EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
            EXPECT_EQ(told[0].find("damaged"), std::string::npos) << told[0];
        }

        // The new game's save is refused because of what is there.
        ThreeSlotNotices::Forget();
        game->CurrentProfile = NHashedString("slot2");
        EXPECT_FALSE(game->WriteSavedGame(NHashedString(QuenorGame::kDefaultSaveName), true));
        told = Waiting();
        ASSERT_EQ(told.size(), 1u);
        if (texts) {
            EXPECT_NE(told[0].find(c.unwritten), std::string::npos) << told[0];
            EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
            EXPECT_EQ(told[0].find("disk"), std::string::npos) << told[0];
        }
        // Nothing was moved or replaced.
        std::error_code error;
        EXPECT_EQ(std::filesystem::is_symlink(path, error), c.leadsTo != nullptr);
        if (c.leadsTo != nullptr) EXPECT_EQ(std::filesystem::read_symlink(path, error).string(), c.leadsTo);
        else EXPECT_TRUE(std::filesystem::is_directory(path, error));
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged", error));
        EXPECT_TRUE(std::filesystem::is_directory(elsewhere, error));
    }
    std::filesystem::remove_all(folder);
}

NString NoCampaign() { return NString(); }

// Without a campaign there is nothing to play: the start is abandoned, nothing of the slot is written and
// the screen opens again on the chosen slot and character, saying so.
TEST_F(FrontendThreeSlot, WithoutACampaignFileNoGameStartsAndTheScreenOpensAgainOnTheSlot) {
    FrontEndServices links = GetFrontEndServices();
    links.getCampaignFileName = &NoCampaign;
    SetFrontEndServices(links);
    StartIn(0, false);
    EXPECT_EQ(gStart.count, 0) << "no campaign is entered";
    EXPECT_EQ(place->NextLoc.Campaign, NHashedString()) << "the world's next place is left alone";
    EXPECT_EQ(gAbandoned, "no campaign was entered");
    EXPECT_EQ(gTitleCards, 0) << "no play begins";
    EXPECT_EQ(SavedGUIDs("slot1", kMetadata), "no save");
    ThreeSlot* const again = static_cast<ThreeSlot*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(ThreeSlot::kSubroutineName)));
    ASSERT_NE(again, nullptr) << "the screen opens again";
    EXPECT_TRUE(again->startRefused);
    EXPECT_EQ(again->selectedSlot, 0);
    EXPECT_EQ(again->selectedCharacter, 2);
    EXPECT_EQ(game->ActiveThreeSlot, again);
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
}

}  // namespace
