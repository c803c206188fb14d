// Save files are outside input: any bytes must either be refused as a whole, leaving the store cleared,
// or be loaded so that writing the store and loading that again gives the very same bytes. The one
// package the file's default set holds under GUID 1 must also be what a single-package read finds.


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzMemoryFile.h"
#include "NSerialFileReader.h"
#include "NSerialResource.h"

namespace {

// The store's bytes with the time of writing zeroed.
std::vector<uint8_t> StoreBytes(NSerialResource const& store) {
    std::vector<uint8_t> bytes;
    if (!store.WriteSaveData(bytes)) std::abort();
    if (bytes.size() < NSerialFileHeader::kWrittenHeaderSize) std::abort();
    memset(bytes.data() + 8, 0, 4);
    return bytes;
}

// Finds the last record of GUID 1 in the default set, as the single-package reader does.
class GUIDOneSink : public NSerialFileSink {
public:
    bool found = false;
    size_t strings = 0;
    void OnHeader(NSerialFileHeader const&) override { found = false; }
    void OnPackage(NHashedString const& setName, unsigned int guid, NSerialDataPackage& package) override {
        if (guid != 1 || setName != NHashedString()) return;
        found = true;
        strings = package.strings.count;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    FuzzMemoryFile input(data, size);
    if (input.fd < 0) return 0;
    NSerialResource* const store = NSerialResource::GetInstance();

    if (!store->LoadFromFile(input.path.c_str(), nullptr)) {
        // Refused: nothing of the file may be in the store.
        if (store->dataSets.count != 1 || store->GetDataSet(NHashedString()).packages.count != 0) std::abort();
        GUIDOneSink sink;
        if (NSerialFileReader::Read(data, size, sink, nullptr)) std::abort();  // the reader agrees
        return 0;
    }

    GUIDOneSink sink;
    if (!NSerialFileReader::Read(data, size, sink, nullptr)) std::abort();
    bool found = false;
    NSerialDataPackage const& stored = store->GetPackage(1, &found, NHashedString());
    if (found != sink.found || (found && stored.strings.count != sink.strings)) std::abort();

    std::vector<uint8_t> const first = StoreBytes(*store);
    FuzzMemoryFile written(first.data(), first.size());
    if (written.fd < 0) return 0;
    if (!store->LoadFromFile(written.path.c_str(), nullptr)) std::abort();  // what the store writes must load
    if (StoreBytes(*store) != first) std::abort();
    store->Clear();
    return 0;
}
