#pragma once
// The level generation driver: builds one map of the loaded campaign into the World from the level
// generator's random stream. It owns the order of the stages: the region chain, then per region the cell
// layout and room placement (laid out again while placement fails), the map regions, the edges that open
// between side rooms and the path, and the map's exit. The same generator state, map and data files give
// the same map.
//
// The world's travel commit calls it right after the campaign's maps were set up, passing a
// GenerationTarget when it wants a particular layout chunk on the map, and regenerates while the chunk was
// not placed and attempts remain.

#include "CampaignMap.h"
#include "ChunkCatalogue.h"
#include "GenerationTarget.h"
#include "NMersenne.h"

class World;

// Regions laid out again after a failed placement before the generation gives up.
constexpr int kMaxRegionAttempts = 64;

// Through the game's links: the World of the running game and the generator "nondet" of the persistent
// "Proc Gen Entity"'s random-number component. False, with a log line, when either is missing or the
// generation cannot finish.
bool GenerateMapLayout(CampaignMap& map, GenerationStats* stats, GenerationTarget* target);
// The same into the given World with the given generator. stats gathers profiling counts (never changes
// the map); target may be null. False, with a log line, when the data cannot furnish the map (no door
// option fits, or some region finds no chunks after kMaxRegionAttempts layouts); the World then holds a
// partial map.
bool GenerateMapLayout(World& world, CampaignMap& map, NMersenne& generator, GenerationStats* stats, GenerationTarget* target);
