// The game's start-up sources and resolvers: its packages after the engine's, the string tables of its
// campaigns, the quick-start words (never read past the line's end), and the string, content-path and
// definition-name resolution through the kernel's and the campaign's prefixes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ConsoleCommandData.h"
#include "NDefFileNode.h"
#include "NLocMgr.h"
#include "NPackFile.h"
#include "NStreamMgr.h"
#include "QuenorGameFixture.h"
#include "support/TestFiles.h"

namespace {

class QuenorGameResolveTest : public QuenorGameTest {
protected:
    void SetUpGame() override {
        ASSERT_TRUE(data.IsValid());
        NStreamMgr::GetInstance()->AddFolder((data.Path() + "/").c_str());
    }
    void TearDownGame() override {
        QuenorGameTest::TearDownGame();
        NStreamMgr::DestroyInstance();
    }

    void Data(std::string const& name, std::string const& bytes) { ASSERT_TRUE(WriteFileBytes(data.Join(name), bytes)); }

    // A binary definition file whose root has one child of that name with the key "ID".
    void Campaign(std::string const& file, char const* child, char const* id) {
        NDefFile definition;
        if (child != nullptr) definition.GetChildForOutput(NHashedString(child)).SetKeyValueText(NHashedString("ID"), id);
        std::vector<uint8_t> bytes;
        definition.WriteNDDToBuffer(bytes);
        Data(file, std::string(bytes.begin(), bytes.end()));
    }

    TempFolder data{"quenor_data"};
};

TEST_F(QuenorGameResolveTest, EachCampaignDefinitionAddsItsCampaignsOrItsKernelsStringTable) {
    Campaign("City.qdd", "Campaign", "City");
    Campaign("Core.qdd", "Kernel", "KK");
    Campaign("Bare.qdd", nullptr, nullptr);
    Campaign("Other.qdd", "Settings", "XX");
    Data("Broken.qdd", "not a definition file");
    game->AddLocStringFiles();
    NUtilVector<NString> files;
    NLocMgr::GetInstance()->GetStringFileList(files);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < files.count; ++i) names.push_back(files[i].text);
    std::vector<std::string> const game = {"Controls.txt", "QuenorMenus.txt", "QuenorGame.txt", "Vendors.txt", "SessionEvents.txt"};
    ASSERT_GE(names.size(), game.size() + 2);
    // The engine's tables, then the game's, then one per campaign found.
    size_t const first = names.size() - game.size() - 2;
    for (size_t i = 0; i < game.size(); ++i) EXPECT_EQ(names[first + i], game[i]);
    std::vector<std::string> const campaigns(names.end() - 2, names.end());
    EXPECT_NE(std::find(campaigns.begin(), campaigns.end(), "City_Strings.txt"), campaigns.end());
    EXPECT_NE(std::find(campaigns.begin(), campaigns.end(), "KK_Strings.txt"), campaigns.end());
    EXPECT_EQ(names.front(), "Startup.txt");
}

TEST_F(QuenorGameResolveTest, TheGamesPackagesFollowTheEnginesAndEveryQpkFollowsInListingOrder) {
    std::string const program = ProgramFolder();
    TempFolder folder("quenor_packages");
    for (char const* package : {"Engine.npk", "Quenor.npk", "QuenorVersion.npk"}) {
        std::filesystem::copy_file(program + "/" + package, folder.Join(package));
    }
    std::filesystem::copy_file(program + "/QuenorVersion.npk", folder.Join("B.qpk"));
    std::filesystem::copy_file(program + "/QuenorVersion.npk", folder.Join("A.qpk"));
    // A content package of garbage (a bad mod) adds nothing, and says so naming it.
    ASSERT_TRUE(WriteFileBytes(folder.Join("Mod.qpk"), std::string(2048, '\x5A')));
    char previous[4096] = {0};
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    NStreamMgr::DestroyInstance();
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    streams->AddFolder("");  // the start-up's working-folder source
    testing::internal::CaptureStderr();
    game->addStreamSources();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The content package \"Mod.qpk\" is damaged or cannot be read; it is not used"), std::string::npos) << said;
    std::vector<std::string> packages;
    for (int i = 0; i < streams->GetSourceCount(); ++i) {
        NStreamMgr::StreamSource const* const source = streams->GetSource(i);
        if (source->IsPackage()) packages.push_back(std::filesystem::path(source->package->path).filename().string());
    }
    EXPECT_EQ(packages, (std::vector<std::string>{"Engine.npk", "Quenor.npk", "QuenorVersion.npk", "A.qpk", "B.qpk"}));
    EXPECT_FALSE(game->startStopped);
    NStreamMgr::DestroyInstance();
    EXPECT_EQ(chdir(previous), 0);
}

