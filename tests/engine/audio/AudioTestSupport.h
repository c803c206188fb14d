// Helpers of the audio tests: WAV and ".nm2" files built byte by byte from their formats, packages built
// with the engine's package writer, an Ogg Vorbis encoder, a driven global timer, and measures of rendered
// audio (zero crossings, levels).
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "NAudioMgr.h"
#include "NMusicThread.h"
#include "NPackFile.h"
#include "NStreamMgr.h"
#include "NTimer.h"
#include "support/TestFiles.h"

namespace audiotest {

inline void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
inline void PutTag(std::string& s, char const* tag) { s.append(tag, 4); }

// A RIFF WAVE file: "RIFF", size, "WAVE", the chunks given before "fmt ", the 16-byte "fmt " chunk, the
// chunks given between, then "data" with the sample bytes, then trailing bytes.
struct WaveRecipe {
    WaveRecipe() = default;
    WaveRecipe(int c, int b, int r, std::string s) : channels(c), bits(b), rate(r), samples(std::move(s)) {}
    int channels = 1;
    int bits = 16;
    int rate = 44100;
    std::string samples;        // the data chunk's bytes
    std::string before;         // whole chunks before "fmt "
    std::string after;          // whole chunks between "fmt " and "data"
    std::string trailing;       // bytes after the data chunk
    int64_t dataSizeField = -1;  // the data chunk's size field; -1: the true size
    bool withData = true;
};

inline std::string Chunk(char const* tag, std::string const& body) {
    std::string s;
    PutTag(s, tag);
    Put32(s, static_cast<uint32_t>(body.size()));
    return s + body;
}

inline std::string MakeWave(WaveRecipe const& wave) {
    std::string body;
    PutTag(body, "WAVE");
    body += wave.before;
    std::string fmt;
    Put16(fmt, 1);
    Put16(fmt, static_cast<uint32_t>(wave.channels));
    Put32(fmt, static_cast<uint32_t>(wave.rate));
    Put32(fmt, static_cast<uint32_t>(wave.rate * wave.channels * wave.bits / 8));
    Put16(fmt, static_cast<uint32_t>(wave.channels * wave.bits / 8));
    Put16(fmt, static_cast<uint32_t>(wave.bits));
    body += Chunk("fmt ", fmt);
    body += wave.after;
    if (wave.withData) {
        PutTag(body, "data");
        Put32(body, wave.dataSizeField >= 0 ? static_cast<uint32_t>(wave.dataSizeField) : static_cast<uint32_t>(wave.samples.size()));
        body += wave.samples;
    }
    body += wave.trailing;
    std::string file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// count 16-bit samples of one value.
inline std::string ConstantSamples16(int16_t value, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) Put16(s, static_cast<uint16_t>(value));
    return s;
}

// A package of the given (name, bytes) entries, in order.
inline bool MakePackage(std::string const& path, std::vector<std::pair<std::string, std::string>> const& entries) {
    NPackFile package;
    if (!package.Create(path.c_str())) return false;
    for (auto const& e : entries) {
        if (!package.AddData(e.first.c_str(), e.second.data(), static_cast<int>(e.second.size()))) return false;
    }
    return package.Close();
}

// Ogg Vorbis bytes of a mono sine wave.
inline std::string EncodeOggSine(double frequency, double seconds, int rate = 44100, int channels = 1) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) return std::string();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "test sine");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    std::string out;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.append(reinterpret_cast<char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<char*>(page.body), static_cast<size_t>(page.body_len));
    }
    int const total = static_cast<int>(seconds * rate);
    int done = 0;
    bool eos = false;
    while (!eos) {
        int const chunk = total - done < 1024 ? total - done : 1024;
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (int i = 0; i < chunk; ++i) {
                float const v = static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * (done + i) / rate));
                for (int c = 0; c < channels; ++c) buffer[c][i] = v;
            }
            vorbis_analysis_wrote(&dsp, chunk);
            done += chunk;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
                    out.append(reinterpret_cast<char*>(page.header), static_cast<size_t>(page.header_len));
                    out.append(reinterpret_cast<char*>(page.body), static_cast<size_t>(page.body_len));
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A ".nm2" file: version major.minor, the record size as given, the data size as given (-1: the true
// size), loop flag (written from 1.1), loop point, rows of four words.
struct Nm2Recipe {
    int major = 1;
    int minor = 1;
    int32_t recordSize = 16;
    int64_t dataSize = -1;
    bool loop = true;
    float loopPoint = 0.0f;
    std::vector<uint32_t> words;  // four per row
};

inline std::string MakeNm2(Nm2Recipe const& tune) {
    std::string s;
    PutTag(s, "NM2 ");
    Put32(s, static_cast<uint32_t>(tune.major));
    Put32(s, static_cast<uint32_t>(tune.minor));
    Put32(s, 4);
    Put32(s, static_cast<uint32_t>(tune.recordSize));
    Put32(s, static_cast<uint32_t>(tune.dataSize >= 0 ? tune.dataSize : static_cast<int64_t>(tune.words.size() * 4)));
    if (tune.major > 1 || (tune.major == 1 && tune.minor >= 1)) s.push_back(tune.loop ? 1 : 0);
    uint32_t bits;
    std::memcpy(&bits, &tune.loopPoint, 4);
    Put32(s, bits);
    for (uint32_t w : tune.words) Put32(s, w);
    return s;
}

// A voice word: note (69 = A 440), level, duty selector; noise sets bits 31 and 30, triangle bit 31.
inline uint32_t PulseWord(int note, int level, int duty, uint32_t fraction = 0) {
    return fraction | (static_cast<uint32_t>(note) << 16) | (static_cast<uint32_t>(level) << 24) | (static_cast<uint32_t>(duty) << 28);
}
inline uint32_t TriangleWord(int note, int level) { return 0x80000000u | (static_cast<uint32_t>(note) << 16) | (static_cast<uint32_t>(level) << 24); }
inline uint32_t NoiseWord(int note, int level, int mode) {
    return 0xC0000000u | (static_cast<uint32_t>(mode) << 28) | (static_cast<uint32_t>(note) << 16) | (static_cast<uint32_t>(level) << 24);
}

// Rows of one pulse voice at the given word, the other voices silent.
inline std::vector<uint32_t> PulseRows(uint32_t word, int rows) {
    std::vector<uint32_t> words;
    for (int r = 0; r < rows; ++r) {
        words.push_back(word);
        words.push_back(PulseWord(69, 0, 2));
        words.push_back(TriangleWord(69, 0));
        words.push_back(NoiseWord(69, 0, 0));
    }
    return words;
}

// Zero crossings of the samples about their mean, between first and last (exclusive).
inline double MeasureFrequency(std::vector<int16_t> const& samples, size_t first, size_t last) {
    if (last > samples.size()) last = samples.size();
    if (last <= first + 1) return 0.0;
    double mean = 0.0;
    for (size_t i = first; i < last; ++i) mean += samples[i];
    mean /= static_cast<double>(last - first);
    int crossings = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if ((samples[i - 1] < mean) != (samples[i] < mean)) ++crossings;
    }
    return crossings / 2.0 / (static_cast<double>(last - first) / 44100.0);
}

