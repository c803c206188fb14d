#pragma once
// The definition manager: loads binary definition files (".ndd") by file name on first use, keeps them
// for the rest of the run, answers the null name, the empty name and missing or damaged files with the
// shared dummy node, and resolves aliases. The file name is the whole text of the hashed name, extension
// included; nothing is added to it. Main thread only; nothing is locked.

#include "NDefFileNode.h"
#include "NDelegate.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"

class NDefMgr {
public:
    NUtilMap<bool, NHashedString> existenceCache;          // the stream sources' answer per file name asked about
    NUtilMap<NHashedString, NHashedString> aliases;        // alias -> target
    NUtilMap<NDefFile, NHashedString> files;               // loaded roots by file name (a damaged file: a node with the dummy flag)

    static NDefMgr* GetInstance();   // created empty on first call
    static void DestroyInstance();   // clears the caches and the aliases and forgets the manager

    bool DefFileExists(NHashedString const& fileName);  // a stream source holds the file; the first answer is kept for the run
    // The cached root of the file, loaded on first use; the dummy node for the null or empty name, a file no
    // source holds, or a damaged one. The pointer stays valid until DestroyInstance.
    NDefFileNode* GetDefFile(NHashedString const& fileName);
    void SetAlias(NHashedString const& alias, NHashedString const& target);  // overwrites
    NHashedString ResolveAlias(NHashedString const& name);       // the alias target, else the resolver's answer, else the name
    NDefFileNode* GetAliasedDefFile(NHashedString const& name);  // GetDefFile(ResolveAlias(name))
    NHashedString FindAliasFor(NHashedString const& target) const;  // the last alias (in hashed order) naming the target, or the null name

private:
    NDefMgr() {}
    ~NDefMgr() {}
    NDefMgr(NDefMgr const&) = delete;
    NDefMgr& operator=(NDefMgr const&) = delete;
};

// Turns a short definition name into a file name (text in, text out); the application binds one
// function at start-up. Empty, the name is used as it is.
extern NDelegate<NString, NString> gDefFileNameResolver;
