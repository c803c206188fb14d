#pragma once
// The store-achievements service. This platform has no store: every operation does nothing.

#include "NString.h"
#include "NUtilVector.h"

class NSteamworks {
public:
    static NSteamworks* GetInstance();  // created on first use
    static void DestroyInstance();

    void Init() {}
    void Update() {}
    void UnlockAchievement(char const* /*name*/) {}
    bool SetAchievement(char const* /*name*/) { return false; }  // never set here
    void ResetAchievements() {}
    void ClearAllAchievements() {}
    void ListAchievements(NUtilVector<NString>& out) { out.setSize(0); }  // empties the list
    bool Shutdown() { return false; }

private:
    NSteamworks() {}
};