// The global timer, driven by hand: Advance moves it and updates gTimer.
struct DrivenTimer {
    static uint64_t& Now() {
        static uint64_t now = 1000000000ull;
        return now;
    }
    static uint64_t Counter() { return Now(); }
    static uint64_t Frequency() { return 1000000000ull; }
    DrivenTimer() {
        Now() = 1000000000ull;
        NTimer::SetCounterSource(&Counter, &Frequency);
        gTimer.Reset();
        gTimer.Update();
    }
    ~DrivenTimer() { NTimer::SetCounterSource(nullptr, nullptr); }
    void Advance(double seconds) {
        Now() += static_cast<uint64_t>(seconds * 1e9);
        gTimer.Update();
    }
};

// Every audio test starts and ends with no manager, no stream sources and default stream settings.
class AudioTest : public ::testing::Test {
protected:
    void TearDown() override {
        NAudioMgr::DestroyInstance();
        NStreamMgr::GetInstance()->RemoveAllSources();
    }
    // A folder source holding the files.
    void AddFolder(std::vector<std::pair<std::string, std::string>> const& files) {
        for (auto const& f : files) ASSERT_TRUE(WriteFileBytes(folder.Join(f.first), f.second));
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    TempFolder folder{"vork_audio"};
};

// An audio test over the data packages the build packs beside the test program; skipped when they are not built.
class ShippedPackagesTest : public AudioTest {
protected:
    void SetUp() override {
        std::string const bin = ProgramFolder();
        if (bin.empty() || !PathExists(bin + "/Engine.npk") || !PathExists(bin + "/Quenor.npk")) GTEST_SKIP() << "the data packages are not built beside " << bin;
        NStreamMgr* const streams = NStreamMgr::GetInstance();
        ASSERT_TRUE(streams->AddPackage((bin + "/Engine.npk").c_str()));
        ASSERT_TRUE(streams->AddPackage((bin + "/Quenor.npk").c_str()));
    }
};

}  // namespace audiotest
