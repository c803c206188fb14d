#include "NStringMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cwchar>
#include <string>
#include <thread>

namespace {

// The test's own thread is the pool's main thread; the pool starts empty.
class NStringMgrPool : public ::testing::Test {
protected:
    void SetUp() override {
        NStringMgr::SetMainThread(std::this_thread::get_id());
        NStringMgr::GetInstance()->FreeAll();
    }
    void TearDown() override { NStringMgr::GetInstance()->FreeAll(); }
};

}  // namespace

TEST_F(NStringMgrPool, MainThreadTextsArePooledUntilFreeAll) {
    NStringMgr* pool = NStringMgr::GetInstance();
    char const* a = FormatTempString("%d-%s", 42, "x");
    char const* b = FormatTempString("%05.1f|", 3.14159);
    EXPECT_STREQ("42-x", a);
    EXPECT_STREQ("003.1|", b);
    EXPECT_EQ(2u, pool->GetCount());
    EXPECT_STREQ("42-x", a);  // an earlier text survives later ones
    pool->FreeAll();
    EXPECT_EQ(0u, pool->GetCount());
}

TEST_F(NStringMgrPool, LongTextsAreNeverCut) {
    std::string const longText(10000, 'q');
    char const* text = FormatTempString("<%s>", longText.c_str());
    EXPECT_EQ("<" + longText + ">", std::string(text));
}

TEST_F(NStringMgrPool, AFormatErrorGivesTheEmptyText) {
    // In the C locale a wide character above 0x7F cannot be converted: vsnprintf reports an error.
    std::setlocale(LC_ALL, "C");
    wchar_t const unconvertible[] = {static_cast<wchar_t>(0x20AC), 0};
    uint32_t const before = NStringMgr::GetInstance()->GetCount();
    EXPECT_STREQ("", FormatTempString("%ls", unconvertible));
    EXPECT_EQ(before, NStringMgr::GetInstance()->GetCount());
    EXPECT_EQ(0, FormatString("%ls", unconvertible).length);
}

TEST_F(NStringMgrPool, WorkerTextsStayOutOfThePoolAndSurviveTheFrameStart) {
    NStringMgr* pool = NStringMgr::GetInstance();
    std::atomic<int> step{0};
    std::string seenAfterFrameStart;
    std::thread worker([&] {
        char const* text = FormatTempString("worker %d", 7);
        step = 1;
        while (step.load() != 2) std::this_thread::yield();
        // Under the address sanitizer a pooled worker text would be a use after free here.
        seenAfterFrameStart = text;
    });
    while (step.load() != 1) std::this_thread::yield();
    EXPECT_EQ(0u, pool->GetCount());
    pool->FreeAll();  // the main thread's frame start, while the worker still holds its text
    step = 2;
    worker.join();
    EXPECT_EQ("worker 7", seenAfterFrameStart);
}

TEST_F(NStringMgrPool, AWorkerTextLastsUntilThatThreadsNextCall) {
    std::string first, second;
    std::thread([&] {
        char const* a = FormatTempString("%s", "alpha");
        first = a;
        // The previous text may be an argument of the next call: it is replaced only afterwards.
        char const* b = FormatTempString("%s+beta", a);
        second = b;
    }).join();
    EXPECT_EQ("alpha", first);
    EXPECT_EQ("alpha+beta", second);
}

TEST_F(NStringMgrPool, FormatStringOwnsItsText) {
    NString fromWorker;
    std::thread([&] { fromWorker = FormatString("%s=%d", "count", 3); }).join();
    NStringMgr::GetInstance()->FreeAll();
    EXPECT_TRUE(fromWorker == "count=3");
    EXPECT_EQ(7, fromWorker.length);
    EXPECT_EQ(0u, NStringMgr::GetInstance()->GetCount());
}

TEST_F(NStringMgrPool, DestroyInstanceFreesThePoolAndANewOneStartsEmpty) {
    FormatTempString("%s", "left over");
    NStringMgr::DestroyInstance();
    EXPECT_EQ(nullptr, NStringMgr::PeekInstance());
    EXPECT_EQ(0u, NStringMgr::GetInstance()->GetCount());
}
