#pragma once
// Where the spawns a player meets face to face stand, worked out from a generated map's finished tiles.
// A speaker (a narrator or a keeper: spawn kind "NPC") stands on its floor clear of every place where the
// hero comes onto that floor (a ladder's top or foot, a door, a side of the region he walks in by, the
// map's start), with floor beside it for the hero to talk from, so that the two pictures never merge. An
// arena's foe stands on the floor the hero comes to rest on as he walks into the arena (over any ledge
// too short to stand on), a few strides in from the arena's side and within the first screen of it. A foe
// that holds a challenge room shut while it lives and neither walks nor flies (a skull set in a vault's
// ceiling) does not hang there, where the hero's sword could never reach it and the room would shut him in
// for good: it rests on a floor he reaches from the room's door, under its point when he reaches that one.
//
// A spawn keeps a spawn point of its kind (the one nearest to where it stands, so that the room loader
// counts it in the right cell) and is given the offset from that point to its place. Nothing is drawn
// from the generator: the map is the same with or without this pass. A spawn for which no such place
// exists is left where its point is, with a log line.

#include "LayoutRegion.h"
#include "NUtilVector.h"

class World;
struct CampaignMap;
struct OpportunitySpawn;

namespace SpawnFooting {

// The places' measures, in pixels; tests check generated maps against them.
constexpr float kTile = 8.0f;
// A spawn point's instance file places it from its cell's anchor: the room's top left for the upper left
// cell, this far right for a right cell and this far down for a lower cell (the room loader's anchors).
constexpr float kRightCellAnchor = 128.0f;
constexpr float kLowerCellAnchor = 96.0f;
// Where the player is set down in a start room that has no start point (the player's own default entry).
constexpr float kStartEntryX = 128.0f;
constexpr float kStartEntryY = 120.0f;
// A standing spawn's feet are this far below its point (the spawner stands it so), a hanging spawn's
// lowest point this far.
constexpr float kPointAboveFeet = 8.0f;
constexpr float kPointAboveHanging = 2.0f;

constexpr float kSpeakerHalfWidth = 8.0f;  // half a speaker's 16-pixel picture
// A speaker's middle stays this far from where the hero comes onto its floor: his 16-pixel picture and
// half of it, so that the hero arriving there stands beside the speaker, not on it.
constexpr float kClearOfArrival = 24.0f;
// ... and this far from a side of its region the hero walks in by: he is still walking as he comes in.
constexpr float kClearOfSide = 40.0f;
// The hero talks from this far beside a speaker (his reach is 20 pixels ahead of his 10-pixel body).
constexpr float kBeside = 16.0f;
constexpr float kHeroHalfWidth = 5.0f;
constexpr int kHeroRows = 3;     // the hero's 20-pixel body spans three rows of tiles
constexpr int kSpeakerRows = 2;  // a speaker's 16

constexpr float kFoeHalfWidth = 16.0f;  // the widest foe's half (the Magistrate is 28 pixels wide)
constexpr int kFoeRows = 4;             // and 28 tall
// An arena's foe stands this far in from the arena's side: past the half-room cell the hero comes in
// by (the room loader holds a foe back from the arriving player's cell) and within the first screen.
constexpr float kFoeLeastIn = 152.0f;
constexpr float kFoeMostIn = 224.0f;
constexpr float kFoeTargetIn = 168.0f;
// ... and this far at least from where the hero lands: he lands clear of it and sees it coming.
constexpr float kFoeLeastFromHero = 96.0f;
// A floor the hero comes to rest on as he walks in is this many tiles long at least; he walks off a
// shorter ledge (a stub left where two regions meet) and falls on.
constexpr int kArrivalFloorTiles = 8;

// The hero's 34-pixel jump lifts his feet through four rows of tiles (onto a ledge over him).
constexpr int kHeroJumpRows = 4;
// A challenge room's foe set down on a floor stays this far from its door, where the hero comes in.
constexpr float kFoeClearOfDoor = 40.0f;

}  // namespace SpawnFooting

// Moves the speakers, arena foes and challenge rooms' unmoving locking foes of the map's regions (the
// World's active regions, made from regions in the same order) to where the player meets them well. Run
// once the map's tiles are final.
void StandSpawnsWhereTheyAreMet(World& world, NUtilVector<LayoutRegion> const& regions, CampaignMap const& map);
