/*
 * Decides what each region is for and fills it accordingly. AssignSideRoomKinds works on the whole
 * list, since a side room's kind depends on where it hangs on the path and on what was chosen
 * before it; the other steps take one region each. MakeMapRegion creates the record that
 * ApplyRegionPalettes and GiveRegionOpportunities then complete, in that order, because the
 * palette step settles which outpost a region becomes and the spawns depend on it. Random draws
 * come from the generator passed in, so the order of calls is part of what a seed means.
 */
#include "RegionKinds.h"

#include <cmath>

#include "NLogger.h"
#include "NUtilMap.h"
#include "OpportunityResolution.h"
#include "WeightedPick.h"

namespace {

// The neighbouring room across an exit's side.
void ExitNeighbour(RegionExit const& exit, int32_t& x, int32_t& y) {
    x = exit.x;
    y = exit.y;
    // Rows grow downwards, so Up lowers y and Down raises it.
    if (exit.dir == Direction::Right) ++x;
    else if (exit.dir == Direction::Up) --y;
    else if (exit.dir == Direction::Left) --x;
    else if (exit.dir == Direction::Down) ++y;
}

bool IsUnassignedSide(int32_t kind) { return kind == RegionKind::Side || kind == RegionKind::Spare; }

// The first door pair whose door room lies in region i, then the first other region holding its room A.
bool FindDoorAnchor(NUtilVector<LayoutRegion> const& regions, NUtilVector<DoorPair> const& doorPairs, uint32_t i, int& anchor) {
    // A pair whose room A lies in no other region is passed over and the search goes on with the
    // next pair.
    for (uint32_t p = 0; p < doorPairs.count; ++p) {
        if (!regions[i].ContainsRoom(doorPairs[p].roomB.x, doorPairs[p].roomB.y)) continue;
        for (uint32_t j = 0; j < regions.count; ++j) {
            if (j != i && regions[j].ContainsRoom(doorPairs[p].roomA.x, doorPairs[p].roomA.y)) {
                anchor = static_cast<int>(j);
                return true;
            }
        }
    }
    // The anchor is left untouched here, and the caller then records none.
    return false;
}

// The first region that the first of the side room's exits leads into.
bool FindExitAnchor(NUtilVector<LayoutRegion> const& regions, uint32_t i, int& anchor) {
    // Exits are tried in order, and one whose neighbouring room belongs to no region is skipped.
    for (uint32_t e = 0; e < regions[i].exits.count; ++e) {
        int32_t x = 0, y = 0;
        ExitNeighbour(regions[i].exits[e], x, y);
        for (uint32_t j = 0; j < regions.count; ++j) {
            if (regions[j].ContainsRoom(x, y)) {
                anchor = static_cast<int>(j);
                return true;
            }
        }
    }
    return false;
}

// A one-template list made in code for the authored regions: the map's own entity, one tag, and one
// option that every spawn carries (no limit).
char const* const kNarratorMixIn = "Wren Dialog Stub.ndd";
char const* const kShopKeeperMixIn = "QK_Vendor.ndd";
char const* const kInnKeeperMixIn = "QK_Healer.ndd";
char const* const kChallengeEnemyMixIn = "QK_Event Lock Enemy.ndd";
char const* const kMinibossMixIn = "Event Lock Miniboss.ndd";
char const* const kBossMixIn = "Event Lock Boss.ndd";

NUtilVector<OpportunityTemplate> BuiltInList(NString const& source, char const* tag, char const* option) {
    OpportunityTemplate entry;
    entry.Src = source;
    entry.Count = 1;
    entry.Tags.push(NHashedString(tag));
    OpportunityOption extra;
    extra.Src = NString(option);
    entry.Options.push(extra);
    // Wrapped in a list so that the resolver takes it just like one of the option lists.
    NUtilVector<OpportunityTemplate> list;
    list.push(entry);
    return list;
}

}  // namespace

