#pragma once
// Named controls of one group that may share an input: binding a key to one of them does not take it
// away from the others (the game lets "Jump" and "Enter" share their keys this way).

#include "NHashedString.h"
#include "NUtilVector.h"

class NMutualInputRule {
public:
    NHashedString group;
    NUtilVector<NHashedString> controls;

    bool Joins(NHashedString a, NHashedString b) const;  // the rule lists both controls
};
