/*
 * Exercises the palette manager and the sub-palette table with files built in memory. A test
 * writes palette bytes to a temporary folder that the stream manager searches, then creates the
 * manager, which reads the file as it is created; the folder must therefore be registered first,
 * and the manager destroyed before another file can take effect. Colours are then looked up by
 * key, by column and row, or by darkening. The table tests turn XML definitions and a small image
 * into named colour triples, and the last test repeats both steps on the packaged data. The
 * managers and the table are global, so each test clears them.
 */
#include "NSubPalMgr.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "NBitmap.h"
#include "NDefFileNode.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Appends the low 16 bits, low byte first; higher bits are dropped by the casts.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, which keeps the whole value little-endian.
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Entry {
    uint8_t r, g, b, a;
};

// A RIFF palette of the entries, with the count field as given (the entries' number by default).
Bytes BuildPalette(std::vector<Entry> const& entries, int count = -1) {
    // Here -1 means "use the real number", so a count field with all bits set has to be passed as
    // 65535.
    if (count == -1) count = static_cast<int>(entries.size());
    Bytes out = {'R', 'I', 'F', 'F'};
    // The size covers what follows it: 4 + 4 bytes of identifiers, the 4-byte chunk size, two
    // 16-bit fields and 4 bytes per entry. For 64 entries that is 16 + 256 = 272.
    Put32(out, 16 + 4 * static_cast<uint32_t>(entries.size()));
    out.insert(out.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
    // The chunk holds the two 16-bit fields and the entries, 4 + 256 = 260 bytes for 64 entries.
    Put32(out, 4 + 4 * static_cast<uint32_t>(entries.size()));
    Put16(out, 0x0300);
    Put16(out, static_cast<uint32_t>(count) & 0xFFFF);
    for (Entry const& e : entries) out.insert(out.end(), {e.r, e.g, e.b, e.a});
    return out;
}

// 64 entries, every one a distinct opaque colour that encodes its index in red and green, except the
// two unused columns of each row, which are distinct too so that indexing them would show.
std::vector<Entry> DistinctEntries() {
    std::vector<Entry> entries;
    // Entry 0 is (10, 100, 7) and entry 63 is (73, 163, 7), so no sum leaves the range of a byte
    // and no two entries share a key.
    for (int i = 0; i < 64; ++i) entries.push_back({static_cast<uint8_t>(10 + i), static_cast<uint8_t>(100 + i), 7, 255});
    return entries;
}
// A key has red in the high byte and no alpha, while a packed colour has red in the low byte and
// alpha on top. The entry (40, 50, 60, 0) has the key 0x28323C and the packed value 0x003C3228.
uint32_t KeyOf(Entry const& e) { return (uint32_t(e.r) << 16) | (uint32_t(e.g) << 8) | e.b; }
uint32_t PackedOf(Entry const& e) { return NColor32(e.r, e.g, e.b, e.a).GetPacked(); }

class SubPalMgrTest : public ::testing::Test {
protected:
    TempFolder folder{"vork_subpal"};

    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        // A manager left by an earlier test would keep its old palette, so it goes before the new
        // folder is registered.
        NSubPalMgr::DestroyInstance();
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    void TearDown() override {
        NSubPalMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        g_SubpaletteTable.clear();
    }

    // The manager as created with this palette file in the data folder.
    NSubPalMgr* CreateWith(Bytes const& file) {
        EXPECT_TRUE(WriteFileBytes(folder.Join(NSubPalMgr::kPaletteFileName), std::string(file.begin(), file.end())));
        // The palette is read on creation, so the old manager has to go before the new file
        // counts. Pointers returned by earlier calls are dead from here on.
        NSubPalMgr::DestroyInstance();
        return NSubPalMgr::GetInstance();
    }
};

void ExpectColor(NColor const& c, float r, float g, float b, float a, char const* what) {
    EXPECT_NEAR(c.r, r, 1e-6f) << what;
    EXPECT_NEAR(c.g, g, 1e-6f) << what;
    EXPECT_NEAR(c.b, b, 1e-6f) << what;
    EXPECT_NEAR(c.a, a, 1e-6f) << what;
}

// Opaque magenta is the answer for a key the palette does not hold.
void ExpectMagenta(NColor const& c, char const* what) { ExpectColor(c, 1, 0, 1, 1, what); }

TEST_F(SubPalMgrTest, ReadsTheFileThroughTheDataSourcesRowByRowOfSixteen) {
    std::vector<Entry> entries = DistinctEntries();
    // Index 21 is row 1, column 5, and its key is 0x28323C.
    entries[16 + 5] = {40, 50, 60, 0};  // transparent
    NSubPalMgr* const mgr = CreateWith(BuildPalette(entries));

    for (int row = 0; row < NSubPalMgr::kRows; ++row) {
        for (int column = 0; column < 16; ++column) {
            // A row takes 16 entries in the file although only the first 14 are palette colours,
            // so the row stride is 16 and not kColumns.
            Entry const& e = entries[static_cast<size_t>(row * 16 + column)];
            // Starts outside the palette, so a look-up that succeeds without filling in the
            // position would show.
            POINT at{-1, -1};
            if (column < NSubPalMgr::kColumns) {
                ASSERT_TRUE(mgr->FindColorKey(KeyOf(e), at)) << row << "," << column;
                EXPECT_EQ(at.x, column);
                EXPECT_EQ(at.y, row);
                EXPECT_EQ(mgr->GetPackedEntry(column, row).GetPacked(), PackedOf(e));
                ExpectColor(mgr->GetColor(KeyOf(e)), e.r / 255.0f, e.g / 255.0f, e.b / 255.0f, e.a / 255.0f, "entry");
            } else {
                // Columns 14 and 15 are not palette colours.
                EXPECT_FALSE(mgr->FindColorKey(KeyOf(e), at)) << row << "," << column;
                ExpectMagenta(mgr->GetColor(KeyOf(e)), "unused column");
            }
        }
    }
    // The fourth byte is alpha: the transparent entry keeps its colour with alpha 0.
    ExpectColor(mgr->GetColor(0x28323C), 40 / 255.0f, 50 / 255.0f, 60 / 255.0f, 0.0f, "transparent entry");
}

TEST_F(SubPalMgrTest, PlaceholderAndUnknownKeys) {
    NSubPalMgr* const mgr = CreateWith(BuildPalette(DistinctEntries()));
    // In these cases a key with a non-zero top byte is answered without the palette: three values
    // give white and two greys, the others opaque black. Only 0x123456, with a zero top byte, is
    // looked up and missed.
    struct Case {
        uint32_t key;
        float r, g, b, a;
    } const cases[] = {
        {0xFF000001u, 1, 1, 1, 1},
        {0xFF000002u, 0.667f, 0.667f, 0.667f, 1},
        {0xFF000003u, 0.333f, 0.333f, 0.333f, 1},
        {0xFF000004u, 0, 0, 0, 1},
        {0x01000000u, 0, 0, 0, 1},
        {0xFFFFFFFFu, 0, 0, 0, 1},
        {0x123456u, 1, 0, 1, 1},  // not in the palette: magenta
    };
    for (Case const& c : cases) ExpectColor(mgr->GetColor(c.key), c.r, c.g, c.b, c.a, std::to_string(c.key).c_str());
    // The placeholders do not depend on the palette, even when it holds a colour of the same low bytes.
    std::vector<Entry> entries = DistinctEntries();
    // This entry's key is 0x000002, the same low 24 bits as the placeholder 0xFF000002, so masking
    // off the top byte too early would return nearly black instead of grey.
    entries[0] = {0, 0, 2, 255};
    ExpectColor(CreateWith(BuildPalette(entries))->GetColor(0xFF000002u), 0.667f, 0.667f, 0.667f, 1, "placeholder");
}

TEST_F(SubPalMgrTest, EntriesTheFileDoesNotSupplyAreOpaqueBlack) {
    std::vector<Entry> entries = DistinctEntries();
    // 56 entries fill three rows of 16 and columns 0 to 7 of row 3; entry 55 = 3 * 16 + 7 is the
    // last one supplied.
    entries.resize(56);
    NSubPalMgr* const mgr = CreateWith(BuildPalette(entries));
    EXPECT_EQ(mgr->GetPackedEntry(7, 3).GetPacked(), PackedOf(entries[55]));
    for (int column = 8; column < NSubPalMgr::kColumns; ++column)
        EXPECT_EQ(mgr->GetPackedEntry(column, 3).GetPacked(), NColor32(0, 0, 0, 255).GetPacked()) << column;
    // Black is one key: the last of the black entries owns it.
    POINT at{};
    // Columns 8 to 13 of row 3 are all black and share the key 0. Each later entry takes the key
    // over, which leaves it at column 13.
    ASSERT_TRUE(mgr->FindColorKey(0x000000, at));
    EXPECT_EQ(at.x, 13);
    EXPECT_EQ(at.y, 3);
    ExpectColor(mgr->GetColor(0x000000), 0, 0, 0, 1, "black");
}

TEST_F(SubPalMgrTest, ASharedColourBelongsToTheLaterEntry) {
    std::vector<Entry> entries = DistinctEntries();
    // The same colour is placed at four indexes: 3, 18, 25 and 46. Entries are indexed in file
    // order, so 25 wins over 3 and 18, and 46 does not count because it lies in column 14.
    Entry const shared = {200, 1, 2, 255};
    entries[3] = shared;           // row 0, column 3
    entries[16 + 2] = shared;      // row 1, column 2
    entries[16 + 9] = shared;      // row 1, column 9: the owner
    entries[32 + 14] = shared;     // row 2, column 14: unused, so no owner
    NSubPalMgr* const mgr = CreateWith(BuildPalette(entries));
    POINT at{};
    ASSERT_TRUE(mgr->FindColorKey(KeyOf(shared), at));
    EXPECT_EQ(at.x, 9);
    EXPECT_EQ(at.y, 1);
}

TEST_F(SubPalMgrTest, FadeLevelIsClampedAndSteppedInFifths) {
    NSubPalMgr* const mgr = CreateWith(BuildPalette(DistinctEntries()));
    EXPECT_EQ(mgr->GetFadeLevel(), 0.0f);
    EXPECT_EQ(mgr->GetFadeStep(), 0);
    // The expected step is the clamped level times 5, cut to a whole number and held at 4: 0.79 *
    // 5 = 3.95 gives 3, 0.5 * 5 = 2.5 gives 2, and 1.0 * 5 = 5 is held at 4. A level that is not a
    // number counts as 0.
    struct Case {
        float set, level;
        int step;
    } const cases[] = {
        {1.0f, 1.0f, 4}, {0.2f, 0.2f, 1}, {-3.0f, 0.0f, 0}, {0.79f, 0.79f, 3}, {0.5f, 0.5f, 2},
        {7.0f, 1.0f, 4}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0}, {std::numeric_limits<float>::infinity(), 1.0f, 4},
    };
    for (Case const& c : cases) {
        mgr->SetFadeLevel(c.set);
        EXPECT_EQ(mgr->GetFadeLevel(), c.level) << c.set;
        EXPECT_EQ(mgr->GetFadeStep(), c.step) << c.set;
    }
}

