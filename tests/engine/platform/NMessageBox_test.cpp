#include "NMessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "NCore.h"
#include "NLogger.h"

namespace {

// Sets or clears environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void Set(char const* name, char const* value) {
        Remember(name);
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        for (auto const& saved : saved_) {
            if (saved.second.first) setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else unsetenv(saved.first.c_str());
        }
    }

private:
    void Remember(char const* name) {
        for (auto const& saved : saved_) {
            if (saved.first == name) return;
        }
        char const* const old = std::getenv(name);
        saved_.push_back({name, {old != nullptr, old != nullptr ? old : ""}});
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// A core that logs, so the log file gets the lines too.
class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

class NMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vork-messagebox-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        userDir = pattern;
        env.Set("VORK_USER_DIR", userDir.c_str());
        NLogger::DestroyInstance();
        previousCore = NCore::PeekInstance();
        NCore::SetInstance(&core);
    }
    void TearDown() override {
        NCore::SetInstance(previousCore);
        NLogger::DestroyInstance();
        std::string const command = "rm -rf '" + userDir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string ReadLog() {
        std::string const path = NLogger::GetInstance()->GetLogFilePath().text;
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    EnvGuard env;
    std::string userDir;
    LoggingCore core;
    NCore* previousCore = nullptr;
};

}  // namespace

TEST_F(NMessageBoxTest, HeadlessRunsWriteTheMessageToTheLogAndReturn) {
    env.Set("VORK_HEADLESS", "1");
    env.Set("DISPLAY", ":0");  // a display alone does not make a person sit at it
    testing::internal::CaptureStdout();
    ShowMessageBox("Possible deadlock waiting for threads to shut down.", "Quenor", kMessageBoxWarning);
    std::string const console = testing::internal::GetCapturedStdout();

    EXPECT_NE(console.find("Message box (Warning) \"Quenor\": Possible deadlock waiting for threads to shut down.\r\n"), std::string::npos) << console;
    std::string const log = ReadLog();
    EXPECT_NE(log.find("Message box (Warning) \"Quenor\": Possible deadlock waiting for threads to shut down.\r\n"), std::string::npos) << log;
}

TEST_F(NMessageBoxTest, KindNamesTheMessageAndNullTextsShowNothing) {
    env.Set("CI", "true");
    struct Case { int kind; char const* name; };
    Case const cases[] = {{kMessageBoxError, "Error"}, {kMessageBoxWarning, "Warning"}, {kMessageBoxInformation, "Information"}, {0, "Message"}, {7, "Message"}};
    for (Case const& c : cases) {
        testing::internal::CaptureStdout();
        ShowMessageBox("text", "title", c.kind);
        std::string const console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find(std::string("Message box (") + c.name + ") \"title\": text"), std::string::npos) << console;
    }

    testing::internal::CaptureStdout();
    ShowMessageBox(nullptr, "title", kMessageBoxError);
    ShowMessageBox("text", nullptr, kMessageBoxError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(NMessageBox, AModalBoxNeedsADisplayAndNoAutomatedRun) {
    struct Case { char const* display; char const* wayland; char const* ci; char const* headless; bool modal; };
    Case const cases[] = {
        {":0", nullptr, nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, nullptr, true},
        {nullptr, nullptr, nullptr, nullptr, false},
        {"", "", nullptr, nullptr, false},
        {":0", nullptr, "true", nullptr, false},
        {":0", "wayland-0", nullptr, "1", false},
        {":0", nullptr, "", "", true},  // empty values count as unset
    };
    for (Case const& c : cases) {
        EnvGuard env;
        env.Set("DISPLAY", c.display);
        env.Set("WAYLAND_DISPLAY", c.wayland);
        env.Set("CI", c.ci);
        env.Set("VORK_HEADLESS", c.headless);
        EXPECT_EQ(CanShowModalMessageBox(), c.modal) << "DISPLAY=" << (c.display ? c.display : "(unset)") << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)")
                                                     << " CI=" << (c.ci ? c.ci : "(unset)") << " VORK_HEADLESS=" << (c.headless ? c.headless : "(unset)");
    }
}
