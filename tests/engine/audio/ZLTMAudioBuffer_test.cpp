/*
 * Checks the software mixer by calling its callback by hand, with no sound device involved, and
 * comparing the samples it writes with values worked out in advance. A test fills a buffer's
 * bytes, starts it with Play and pulls stereo 16-bit output through Mix, which moves each playing
 * source forward. The mixer finds its sources itself, because no buffer is ever passed to it; a
 * buffer left playing would therefore be added to whatever is mixed next, so tests stop or destroy
 * theirs. The last tests cover refused formats and ring reservations.
 */
#include "ZLTMAudioBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "AudioTestSupport.h"

namespace {

// A mono 16-bit buffer of frames copies of one value.
ZLTMAudioBuffer* ConstantBuffer(int16_t value, uint32_t frames, int channels = 1, int rate = 44100) {
    // The descriptor takes its length in bytes, so 1,500 mono frames ask for 3,000. Samples go in
    // through memcpy because the data is addressed as bytes.
    ZLTMAudioFormat const format{channels, 16, rate};
    ZLTMAudioBuffer* const b = CreateAudioBuffer(ZLTMAudioBufferDesc{frames * 2u * static_cast<uint32_t>(channels), &format});
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i) memcpy(b->data + i * 2, &value, 2);
    return b;
}

// Runs one callback for the given number of output frames, at four bytes per stereo frame. The
// result interleaves left and right, so frame n sits at 2n and 2n + 1. The 12345 filling makes
// samples the callback failed to write stand out, even where silence is expected.
std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2, 12345);
    MixAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(frames * 4));
    return out;
}

TEST(MixerTest, VolumeAndPanScaleEachSide) {
    struct Case {
        float volume, pan;
        int16_t left, right;
    };
    // Pan lowers only the side it moves away from: at -0.25 the left stays at 1000 and the right
    // becomes 1000 * (1 - 0.25) = 750. In the last row volume 2 acts as 1 and pan 3 as 1, giving 0
    // and 1000.
    Case const cases[] = {
        {1.0f, 0.0f, 1000, 1000}, {0.5f, 0.0f, 500, 500}, {1.0f, -1.0f, 1000, 0}, {1.0f, 1.0f, 0, 1000},
        {1.0f, -0.25f, 1000, 750}, {1.0f, 0.5f, 500, 1000}, {2.0f, 3.0f, 0, 1000},  // volume and pan clamp
    };
    for (Case const& c : cases) {
        ZLTMAudioBuffer* const b = ConstantBuffer(1000, 4096);
        b->SetVolume(c.volume);
        b->SetPan(c.pan);
        b->Play(true);
        std::vector<int16_t> const out = Mix(256);
        EXPECT_EQ(out[0], c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(out[1], c.right) << c.volume << " " << c.pan;
        // Index 510 is the left sample of frame 255, the last one, so the gain holds through the
        // whole block.
        EXPECT_EQ(out[510], c.left);
        DestroyAudioBuffer(b);
    }
}

TEST(MixerTest, SumsClampToTheSixteenBitRange) {
    ZLTMAudioBuffer* const a = ConstantBuffer(30000, 4096);
    ZLTMAudioBuffer* const b = ConstantBuffer(30000, 4096);
    a->Play(true);
    b->Play(true);
    // The sum of 60000 must saturate; wrapped to 16 bits it would come out as -5536.
    EXPECT_EQ(Mix(16)[0], 32767);
    // The samples are rewritten while both buffers play, so the next callback has to read the new
    // data.
    for (ZLTMAudioBuffer* x : {a, b}) {
        int16_t const low = -30000;
        for (uint32_t i = 0; i < 4096; ++i) memcpy(x->data + i * 2, &low, 2);
    }
    EXPECT_EQ(Mix(16)[1], -32768);
    DestroyAudioBuffer(a);
    DestroyAudioBuffer(b);
}

TEST(MixerTest, StereoAndEightBitFramesAreReadAsTheyAreStored) {
    ZLTMAudioFormat const stereo{2, 16, 44100};
    ZLTMAudioBuffer* const s = CreateAudioBuffer(ZLTMAudioBufferDesc{4096, &stereo});
    int16_t const frame[2] = {100, -200};
    for (uint32_t i = 0; i < 1024; ++i) memcpy(s->data + i * 4, frame, 4);
    s->Play(true);
    std::vector<int16_t> out = Mix(8);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], -200);
    // Still playing, this buffer would add 100 and -200 to the 8-bit result below.
    s->Stop();
    ZLTMAudioFormat const eight{1, 8, 44100};
    ZLTMAudioBuffer* const e = CreateAudioBuffer(ZLTMAudioBufferDesc{1024, &eight});
    // An 8-bit sample is scaled by 256 to the 16-bit range, so -2 is heard as -512, and the single
    // channel feeds both sides.
    memset(e->data, 0xFE, 1024);  // signed -2
    e->Play(true);
    out = Mix(8);
    EXPECT_EQ(out[0], -512);
    EXPECT_EQ(out[1], -512);
    DestroyAudioBuffer(s);
    DestroyAudioBuffer(e);
}

