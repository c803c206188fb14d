// Loading a definition tree of about 1 MB, beside a plain read of the same bytes: the ratio shows what
// parsing, hashing names and building the tree cost over just moving the bytes. Forms: binary ".ndd"
// from memory and from a file, and the XML text of the same tree.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "NDefFileNode.h"
#include "NStreamMgr.h"
#include "NXMLFile.h"

namespace {

// Roughly the shape of entity and menu definitions: many small nodes with a few short keys each.
constexpr size_t kTargetBytes = 1 << 20;

NDefFile const& SampleTree() {
    static NDefFile root;
    static bool built = false;
    if (built) return root;
    built = true;
    root.name = NHashedString("BenchRoot");
    std::vector<uint8_t> bytes;
    for (int group = 0; bytes.size() < kTargetBytes; ++group) {
        NDefFileNode& g = root.GetChildForOutput(NHashedString(("Group" + std::to_string(group)).c_str()));
        for (int i = 0; i < 64; ++i) {
            NDefFileNode entity;
            entity.name = NHashedString("Entity");
            entity.SetKeyValueInt(NHashedString("Id"), group * 64 + i);
            entity.SetKeyValueText(NHashedString("Template"), "Templates/Enemy_Walker");
            entity.SetKeyValueFloat(NHashedString("Speed"), 1.5f + static_cast<float>(i));
            entity.SetKeyValueText(NHashedString("Position"), "128.000000 64.000000 0.000000");
            NDefFileNode component;
            component.name = NHashedString("Component");
            component.SetKeyValueText(NHashedString("Class"), "NPhysicsComponent");
            component.SetKeyValueBool(NHashedString("Enabled"), true);
            entity.children.push(component);
            g.children.push(entity);
        }
        bytes.clear();
        root.WriteNDDToBuffer(bytes);
    }
    return root;
}

std::vector<uint8_t> const& SampleBytes() {
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) SampleTree().WriteNDDToBuffer(bytes);
    return bytes;
}

NString const& SampleXML() {
    static NString xml;
    if (xml.length == 0) SampleTree().WriteXML(xml, 0);
    return xml;
}

// The sample written once into a temporary folder that serves as the only stream source.
std::string const& SampleFolder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    char pattern[] = "/tmp/vork_bench_defs_XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    folder = pattern;
    SampleTree().SaveNDD((folder + "/Bench.ndd").c_str());
    NStreamMgr::GetInstance()->AddFolder(folder.c_str());
    return folder;
}

void BM_NDDFromMemory(benchmark::State& state) {
    std::vector<uint8_t> const& bytes = SampleBytes();
    for (auto _ : state) {
        NDefFile root;
        if (!root.LoadNDDFromMemory(bytes.data(), bytes.size())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(root.children.count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_NDDFromMemory)->Unit(benchmark::kMillisecond);

void BM_CopyOfTheSameBytes(benchmark::State& state) {
    std::vector<uint8_t> const& bytes = SampleBytes();
    for (auto _ : state) {
        std::vector<uint8_t> copy(bytes);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_NDDFromFile(benchmark::State& state) {
    SampleFolder();
    size_t const size = SampleBytes().size();
    for (auto _ : state) {
        NDefFile root;
        if (!root.LoadNDD("Bench.ndd")) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(root.children.count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_NDDFromFile)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfTheSameFile(benchmark::State& state) {
    std::string const path = SampleFolder() + "/Bench.ndd";
    size_t const size = SampleBytes().size();
    std::vector<char> buffer(size);
    for (auto _ : state) {
        FILE* const file = fopen(path.c_str(), "rb");
        if (file == nullptr || fread(buffer.data(), 1, size, file) != size) state.SkipWithError("read failed");
        if (file != nullptr) fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_PlainReadOfTheSameFile)->Unit(benchmark::kMillisecond);

void BM_XMLTextOfTheSameTree(benchmark::State& state) {
    NString const& xml = SampleXML();
    for (auto _ : state) {
        NDefFile root;
        root.LoadXMLFromText(xml.text, xml.length);
        benchmark::DoNotOptimize(root.children.count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.length));
}
BENCHMARK(BM_XMLTextOfTheSameTree)->Unit(benchmark::kMillisecond);

}  // namespace