NUtilVector<NString> BuiltInSpawnMixIns() {
    NUtilVector<NString> names;
    // These are the constants GiveRegionOpportunities uses; a mix-in added there belongs in this
    // list too.
    for (char const* name : {kNarratorMixIn, kShopKeeperMixIn, kInnKeeperMixIn, kChallengeEnemyMixIn, kMinibossMixIn, kBossMixIn}) names.push(NString(name));
    return names;
}

void AssignSideRoomKinds(NUtilVector<LayoutRegion>& regions, NUtilVector<DoorPair> const& doorPairs, NMersenne& generator) {
    // The indices of the miniboss and boss regions, which divide the map into its halves; -1
    // stands for none, and the last of several wins.
    int m = -1, b = -1;
    for (uint32_t i = 0; i < regions.count; ++i) {
        if (regions[i].kind == RegionKind::Miniboss) m = static_cast<int>(i);
        if (regions[i].kind == RegionKind::Boss) b = static_cast<int>(i);
    }
    // All anchors are found before any kind is chosen, because a door room may hang off a side
    // room that comes later in the list.
    NUtilMap<int, int> doorAnchor, exitAnchor;
    for (uint32_t i = 0; i < regions.count; ++i) {
        if (!IsUnassignedSide(regions[i].kind)) continue;
        int anchor = 0;
        // The door flag is tested first, here and below, so a region with both flags is anchored
        // by its door.
        if (regions[i].flags & LayoutRegion::DoorRoom) {
            if (FindDoorAnchor(regions, doorPairs, i, anchor)) doorAnchor[static_cast<int>(i)] = anchor;
        } else if (regions[i].flags & LayoutRegion::SideRoom) {
            if (FindExitAnchor(regions, i, anchor)) exitAnchor[static_cast<int>(i)] = anchor;
        }
    }
    static int const candidates[] = {RegionKind::Shop, RegionKind::Outpost, RegionKind::Treasure, RegionKind::Inn};
    // Picks are counted separately for the regions before the miniboss and for those from the
    // miniboss on.
    NUtilMap<int, int> kindCounts[2];
    for (uint32_t i = 0; i < regions.count; ++i) {
        LayoutRegion& region = regions[i];
        if (!IsUnassignedSide(region.kind)) continue;
        // A region with neither flag counts from its own index.
        int a = static_cast<int>(i);
        // Read through const references, so that looking up an anchor adds no entry.
        NUtilMap<int, int> const& doors = doorAnchor;
        NUtilMap<int, int> const& exits = exitAnchor;
        if (region.flags & LayoutRegion::DoorRoom) {
            // A door whose room A lies in a side room counts from the path region that side room hangs off.
            a = doors[static_cast<int>(i)];
            // For example, door room 9 anchored to side room 7, which itself hangs off path region
            // 2, counts from region 2.
            if (exits.contains(a)) a = exits[a];
        } else if (region.flags & LayoutRegion::SideRoom) {
            a = exits[static_cast<int>(i)];
        }
        float f = 0.0f;
        // How far the player has come, used only for the inn's weight. With the miniboss at index
        // 6, region 0 gives 0, region 3 gives 3 / 5 = 0.6 and region 5 gives 1. From the boss on f
        // stays 0, which rules out an inn.
        if (a < m) f = static_cast<float>(a) / static_cast<float>(m - 1);
        else if (a < b) f = static_cast<float>(a - m - 1) / static_cast<float>(b - 1);
        int const h = a < m ? 0 : 1;
        NUtilVector<WeightedEntry<int> > choices;
        for (int k : candidates) {
            float w = RegionKinds::kFreshKindWeight;
            // Each earlier pick in this half divides the weight by ten: 10000 when fresh, 1000
            // after one pick, 100 after two. An inn drops to 0 after its first.
            if (kindCounts[h].contains(k)) w = k == RegionKind::Inn ? 0.0f : static_cast<float>(10000.0 / std::pow(10.0, kindCounts[h][k]));
            // At f = 0.6 a fresh inn weighs 10000 x 0.6 x 4 = 24000 against 10000 for each other
            // fresh kind; at f = 0 it weighs nothing.
            if (k == RegionKind::Inn) w = w * f * RegionKinds::kInnWeightScale;
            // Kinds without a positive weight are kept out of the draw altogether.
            if (w > 0.0f) choices.push(WeightedEntry<int>(k, w));
        }
        WeightedEntry<int> const* const picked = PickWeighted(choices, generator);
        if (picked == nullptr) {
            LogLine("Level generator: no side-room kind could be weighed; the room stays a treasure room.");
            region.kind = RegionKind::Treasure;
            // The fallback room is not added to the counts, so it does not make later treasure
            // rooms less likely.
            continue;
        }
        // The entry first appears with the first pick, which is why contains above can tell a
        // fresh kind from a used one.
        ++kindCounts[h][picked->payload];
        region.kind = picked->payload;
    }
}