TEST(MixerTest, ANonLoopingBufferStopsAtItsEndAndALoopingOneWraps) {
    ZLTMAudioBuffer* const once = ConstantBuffer(1000, 1500);
    ZLTMAudioBuffer* const loop = ConstantBuffer(10, 1500);
    once->Play(false);
    loop->Play(true);
    std::vector<int16_t> out = Mix(1024);
    EXPECT_EQ(out[2 * 1023], 1010);
    out = Mix(1024);  // frames 1024..2047: the one-shot ends after frame 1499
    // The first callback used 1,024 of the 1,500 frames, leaving 476: output frames 0 to 475 still
    // carry both sources (1000 + 10), and frame 476 holds the loop alone, already wrapped to its
    // start.
    EXPECT_EQ(out[2 * 475], 1010);
    EXPECT_EQ(out[2 * 476], 10);
    EXPECT_FALSE(once->IsPlaying());
    // Both start at 1 so that the 0 read back must have been written by GetPositions.
    uint32_t play = 1, next = 1;
    once->GetPositions(&play, &next);
    EXPECT_EQ(play, 0u);
    EXPECT_TRUE(loop->IsPlaying());
    out = Mix(1024);
    EXPECT_EQ(out[0], 10);
    DestroyAudioBuffer(once);
    DestroyAudioBuffer(loop);
}

TEST(MixerTest, ASourceAtHalfTheRateAdvancesAtHalfTheSpeed) {
    // 22,050 Hz: each source frame is heard twice, and one callback consumes 512 source frames.
    ZLTMAudioFormat const half{1, 16, 22050};
    ZLTMAudioBuffer* const b = CreateAudioBuffer(ZLTMAudioBufferDesc{8192, &half});
    for (int16_t i = 0; i < 4096; ++i) memcpy(b->data + i * 2, &i, 2);
    b->Play(true);
    std::vector<int16_t> out = Mix(1024);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(out[2 * 1023], 511);
    out = Mix(1024);
    EXPECT_EQ(out[0], 512);  // continues where the last callback stopped, no gap and no repeat
    DestroyAudioBuffer(b);
}

TEST(MixerTest, SourcesAtOtherRatesKeepTheirPitchAcrossCallbacks) {
    // A source frame does not fit a whole number of times into a callback: 1,024 frames at 8,000 Hz pass
    // 185.76 source frames. A ramp source (each sample its own frame number) shows which frame every output
    // frame reads, and a sine shows the pitch a listener hears.
    int const rates[] = {8000, 11025, 32000, 48000};
    for (int rate : rates) {
        ZLTMAudioFormat const format{1, 16, rate};
        ZLTMAudioBuffer* const ramp = CreateAudioBuffer(ZLTMAudioBufferDesc{32768 * 2, &format});
        // Stops at 32766 because an int16_t counter could not pass 32767 to end the loop. The 25
        // blocks read no further than frame 27863, even at 48,000 Hz, so the ramp never wraps.
        for (int16_t i = 0; i < 32767; ++i) memcpy(ramp->data + i * 2, &i, 2);
        ramp->Play(true);
        std::vector<int16_t> heard;
        for (int block = 0; block < 25; ++block) {
            std::vector<int16_t> const out = Mix(1024);
            for (size_t j = 0; j < out.size(); j += 2) heard.push_back(out[j]);
        }
        DestroyAudioBuffer(ramp);
        for (size_t n = 0; n < heard.size(); ++n) {
            // Multiplying before dividing keeps the fraction: at 8,000 Hz output frame 5 reads
            // source frame 0 (40000 / 44100) and frame 6 reads frame 1 (48000 / 44100).
            ASSERT_EQ(heard[n], static_cast<int16_t>(n * static_cast<size_t>(rate) / 44100)) << rate << " Hz, output frame " << n;
        }

        // One second of a 1,000 Hz sine, looped for five: heard at 1,000 Hz (dropping the fraction gave
        // 995.9 Hz at 8,000 Hz and 999.5 Hz at 48,000 Hz).
        ZLTMAudioBuffer* const sine = CreateAudioBuffer(ZLTMAudioBufferDesc{static_cast<uint32_t>(rate) * 2, &format});
        // One second holds exactly 1,000 cycles, so the loop's seam falls between whole cycles and
        // does not disturb the measured pitch.
        for (int i = 0; i < rate; ++i) {
            int16_t const v = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * 1000.0 * i / rate)));
            memcpy(sine->data + i * 2, &v, 2);
        }
        sine->Play(true);
        heard.clear();
        while (heard.size() < 44100 * 5) {
            std::vector<int16_t> const out = Mix(1024);
            for (size_t j = 0; j < out.size(); j += 2) heard.push_back(out[j]);
        }
        DestroyAudioBuffer(sine);
        EXPECT_NEAR(audiotest::MeasureFrequency(heard, 0, heard.size()), 1000.0, 0.25) << rate << " Hz";
    }
}