TEST(SubPalMgrKeys, ToColorKeySwapsRedAndBlueAndDropsAlpha) {
    // The colour packs as 0x78563412; dropping the top byte and swapping the outer two gives
    // 0x123456.
    EXPECT_EQ(NSubPalMgr::ToColorKey(NColor32(0x12, 0x34, 0x56, 0x78).GetPacked()), 0x123456u);
    EXPECT_EQ(NSubPalMgr::ToColorKey(0xFFFFFFFFu), 0xFFFFFFu);
    EXPECT_EQ(NSubPalMgr::ToColorKey(0x123456u), NColor32(0x12, 0x34, 0x56, 0).GetPacked());
    // The swap undoes itself, so the same function converts both ways as long as the top byte is
    // 0.
    EXPECT_EQ(NSubPalMgr::ToColorKey(NSubPalMgr::ToColorKey(0x00ABCDEFu)), 0x00ABCDEFu);
}

TEST_F(SubPalMgrTest, DarkenColorMovesUpTheColumnAndEndsInRowZeroColumnThirteen) {
    std::vector<Entry> const entries = DistinctEntries();
    NSubPalMgr* const mgr = CreateWith(BuildPalette(entries));
    // Turns a column and row into the file index, again with 16 entries to a row.
    auto at = [&entries](int column, int row) { return entries[static_cast<size_t>(row * 16 + column)]; };
    // Darkening past row 0 ends in this one entry, whatever column it started from.
    uint32_t const darkest = PackedOf(at(13, 0));
    // The target row is the row minus the steps. From row 2 one step leads to row 1; from row 1
    // two steps lead to -1, which gives the darkest entry. Negative steps go the other way and
    // stop at row 3: row 0 by -2 is row 2, row 1 by -7 stops at 3. INT_MAX and INT_MIN test the
    // ends of the range, where negating INT_MIN would overflow an int.
    struct Case {
        int column, row, steps;
        uint32_t expected;
    } const cases[] = {
        {4, 2, 1, PackedOf(at(4, 1))},  {4, 3, 3, PackedOf(at(4, 0))}, {4, 2, 0, PackedOf(at(4, 2))},
        {6, 1, 2, darkest},             {0, 0, 1, darkest},            {5, 3, INT_MAX, darkest},
        {5, 0, -2, PackedOf(at(5, 2))}, // brightening
        {5, 1, -7, PackedOf(at(5, 3))}, {5, 1, INT_MIN, PackedOf(at(5, 3))},  // never past the brightest row
    };
    for (Case const& c : cases) {
        EXPECT_EQ(mgr->DarkenColor(PackedOf(at(c.column, c.row)), c.steps), c.expected)
            << c.column << "," << c.row << " by " << c.steps;
    }
    // Alpha plays no part in the look-up; a colour outside the palette comes back as it was.
    EXPECT_EQ(mgr->DarkenColor(PackedOf(at(4, 2)) & 0x00FFFFFFu, 1), PackedOf(at(4, 1)));
    // Its key is 0xFF00FF, which is not in the palette, and the alpha of 0x80 comes back unchanged
    // too.
    EXPECT_EQ(mgr->DarkenColor(0x80FF00FFu, 1), 0x80FF00FFu);
}

