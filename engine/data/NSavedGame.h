#pragma once
// One named save of a player profile, such as the game's "quicksave". Its file lives in a folder of its
// own below the profile's folder (see NSerialResource::GetSavedGameFolder).

#include "NHashedString.h"

class NSavedGame {
public:
    NHashedString name;  // the saved game's name; the default name keeps its file in the profile folder itself

    NSavedGame() {}
    explicit NSavedGame(NHashedString const& savedGameName) : name(savedGameName) {}

    // Saved games compare and order by the hashed value of their names.
    bool operator==(NSavedGame const& other) const { return name == other.name; }
    bool operator!=(NSavedGame const& other) const { return name != other.name; }
    bool operator<(NSavedGame const& other) const { return name < other.name; }
};
