#include "NKeyTimeMapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The platform's clock runs this far behind ours (an X server started long before the game, or after).
struct Clocks {
    char const* name;
    uint32_t ours;  // our clock when the platform's reads 0
};
Clocks const kClocks[] = {{"ours ahead", 5000000u}, {"ours behind, wrapping", 0xFFFFFF00u}, {"the same", 0u}};

TEST(KeyTimeMapper, APressAndReleaseTakenInOnePumpKeepTheirDistanceAndNeitherComesAfterThePump) {
    for (Clocks const& c : kClocks) {
        SCOPED_TRACE(c.name);
        NKeyTimeMapper mapper;
        // Slow frames of 150 ms: in each, a press 20 ms after the last pump and its release 100 ms later,
        // both taken by the next pump. The first pump ever learns the offset from them alone.
        for (uint32_t frame = 1; frame <= 4; ++frame) {
            uint32_t const lastPump = c.ours + 150u * (frame - 1);
            uint32_t const press = lastPump - c.ours + 20u;  // platform times
            uint32_t const release = press + 100u;
            uint32_t const pump = lastPump + 150u;
            uint32_t const times[] = {press, release};
            mapper.LearnPump(times, 2, pump);
            uint32_t const pressAt = mapper.Map(press);
            uint32_t const releaseAt = mapper.Map(release);
            EXPECT_EQ(releaseAt - pressAt, 100u) << "frame " << frame;
            EXPECT_GE(static_cast<int32_t>(pump - releaseAt), 0) << "frame " << frame;
            EXPECT_LE(static_cast<int32_t>(pump - releaseAt), 30) << "the release came 30 ms before the pump; frame " << frame;
        }
    }
}

TEST(KeyTimeMapper, TheOffsetFollowsTheSmallestLatenessAndCreepsUpAMillisecondAPump) {
    NKeyTimeMapper mapper;
    uint32_t const first[] = {1000u};
    mapper.LearnPump(first, 1, 1080u);  // 80 ms late
    EXPECT_EQ(mapper.Map(1000u), 1080u);
    uint32_t const sooner[] = {2000u};
    mapper.LearnPump(sooner, 1, 2010u);  // only 10 ms late: the offset was at most 10
    EXPECT_EQ(mapper.Map(2000u), 2010u);
    // Later events all 40 ms late (a platform clock slower than ours by then): one millisecond a pump.
    for (uint32_t i = 1; i <= 5; ++i) {
        uint32_t const t[] = {3000u + i * 100u};
        mapper.LearnPump(t, 1, t[0] + 40u);
        EXPECT_EQ(mapper.Map(t[0]), t[0] + 10u + i);
    }
    mapper.LearnPump(nullptr, 0, 99999u);  // a pump without platform times changes nothing
    EXPECT_EQ(mapper.Map(0u), 15u);
    mapper.Reset();
    uint32_t const again[] = {500u};
    mapper.LearnPump(again, 1, 900u);
    EXPECT_EQ(mapper.Map(500u), 900u) << "after a reset the offset is learnt anew, even upwards";
}

}  // namespace