bool RegionHasRequiredSpawnPoints(LayoutRegion const& region, NUtilVector<LayoutChunk const*> const& placedChunks) {
    // Counters are summed over all placed chunks, so the needed points may come from different
    // chunks.
    int64_t counts[LayoutChunk::kTagCount] = {};
    for (uint32_t c = 0; c < placedChunks.count; ++c) {
        for (int t = 0; t < LayoutChunk::kTagCount; ++t) counts[t] += placedChunks[c]->tagCounters[t];
    }
    // Standing, hanging and flying enemy points count alike; one of any sort is enough.
    int64_t const enemies = counts[LayoutChunk::kTagEnemy] + counts[LayoutChunk::kTagHanging] + counts[LayoutChunk::kTagFlying];
    // Outposts are listed both undecided and as vanguard or seeker, so the answer is the same
    // before and after ApplyRegionPalettes. Kinds not named here pass without a check.
    switch (region.kind) {
        case RegionKind::Shop:
        case RegionKind::Inn:
        case RegionKind::Outpost:
        case RegionKind::VanguardOutpost:
        case RegionKind::SeekerOutpost:
            return counts[LayoutChunk::kTagNPC] > 0;
        case RegionKind::Challenge:
            return counts[LayoutChunk::kTagChallengeReward] >= 1 && enemies > 0;
        case RegionKind::Path:
            return enemies > 0;
        case RegionKind::Treasure:
            return counts[LayoutChunk::kTagChest] > 0;
        default:
            return true;
    }
}

MapRegion MakeMapRegion(LayoutRegion const& region, NMersenne& generator, CampaignMap const& map) {
    static NHashedString const music("BGMusic"), name("Name");
    MapRegion made;
    made.bounds = region.bounds;
    made.kind = region.kind;
    made.stage = region.stage;
    // Drawn for every kind, so this step always advances the generator by the same amount.
    made.seed = generator.GetUInt32();
    // A range test that relies on the order of the RegionKind values: a kind added between Shop
    // and Treasure would get the shop tune unless it is handled here.
    if (region.kind >= RegionKind::Shop && region.kind <= RegionKind::Treasure) {
        NDefFileNode node;
        node.name = music;
        node.SetKeyValueString(name, region.kind == RegionKind::Challenge ? map.challengeMusic : map.shopMusic);
        made.componentDefinitions.push(node);
    }
    return made;
}