TEST_F(SubPalMgrTest, SetPaletteEntryStoresAndIndexesInsideThePaletteOnly) {
    NSubPalMgr* const mgr = CreateWith(BuildPalette(DistinctEntries()));
    // Replaces an entry after loading; the new colour must be readable both by position and by its
    // key 0x010203.
    mgr->SetPaletteEntry(NColor32(1, 2, 3, 128), POINT{12, 2});
    EXPECT_EQ(mgr->GetPackedEntry(12, 2), NColor32(1, 2, 3, 128));
    ExpectColor(mgr->GetColor(0x010203), 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 128 / 255.0f, "set entry");
    // One position just past each edge of columns 0 to 13 and rows 0 to 3, and one far outside,
    // where computing an index first could overflow.
    POINT const outside[] = {{14, 0}, {-1, 0}, {0, 4}, {0, -1}, {INT_MAX, INT_MAX}};
    for (POINT const& p : outside) {
        mgr->SetPaletteEntry(NColor32(9, 9, 9, 255), p);
        POINT found{};
        // A refused position must not enter the key index either, or the look-up would return a
        // place that is not in the palette.
        EXPECT_FALSE(mgr->FindColorKey(0x090909, found)) << p.x << "," << p.y;
    }
}

// A file that cannot be whole is refused as a whole: nothing of it is drawn and every colour shows as missing.
TEST_F(SubPalMgrTest, DamagedPaletteFilesAreRefusedWhole) {
    Bytes const good = BuildPalette(DistinctEntries());
    // Only the alpha byte of entry 63 is missing.
    Bytes truncatedEntries(good.begin(), good.end() - 1);
    // The header up to the first entry takes 24 bytes, so 23 cut the count field in half.
    Bytes truncatedHeader(good.begin(), good.begin() + 23);
    // Each file breaks one rule. The field 0xFFFF is -1 as a signed 16-bit number; it is passed as
    // 65535 so that BuildPalette does not take it for its default. The file with 257 entries
    // really contains them all, so the count alone is at fault, while 200 entries would need 800
    // bytes where only 256 follow.
    struct Case {
        char const* what;
        Bytes file;
    } const cases[] = {
        {"empty", {}},
        {"header cut short", truncatedHeader},
        {"last entry cut short", truncatedEntries},
        {"negative count", BuildPalette(DistinctEntries(), -1 & 0xFFFF)},
        {"count above 256", BuildPalette(std::vector<Entry>(257, Entry{1, 2, 3, 255}))},
        {"count beyond the entries", BuildPalette(DistinctEntries(), 200)},
    };
    std::vector<Entry> const entries = DistinctEntries();
    for (Case const& c : cases) {
        NSubPalMgr* const mgr = CreateWith(c.file);
        ExpectMagenta(mgr->GetColor(KeyOf(entries[0])), c.what);
        // Even black is missing, unlike after a short but valid file, whose unsupplied entries are
        // opaque black and own this key.
        ExpectMagenta(mgr->GetColor(0x000000), c.what);
        // The entries are zero with alpha 0, so nothing is drawn from them.
        EXPECT_EQ(mgr->GetPackedEntry(0, 0), NColor32(0, 0, 0, 0)) << c.what;
        // With no key indexed the colour is not found, and darkening returns it as it was.
        EXPECT_EQ(mgr->DarkenColor(PackedOf(entries[20]), 1), PackedOf(entries[20])) << c.what;
        // The same bytes refused from memory, replacing a palette that was good.
        ASSERT_TRUE(mgr->LoadPaletteFromMemory(good.data(), good.size(), "good"));
        // The good palette loaded just before must not survive: a refused load clears the manager
        // instead of keeping the old colours.
        EXPECT_FALSE(mgr->LoadPaletteFromMemory(c.file.data(), c.file.size(), c.what)) << c.what;
        ExpectMagenta(mgr->GetColor(KeyOf(entries[0])), c.what);
    }
    // A count of 256 is the most the format holds and is taken; so are bytes after the entries and a
    // header whose identifiers are wrong.
    Bytes full = BuildPalette(std::vector<Entry>(256, Entry{1, 2, 3, 255}));
    // One byte too many after the last entry.
    full.push_back(0xEE);
    // Overwrites the first 16 bytes, both identifiers and the outer size among them; the count at
    // offset 22 stays intact.
    std::memcpy(full.data(), "JUNKJUNKJUNKJUNK", 16);
    NSubPalMgr* const mgr = CreateWith(full);
    ExpectColor(mgr->GetColor(0x010203), 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 1, "full palette");
}

