#pragma once
// Counts one call running inside others of its kind, or refuses it when as many are running already as
// any real content nests (a script that runs itself, a template that spawns itself), which would
// otherwise run until the stack is gone. The first refusal of a kind is logged; later ones are quiet.

#include "NLogger.h"
#include "NStringMgr.h"

struct NNestingDepth {
    int const limit;
    char const* const warning;  // printf format of the one log line, given the limit as %d
    int depth = 0;              // calls of the kind running inside one another right now
    bool warned = false;
};

class NNestingGuard {
public:
    explicit NNestingGuard(NNestingDepth& kind) : allowed(kind.depth < kind.limit), nesting(kind) {
        if (allowed) ++nesting.depth;
        else if (!nesting.warned) {
            nesting.warned = true;
            LogWarning(FormatTempString(nesting.warning, nesting.limit));
        }
    }
    ~NNestingGuard() {
        if (allowed) --nesting.depth;
    }
    NNestingGuard(NNestingGuard const&) = delete;
    NNestingGuard& operator=(NNestingGuard const&) = delete;

    bool const allowed;

private:
    NNestingDepth& nesting;
};
