#pragma once
// The travel a new game makes from the save-select screen, for the tests that start one: the campaign
// every new game starts in becomes the next place, and the world component commits the move with the
// new game's flags (an early-build load, the map's start room, the campaign's maps generated anew).

#include "PlayerBase.h"
#include "QuenorGame.h"
#include "WorldComponent.h"

inline TravelRequest NewGameTravel() {
    TravelRequest request;
    request.bEarlyBuildOnly = true;
    request.bToStartRoom = true;
    request.bRegenerateMaps = true;
    return request;
}

// The definition names back to their defaults, the travel, and the player put at the entry; false when
// the game has no world component or the travel changed nothing.
inline bool TravelIntoNewGame(QuenorGame& game) {
    game.ResetDefinitionFileNames();
    WorldComponent* const place = game.GetWorldComponent();
    if (place == nullptr) return false;
    place->NextLoc.Campaign = NHashedString(game.PrefabFileName.text);
    if (!place->CommitTravel(NString("ThreeSlot"), NewGameTravel())) return false;
    PlayerBase::PlaceAtEntryPoint(game.PlayerEntity, game.EntryCandidates, NHashedString());
    return true;
}

// The generated campaign's map of that index entered at its start room the way the world enters a map
// (an early-build load), with the player put at the entry; false when the travel changed nothing.
inline bool TravelToMap(QuenorGame& game, int index) {
    WorldComponent* const place = game.GetWorldComponent();
    if (place == nullptr || index < 0 || static_cast<uint32_t>(index) >= game.world.maps.count) return false;
    game.world.currentMapIndex = index;
    place->NextLoc.Map = game.world.maps[static_cast<uint32_t>(index)].campaignName;
    TravelRequest request;
    request.bEarlyBuildOnly = true;
    request.bToStartRoom = true;
    if (!place->CommitTravel(NString("Test"), request)) return false;
    PlayerBase::PlaceAtEntryPoint(game.PlayerEntity, game.EntryCandidates, NHashedString());
    return true;
}