TEST_F(SubPalMgrTest, AMissingPaletteFileLeavesEveryColourMissing) {
    // The folder holds no palette file here, so creating the manager has to work without one.
    NSubPalMgr* const mgr = NSubPalMgr::GetInstance();
    ExpectMagenta(mgr->GetColor(0x000000), "black");
    ExpectColor(mgr->GetColor(0xFF000001u), 1, 1, 1, 1, "placeholders still answer");
    // The fade level does not depend on a loaded palette.
    mgr->SetFadeLevel(0.5f);
    EXPECT_EQ(mgr->GetFadeStep(), 2);
}

// ---- the sub-palette table ----

class SubpaletteTableTest : public SubPalMgrTest {
protected:
    NBitmap image;

    void SetUp() override {
        SubPalMgrTest::SetUp();
        // The pixels set below have red in the low byte, so 0xFF0000AA is read as the key
        // 0xAA0000. The last three pixels of row 1 stay 0.
        ASSERT_TRUE(image.Create(6, 2, 4, -1));
        // Row 0: six colours; row 1: three more from x 0.
        uint32_t const colors[2][6] = {{0xFF0000AAu, 0xFF00BB00u, 0xFFCC0000u, 0xFF010203u, 0xFF040506u, 0xFF070809u},
                                       {0xFF111111u, 0xFF222222u, 0xFF333333u, 0, 0, 0}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x) image.SetPixel(x, y, colors[y][x]);
    }

