/*
 * Tests the table that turns names into 32-bit values and back. The low ten bits of a value pick
 * one of 1024 buckets by a case-blind hash, and the remaining bits give the text's position in
 * that bucket's chain. Chains grow at the end, so a value stays good until the table is destroyed.
 * The tests share one process-wide table and leave their names in it, so their checks allow for
 * entries made by others. Later tests compare the table with a simple model and run it from
 * several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "NHashedString.h"

namespace {

uint32_t Bucket(NHashedString h) { return h.GetValue() & NHashedString::kBucketMask; }
uint32_t Position(NHashedString h) { return h.GetValue() >> NHashedString::kPositionShift; }

}  // namespace

TEST(NHashedString, DefaultIsTheNameOfNullInAnyCase) {
    NHashedString const def;
    // A null pointer is taken as the text NULL, so it lands on the default name as well.
    for (char const* text : {"NULL", "null", "Null", static_cast<char const*>(nullptr)}) {
        EXPECT_EQ(def, NHashedString(text)) << (text ? text : "(null)");
    }
    EXPECT_EQ(def, gNullHashedString);
    EXPECT_STREQ(gNullHashedString.GetString(), "NULL");
    // The hash of the empty text is 5381, and 5381 & 1023 is 261. The value equals the bare bucket
    // number, so this entry sits at position 0.
    EXPECT_EQ(gEmptyHashedString.GetValue(), 261u);
    EXPECT_EQ(gEmptyHashedString, NHashedString(""));
    EXPECT_STREQ(gEmptyHashedString.GetString(), "");
}

TEST(NHashedString, FirstRegisteredFormIsStoredAndMatchedIgnoringCase) {
    NHashedString const first("HsPlayerFormTest");
    NHashedString const lower("hsplayerformtest");
    NHashedString const upper("HSPLAYERFORMTEST");
    EXPECT_EQ(first, lower);
    EXPECT_EQ(first, upper);
    // The spelling that came first is kept, whichever spelling is used to ask.
    EXPECT_STREQ(upper.GetString(), "HsPlayerFormTest");
}

TEST(NHashedString, CaseSensitiveRegistrationAppendsToTheSameChain) {
    NHashedString const player("hsplayer_cs");
    NHashedString const sensitive("HSPlayer_cs", true);
    EXPECT_NE(player, sensitive);
    EXPECT_EQ(Bucket(player), Bucket(sensitive));
    // Both spellings hash alike without case, so they share a bucket. The exact search finds no
    // match and appends right behind the first entry.
    EXPECT_EQ(Position(sensitive), Position(player) + 1);
    EXPECT_STREQ(sensitive.GetString(), "HSPlayer_cs");
    EXPECT_EQ(NHashedString("HSPlayer_cs", true), sensitive);  // found again case-sensitively
    EXPECT_EQ(NHashedString("HSPLAYER_CS"), player);           // insensitive still finds the first entry
    EXPECT_EQ(NHashedStringTable::GetInstance()->MakeCaseInsensitive(sensitive), player);
    // Bucket 5 with all position bits set names no entry, and the answer falls back to the null
    // name.
    EXPECT_EQ(NHashedStringTable::GetInstance()->MakeCaseInsensitive(NHashedString::FromValue(0xFFFFFC00u | 5)), gNullHashedString);
}

TEST(NHashedString, LongTextsStandForTheirFirst255Bytes) {
    std::string text(300, 'q');
    // The repeating alphabet makes neighbouring bytes differ, so a cut one byte off would show in
    // the text comparison below.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    NHashedString const a(text.c_str());
    NHashedString const b(text.c_str());
    std::string const prefix = text.substr(0, 255);
    NHashedString const c(prefix.c_str());
    std::string other = text;
    other[280] = '!';  // differs only past the cut
    NHashedString const d(other.c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a, d);
    // The hash is taken over the shortened text. Hashing all 300 bytes would send equal prefixes
    // to different buckets.
    EXPECT_EQ(Bucket(a), HashDJB2NoCase(prefix.c_str()) & NHashedString::kBucketMask);
    ASSERT_NE(a.GetString(), nullptr);
    EXPECT_EQ(std::string(a.GetString()), prefix);
}

TEST(NHashedString, ValuesBeyondTheirChainResolveToNull) {
    NHashedString const known("HsBeyondChain");
    // Keeps the bucket and moves the position 5000 entries further, past the end of the chain.
    uint32_t const far = Bucket(known) | ((Position(known) + 5000u) << NHashedString::kPositionShift);
    EXPECT_EQ(NHashedString::FromValue(far).GetString(), nullptr);
    // The top bit alone means position 2097152, here in bucket 17.
    EXPECT_EQ(NHashedString::FromValue(0x80000000u | 17).GetString(), nullptr);
    // The table's lock was released: other threads still register and resolve.
    std::thread t([] { EXPECT_STREQ(NHashedString("HsAfterMiss").GetString(), "HsAfterMiss"); });
    // If the failed look-up still held the lock, the thread could not finish and this join would
    // hang.
    t.join();
    EXPECT_STREQ(known.GetString(), "HsBeyondChain");
}

TEST(NHashedString, OrderIsSignedOnTheValue) {
    // Position 2^21 shifted up by ten sets bit 31, so the value is negative when read as signed
    // and sorts before 1. An unsigned comparison would reverse the two.
    NHashedString const negative = NHashedString::FromValue(2097152u << NHashedString::kPositionShift);  // position 2^21
    NHashedString const positive = NHashedString::FromValue(1);
    EXPECT_LT(static_cast<int32_t>(negative.GetValue()), 0);
    EXPECT_TRUE(negative < positive);
    EXPECT_FALSE(positive < negative);
    EXPECT_FALSE(positive < positive);
}

TEST(NHashedString, HashFunctionsOnSignedBytes) {
    // The expected numbers depend on bytes being added as signed chars. For the text 0x80 0xff,
    // 5381 * 33 - 128 is 177445, and 177445 * 33 - 1 is 5855684, or 0x5959c4.
    struct Case {
        char const* text;
        uint32_t djb2, djb2NoCase, pjw;
    };
    Case const cases[] = {
        {"", 5381u, 5381u, 0u},
        {"a", 0x2b606u, 0x2b606u, 0x61u},
        {"A", 0x2b5e6u, 0x2b606u, 0x41u},
        {"Hello", 0xd4f2079u, 0xf923099u, 0x4ec32fu},
        {"NULL", 0x7c8948c0u, 0x7c9b6140u, 0x53a0cu},
        {"\x80\xff", 0x5959c4u, 0x5959c4u, 0xffff60fu},
        {"ThisIsALongerTextThatOverflowsPJW", 0x5002c74fu, 0xb7e8c48fu, 0x23615e7u},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(HashDJB2(c.text), c.djb2) << c.text;
        EXPECT_EQ(HashDJB2NoCase(c.text), c.djb2NoCase) << c.text;
        EXPECT_EQ(HashPJW(c.text), c.pjw) << c.text;
    }
    EXPECT_EQ(HashDJB2NoCase("a"), 5381u * 33u + 97u);
}

TEST(NHashedString, StatisticsDescribeTheChains) {
    NHashedString("HsStatsEntry");
    int buckets = 0, entries = 0, minLength = 0, maxLength = 0;
    float mean = 0, variance = 0, deviation = 0;
    NHashedStringTable::GetInstance()->GetStatistics(buckets, entries, minLength, maxLength, mean, variance, deviation);
    EXPECT_EQ(buckets, 1024);
    // The two shared names and the one just registered make at least three. Other tests may have
    // added more, so no exact count is possible.
    EXPECT_GE(entries, 3);
    EXPECT_LE(minLength, maxLength);
    EXPECT_GE(maxLength, 1);
    EXPECT_FLOAT_EQ(mean, static_cast<float>(entries) / 1024.0f);
    EXPECT_NEAR(deviation * deviation, variance, 1e-4f);
}

// Eight threads register overlapping sets of names at once, in varying letter case, and resolve them.
TEST(NHashedString, RegistrationFromEightThreadsAgrees) {
    constexpr int kThreads = 8;
    constexpr int kNames = 600;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) names.push_back("HsThreadName_" + std::to_string(i));
    std::vector<std::vector<uint32_t>> values(kThreads, std::vector<uint32_t>(kNames));
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Threads wait here until all eight have arrived, so that their registrations really
            // overlap.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int k = 0; k < kNames; ++k) {
                // 7 and 600 share no factor, so a thread meets each name exactly once. Thread 1
                // starts at 131, then takes 138, 145 and so on.
                int const i = (k * 7 + t * 131) % kNames;  // each thread walks the names in its own order
                std::string text = names[i];
                // For a given name, odd and even threads use opposite spellings. Which one gets
                // stored depends on who comes first, hence the check below that ignores case.
                if ((i + t) % 2 == 1) {
                    for (char& ch : text) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
                }
                NHashedString const h(text.c_str());
                // Each thread writes to its own row, so the results need no lock.
                values[t][i] = h.GetValue();
                char const* back = h.GetString();
                if (back == nullptr || strcasecmp(back, names[i].c_str()) != 0) failures.fetch_add(1);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    for (int i = 0; i < kNames; ++i) {
        for (int t = 1; t < kThreads; ++t) ASSERT_EQ(values[t][i], values[0][i]) << names[i];
        ASSERT_EQ(NHashedString(names[i].c_str()).GetValue(), values[0][i]);
        // Different names must also have different values, which agreement between threads alone
        // would not show.
        for (int j = 0; j < i; ++j) ASSERT_NE(values[0][j], values[0][i]);
    }
}

// Runs in a child process: destroying the table would invalidate names other tests hold.
TEST(NHashedStringDeathTest, DestroyedTableIsRebuiltWithTheSharedNames) {
    // The shared names keep their old values across the destruction. They resolve again only if
    // the rebuilt table puts both texts back at the same bucket and position.
    EXPECT_EXIT(
        {
            NHashedString const before("HsBeforeDestroy");
            (void)before;
            NHashedStringTable::DestroyInstance();
            bool ok = strcmp(gNullHashedString.GetString(), "NULL") == 0 && strcmp(gEmptyHashedString.GetString(), "") == 0 &&
                      NHashedString("null") == gNullHashedString && strcmp(NHashedString("HsAfter").GetString(), "HsAfter") == 0;
            NHashedStringTable::DestroyInstance();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// The table's rules walked literally over chains read back through the public interface: the chain of a
// bucket is its texts at positions 0, 1, 2... until GetString gives null.
struct ChainModel {
    // Chains by bucket number, filled when a bucket is first needed.
    std::map<uint32_t, std::vector<std::string>> chains;

    // Reads the real chain once, because earlier tests may already have put names in it. After
    // that the copy grows by the model's own rules, without looking at the table again.
    std::vector<std::string>& Chain(uint32_t bucket) {
        auto found = chains.find(bucket);
        if (found != chains.end()) return found->second;
        std::vector<std::string>& chain = chains[bucket];
        for (uint32_t position = 0;; ++position) {
            // Position 2 in bucket 5, for example, is 5 | (2 << 10), or 2053.
            char const* const text = NHashedString::FromValue(bucket | (position << 10)).GetString();
            if (text == nullptr) break;
            chain.push_back(text);
        }
        return chain;
    }

    uint32_t Register(std::string text, bool caseSensitive) {
        if (text.size() > 255) text.resize(255);
        // The bucket ignores case even for a case-sensitive registration; otherwise the spellings
        // of a name would be spread over several chains.
        uint32_t const bucket = HashDJB2NoCase(text.c_str()) & 0x3FF;
        std::vector<std::string>& chain = Chain(bucket);
        for (uint32_t position = 0; position < chain.size(); ++position) {
            // The first match wins. With hsplayer_cs at position 0 and HSPlayer_cs at 1, an exact
            // search for the second gives 1 and a case-blind one gives 0.
            int const cmp = caseSensitive ? strcmp(chain[position].c_str(), text.c_str()) : strcasecmp(chain[position].c_str(), text.c_str());
            if (cmp == 0) return bucket | (position << 10);
        }
        chain.push_back(text);
        return bucket | (static_cast<uint32_t>(chain.size() - 1) << 10);
    }
};

}  // namespace

// A fixed sequence of 6,000 registrations (many chains several entries deep, case variants registered
// either way, texts past 255 bytes) gives exactly the values and spellings the chain rules give.
TEST(NHashedString, ValuesFollowTheChainRulesForAFixedSequence) {
    ChainModel model;
    // The standard fixes this generator's output for a given seed, so a failing step number can be
    // reproduced.
    std::mt19937 rng(2024);
    std::vector<std::string> bases;
    // Every seventh base is longer than 255 bytes. Its number stands near the front, so the bases
    // remain distinct after the cut.
    for (int i = 0; i < 2500; ++i) bases.push_back("HsPin" + std::to_string(i) + (i % 7 == 0 ? std::string(300, 'x') : std::string()));
    for (int step = 0; step < 6000; ++step) {
        std::string text = bases[rng() % bases.size()];
        // Variant 1 is all upper case, variant 2 lowers the first letter, and 0 and 3 leave the
        // text alone.
        unsigned const variant = rng() % 4;
        if (variant == 1) {
            for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        } else if (variant == 2) {
            text[0] = static_cast<char>(tolower(static_cast<unsigned char>(text[0])));
        }
        bool const caseSensitive = rng() % 3 == 0;
        // The model has to go first. If the table registered the text before the model's first
        // look at that bucket, the model would read the new entry back and prove nothing.
        uint32_t const expected = model.Register(text, caseSensitive);
        NHashedString const name(text.c_str(), caseSensitive);
        ASSERT_EQ(name.GetValue(), expected) << text << " step " << step;
        std::vector<std::string> const& chain = model.chains[expected & 0x3FF];
        ASSERT_STREQ(name.GetString(), chain[expected >> 10].c_str());
    }
    // Every chain read back afresh holds what the rules appended, in that order.
    for (auto const& bucketChain : model.chains) {
        for (uint32_t position = 0; position < bucketChain.second.size(); ++position) {
            ASSERT_STREQ(NHashedString::FromValue(bucketChain.first | (position << 10)).GetString(), bucketChain.second[position].c_str());
        }
        // One place past the modelled end must be empty, which shows that the table appended
        // nothing extra.
        EXPECT_EQ(NHashedString::FromValue(bucketChain.first | (static_cast<uint32_t>(bucketChain.second.size()) << 10)).GetString(), nullptr);
    }
    // MakeCaseInsensitive gives the first entry equal ignoring case.
    NHashedString const upper("HSPIN1", true);
    // The exact HSPIN1 is registered behind the model's back and may lengthen a chain, so this
    // part must stay after the read-back above.
    char const* const first = NHashedStringTable::GetInstance()->MakeCaseInsensitive(upper).GetString();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(strcasecmp(first, "hspin1"), 0);
    EXPECT_EQ(NHashedStringTable::GetInstance()->MakeCaseInsensitive(upper), NHashedString("hspin1"));
}

// Readers resolve and look up registered names while writers keep appending to the same chains: a
// reader never sees a wrong text, a null for a value it was handed, or a second value for one text.
TEST(NHashedString, ReadersAndWritersTogether) {
    constexpr int kWriters = 3;
    constexpr int kReaders = 3;
    constexpr int kPerWriter = 4000;
    std::vector<std::string> seeded;
    std::vector<uint32_t> seededValues;
    for (int i = 0; i < 2000; ++i) {
        seeded.push_back("HsSeeded_" + std::to_string(i));
        // Values are noted before any thread starts; afterwards the readers share both vectors
        // without changing them.
        seededValues.push_back(NHashedString(seeded.back().c_str()).GetValue());
    }
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < kPerWriter; ++i) {
                std::string const text = "HsWriter" + std::to_string(w) + "_" + std::to_string(i);
                NHashedString const name(text.c_str());
                char const* const back = name.GetString();
                // The comparison can be exact because this name is registered in one spelling, by
                // this writer alone.
                if (back == nullptr || text != back) failures.fetch_add(1);
            }
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&, r] {
            // Readers run as long as writers do, and for at least two rounds even if the writers
            // finish first.
            for (int round = 0; writing.load() || round < 2; ++round) {
                // The stride splits the names among the readers: reader 1 takes 1, 4, 7 and so on.
                for (size_t i = static_cast<size_t>(r); i < seeded.size(); i += kReaders) {
                    NHashedString const again(seeded[i].c_str());
                    char const* const back = NHashedString::FromValue(seededValues[i]).GetString();
                    if (again.GetValue() != seededValues[i] || back == nullptr || seeded[i] != back) failures.fetch_add(1);
                }
            }
        });
    }
    // Writers were added first, so they hold the first three places. They are joined before the
    // flag drops; joining a reader earlier would wait forever.
    for (int w = 0; w < kWriters; ++w) threads[static_cast<size_t>(w)].join();
    writing.store(false);
    for (size_t t = kWriters; t < threads.size(); ++t) threads[t].join();
    EXPECT_EQ(failures.load(), 0);
}
