#pragma once
// A player profile: a named group of saved games. The engine provides "slot1", "slot2", "slot3" and
// "etc" (see NSerialResource::EnsureDefaultProfiles).

#include "NHashedString.h"

class NPlayerProfile {
public:
    NHashedString name;  // the profile's name; the default name keeps its saves under "Saves/temp/"

    NPlayerProfile() {}
    explicit NPlayerProfile(NHashedString const& profileName) : name(profileName) {}

    // Profiles compare and order by the hashed value of their names (the key order of the store's map).
    bool operator==(NPlayerProfile const& other) const { return name == other.name; }
    bool operator!=(NPlayerProfile const& other) const { return name != other.name; }
    bool operator<(NPlayerProfile const& other) const { return name < other.name; }

    // Sort order for lists shown to the player: strcmp of the names' texts; 0 when either profile is null
    // or either name has no text. The context pointer is ignored.
    static int Compare(NPlayerProfile const* a, NPlayerProfile const* b, void* context);
};