TEST(MixerTest, EmptyBuffersAndUnplayableFormatsNeverReachTheMixer) {
    ZLTMAudioFormat const mono{1, 16, 44100};
    ZLTMAudioBuffer* const empty = CreateAudioBuffer(ZLTMAudioBufferDesc{0, &mono});
    ASSERT_NE(empty, nullptr);
    empty->Play(true);
    EXPECT_EQ(Mix(64)[0], 0);  // no division by its size
    EXPECT_FALSE(empty->IsPlaying());
    void* p1 = nullptr;
    uint32_t l1 = 0;
    EXPECT_FALSE(empty->Lock(0, 16, &p1, &l1, nullptr, nullptr, 0));
    DestroyAudioBuffer(empty);

    ZLTMAudioFormat const refused[] = {{3, 16, 44100}, {1, 24, 44100}, {1, 16, 0}, {0, 8, 44100}, {2, 16, -5}, {1, 8, 1000000}};
    // The count taken here shows that a refused creation leaves no buffer registered.
    uint32_t const before = GetAudioBufferCount();
    for (ZLTMAudioFormat const& f : refused) EXPECT_EQ(CreateAudioBuffer(ZLTMAudioBufferDesc{4096, &f}), nullptr) << f.channels << " " << f.bits << " " << f.rate;
    EXPECT_EQ(CreateAudioBuffer(ZLTMAudioBufferDesc{4096, nullptr}), nullptr);
    EXPECT_EQ(GetAudioBufferCount(), before);

    // A length that is not whole frames loses the partial frame, so no read runs past the data.
    ZLTMAudioFormat const stereo{2, 16, 44100};
    // A stereo 16-bit frame takes 4 bytes, so 4,099 bytes hold 1,024 whole frames and the 3 left
    // over are dropped.
    ZLTMAudioBuffer* const odd = CreateAudioBuffer(ZLTMAudioBufferDesc{4099, &stereo});
    EXPECT_EQ(odd->size, 4096u);
    DestroyAudioBuffer(odd);
}

TEST(MixerTest, LockSplitsAReservationAtTheRingsEnd) {
    ZLTMAudioBuffer* const b = ConstantBuffer(0, 100);  // 200 bytes
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t l1 = 0, l2 = 0;
    // Bytes 150 to 249 are asked of a 200-byte ring: 50 fit before the end and the other 50
    // continue at its start.
    ASSERT_TRUE(b->Lock(150, 100, &p1, &l1, &p2, &l2, 0));
    EXPECT_EQ(p1, b->data + 150);
    EXPECT_EQ(l1, 50u);
    EXPECT_EQ(p2, b->data);
    EXPECT_EQ(l2, 50u);
    void* q1 = nullptr;
    EXPECT_FALSE(b->Lock(0, 10, &q1, nullptr, nullptr, nullptr, 0));  // one reservation at a time
    EXPECT_EQ(q1, nullptr);
    b->Unlock(p1, p2);
    b->SetPositions(40);
    // The two flags override the offset 7 and the length 0: the reservation starts at the position
    // just set, 40, and covers all 200 bytes, as 160 up to the end and 40 from the start. It
    // succeeds only because the earlier reservation was unlocked.
    ASSERT_TRUE(b->Lock(7, 0, &p1, &l1, &p2, &l2, ZLTMAudioBuffer::kLockWholeBuffer | ZLTMAudioBuffer::kLockFromNextPos));
    EXPECT_EQ(p1, b->data + 40);
    EXPECT_EQ(l1, 160u);
    EXPECT_EQ(l2, 40u);
    b->Unlock(p1, p2);
    DestroyAudioBuffer(b);
}

}  // namespace
