/*
 * Tests whether one rule's list holds both given names.
 */
#include "NMutualInputRule.h"

bool NMutualInputRule::Joins(NHashedString a, NHashedString b) const {
    return controls.contains(a) && controls.contains(b);
}
