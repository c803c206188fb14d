// The localisation manager's lookups and language switch, each beside a reference: a
// std::unordered_map from "file.section.key" to the text, and reading the same files with std::ifstream.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "NHashedString.h"
#include "NINIFile.h"
#include "NLocMgr.h"
#include "NStreamMgr.h"

namespace {

// Five files of 20 sections of 10 keys (1,000 texts), as large as the engine's menus file several times over.
constexpr int kFiles = 5;
constexpr int kSections = 20;
constexpr int kKeys = 10;

std::string FileName(int f) { return "File" + std::to_string(f); }
std::string SectionName(int s) { return "Section" + std::to_string(s); }
std::string KeyName(int k) { return "Key" + std::to_string(k); }
// The number is different for every text: s * 10 + k stays below 200, so it never runs into f *
// 1000. File 2, section 3, key 4 gives 2034.
std::string TextOf(int f, int s, int k, char const* language) { return std::string(language) + " text of a menu entry " + std::to_string(f * 1000 + s * 10 + k); }

// everyNth skips keys but keeps their numbers: 1 writes Key0 to Key9, 2 writes Key0, Key2 and so
// on up to Key8. It must be above zero, or the inner loop never ends.
std::string FileText(int f, char const* language, int everyNth) {
    std::string text;
    for (int s = 0; s < kSections; ++s) {
        text += "[" + SectionName(s) + "]\n";
        for (int k = 0; k < kKeys; k += everyNth) text += KeyName(k) + ": " + TextOf(f, s, k, language) + "\n";
    }
    return text;
}

struct Fixture {
    std::string folder;
    std::vector<NLocKey> keys;
    std::unordered_map<std::string, std::string> reference;
    std::vector<std::string> referenceKeys;

    Fixture() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vork_bench_loc_XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        setenv("VORK_USER_DIR", (folder + "/user").c_str(), 1);
        // An ofstream creates no folders, so Lang has to exist before the loop. Each stream there
        // is a temporary that closes at the end of its statement, which leaves the files complete
        // before the manager is given their names.
        std::filesystem::create_directories(folder + "/Lang");
        for (int f = 0; f < kFiles; ++f) {
            std::ofstream(folder + "/" + FileName(f) + ".txt") << FileText(f, "English", 1);
            std::ofstream(folder + "/Lang/" + FileName(f) + ".txt") << FileText(f, "Other", 2);  // half translated
        }
        NStreamMgr::GetInstance()->AddFolder(folder.c_str());
        NLocMgr* const loc = NLocMgr::GetInstance();
        loc->AddKnownLanguage("Other", "Lang/");
        for (int f = 0; f < kFiles; ++f) loc->AddStringFile((FileName(f) + ".txt").c_str());
        loc->SetDefaultPath(false);
        loc->SetLocalizedPath("Other", false);
        for (int f = 0; f < kFiles; ++f) {
            for (int s = 0; s < kSections; ++s) {
                for (int k = 0; k < kKeys; ++k) {
                    // The names are hashed here, so the timed loop pays for the look-up alone.
                    // keys and referenceKeys are filled in the same order, and both benchmarks ask
                    // for the same texts in the same sequence.
                    keys.push_back(NLocKey(NHashedString(FileName(f).c_str()), NHashedString(SectionName(s).c_str()), NHashedString(KeyName(k).c_str())));
                    std::string const path = FileName(f) + "." + SectionName(s) + "." + KeyName(k);
                    // Even keys are the ones written to the Lang files, so Key4 expects the
                    // "Other" text and Key5 the English one.
                    reference[path] = TextOf(f, s, k, k % 2 == 0 ? "Other" : "English");
                    referenceKeys.push_back(path);
                }
            }
        }
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Built on the first call and kept until the program exits. Callers fetch it before their timed
// loop, which keeps the set-up out of the measurement.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LocGetString(benchmark::State& state) {
    Fixture& f = Shared();
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (auto _ : state) {
        for (NLocKey const& k : f.keys) benchmark::DoNotOptimize(loc->GetString(k.file, k.section, k.key).length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.keys.size()));
}

// The joined path is ready beforehand, but find still hashes the whole string each time, and the
// text is copied out. The result needs no check against end(), because every path was put into the
// map when it was listed.
void BM_LocGetStringStd(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        for (std::string const& k : f.referenceKeys) {
            std::string const text = f.reference.find(k)->second;
            benchmark::DoNotOptimize(text.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.referenceKeys.size()));
}

// Switching to the half-translated language: every file read, parsed and counted.
void BM_LocSetLocalizedPath(benchmark::State& state) {
    // Called only so that the files and the language are registered before the loop.
    Shared();
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (auto _ : state) benchmark::DoNotOptimize(loc->SetLocalizedPath("Other", false));
}

// Reads the same five Lang files into memory without parsing them, so it shows the share of the
// switch that is plain file reading.
void BM_LocSetLocalizedPathStdRead(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        for (int i = 0; i < kFiles; ++i) {
            std::ifstream in(f.folder + "/Lang/" + FileName(i) + ".txt");
            std::stringstream text;
            text << in.rdbuf();
            benchmark::DoNotOptimize(text.str().size());
        }
    }
}

void BM_LocBuildExportCSV(benchmark::State& state) {
    Shared();
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (auto _ : state) benchmark::DoNotOptimize(loc->BuildExportCSV().length);
}

}  // namespace

BENCHMARK(BM_LocGetString);
BENCHMARK(BM_LocGetStringStd);
BENCHMARK(BM_LocSetLocalizedPath);
BENCHMARK(BM_LocSetLocalizedPathStdRead);
BENCHMARK(BM_LocBuildExportCSV);
