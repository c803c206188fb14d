/*
 * Hands out definition trees by file name from a manager created on demand. A request goes through
 * the alias table or the bound resolver to a file name, then through the remembered existence
 * answers, and only then to the loaded roots, where a first request parses the file's bytes into a
 * new entry. Later requests for that name are answered from the entry.
 */
#include "NDefMgr.h"

#include "NDataFileBytes.h"
#include "NStreamMgr.h"

NDelegate<NString, NString> gDefFileNameResolver;

namespace {

NDefMgr* sInstance = nullptr;

}  // namespace

NDefMgr* NDefMgr::GetInstance() {
    if (sInstance == nullptr) sInstance = new NDefMgr();
    return sInstance;
}

void NDefMgr::DestroyInstance() {
    if (sInstance == nullptr) return;
    sInstance->files.clear();
    sInstance->aliases.clear();
    sInstance->existenceCache.clear();
    delete sInstance;
    sInstance = nullptr;
}

// A negative answer is remembered too, so a file that turns up after it was first asked about
// stays missing until DestroyInstance. A name without text counts as absent.
bool NDefMgr::DefFileExists(NHashedString const& fileName) {
    auto const* const cached = existenceCache.find(fileName);
    if (cached != nullptr) return cached->value;
    char const* const text = fileName.GetString();
    bool const exists = text != nullptr && NStreamMgr::GetInstance()->FileExists(text, NStreamMgr::kLookInSources);
    existenceCache.insert(exists, fileName);
    return exists;
}

NDefFileNode* NDefMgr::GetDefFile(NHashedString const& fileName) {
    if (fileName == gNullHashedString || fileName == gEmptyHashedString) return NDefFileNode::GetDummyNode();
    if (!DefFileExists(fileName)) return NDefFileNode::GetDummyNode();
    auto* cached = files.find(fileName);
    if (cached == nullptr) {
        // Loaded straight into the cache entry (map nodes never move) rather than copied there.
        NDefFile& root = files[fileName];
        // The entry exists now, so searching again replaces the null result, and the flag check
        // below works for a fresh root as well as for a cached one.
        cached = files.find(fileName);
        char const* const text = fileName.GetString();
        NDataFileBytes bytes;
        // A file that vanished after the existence check stays an empty root (flag 0). A damaged one is
        // marked with the dummy flag: it answers with the dummy node and is not read again.
        if (bytes.ReadFromSources(text) &&
            !root.LoadNDDFromMemory(reinterpret_cast<uint8_t const*>(bytes.data), static_cast<size_t>(bytes.size), text)) {
            root.dummy = 1;
        }
    }
    if (cached->value.dummy != 0) return NDefFileNode::GetDummyNode();
    return &cached->value;
}

void NDefMgr::SetAlias(NHashedString const& alias, NHashedString const& target) {
    aliases.insert(target, alias);
}

// Takes one step only: with a aliased to b and b aliased to c, asking for a gives b. The resolver
// is not asked when an alias is found.
NHashedString NDefMgr::ResolveAlias(NHashedString const& name) {
    auto const* const alias = aliases.find(name);
    if (alias != nullptr) return alias->value;
    if (gDefFileNameResolver.functions.count == 0) return name;
    NString const resolved = gDefFileNameResolver(NString(name));
    return NHashedString(resolved.text, false);
}

NDefFileNode* NDefMgr::GetAliasedDefFile(NHashedString const& name) {
    return GetDefFile(ResolveAlias(name));
}

// Walks the whole table without stopping at a match, because several aliases may share one target.
NHashedString NDefMgr::FindAliasFor(NHashedString const& target) const {
    NHashedString result = gNullHashedString;
    for (NUtilMapIter<NHashedString, NHashedString> it(aliases); it.valid(); it.next()) {
        if (it.node->value == target) result = it.node->key;
    }
    return result;
}
