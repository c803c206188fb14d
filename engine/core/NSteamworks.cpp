#include "NSteamworks.h"

namespace {
NSteamworks* sInstance = nullptr;
}

NSteamworks* NSteamworks::GetInstance() {
    if (sInstance == nullptr) sInstance = new NSteamworks();
    return sInstance;
}

void NSteamworks::DestroyInstance() {
    delete sInstance;
    sInstance = nullptr;
}