// Every save is stamped with the version the version package gives: without it (or with a version file that
// gives less than a save needs) a save would carry 0 and later count as too old to continue, so the start
// stops, naming the file, before anything is written.
TEST_F(QuenorGameResolveTest, WithoutASoundVersionPackageTheStartStopsNamingIt) {
    std::string const program = ProgramFolder();
    struct Case {
        char const* what;
        bool versionPackage;
        char const* looseVersionFile;  // in the data folder, over the package's; null: none
        char const* said;              // null: the start goes on
    } const cases[] = {
        {"missing", false, nullptr, "The version package \"QuenorVersion.npk\" is missing or cannot be read"},
        {"its version file gives 0", true, "[Version]\r\nEngineVersion: 0\r\nGameVersion: 0\r\n", "The version file \"Version.ini\" is missing or damaged (it gives engine 0 and game 0"},
        {"an older game", true, "[Version]\r\nEngineVersion: 3470\r\nGameVersion: 1000\r\n", "game 1000"},
        {"sound", true, nullptr, nullptr},
    };
    char previous[4096] = {0};
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("quenor_version");
        for (char const* package : {"Engine.npk", "Quenor.npk", "QuenorVersion.npk"}) {
            if (package != std::string("QuenorVersion.npk") || c.versionPackage) std::filesystem::copy_file(program + "/" + package, folder.Join(package));
        }
        if (c.looseVersionFile != nullptr) ASSERT_TRUE(WriteFileBytes(folder.Join("Version.ini"), c.looseVersionFile));
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        NStreamMgr::DestroyInstance();
        NStreamMgr::GetInstance()->AddFolder("");
        game->startStopped = false;
        testing::internal::CaptureStderr();
        game->addStreamSources();
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game->startStopped, c.said != nullptr) << said;
        if (c.said != nullptr) EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(chdir(previous), 0);
    }
    NStreamMgr::DestroyInstance();
    NCore::SetQuitting(false);
}

TEST(QuenorGameQuickStart, TheWordsAfterQuickStartAreReadOnlyWhenAllAreThere) {
    std::vector<std::string> words = {"quickstart", "City", "Level1", "3", "4", "UsePrefab"};
    NUtilVector<char*> list;
    for (std::string& word : words) list.push(&word[0]);
    QuenorGame::QuickStartRequest request;
    ASSERT_TRUE(QuenorGame::ParseQuickStart(list, 0, request));
    EXPECT_TRUE(request.campaign == NHashedString("City"));
    EXPECT_TRUE(request.map == NHashedString("Level1"));
    EXPECT_EQ(request.roomX, 3);
    EXPECT_EQ(request.roomY, 4);
    EXPECT_TRUE(request.usePrefab);

    list.setSize(5);  // without "useprefab"
    ASSERT_TRUE(QuenorGame::ParseQuickStart(list, 0, request));
    EXPECT_FALSE(request.usePrefab);

    // Short lines: each is refused, and the request is left as it was.
    for (uint32_t count = 1; count < 5; ++count) {
        list.setSize(count);
        QuenorGame::QuickStartRequest untouched;
        untouched.roomX = 77;
        EXPECT_FALSE(QuenorGame::ParseQuickStart(list, 0, untouched)) << count;
        EXPECT_EQ(untouched.roomX, 77);
    }
    list.setSize(6);
    EXPECT_FALSE(QuenorGame::ParseQuickStart(list, 1, request));  // no "QuickStart" at that index
    EXPECT_FALSE(QuenorGame::ParseQuickStart(list, 9, request));  // past the end
    list.free();
}