    static NDefFile Definitions(char const* xml) {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        return file;
    }
    static NSubpalette Get(char const* name) {
        EXPECT_TRUE(g_SubpaletteTable.contains(NHashedString(name))) << name;
        // Read through a const reference, because the non-const index operator adds a missing name
        // to the table and would change the count under test.
        return static_cast<NUtilMap<NSubpalette, NHashedString> const&>(g_SubpaletteTable)[NHashedString(name)];
    }
};

TEST_F(SubpaletteTableTest, EachEntryTakesThreeAdjacentPixelsAsRedGreenBlueSlots) {
    LoadSubpaletteTable(Definitions("<Subpalettes Width='6' Height='2'>"
                                    "<Subpalette Name='Hero' X='0' Y='0'/>"
                                    "<Subpalette Name='Slime' X='3' Y='0'/>"
                                    "<Subpalette Name='Bat' X='0' Y='1'/>"
                                    "<Subpalette Name='Edge' X='4' Y='1'/>"     // runs off the image: black
                                    "<Subpalette Name='Far' X='-9' Y='99'/>"
                                    "<Subpalette Name='NoY' X='0'/>"            // skipped
                                    "<Subpalette X='0' Y='0'/>"                 // skipped
                                    "<Subpalette Name='Slime' X='0' Y='1'/>"    // the later one wins
                                    "</Subpalettes>"),
                        image);
    // Eight nodes leave five names: two are skipped for a missing Y or Name, and the second Slime
    // replaces the first instead of adding one.
    EXPECT_EQ(g_SubpaletteTable.count, 5u);
    // Three neighbouring pixels give the three slots in order: x 0 the first, x 1 the second, x 2
    // the third.
    EXPECT_EQ(Get("Hero"), NSubpalette(0xAA0000u, 0x00BB00u, 0x0000CCu));
    EXPECT_EQ(Get("hero"), NSubpalette(0xAA0000u, 0x00BB00u, 0x0000CCu));  // names ignore letter case
    // The first Slime, at x 3 of row 0, would have given 0x030201, 0x060504 and 0x090807.
    EXPECT_EQ(Get("Slime"), NSubpalette(0x111111u, 0x222222u, 0x333333u));
    EXPECT_EQ(Get("Bat"), NSubpalette(0x111111u, 0x222222u, 0x333333u));
    EXPECT_EQ(Get("Edge"), NSubpalette(0, 0, 0));
    EXPECT_EQ(Get("Far"), NSubpalette(0, 0, 0));
    EXPECT_FALSE(g_SubpaletteTable.contains(NHashedString("NoY")));
}

