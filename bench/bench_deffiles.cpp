// Loading a definition tree of about 1 MB, beside a plain read of the same bytes (what parsing, hashing
// names and building the tree cost over just moving the bytes) and beside pugixml parsing the XML text of
// the same tree (the reference for a loader). Forms: binary ".ndd" from memory and from a file, and the
// XML text. Freeing trees of 1 and 10 MB, beside loading the 10 MB one.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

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

// A tree of about the given size (its ".ndd" form), built once per size.
void BuildTree(NDefFile& root, size_t targetBytes) {
    root.name = NHashedString("BenchRoot");
    std::vector<uint8_t> bytes;
    size_t groups = 1;  // known after the first group is measured
    for (size_t group = 0; group < groups; ++group) {
        NDefFileNode& g = root.GetChildForOutput(NHashedString(("Group" + std::to_string(group)).c_str()));
        for (int i = 0; i < 64; ++i) {
            int const id = static_cast<int>(group) * 64 + i;
            NDefFileNode entity;
            entity.name = NHashedString("Entity");
            entity.SetKeyValueInt(NHashedString("Id"), id);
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
        // Every group encodes to about the same size: the first one tells how many make the target.
        if (group == 0) {
            root.WriteNDDToBuffer(bytes);
            groups = (targetBytes + bytes.size() - 1) / bytes.size();
        }
    }
}

NDefFile const& SampleTree() {
    static NDefFile root;
    static bool built = false;
    if (!built) BuildTree(root, kTargetBytes);
    built = true;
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

// The reference loader: pugixml parsing the same tree's XML text into its document (a copy of the text
// is parsed, as pugixml parses in place).
void BM_PugixmlOfTheSameTree(benchmark::State& state) {
    NString const& xml = SampleXML();
    for (auto _ : state) {
        pugi::xml_document document;
        pugi::xml_parse_result const result = document.load_buffer(xml.text, static_cast<size_t>(xml.length));
        if (!result) state.SkipWithError("pugixml refused the text");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.length));
}
BENCHMARK(BM_PugixmlOfTheSameTree)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> const& TreeBytes(size_t megabytes) {
    static std::vector<uint8_t> bytes[32];
    std::vector<uint8_t>& b = bytes[megabytes];
    if (b.empty()) {
        NDefFile root;
        BuildTree(root, megabytes << 20);
        root.WriteNDDToBuffer(b);
    }
    return b;
}

// Freeing a loaded tree of range(0) MB (the load itself is not timed). Linear when 20 MB takes twice
// 10 MB (1 MB fits the caches far better than either, so it runs faster per byte).
void BM_NDDFreeTree(benchmark::State& state) {
    std::vector<uint8_t> const& bytes = TreeBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        NDefFile* const root = new NDefFile();
        if (!root->LoadNDDFromMemory(bytes.data(), bytes.size())) state.SkipWithError("load failed");
        state.ResumeTiming();
        delete root;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_NDDFreeTree)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The reference for freeing: loading the same tree (freeing it is not timed).
void BM_NDDLoadTree(benchmark::State& state) {
    std::vector<uint8_t> const& bytes = TreeBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        NDefFile* const root = new NDefFile();
        if (!root->LoadNDDFromMemory(bytes.data(), bytes.size())) state.SkipWithError("load failed");
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_NDDLoadTree)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