TEST_F(QuenorGameResolveTest, QuickStartOnTheCommandLineStartsDirectlyAndAShortOneIsSkipped) {
    // The words come from the command-line tokenizer, which keeps no spare words after the last.
    NUtilVector<char*> tokens;
    TokenizeConsoleLine("QuickStart City Level1 3 4", tokens);
    game->fadeOutLevel = 0.0f;
    game->HandleCommandLine(tokens, false);
    EXPECT_TRUE(game->startGameDirectly);
    EXPECT_EQ(game->fadeOutLevel, 1.0f);
    TokenizeConsoleLine("", tokens);

    game->startGameDirectly = false;
    TokenizeConsoleLine("QuitAfterFrames 3 QuickStart City", tokens);
    game->HandleCommandLine(tokens, true);  // too short: skipped with a warning, nothing read past "City"
    EXPECT_FALSE(game->startGameDirectly);
    TokenizeConsoleLine("", tokens);
    tokens.free();
}

TEST_F(QuenorGameResolveTest, DefinitionNamesGetTheKeyPrefixAndSuffix) {
    EXPECT_STREQ(game->ResolveDefFileName(NString("Key")).text, "QK_Key.ndd");
    game->CampaignPrefix = NString("City_");
    EXPECT_TRUE(game->GetDialogLocFilename() == NHashedString("City_Strings"));
}

TEST_F(QuenorGameResolveTest, ContentPathsPreferThePlainNameThenTheKernelsThenTheCampaigns) {
    Data("a.ndd", "plain");
    Data("KK_a.ndd", "kernel");
    Data("KK_b.ndd", "kernel");
    Data("CC_b.ndd", "campaign");
    Data("CC_c.ndd", "campaign");
    game->KernelPrefix = NString("KK_");
    game->CampaignPrefix = NString("CC_");
    EXPECT_STREQ(game->ResolveContentPath(NString("a.ndd")).text, "a.ndd");
    EXPECT_STREQ(game->ResolveContentPath(NString("b.ndd")).text, "KK_b.ndd");
    EXPECT_STREQ(game->ResolveContentPath(NString("c.ndd")).text, "CC_c.ndd");
    EXPECT_STREQ(game->ResolveContentPath(NString("d.ndd")).text, "");
}

TEST_F(QuenorGameResolveTest, StringsComeFromTheKernelBeforeTheCampaignElseAPlaceholder) {
    Data("KK_Strings.txt", "[Sign]\r\nBoth: kernel text\r\nKernelOnly: kernel only\r\n");
    Data("CC_Strings.txt", "[Sign]\r\nBoth: campaign text\r\nCampaignOnly: campaign only\r\n");
    NLocMgr* const loc = NLocMgr::GetInstance();
    loc->AddStringFile("KK_Strings.txt");
    loc->AddStringFile("CC_Strings.txt");
    loc->SetDefaultPath(true);
    loc->SetDefaultPath(false);
    game->KernelPrefix = NString("KK_");
    game->CampaignPrefix = NString("CC_");
    NHashedString const sign("Sign");
    EXPECT_STREQ(game->ResolveLocSource("Strings", sign, NHashedString("Both")).text, "kernel text");
    EXPECT_STREQ(game->ResolveLocSource("Strings", sign, NHashedString("KernelOnly")).text, "kernel only");
    EXPECT_STREQ(game->ResolveLocSource("Strings", sign, NHashedString("CampaignOnly")).text, "campaign only");
    EXPECT_STREQ(game->ResolveLocSource("Strings", sign, NHashedString("Neither")).text, "[Unable to resolve string Strings.Sign.Neither.]");
    // A file name from data is placed as text, never used as the format.
    EXPECT_STREQ(game->ResolveLocSource("%s%n", sign, NHashedString("Neither")).text, "[Unable to resolve string %s%n.Sign.Neither.]");
}

}  // namespace