TEST_F(SubpaletteTableTest, EachLoadReplacesTheWholeTable) {
    LoadSubpaletteTable(Definitions("<Subpalettes><Subpalette Name='Hero' X='0' Y='0'/></Subpalettes>"), image);
    ASSERT_EQ(g_SubpaletteTable.count, 1u);
    LoadSubpaletteTable(Definitions("<Subpalettes><Subpalette Name='Bat' X='0' Y='1'/></Subpalettes>"), image);
    EXPECT_EQ(g_SubpaletteTable.count, 1u);
    EXPECT_FALSE(g_SubpaletteTable.contains(NHashedString("Hero")));
    // Without a Subpalettes node the table ends empty.
    LoadSubpaletteTable(Definitions("<Other><Subpalette Name='Hero' X='0' Y='0'/></Other>"), image);
    // The table is emptied even when the definitions offer nothing to put in it, so entries of an
    // earlier load cannot linger.
    EXPECT_EQ(g_SubpaletteTable.count, 0u);
    // An empty image reads every pixel as black.
    LoadSubpaletteTable(Definitions("<Subpalettes><Subpalette Name='Hero' X='0' Y='0'/></Subpalettes>"), NBitmap());
    EXPECT_EQ(Get("Hero"), NSubpalette(0, 0, 0));
    // Indexing a missing name creates the default sub-palette of placeholders.
    EXPECT_EQ(g_SubpaletteTable[NHashedString("Nobody")], NSubpalette(0xFF000001u, 0xFF000002u, 0xFF000003u));
}

