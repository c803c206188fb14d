#pragma once
// The descriptor of one vertex stream handed to the creator of a stream set: the caller keeps the data.

#include "StreamUsage.h"

struct NVertStr {
    void const* data;   // the first vertex's element; may be null for a dynamic stream (contents unset until written)
    int stride;         // bytes per vertex
    StreamUsage usage;
    bool dynamic;

    NVertStr() : data(nullptr), stride(0), usage(SU_NONE), dynamic(false) {}
    NVertStr(void const* d, int s, StreamUsage u, bool dyn) : data(d), stride(s), usage(u), dynamic(dyn) {}
};
