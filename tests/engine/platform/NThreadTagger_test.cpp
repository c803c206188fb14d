/*
 * Exercises the thread registry behind NThreadTagger with real SDL threads: what it lists, how it
 * names threads, and what happens when it is destroyed before a thread ends. Workers record what
 * the registry tells them about themselves, then block at a Gate, so the test can compare the
 * listing while they are known to be alive. Opening the gate lets them finish, and polling
 * AreOtherThreadsRunning shows when they have left. The registry is one shared instance, so the
 * fixture destroys it before and after each of its tests.
 */
#include "NThreadTagger.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Holds worker threads inside their function until the test opens it.
struct Gate {
    // Guards both open and entered; the one condition variable serves threads waiting for either,
    // which is why every change uses notify_all.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;

    void Enter() {
        std::unique_lock<std::mutex> lock(mutex);
        ++entered;
        changed.notify_all();
        // The predicate is tested before sleeping, so a thread that arrives after Open passes
        // straight through.
        changed.wait(lock, [this] { return open; });
    }
    void WaitForEntered(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this, count] { return entered >= count; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// What a worker saw of itself while registered.
struct Worker {
    // The worker fills the fields below before it enters the gate, so the test may read them once
    // WaitForEntered returns: the gate's mutex orders the writes before the reads.
    Gate* gate = nullptr;
    NThreadID id = 0;
    std::string name;
    bool isMain = true;
    std::string list;
};

int RunWorker(void* data) {
    Worker* const w = static_cast<Worker*>(data);
    w->id = SDL_ThreadID();
    char const* const name = NThreadTagger::GetThreadName().GetString();
    // Building a std::string from a null pointer is undefined, so a missing name becomes visible
    // text that fails the comparison instead.
    w->name = name != nullptr ? name : "(null)";
    w->isMain = NThreadTagger::IsMainThread();
    w->list = NThreadTagger::ListThreads().text;
    w->gate->Enter();
    return 0;
}

// Waits at the gate it is given (and owns a share of), then lets go of it.
int RunOrphan(void* data) {
    std::shared_ptr<Gate>* const gate = static_cast<std::shared_ptr<Gate>*>(data);
    (*gate)->Enter();
    // Enter has released the mutex by now, which matters because this may drop the last share and
    // destroy the gate.
    delete gate;
    return 0;
}

// Waits until only the main thread is registered; a worker leaves the registry right after its function returns.
bool WaitUntilAlone() {
    // Gives up after 10000 waits of at least 1 ms each, roughly ten seconds, so a stuck thread
    // fails the test instead of hanging it.
    for (int i = 0; i < 10000; ++i) {
        if (!NThreadTagger::AreOtherThreadsRunning()) return true;
        SDL_Delay(1);
    }
    return false;
}

std::string Display(char const* name, NThreadID id) { return std::string(name) + " [" + std::to_string(static_cast<long long>(id)) + "]"; }

class NThreadTaggerTest : public ::testing::Test {
protected:
    void SetUp() override { NThreadTagger::DestroyInstance(); }
    void TearDown() override {
        // EXPECT rather than ASSERT, so the registry is destroyed even when the wait times out.
        EXPECT_TRUE(WaitUntilAlone());
        NThreadTagger::DestroyInstance();
    }
};

}  // namespace

TEST_F(NThreadTaggerTest, RightAfterStartTheMainThreadIsListedAsMainAndCurrent) {
    NThreadTagger* const tagger = NThreadTagger::GetInstance();
    std::string const main = Display("Main Thread", SDL_ThreadID());
    EXPECT_EQ(std::string(NThreadTagger::ListThreads().text), main + " (MAIN) (CURRENT)\n");
    EXPECT_EQ(std::string(NThreadTagger::GetThreadReport().text), "Thread tagger:\n" + main);
    EXPECT_TRUE(NThreadTagger::IsMainThread());
    EXPECT_TRUE(NThreadTagger::IsMainThread(SDL_ThreadID()));
    EXPECT_FALSE(NThreadTagger::IsMainThread(SDL_ThreadID() + 1));
    EXPECT_FALSE(NThreadTagger::AreOtherThreadsRunning());
    EXPECT_EQ(NThreadTagger::GetThreadName(), NHashedString(("main thread [" + std::to_string(static_cast<long long>(SDL_ThreadID())) + "]").c_str()));
    EXPECT_EQ(NThreadTagger::GetThreadID(tagger->mainThread), SDL_ThreadID());
    EXPECT_EQ(NThreadTagger::GetThreadName(SDL_ThreadID() + 1), gNullHashedString);
}

TEST_F(NThreadTaggerTest, NamedThreadsAreListedWhileTheyRunAndLeaveWhenTheyEnd) {
    NThreadTagger::GetInstance();
    Gate gate;
    Worker workers[3];
    // The null entry must show up as "Unnamed Thread", and the long one must come back without
    // being cut.
    char const* const names[3] = {"HTTP Thread", nullptr, "A thread whose name is far longer than sixty-three characters, kept whole"};
    for (int i = 0; i < 3; ++i) {
        workers[i].gate = &gate;
        ASSERT_NE(NThreadTagger::CreateThread(RunWorker, &workers[i], names[i]), nullptr);
    }
    gate.WaitForEntered(3);
    EXPECT_TRUE(NThreadTagger::AreOtherThreadsRunning());

    // Every line in identifier order, the main one marked, none of them current for the main thread.
    struct Line { NThreadID id; std::string display; std::string marks; };
    std::vector<Line> lines = {{SDL_ThreadID(), Display("Main Thread", SDL_ThreadID()), " (MAIN) (CURRENT)"}};
    for (int i = 0; i < 3; ++i) {
        std::string const display = Display(names[i] != nullptr ? names[i] : "Unnamed Thread", workers[i].id);
        EXPECT_EQ(workers[i].name, display);
        EXPECT_FALSE(workers[i].isMain);
        // Each list was taken while the other workers may or may not have registered yet, so only
        // the worker's own line is certain to be in it.
        EXPECT_NE(workers[i].list.find(display + " (CURRENT)\n"), std::string::npos) << workers[i].list;
        lines.push_back({workers[i].id, display, ""});
    }
    std::sort(lines.begin(), lines.end(), [](Line const& a, Line const& b) { return a.id < b.id; });
    std::string expected;
    // The report puts its line break before each thread and the listing puts it after, so only the
    // listing ends with one.
    std::string expectedReport = "Thread tagger:";
    for (Line const& line : lines) {
        expected += line.display + line.marks + "\n";
        expectedReport += "\n" + line.display;
    }
    EXPECT_EQ(std::string(NThreadTagger::ListThreads().text), expected);
    EXPECT_EQ(std::string(NThreadTagger::GetThreadReport().text), expectedReport);

    gate.Open();
    ASSERT_TRUE(WaitUntilAlone());
    EXPECT_EQ(std::string(NThreadTagger::ListThreads().text), Display("Main Thread", SDL_ThreadID()) + " (MAIN) (CURRENT)\n");
    for (Worker const& w : workers) EXPECT_EQ(NThreadTagger::GetThreadName(w.id), gNullHashedString);
}

TEST_F(NThreadTaggerTest, WithoutARegistryNothingRunsAndTheReportSaysShutDown) {
    EXPECT_EQ(NThreadTagger::PeekInstance(), nullptr);
    EXPECT_FALSE(NThreadTagger::AreOtherThreadsRunning());
    EXPECT_EQ(std::string(NThreadTagger::GetThreadReport().text), "Thread tagger: Shut down.");
    EXPECT_FALSE(NThreadTagger::IsMainThread());
    EXPECT_EQ(NThreadTagger::GetThreadName(), gNullHashedString);
    EXPECT_EQ(NThreadTagger::PeekInstance(), nullptr) << "queries never create the registry";
    EXPECT_EQ(NThreadTagger::GetThreadID(nullptr), 0u);
    EXPECT_EQ(NThreadTagger::CreateThread(nullptr, nullptr, "No Function"), nullptr);
}

TEST_F(NThreadTaggerTest, AThreadOutlivingTheRegistryStillEndsCleanly) {
    NThreadTagger::GetInstance();
    // Nothing tells when an orphaned thread has finished, so it shares ownership of what it touches.
    auto gate = std::make_shared<Gate>();
    // The thread receives its own heap-allocated share and deletes it in RunOrphan, so the gate
    // survives even if this test returns first.
    ASSERT_NE(NThreadTagger::CreateThread(RunOrphan, new std::shared_ptr<Gate>(gate), "Music Thread"), nullptr);
    // Makes sure the thread is already inside its function when the registry goes away.
    gate->WaitForEntered(1);
    NThreadTagger::DestroyInstance();
    EXPECT_EQ(std::string(NThreadTagger::GetThreadReport().text), "Thread tagger: Shut down.");

    // A new registry made meanwhile does not know the old thread, and the thread leaves it alone when it
    // ends (deleting its own tag: the sanitizers see any stray access or leak).
    NThreadTagger::GetInstance();
    EXPECT_FALSE(NThreadTagger::AreOtherThreadsRunning());
    gate->Open();
    Gate second;
    Worker marker;
    marker.gate = &second;
    // Opened before the marker thread starts, so that thread never blocks and goes through a full
    // registration and departure in the new registry.
    second.Open();
    ASSERT_NE(NThreadTagger::CreateThread(RunWorker, &marker, "Marker"), nullptr);
    ASSERT_TRUE(WaitUntilAlone());
    EXPECT_EQ(std::string(NThreadTagger::ListThreads().text), Display("Main Thread", SDL_ThreadID()) + " (MAIN) (CURRENT)\n");
}

TEST(NThreadTaggerName, DisplayNamesCarryTheIdentifierAsSignedDecimal) {
    EXPECT_EQ(std::string(NThreadTagger::MakeDisplayName("HTTP Thread", 42).text), "HTTP Thread [42]");
    EXPECT_EQ(std::string(NThreadTagger::MakeDisplayName(nullptr, 7).text), "Unnamed Thread [7]");
    // An empty name is kept as it is, leaving just the leading space; only null gets the fallback.
    // The identifier is 2 to the power 47, so cutting it to 32 bits would print 0.
    EXPECT_EQ(std::string(NThreadTagger::MakeDisplayName("", 140737488355328ul).text), " [140737488355328]");
    std::string const longName(300, 'x');
    EXPECT_EQ(std::string(NThreadTagger::MakeDisplayName(longName.c_str(), 1).text), longName + " [1]");
}