// ---- the shipped data ----

TEST(SubPalMgrShippedData, TheSaveSlotSubpalettesAreDrawnFromThePackedPalette) {
    // The packages are build products beside the test program; where they are absent the test is
    // skipped, not failed.
    std::string const bin = ProgramFolder();
    if (bin.empty() || !PathExists(bin + "/Engine.npk") || !PathExists(bin + "/Quenor.npk"))
        GTEST_SKIP() << "the data packages are not built beside " << bin;
    // This test has no fixture, so it removes any earlier manager itself. The packages must be
    // added before GetInstance below, which reads the palette.
    NSubPalMgr::DestroyInstance();
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    ASSERT_TRUE(streams->AddPackage((bin + "/Engine.npk").c_str()));
    ASSERT_TRUE(streams->AddPackage((bin + "/Quenor.npk").c_str()));

    NSubPalMgr* const mgr = NSubPalMgr::GetInstance();
    EXPECT_EQ(mgr->GetPackedEntry(13, 0), NColor32(0, 0, 0, 255));  // what darkening ends in
    EXPECT_EQ(mgr->GetPackedEntry(13, 1).a, 0);                      // the transparent entry
    // Black occurs at (13, 0) and again at (13, 1). The later entry owns the key 0, so a look-up
    // of black gives the transparent one.
    ExpectColor(mgr->GetColor(0x000000), 0, 0, 0, 0, "black looks up the transparent entry");
    // Key 0 is found at (13, 1), and one step up is (13, 0), the opaque black: darkening
    // transparent black makes it visible.
    EXPECT_EQ(mgr->DarkenColor(NColor32(0, 0, 0, 0).GetPacked(), 1), NColor32(0, 0, 0, 255).GetPacked());

    NDefFile definitions;
    ASSERT_TRUE(definitions.LoadNDD("QP_Subpalettes.ndd"));
    NBitmap image;
    ASSERT_TRUE(image.LoadBMP("QP_Subpalettes.bmp"));
    LoadSubpaletteTable(definitions, image);
    ASSERT_EQ(g_SubpaletteTable.count, 15u);
    for (NUtilMap<NSubpalette, NHashedString>::Iter it(g_SubpaletteTable); it.valid(); it.next()) {
        // A sub-palette colour that is not in the palette would be answered with magenta, so each
        // slot of each entry is checked.
        for (uint32_t key : it.node->value.colors) {
            POINT at{};
            EXPECT_TRUE(mgr->FindColorKey(key, at)) << it.node->key.GetString() << " has a colour outside the palette: " << key;
        }
    }
    NSubpalette const hero = static_cast<NUtilMap<NSubpalette, NHashedString> const&>(g_SubpaletteTable)[NHashedString("SaveSlot_Hero")];
    EXPECT_EQ(hero, NSubpalette(0xFFD0B4u, 0x14FF5Fu, 0x001E9Cu));

    // Does by hand what the fixture's TearDown does for the other tests, so that the packaged data
    // does not reach them.
    NSubPalMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
    g_SubpaletteTable.clear();
}

}  // namespace