void ApplyRegionPalettes(MapRegion& mapRegion, LayoutRegion& region, CampaignMap const& map, NMersenne& generator) {
    // Paths, narrator rooms and both arenas keep the main palette, as no case below replaces it.
    PalettePair pair = map.mainPalette;
    switch (region.kind) {
        case RegionKind::Shop: pair = map.shopPalette; break;
        case RegionKind::Inn: pair = map.innPalette; break;
        case RegionKind::Challenge:
        case RegionKind::Treasure: pair = map.challengePalette; break;
        case RegionKind::Outpost:
            region.kind = generator.RandomInt(2, 0) == 0 ? RegionKind::VanguardOutpost : RegionKind::SeekerOutpost;
            // Both records must agree: GiveRegionOpportunities switches on the MapRegion's kind,
            // while RegionHasRequiredSpawnPoints reads the layout's.
            mapRegion.kind = region.kind;
            pair = region.kind == RegionKind::VanguardOutpost ? map.vanguardPalette : map.seekerPalette;
            break;
        // An outpost that is already decided takes its palette without another draw.
        case RegionKind::VanguardOutpost: pair = map.vanguardPalette; break;
        case RegionKind::SeekerOutpost: pair = map.seekerPalette; break;
        case RegionKind::Boss: mapRegion.reviveDelay = RegionKinds::kBossReviveDelay; break;
        default: break;
    }
    // Written for every kind, so regions on the main palette carry a remap as well. The three fore
    // keys share one sub-palette.
    mapRegion.paletteRemap[RegionKinds::kForeKeyA] = pair.fore;
    mapRegion.paletteRemap[RegionKinds::kBackKey] = pair.back;
    mapRegion.paletteRemap[RegionKinds::kForeKeyB] = pair.fore;
    mapRegion.paletteRemap[RegionKinds::kForeKeyC] = pair.fore;
}

bool GiveRegionOpportunities(MapRegion& mapRegion, NUtilVector<uint32_t>& usedSpawnPoints, NMersenne& generator, LayoutRegion const& region,
                             NUtilVector<LayoutRegion> const& regions, OpportunityLists const& optionLists, CampaignMap const& map, World const& world) {
    NUtilVector<NHashedString> none;
    // Binds what all cases have in common, so that each adds to the same spawns and the same list
    // of used spawn points.
    auto const resolve = [&](NUtilVector<OpportunityTemplate> const& list, int32_t mode, NUtilVector<NHashedString> const& extras) {
        return ResolveRegionOpportunities(mapRegion.spawns, usedSpawnPoints, generator, region, regions, mode, list, extras, world);
    };
    // Makes the one-name list of extra definitions for a case; the other cases pass the empty
    // list.
    auto const extra = [](char const* name) {
        NUtilVector<NHashedString> list;
        list.push(NHashedString(name));
        return list;
    };
    switch (mapRegion.kind) {
        case RegionKind::Path: return resolve(optionLists.enemies, kOpportunityRegular, none);
        case RegionKind::Intro: return resolve(BuiltInList(map.introNarrator, "NPC", kNarratorMixIn), kOpportunitySingle, none);
        case RegionKind::Middle: return resolve(BuiltInList(map.middleNarrator, "NPC", kNarratorMixIn), kOpportunitySingle, none);
        case RegionKind::Outro: return resolve(BuiltInList(map.outroNarrator, "NPC", kNarratorMixIn), kOpportunitySingle, none);
        case RegionKind::Shop: return resolve(optionLists.shops, kOpportunitySingle, extra(kShopKeeperMixIn));
        case RegionKind::Inn: return resolve(optionLists.inns, kOpportunitySingle, extra(kInnKeeperMixIn));
        case RegionKind::VanguardOutpost: return resolve(optionLists.vanguard, kOpportunitySingle, none);
        case RegionKind::SeekerOutpost: return resolve(optionLists.seeker, kOpportunitySingle, none);
        case RegionKind::Challenge:
            // The reward is resolved first, and if that fails the enemies are not tried. The
            // second call gets the spawn points the first has used, and its enemies carry the
            // event lock mix-in.
            if (!resolve(optionLists.rewards, kOpportunitySingle, none)) return false;
            return resolve(optionLists.enemies, kOpportunityRegular, extra(kChallengeEnemyMixIn));
        case RegionKind::Treasure: return resolve(optionLists.treasure, kOpportunitySingle, none);
        case RegionKind::Miniboss: return resolve(BuiltInList(map.minibossTemplate, "Miniboss", kMinibossMixIn), kOpportunitySingle, none);
        case RegionKind::Boss: return resolve(BuiltInList(map.bossTemplate, "Boss", kBossMixIn), kOpportunitySingle, none);
        // A kind without a case succeeds with no spawns; this includes an Outpost not yet made
        // vanguard or seeker.
        default: return true;
    }
}
