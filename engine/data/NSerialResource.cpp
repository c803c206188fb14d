// The save-data store: its sets and packages, GUID allocation, and whole save files read into it (Load
// among them) and written from it. Paths, scanning and saving by profile are in NSerialResourceProfiles.cpp.

#include "NSerialResource.h"

#include <cstring>
#include <ctime>
#include <utility>

#include "NAtomicFile.h"
#include "NFileUtils.h"
#include "NLogger.h"
#include "NSerialFileReader.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

NSerialResource* NSerialResource::instance = nullptr;
// Both hooks are static, so they survive DestroyInstance and serve the next store too.
NSerialResource::ChangelistQuery NSerialResource::changelistQuery = nullptr;
NSerialResource::EntityDataLoadedHook NSerialResource::entityDataLoadedHook = nullptr;

namespace {

// Collects a whole file aside, so that the store takes it only once the reader has accepted all of it.
class StoreSink : public NSerialFileSink {
public:
    NUtilMap<NSerialDataSet, NHashedString> sets;   // starts with the empty default set, as a cleared store
    NUtilVector<unsigned int> defaultSetGUIDs;       // packages read into the default set, in file order
    NSerialFileHeader header;

    StoreSink() { Restart(); }
    void OnHeader(NSerialFileHeader const& h) override {
        // Restarting here lets one sink take a refused file and then another without mixing their
        // sets.
        Restart();
        header = h;
    }
    void OnDataSet(NHashedString const& setName, unsigned int nextGUID) override { sets[setName].nextGUID = nextGUID; }
    void OnPackage(NHashedString const& setName, unsigned int guid, NSerialDataPackage& package) override {
        // The swap takes the node subtree without copying it; whatever was stored under the GUID
        // goes back in the reader's temporary package and dies with it.
        sets[setName].packages[guid].Swap(package);  // a later record of the same GUID replaces the earlier one
        if (setName == NHashedString()) defaultSetGUIDs.push(guid);
    }

private:
    void Restart() {
        memset(&header, 0, sizeof(header));
        sets.clear();
        // The lookup is made for its side effect: it creates the default set, so the store has one
        // even after a file that holds named sets alone.
        sets[NHashedString()];
        defaultSetGUIDs.setSize(0);
    }
};

// Exchanges whole trees by count and root, so no set or package is copied.
void SwapSetMaps(NUtilMap<NSerialDataSet, NHashedString>& a, NUtilMap<NSerialDataSet, NHashedString>& b) {
    std::swap(a.count, b.count);
    std::swap(a.root, b.root);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01, as
// the reader's U32 expects.
void PutResourceU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

// Overwrites four bytes that must already be in the vector. It takes an offset because a pointer
// would not survive the vector growing.
void PatchU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
    out[at + 2] = static_cast<uint8_t>(v >> 16);
    out[at + 3] = static_cast<uint8_t>(v >> 24);
}

void PutBytes(std::vector<uint8_t>& out, char const* bytes, size_t n) {
    if (n > 0) out.insert(out.end(), bytes, bytes + n);
}

void FillChangelists(NSerialChangelists* changelists, NSerialFileHeader const& header) {
    if (changelists == nullptr) return;
    changelists->fileEngineChangelist = header.engineChangelist;
    changelists->fileProjectChangelist = header.projectChangelist;
    NSerialResource::GetRunningChangelists(&changelists->runningEngineChangelist, &changelists->runningProjectChangelist);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Instance and hooks

NSerialResource* NSerialResource::GetInstance() {
    // Created on first use. After DestroyInstance, pointers obtained earlier are dead and the next
    // call makes a new, empty store.
    if (instance == nullptr) instance = new NSerialResource();
    return instance;
}

void NSerialResource::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

void NSerialResource::SetChangelistQuery(ChangelistQuery query) { changelistQuery = query; }

void NSerialResource::SetEntityDataLoadedHook(EntityDataLoadedHook hook) { entityDataLoadedHook = hook; }

void NSerialResource::GetRunningChangelists(uint32_t* engineChangelist, uint32_t* projectChangelist) {
    // Without a query both numbers are 0. Either output pointer may be null, but the query itself
    // is given two valid ones.
    uint32_t engine = 0;
    uint32_t project = 0;
    if (changelistQuery != nullptr) changelistQuery(&engine, &project);
    if (engineChangelist != nullptr) *engineChangelist = engine;
    if (projectChangelist != nullptr) *projectChangelist = project;
}

NSerialResource::NSerialResource() { dataSets[NHashedString()]; }

NSerialResource::~NSerialResource() {
    dataSets.clear();
    profiles.clear();
}

// ---------------------------------------------------------------------------------------------------
// Sets and packages

void NSerialResource::Clear() {
    // Profiles are kept; the default set is put back at once with its GUID counter at the start of
    // the allocated range.
    dataSets.clear();
    dataSets[NHashedString()];
}

void NSerialResource::KeepOnlyPackages(NUtilVector<unsigned int> const& guids, NHashedString const& setName) {
    NUtilMapNode<NSerialDataSet, NHashedString>* const set = dataSets.find(setName);
    if (set == nullptr) return;
    NUtilMap<NSerialDataPackage, unsigned int>& packages = set->value.packages;
    for (NUtilMapIter<NSerialDataPackage, unsigned int> it(packages); it.valid(); it.next()) {
        // Removing the current node would strand the iterator, so it steps back and the loop's
        // next() goes on with the node after the removed one.
        if (!guids.contains(it.node->key)) packages.removeAndStepBack(it);
    }
}

void NSerialResource::ClearAllPackages() {
    // The sets and their GUID counters stay, so allocation continues where it stood.
    for (NUtilMapIter<NSerialDataSet, NHashedString> it(dataSets); it.valid(); it.next()) it.node->value.packages.clear();
}

bool NSerialResource::HasPackage(unsigned int guid, NHashedString const& setName) {
    // Indexing creates the set when the name is unknown, which is why this method is not const,
    // unlike GetPackage, which searches with find.
    return dataSets[setName].packages.contains(guid);
}

NSerialDataPackage const& NSerialResource::GetPackage(unsigned int guid, bool* found, NHashedString const& setName) const {
    NUtilMapNode<NSerialDataSet, NHashedString>* const set = dataSets.find(setName);
    NUtilMapNode<NSerialDataPackage, unsigned int>* const package = set != nullptr ? set->value.packages.find(guid) : nullptr;
    // The shared empty package stands in for a missing one, so found is how a caller tells that
    // from a stored package that is empty. The reference returned must not be used after the
    // package is removed or the store cleared.
    if (found != nullptr) *found = package != nullptr;
    return package != nullptr ? package->value : NSerialDataPackage::GetEmptyPackage();
}

void NSerialResource::SetPackage(unsigned int guid, NSerialDataPackage const& package, NHashedString const& setName) {
    dataSets[setName].packages.insert(package, guid);
}

// Creates the set and the package when they are missing, so the caller can write to the result
// straight away.
NSerialDataPackage& NSerialResource::EditPackage(unsigned int guid, NHashedString const& setName) { return dataSets[setName].packages[guid]; }

void NSerialResource::MergePackage(unsigned int guid, NSerialDataPackage const& package, NHashedString const& setName) {
    NUtilMapNode<NSerialDataSet, NHashedString>* const set = dataSets.find(setName);
    if (set == nullptr) {
        SetPackage(guid, package, setName);
        return;
    }
    // From here the merge works child by child: a child of the incoming package is copied whole
    // over the stored one for its name. Stored children that the incoming package does not name
    // stay, as do the stored package's own keys and strings.
    NSerialDataPackage& stored = set->value.packages[guid];
    for (uint32_t i = 0; i < package.children.count; ++i) {
        NDefFileNode const& child = package.children[i];
        stored.GetChildForOutput(child.name) = child;
    }
}

void NSerialResource::RemovePackage(unsigned int guid, NHashedString const& setName) {
    NUtilMapNode<NSerialDataSet, NHashedString>* const set = dataSets.find(setName);
    if (set != nullptr) set->value.packages.remove(guid);
}

namespace {

// One step of the GUID counter: 0xFFFFFFFF means "no GUID", so after 0xFFFFFFFE the counter starts again
// at the first allocated GUID.
unsigned int AdvanceGUID(unsigned int guid) {
    // From 0xFFFFFFFF this would wrap to 0, outside the allocated range, which is why AllocateGUID
    // first moves a counter that stands there.
    ++guid;
    return guid == NSerialDataSet::kNoGUID ? NSerialDataSet::kFirstAllocatedGUID : guid;
}

}  // namespace

// Returns the first GUID from the counter on that has no package, and leaves the counter one past
// it. With the counter at 0xC0000000 and packages at 0xC0000000 and 0xC0000001, it returns
// 0xC0000002 and leaves 0xC0000003. No package is created; the moved counter is what keeps the
// next call from giving the same GUID.
unsigned int NSerialResource::AllocateGUID(NHashedString const& setName) {
    NSerialDataSet& set = dataSets[setName];
    // A counter read from a file may stand on "no GUID"; move it into the range first.
    if (set.nextGUID == NSerialDataSet::kNoGUID) set.nextGUID = NSerialDataSet::kFirstAllocatedGUID;
    // Bounded by the package count: should every GUID in the range be taken, the scan still ends.
    for (uint32_t tries = 0; tries <= set.packages.count && set.packages.contains(set.nextGUID); ++tries) {
        set.nextGUID = AdvanceGUID(set.nextGUID);
    }
    unsigned int const guid = set.nextGUID;
    set.nextGUID = AdvanceGUID(set.nextGUID);
    return guid;
}

void NSerialResource::ReleaseGUID(unsigned int guid, NHashedString const& setName) {
    NSerialDataSet& set = dataSets[setName];
    set.packages.remove(guid);
    // Pointing the counter back makes the next AllocateGUID return this GUID if it is still free.
    // GUIDs in use above it are then skipped by that method's scan.
    set.nextGUID = guid;
}

void NSerialResource::CopyDataSet(NHashedString const& from, NHashedString const& to) {
    if (from == to) return;
    // The copy is finished before the target is looked up or created. An unknown source gives an
    // empty set, so the target is then emptied.
    NSerialDataSet const copy = GetDataSetCopy(from);
    dataSets[to] = copy;
}

void NSerialResource::RemoveDataSet(NHashedString const& setName) { dataSets.remove(setName); }

NSerialDataSet& NSerialResource::GetDataSet(NHashedString const& setName) {
    NUtilMapNode<NSerialDataSet, NHashedString>* const set = dataSets.find(setName);
    if (set != nullptr) return set->value;
    static NSerialDataSet missing;
    missing.nextGUID = NSerialDataSet::kNoGUID;
    missing.packages.clear();
    return missing;
}

NSerialDataSet NSerialResource::GetDataSetCopy(NHashedString const& setName) const {
    NUtilMapNode<NSerialDataSet, NHashedString>* const set = dataSets.find(setName);
    // Here a missing set comes back as a fresh one, with its counter at the first allocated GUID,
    // not at the "no GUID" mark that GetDataSet uses.
    return set != nullptr ? set->value : NSerialDataSet();
}

// ---------------------------------------------------------------------------------------------------
// Whole save files

bool NSerialResource::WriteSaveData(std::vector<uint8_t>& out) const {
    // Appends to out, so a caller wanting just the save passes an empty vector. The order and
    // widths of the fields must match what NSerialFileReader reads for the written version;
    // changing one side means changing the other.
    uint32_t engine = 0;
    uint32_t project = 0;
    GetRunningChangelists(&engine, &project);

    PutBytes(out, NSerialFileHeader::kMagic, sizeof(NSerialFileHeader::kMagic));
    PutU16(out, static_cast<uint16_t>(NSerialFileHeader::kWrittenMajor));
    PutU16(out, static_cast<uint16_t>(NSerialFileHeader::kWrittenMinor));
    PutResourceU32(out, static_cast<uint32_t>(time(nullptr)));
    PutResourceU32(out, engine);
    PutResourceU32(out, project);
    PutResourceU32(out, dataSets.count);

    for (NUtilMapIter<NSerialDataSet, NHashedString> s(dataSets); s.valid(); s.next()) {
        char const* const name = s.node->key.GetString();
        // A name without text is written as length 0 with no bytes after it.
        size_t const nameLength = name != nullptr ? strlen(name) : 0;
        PutResourceU32(out, static_cast<uint32_t>(nameLength));
        PutBytes(out, name, nameLength);
        NSerialDataSet const& set = s.node->value;
        PutResourceU32(out, set.nextGUID);
        uint32_t written = 0;
        for (NUtilMapIter<NSerialDataPackage, unsigned int> p(set.packages); p.valid(); p.next()) {
            // The count stands before the records, so it is found in a pass of its own. It must
            // use the same IsEmpty test as the writing loop below, or the reader would take the
            // wrong number of records.
            if (!p.node->value.IsEmpty()) ++written;
        }
        PutResourceU32(out, written);

        for (NUtilMapIter<NSerialDataPackage, unsigned int> p(set.packages); p.valid(); p.next()) {
            NSerialDataPackage const& package = p.node->value;
            if (package.IsEmpty()) continue;
            PutResourceU32(out, p.node->key);
            // The record's length is not known until its contents are written, so a zero holds the
            // place and PatchU32 fills it in.
            size_t const sizeField = out.size();
            PutResourceU32(out, 0);
            size_t const recordStart = out.size();
            // A package that holds strings alone gets flag 0 and no node bytes.
            bool const hasNode = package.keys.count > 0 || package.children.count > 0;
            PutResourceU32(out, hasNode ? 1 : 0);
            if (hasNode) NDefFileNode::WriteNDDToBuffer(out, package);
            PutResourceU32(out, package.strings.count);
            for (uint32_t i = 0; i < package.strings.count; ++i) {
                NString const& text = package.strings[i];
                uint32_t const length = text.length > 0 ? static_cast<uint32_t>(text.length) : 0;
                PutResourceU32(out, length);
                PutResourceU32(out, 0);  // the high half of the 8-byte length
                PutBytes(out, text.text, length);
            }
            // Counts from the node flag on, leaving out the GUID and the size field, since the
            // reader compares it with what its record cursor consumed. A package with no node and
            // one 3-byte string gives 4 + 4 + 8 + 3 = 19.
            size_t const recordSize = out.size() - recordStart;
            if (recordSize > 0xFFFFFFFFu) return false;  // beyond what the size field can say
            PatchU32(out, sizeField, static_cast<uint32_t>(recordSize));
        }
    }
    return true;
}

bool NSerialResource::SaveToFile(char const* path, int* error) {
    // The error stays 0 for an empty path or a package too large for the format; a failed file
    // write is what sets it.
    if (error != nullptr) *error = 0;
    if (path == nullptr || path[0] == '\0') return false;
    std::vector<uint8_t> bytes;
    // The whole image is built in memory first, so a save that cannot be encoded never touches the
    // file at the path.
    if (!WriteSaveData(bytes)) {
        LogFailure(FormatString("Save file %s is not written: a package is too large for the format", path));
        return false;
    }
    if (WriteFileAtomically(path, bytes.data(), bytes.size())) return true;
    if (error != nullptr) *error = GetLastAtomicWriteError();
    return false;
}

namespace {

// Puts a whole file, read aside, into the cleared store, then tells the entity layer about the default
// set's packages (the store already holds all of them by then).
void CommitLoad(NSerialResource& store, StoreSink& sink, NSerialChangelists* changelists, NSerialResource::EntityDataLoadedHook hook) {
    // After the swap the sink holds the store's former sets and frees them when the caller's sink
    // goes out of scope.
    SwapSetMaps(store.dataSets, sink.sets);
    FillChangelists(changelists, sink.header);
    if (hook == nullptr) return;
    for (uint32_t i = 0; i < sink.defaultSetGUIDs.count; ++i) {
        unsigned int const guid = sink.defaultSetGUIDs[i];
        // Each package is looked up again just before its call, because an earlier hook call may
        // have removed it from the store.
        bool found = false;
        NSerialDataPackage const& package = store.GetPackage(guid, &found, NHashedString());
        if (found) hook(guid, package);
    }
}

}  // namespace

// Does not clear the store itself: damaged bytes leave the current sets as they were, and accepted
// ones replace them all. The label serves just to name the source in the log.
bool NSerialResource::LoadFromBytes(uint8_t const* bytes, size_t size, char const* label, NSerialChangelists* changelists) {
    StoreSink sink;
    NString why;
    if (!NSerialFileReader::Read(bytes, size, sink, &why)) {
        NSerialFileReader::LogDamaged(label, why.text);
        return false;
    }
    CommitLoad(*this, sink, changelists, entityDataLoadedHook);
    return true;
}

bool NSerialResource::LoadFromFile(char const* path, NSerialChangelists* changelists) {
    // Clearing comes first, so after any failure below the store holds the empty default set and
    // nothing of the previous game.
    Clear();
    std::vector<uint8_t> bytes;
    // A missing file is no problem; a folder, FIFO or oversized file there is refused with a log line.
    if (!NSerialFileReader::ReadFileBytes(path, bytes)) {
        if (FileExists(path)) LogWarning(FormatString("Save file %s cannot be read; it is not loaded", path));
        return false;
    }
    return LoadFromBytes(bytes.data(), bytes.size(), path, changelists);
}

bool NSerialResource::LoadFromStreamSource(NString const& path, NSerialChangelists* changelists) {
    Clear();
    NStreamMgr* const sources = NStreamMgr::GetInstance();
    // A path that the sources do not have returns false without a log line; one that exists but
    // cannot be read is logged below.
    if (!sources->FileExists(path.text, NStreamMgr::kLookInSources)) return false;
    char* buffer = nullptr;
    int size = 0;
    if (!sources->ReadFile(path.text, &buffer, &size, NStreamMgr::kLookInSources, false)) {
        LogWarning(FormatString("Save file %s cannot be read; it is not loaded", path.text));
        return false;
    }
    // A size below 1 is passed as 0, which the reader refuses. The buffer can be freed right
    // after, whether or not loading succeeded, because the packages hold their own copies.
    bool const loaded = LoadFromBytes(reinterpret_cast<uint8_t const*>(buffer), size > 0 ? static_cast<size_t>(size) : 0, path.text, changelists);
    delete[] buffer;
    return loaded;
}

bool NSerialResource::Load(NPlayerProfile const& profile, NSavedGame const& savedGame) {
    Clear();
    StoreSink sink;
    // Reading goes into the sink, so a refused file leaves the store cleared, not half filled.
    if (!ReadSavedGame(profile, savedGame, sink)) return false;
    // Null because this way of loading reports no changelists; the entity hook is still called.
    CommitLoad(*this, sink, nullptr, entityDataLoadedHook);
    return true;
}
