/*
 * Holds one lazily made service object; after DestroyInstance the next GetInstance makes another.
 */
#include "NSteamworks.h"

namespace {
NSteamworks* sSteamworks = nullptr;
}

NSteamworks* NSteamworks::GetInstance() {
    if (sSteamworks == nullptr) sSteamworks = new NSteamworks();
    return sSteamworks;
}

void NSteamworks::DestroyInstance() {
    delete sSteamworks;
    sSteamworks = nullptr;
}
