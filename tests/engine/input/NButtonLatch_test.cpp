#include "NButtonLatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kKey = 27;  // X

struct Event {
    uint32_t time;
    bool down;
};

// The key as each read up to the given times leaves it, one character per read: 'D' down, '.' up.
std::string Reads(std::vector<Event> const& events, std::vector<uint32_t> const& reads) {
    NButtonLatch latch;
    for (Event const& e : events) latch.NoteKey(kKey, e.down, e.time);
    std::string seen;
    for (uint32_t t : reads) {
        latch.Advance(t);
        seen += latch.IsKeyDown(kKey) ? 'D' : '.';
    }
    return seen;
}

TEST(NButtonLatch, EachReadMovesAKeyByOneChangeThatCameByItsTime) {
    struct Case {
        char const* name;
        std::vector<Event> events;
        std::vector<uint32_t> reads;
        char const* seen;
    };
    Case const cases[] = {
        {"a press and release between two reads: down once, then up", {{10, true}, {12, false}}, {16, 33, 50}, "D.."},
        {"a tap over two reads", {{10, true}, {40, false}}, {16, 33, 50, 66}, "DD.."},
        {"a change waits for the read at or after its time", {{20, true}, {45, false}}, {16, 33, 50}, ".D."},
        {"two taps between two reads: each press counts", {{1, true}, {2, false}, {3, true}, {4, false}}, {16, 33, 50, 66, 83}, "D.D.."},
        {"a key's repeats are no change", {{5, true}, {6, true}, {7, true}, {30, false}}, {16, 33, 50}, "D.."},
        {"a release of a key never pressed is no change", {{5, false}}, {16, 33}, ".."},
        {"times across the clock's wrap", {{0xFFFFFFF0u, true}, {0xFFFFFFFAu, false}}, {0xFFFFFFF5u, 3u, 20u}, "D.."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reads(c.events, c.reads), c.seen);
    }
}

TEST(NButtonLatch, APressThatCameAfterTheReadsMeantToSeeItKeepsItsLength) {
    NButtonLatch latch;
    std::string seen;
    auto const read = [&](uint32_t t) {
        latch.Advance(t);
        seen += latch.IsKeyDown(kKey) ? 'D' : '.';
    };
    read(100);
    // A 40 ms tap noted only after the read at 100: down from that read for 40 ms.
    latch.NoteKey(kKey, true, 20);
    latch.NoteKey(kKey, false, 60);
    for (uint32_t t = 110; t <= 150; t += 10) read(t);
    EXPECT_EQ(seen, ".DDD..");
    // A press noted 50 ms after the read at its time, its release later with its own time 100 ms on: down
    // from the read at 150 to 250, as long as it was.
    seen.clear();
    latch.NoteKey(kKey, true, 100);
    read(160);
    latch.NoteKey(kKey, false, 200);
    for (uint32_t t = 240; t <= 260; t += 10) read(t);
    EXPECT_EQ(seen, "DD..");
    // The next press that comes in time is read at its own time again.
    seen.clear();
    latch.NoteKey(kKey, true, 265);
    latch.NoteKey(kKey, false, 275);
    for (uint32_t t = 270; t <= 290; t += 10) read(t);
    EXPECT_EQ(seen, "D..");
}

TEST(NButtonLatch, AButtonChangedMoreOftenThanItKeepsEndsAsItsChangesEnd) {
    NButtonLatch latch;
    for (uint32_t i = 0; i < 3 * NButtonLatch::kMaxPending + 1; ++i) latch.NoteKey(kKey, i % 2 == 0, i);
    int presses = 0;
    bool was = false;
    for (int read = 0; read < 4 * NButtonLatch::kMaxPending; ++read) {
        latch.Advance(1000);
        if (latch.IsKeyDown(kKey) && !was) ++presses;
        was = latch.IsKeyDown(kKey);
    }
    EXPECT_TRUE(latch.IsKeyDown(kKey)) << "the last change was a press";
    EXPECT_EQ(presses, NButtonLatch::kMaxPending / 2) << "the presses kept each count once";
}

TEST(NButtonLatch, MouseButtonsKeepSDLsMaskAndOutOfRangeButtonsAreIgnored) {
    NButtonLatch latch;
    latch.NoteMouseButton(0, true, 1);  // left
    latch.NoteMouseButton(2, true, 1);  // right
    latch.NoteMouseButton(32, true, 1);
    latch.NoteMouseButton(-1, true, 1);
    latch.NoteKey(256, true, 1);
    latch.NoteKey(-1, true, 1);
    latch.Advance(1);
    EXPECT_EQ(latch.GetMouseButtons(), 0x5u);
    uint8_t keys[NButtonLatch::kKeyCount];
    latch.CopyKeys(keys);
    for (int k = 0; k < NButtonLatch::kKeyCount; ++k) ASSERT_EQ(keys[k], 0) << k;
    EXPECT_FALSE(latch.IsKeyDown(256));
    latch.Clear();
    EXPECT_EQ(latch.GetMouseButtons(), 0u);
}

}  // namespace
