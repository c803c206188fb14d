// The save-data store writing and loading 2,000 entity packages, beside plain file writes and reads of
// the same bytes. Compare each benchmark with its "Plain" twin: the difference is the format's
// encoding and checking (and, for files, the atomic write's flush and rename).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NFileUtils.h"
#include "NSerialFileReader.h"
#include "NSerialResource.h"
#include "NStringMgr.h"

namespace {

// Measures encoding, decoding, saving and loading a store of generated packages. The benchmarks
// share the one NSerialResource instance, so each that uses it directly calls FillStore first and
// doesn't depend on what ran before. SampleBytes encodes the same packages once and caches the
// result for the decoder and the plain file twins. Because it refills the shared store on its
// first call, it must not be called between filling the store and using other contents.
constexpr int kPackages = 2000;

// A folder for the files, removed at exit.
std::string const& BenchFolder() {
    static std::string folder;
    if (folder.empty()) {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vork_bench_saves_XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::atexit([] {
            std::string const cmd = "rm -rf '" + folder + "'";
            if (std::system(cmd.c_str()) != 0) return;
        });
    }
    return folder;
}

// Fills the store with packages shaped like a component's saved state: a few keys in two children and a string.
void FillStore(NSerialResource& store) {
    // Without this, a benchmark that is called repeatedly would add another 2,000 packages each
    // time.
    store.Clear();
    NHashedString const transform("Transform");
    NHashedString const health("Health");
    NHashedString const x("x"), y("y"), hp("hp"), alive("alive");
    for (int i = 0; i < kPackages; ++i) {
        NSerialDataPackage package;
        NDefFileNode& t = package.GetChildForOutput(transform);
        // Values vary with i, so the packages differ: package 3 has x = 4.5, y = -0.75, hp = 3 and
        // alive = false.
        t.SetKeyValueFloat(x, static_cast<float>(i) * 1.5f);
        t.SetKeyValueFloat(y, static_cast<float>(i) * -0.25f);
        NDefFileNode& h = package.GetChildForOutput(health);
        h.SetKeyValueInt(hp, i % 100);
        h.SetKeyValueBool(alive, (i & 1) == 0);
        package.strings.push(FormatString("entity %d", i));
        store.SetPackage(store.AllocateGUID(NHashedString()), package, NHashedString());
    }
}

std::vector<uint8_t> const& SampleBytes() {
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        NSerialResource* const store = NSerialResource::GetInstance();
        FillStore(*store);
        store->WriteSaveData(bytes);
    }
    return bytes;
}

void BM_SaveDataEncode(benchmark::State& state) {
    NSerialResource* const store = NSerialResource::GetInstance();
    FillStore(*store);
    size_t size = 0;
    for (auto _ : state) {
        // A new vector for each pass, so growing the buffer is part of the measured cost.
        std::vector<uint8_t> bytes;
        store->WriteSaveData(bytes);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    // Counts packages, not passes, so the reported rate is packages per second.
    state.SetItemsProcessed(state.iterations() * kPackages);
}

void BM_SaveDataDecode(benchmark::State& state) {
    std::vector<uint8_t> const& bytes = SampleBytes();
    NSerialFileSink validateOnly;
    // The result goes to DoNotOptimize so that the compiler can't drop the call as unused.
    for (auto _ : state) benchmark::DoNotOptimize(NSerialFileReader::Read(bytes.data(), bytes.size(), validateOnly, nullptr));
    state.SetItemsProcessed(state.iterations() * kPackages);
}

void BM_SaveDataSaveToFile(benchmark::State& state) {
    NSerialResource* const store = NSerialResource::GetInstance();
    FillStore(*store);
    std::string const path = BenchFolder() + "/packages.nsd";
    for (auto _ : state) {
        if (!store->SaveToFile(path.c_str())) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kPackages);
}

// The same bytes with fwrite, flushed to disk as the atomic write does, without its temporary and rename.
void BM_SaveDataSaveToFilePlain(benchmark::State& state) {
    std::vector<uint8_t> const& bytes = SampleBytes();
    std::string const path = BenchFolder() + "/plain.nsd";
    for (auto _ : state) {
        FILE* const file = fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("open failed");
            // Leaving the timed loop early is allowed here because SkipWithError has been called.
            break;
        }
        fwrite(bytes.data(), 1, bytes.size(), file);
        // The order matters: fflush hands stdio's buffer to the kernel, and only then can fsync
        // push those bytes to the disk.
        fflush(file);
        fsync(fileno(file));
        fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * kPackages);
}

void BM_SaveDataLoadFromFile(benchmark::State& state) {
    NSerialResource* const store = NSerialResource::GetInstance();
    FillStore(*store);
    std::string const path = BenchFolder() + "/load.nsd";
    // Written once before timing, so the loop measures loading alone.
    store->SaveToFile(path.c_str());
    for (auto _ : state) {
        if (!store->LoadFromFile(path.c_str(), nullptr)) state.SkipWithError("load failed");
    }
    // Taken after the last load, so the report shows how many packages the store holds then.
    state.counters["packages"] = store->GetDataSet(NHashedString()).packages.count;
    state.SetItemsProcessed(state.iterations() * kPackages);
}

// Reading the same file's bytes, nothing decoded.
void BM_SaveDataLoadFromFilePlain(benchmark::State& state) {
    std::vector<uint8_t> const& bytes = SampleBytes();
    std::string const path = BenchFolder() + "/plainload.nsd";
    FILE* const out = fopen(path.c_str(), "wb");
    if (out != nullptr) {
        fwrite(bytes.data(), 1, bytes.size(), out);
        // Closing flushes the buffered bytes, so the reads below find the whole file.
        fclose(out);
    }
    for (auto _ : state) {
        std::vector<uint8_t> read;
        benchmark::DoNotOptimize(NSerialFileReader::ReadFileBytes(path.c_str(), read));
    }
    state.SetItemsProcessed(state.iterations() * kPackages);
}

}  // namespace

BENCHMARK(BM_SaveDataEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataDecode)->Unit(benchmark::kMillisecond);
// Without UseRealTime the iteration count and item rate follow CPU time; waiting for the disk
// shows in the wall time column only.
BENCHMARK(BM_SaveDataSaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataSaveToFilePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataLoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataLoadFromFilePlain)->Unit(benchmark::kMillisecond);
