// Package look-ups among 5,000 entries: the package's hashed index beside a std::unordered_map keyed by the
// lower-cased name (the reference), and beside a scan of the directory in order (what a look-up costs
// without the index). Queries come in mixed case, half of them absent. Compare the three per query.
// Opening the package beside reading its directory into a std::unordered_map (the reference for opening).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "NPackFile.h"

namespace {

constexpr int kEntries = 5000;

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool EqualNoCase(char const* a, char const* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// One package of 5,000 small entries named like the engine's data, and the queries, built once.
struct Fixture {
    std::string folder;
    NPackFile package;
    std::vector<std::string> queries;
    std::unordered_map<std::string, int> reference;

    Fixture() {
        char pattern[] = "/tmp/vork_bench_packages_XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::string const path = folder + "/bench.npk";
        NPackFile writer;
        writer.Create(path.c_str());
        for (int i = 0; i < kEntries; ++i) {
            std::string const name = "Data/Rooms/Campaign" + std::to_string(i % 17) + "/Room_" + std::to_string(i) + ".ndd";
            writer.AddData(name.c_str(), name.data(), 4);
            reference.emplace(Lower(name), i);
            // Half the queries name an entry (in upper case), half name nothing.
            std::string query = (i % 2 == 0) ? name : name + ".missing";
            for (char& c : query) {
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            queries.push_back(query);
        }
        writer.Close();
        package.OpenForReading(path.c_str());
    }
    ~Fixture() {
        package.Close();
        std::filesystem::remove_all(folder);
    }
};

Fixture& GetFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_PackageFindEntry(benchmark::State& state) {
    Fixture& f = GetFixture();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.package.FindEntry(f.queries[i].c_str()));
        i = (i + 1) % f.queries.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The reference: fold the query's case, then a standard hash map.
void BM_PackageFindEntryStd(benchmark::State& state) {
    Fixture& f = GetFixture();
    size_t i = 0;
    for (auto _ : state) {
        auto const found = f.reference.find(Lower(f.queries[i]));
        benchmark::DoNotOptimize(found == f.reference.end() ? -1 : found->second);
        i = (i + 1) % f.queries.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// A case-insensitive scan of the directory in order, first match wins.
void BM_PackageFindEntryLinearScan(benchmark::State& state) {
    Fixture& f = GetFixture();
    size_t i = 0;
    for (auto _ : state) {
        int found = -1;
        char const* query = f.queries[i].c_str();
        for (int e = 0; e < f.package.GetEntryCount(); ++e) {
            if (EqualNoCase(f.package.GetEntry(e)->name, query)) {
                found = e;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
        i = (i + 1) % f.queries.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// Opening the package: header, directory and the index over it.
void BM_PackageOpenForReading(benchmark::State& state) {
    Fixture& f = GetFixture();
    std::string const path = f.folder + "/bench.npk";
    for (auto _ : state) {
        NPackFile package;
        benchmark::DoNotOptimize(package.OpenForReading(path.c_str()));
        package.Close();
    }
}

// The reference for opening: the same file opened, its header and directory read with stdio, and every
// name put into a std::unordered_map under its lower-cased form (first entry wins), then closed.
void BM_PackageDirectoryIntoUnorderedMap(benchmark::State& state) {
    Fixture& f = GetFixture();
    std::string const path = f.folder + "/bench.npk";
    std::vector<NPackFileContent> entries;
    for (auto _ : state) {
        FILE* const file = fopen(path.c_str(), "rb");
        NPackFileHeader header;
        if (file == nullptr || fread(&header, 1, sizeof(header), file) != sizeof(header)) {
            state.SkipWithError("header not read");
            if (file != nullptr) fclose(file);
            break;
        }
        size_t const count = header.directorySize / NPackFileContent::kStoredSize;
        entries.resize(count);
        if (fseek(file, static_cast<long>(header.directoryOffset), SEEK_SET) != 0 ||
            fread(entries.data(), NPackFileContent::kStoredSize, count, file) != count) {
            state.SkipWithError("directory not read");
        }
        fclose(file);
        std::unordered_map<std::string, int> byName;
        byName.reserve(count);
        for (size_t e = 0; e < count; ++e) byName.emplace(Lower(entries[e].name), static_cast<int>(e));
        benchmark::DoNotOptimize(byName.size());
    }
}

}  // namespace

BENCHMARK(BM_PackageFindEntry);
BENCHMARK(BM_PackageFindEntryStd);
BENCHMARK(BM_PackageFindEntryLinearScan);
BENCHMARK(BM_PackageOpenForReading);
BENCHMARK(BM_PackageDirectoryIntoUnorderedMap);
