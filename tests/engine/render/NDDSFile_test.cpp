/*
 * Checks how a DDS texture header held in memory is turned into an NDDSInfo, and which headers are
 * turned away. A test fills DDSHeaderFields, MakeDDS turns them and a string of pixel bytes into a
 * file image, and Parse hands that image to NDDSFile::ParseHeader. The tests then read the result
 * back from info, or only expect false. No graphics context or file on disk is involved, so byte
 * counts and sizes can be worked out by hand and compared exactly.
 */
#include "NDDSFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DDSBytes.h"

namespace {

// Passes the string's length for both length arguments, since the complete file is in memory here.
// The last test in this file calls ParseHeader directly because it needs the two lengths to
// differ.
bool Parse(std::string const& file, NDDSInfo& info) {
    return NDDSFile::ParseHeader(reinterpret_cast<uint8_t const*>(file.data()), static_cast<int64_t>(file.size()),
                                 static_cast<int64_t>(file.size()), "test.dds", info);
}

// Accepts a header together with exactly the pixel bytes its levels add up to, then drops a single
// byte and expects a refusal, so the size check is pinned from both sides.
TEST(DDSFileTest, AcceptedHeadersGiveFormatUnitSizeAndEveryLevelsBytes) {
    struct Case {
        char const* what;
        DDSHeaderFields fields;
        // A unit is a 4x4 block for the compressed formats (8 or 16 bytes) and a single pixel for
        // the others (3 or 4 bytes).
        int format, bytesPerUnit;
        bool compressed;
        // Expected bytes per level, largest first. The length of this list is also the expected
        // mip count, so a header with a count of 0 still lists one level.
        std::vector<int64_t> levels;
    };
    auto fields = [](uint32_t w, uint32_t h, uint32_t mips, uint32_t pixelFlags, char const* fourCC, uint32_t bits) {
        DDSHeaderFields f;
        f.width = w;
        f.height = h;
        f.mipCount = mips;
        f.pixelFlags = pixelFlags;
        f.fourCC = fourCC;
        f.bitCount = bits;
        return f;
    };
    // Worked sizes: DXT5 at 6x6 needs 2x2 blocks of 16 bytes, 64 in all, and its 3x3 level still
    // takes one whole block, 16. RGB at 5x3 takes 45 bytes, then 2x1 takes 6 and 1x1 takes 3,
    // because halving rounds down but stops at 1.
    Case const cases[] = {
        {"DXT1 64x64, full chain", fields(64, 64, 7, 0x4, "DXT1", 0), 4097, 8, true, {2048, 512, 128, 32, 8, 8, 8}},
        {"DXT3 8x4", fields(8, 4, 0, 0x4, "DXT3", 0), 4098, 16, true, {32}},
        {"DXT5 sides not a multiple of 4 round up to whole blocks", fields(6, 6, 2, 0x4, "DXT5", 0), 4099, 16, true, {64, 16}},
        {"24-bit RGB, odd sides halve per level", fields(5, 3, 3, 0x40, "", 24), 1, 3, false, {45, 6, 3}},
        {"32-bit RGBA", fields(4, 2, 0, 0x40, "", 32), 2, 4, false, {32}},
        {"both flags: uncompressed decides", fields(2, 2, 0, 0x44, "DXT1", 32), 2, 4, false, {16}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t total = 0;
        for (int64_t n : c.levels) total += n;
        NDDSInfo info;
        ASSERT_TRUE(Parse(MakeDDS(c.fields, std::string(static_cast<size_t>(total), '\x5a')), info));
        EXPECT_EQ(info.width, static_cast<int>(c.fields.width));
        EXPECT_EQ(info.height, static_cast<int>(c.fields.height));
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.bytesPerUnit, c.bytesPerUnit);
        EXPECT_EQ(info.compressed, c.compressed);
        // Must stop the test on a mismatch, because the loop below indexes levelBytes by the
        // expected number of levels.
        ASSERT_EQ(info.mipCount, static_cast<int>(c.levels.size()));
        for (size_t i = 0; i < c.levels.size(); ++i) EXPECT_EQ(info.levelBytes[i], c.levels[i]) << "level " << i;
        EXPECT_EQ(info.totalBytes, total);
        // One byte fewer than the levels need refuses the file whole.
        EXPECT_FALSE(Parse(MakeDDS(c.fields, std::string(static_cast<size_t>(total - 1), '\x5a')), info));
    }
}

TEST(DDSFileTest, TheMipCountCountsOnlyWithItsFlagAndZeroMeansOneLevel) {
    DDSHeaderFields f;
    f.width = f.height = 8;
    f.mipCount = 0;
    f.mipFlag = true;
    NDDSInfo info;
    // The 256 bytes supplied are one 8x8 level at 4 bytes per pixel, which is all that a count of
    // 0 asks for.
    ASSERT_TRUE(Parse(MakeDDS(f, std::string(8 * 8 * 4, '\0')), info));
    EXPECT_EQ(info.mipCount, 1);

    // Without the flag a stored count is ignored.
    std::string file = MakeDDS(f, std::string(8 * 8 * 4, '\0'));
    // Offset 8 holds the header's flags word, rewritten here without the mip count bit, and offset
    // 28 holds the count itself. Honouring the 4 would need 256 + 64 + 16 + 4 = 340 bytes and fail
    // on the 256 present.
    PutU32(file, 8, 0x1007);
    PutU32(file, 28, 4);
    ASSERT_TRUE(Parse(file, info));
    EXPECT_EQ(info.mipCount, 1);
}

TEST(DDSFileTest, ACubeMapIsReportedAndItsOtherFacesMayFollow) {
    DDSHeaderFields f;
    f.width = f.height = 2;
    // The cube map bit together with the bits for all six faces.
    f.caps2 = 0x200 | 0xFC00;
    NDDSInfo info;
    ASSERT_TRUE(Parse(MakeDDS(f, std::string(2 * 2 * 4 * 6, '\0')), info));
    EXPECT_TRUE(info.cube);
    // One 2x2 face takes 16 bytes. The file carries six faces, 96 bytes, so the total describes a
    // single face and the surplus is no reason to refuse.
    EXPECT_EQ(info.totalBytes, 16);
}

TEST(DDSFileTest, DamagedOrUnsupportedHeadersAreRefusedWhole) {
    struct Case {
        char const* what;
        DDSHeaderFields fields;
        std::string pixels;
    };
    // Starts from fresh default fields for each case, so a change made for one cannot leak into
    // another. The lambdas capture nothing, which lets them convert to a plain function pointer.
    auto with = [](void (*change)(DDSHeaderFields&)) {
        DDSHeaderFields f;
        change(f);
        return f;
    };
    std::string const plenty(4096, '\0');
    // A 4x4 image has three levels (4, 2, 1), so a count of 4 is one too many. The top-bit height
    // and the huge count would both turn negative if read as signed 32-bit numbers.
    Case const cases[] = {
        {"width 0", with([](DDSHeaderFields& f) { f.width = 0; }), plenty},
        {"height 0", with([](DDSHeaderFields& f) { f.height = 0; }), plenty},
        {"width beyond the cap", with([](DDSHeaderFields& f) { f.width = NDDSFile::kMaxSide + 1; f.height = 1; }), plenty},
        {"height with the top bit set", with([](DDSHeaderFields& f) { f.height = 0x80000004u; }), plenty},
        {"more levels than the chain has", with([](DDSHeaderFields& f) { f.width = f.height = 4; f.mipCount = 4; }), plenty},
        {"a huge level count", with([](DDSHeaderFields& f) { f.mipCount = 0xFFFFFFFFu; }), plenty},
        {"16-bit pixels", with([](DDSHeaderFields& f) { f.bitCount = 16; }), plenty},
        {"a bit count of 0", with([](DDSHeaderFields& f) { f.bitCount = 0; }), plenty},
        {"an unknown compression", with([](DDSHeaderFields& f) { f.pixelFlags = 0x4; f.fourCC = "DXT2"; }), plenty},
        {"a DX10 header", with([](DDSHeaderFields& f) { f.pixelFlags = 0x4; f.fourCC = "DX10"; }), plenty},
        {"no pixel format flags", with([](DDSHeaderFields& f) { f.pixelFlags = 0; }), plenty},
        {"no pixel data", with([](DDSHeaderFields&) {}), ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NDDSInfo info;
        EXPECT_FALSE(Parse(MakeDDS(c.fields, c.pixels), info));
    }
    // Shorter than the header, and the header's bytes missing altogether.
    std::string const shortFile = MakeDDS(DDSHeaderFields(), plenty).substr(0, 127);
    NDDSInfo info;
    // The magic and the header together take 128 bytes, so 127 is the longest input that is still
    // too short.
    EXPECT_FALSE(Parse(shortFile, info));
    // A null pointer goes with zero available bytes while the stated file size is 1000, so the
    // refusal must come from the bytes at hand and not from the file size.
    EXPECT_FALSE(NDDSFile::ParseHeader(nullptr, 0, 1000, "none", info));
}

}  // namespace
