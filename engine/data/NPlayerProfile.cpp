/*
 * Orders two profiles by the bytes of their name texts, so upper and lower case sort apart.
 */
#include "NPlayerProfile.h"

#include <cstring>

int NPlayerProfile::Compare(NPlayerProfile const* a, NPlayerProfile const* b, void* /*context*/) {
    if (a == nullptr || b == nullptr) return 0;
    char const* const textA = a->name.GetString();
    char const* const textB = b->name.GetString();
    if (textA == nullptr || textB == nullptr) return 0;
    return strcmp(textA, textB);
}
