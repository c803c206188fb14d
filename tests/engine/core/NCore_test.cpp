/*
 * Covers the base core's default answers and the life of the process-wide instance. GetInstance
 * returns the instance that was set, or makes a plain NCore when there is none, unless the quit
 * flag is up. PeekInstance reads the pointer without creating anything. Tests that touch this
 * shared state use the NCoreInstance fixture, which starts them with no instance and the flag
 * down.
 */
#include "NCore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GameCore : public NCore {
public:
    char const* GetPublisherName() const override { return "Tester"; }
    bool IsCommandLineTool() const override { return false; }
};

// Saves the process-wide instance and quit flag and puts them back afterwards.
class NCoreInstance : public ::testing::Test {
protected:
    void SetUp() override {
        saved = NCore::PeekInstance();
        savedQuitting = NCore::IsQuitting();
        NCore::SetInstance(nullptr);
        NCore::SetQuitting(false);
    }
    void TearDown() override {
        NCore::SetInstance(saved);
        NCore::SetQuitting(savedQuitting);
    }
    NCore* saved = nullptr;
    bool savedQuitting = false;
};

}  // namespace

TEST(NCore, BaseAnswers) {
    NCore core;
    EXPECT_EQ(std::string("Config/"), core.GetConfigFolderName());
    EXPECT_EQ(std::string("Localization/"), core.GetLocalizationFolderName());
    EXPECT_EQ(std::string("Logs/"), core.GetLogsFolderName());
    EXPECT_EQ(std::string("VORK Core"), core.GetLocalAppDataPathName());
    EXPECT_EQ(std::string("Halvane"), core.GetPublisherName());
    EXPECT_EQ(std::string("My Games"), core.GetGamesFolderName());
    EXPECT_TRUE(core.IsUTF8());
    EXPECT_TRUE(core.IsCommandLineTool());
    EXPECT_FALSE(core.DoLogging());
    // The base class answers false even after logging is asked for.
    core.SetDoLogging(true);
    EXPECT_FALSE(core.DoLogging());
    core.DebuggerHook();
    core.OnQuit();
}

TEST_F(NCoreInstance, CreatesAPlainCoreWhenNoApplicationIsSet) {
    NCore* first = NCore::GetInstance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, NCore::GetInstance());
    EXPECT_EQ(first, NCore::PeekInstance());
    EXPECT_TRUE(first->IsCommandLineTool());
    // The created core belongs to the test here. The pointer is cleared before the delete so that
    // the process-wide instance never names a freed object.
    NCore::SetInstance(nullptr);
    delete first;
}

TEST_F(NCoreInstance, ReturnsTheApplicationInstance) {
    // The object lives on the stack, and TearDown, which runs after the body, takes the pointer to
    // it out again.
    GameCore game;
    NCore::SetInstance(&game);
    EXPECT_EQ(&game, NCore::GetInstance());
    EXPECT_EQ(std::string("Tester"), NCore::GetInstance()->GetPublisherName());
    // While quitting an existing instance is still returned.
    NCore::SetQuitting(true);
    EXPECT_EQ(&game, NCore::GetInstance());
}

TEST_F(NCoreInstance, NothingOnceTheApplicationIsGoneAndQuitting) {
    NCore::SetQuitting(true);
    EXPECT_EQ(nullptr, NCore::GetInstance());
    EXPECT_EQ(nullptr, NCore::PeekInstance());
    NCore::SetQuitting(false);
    // Lowering the flag is enough to make creation work again.
    NCore* created = NCore::GetInstance();
    EXPECT_NE(nullptr, created);
    NCore::SetInstance(nullptr);
    delete created;
}
