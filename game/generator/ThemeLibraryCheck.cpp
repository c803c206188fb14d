/*
 * Compares what a theme's library supplies (chunks, spawn tags, opportunity lists, named bosses
 * and narrators) with what its maps call for, and reports the gaps. CheckThemeLibrary gathers the
 * gaps into a report, and Describe turns that into text. Separately, SpawnedDefinitionNames
 * collects the definition files that spawns name, a list MissingDefinitions can then narrow to
 * those the stream manager does not find. The world and the lists are only read.
 */
#include "ThemeLibraryCheck.h"

#include "ChunkCatalogue.h"
#include "LayoutRegion.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "RegionKinds.h"
#include "World.h"

namespace {

// The order must follow LayoutChunk's tag indices: CheckThemeLibrary uses one index for both the
// tag counters and these names. A tag added there needs its name added here, or its slot holds a
// null pointer.
char const* const kSpawnKinds[LayoutChunk::kTagCount] = {"Enemy", "Hanging", "Flying", "Chest", "NPC", "ChallengeReward"};

// Whether some template of the list answers the role.
bool Answers(NUtilVector<OpportunityTemplate> const& list, int32_t role) {
    for (uint32_t i = 0; i < list.count; ++i) {
        if (OpportunityRoleMatches(list[i].Role, role)) return true;
    }
    return false;
}

// Whether some region of the index list names a boss (or, for narratives, a narrator for the stage).
bool HasNamed(World const& world, NUtilVector<int> const& indices, char const* node, char const* child, char const* use) {
    for (uint32_t i = 0; i < indices.count; ++i) {
        int const index = indices[i];
        // Indices outside fileRegions, negative ones included, are passed over rather than ending
        // the search.
        if (index < 0 || static_cast<uint32_t>(index) >= world.fileRegions.count) continue;
        NDefFileNode const* const marker = world.fileRegions[static_cast<uint32_t>(index)].properties.GetChildByName(NHashedString(node));
        // A null use switches the stage test off, as the boss checks need; otherwise the marker's
        // "Use" must equal it, without regard to case.
        if (use != nullptr && !marker->GetKeyValue(NHashedString("Use")).EqualsNoCase(use)) continue;
        for (NDefFileNodeIter it(marker, NHashedString(child)); it.IsValid(); it.Next()) {
            if (it.Get()->keys.contains(NHashedString("Name"))) return true;
        }
    }
    return false;
}

// Drops empty names and repeats that differ only in case; the first spelling met is the one kept,
// and the list stays in the order of adding.
void AddOnce(NUtilVector<NString>& names, NString const& name) {
    if (name.length == 0) return;
    for (uint32_t i = 0; i < names.count; ++i) {
        if (names[i].EqualsNoCase(name)) return;
    }
    names.push(name);
}

// The names the marker nodes of the listed regions give in their children, as definition files.
void AddNamed(NUtilVector<NString>& names, World const& world, NUtilVector<int> const& indices, char const* node, char const* child) {
    for (uint32_t i = 0; i < indices.count; ++i) {
        int const index = indices[i];
        if (index < 0 || static_cast<uint32_t>(index) >= world.fileRegions.count) continue;
        NDefFileNode const* const marker = world.fileRegions[static_cast<uint32_t>(index)].properties.GetChildByName(NHashedString(node));
        for (NDefFileNodeIter it(marker, NHashedString(child)); it.IsValid(); it.Next()) {
            NString const name = it.Get()->GetKeyValue(NHashedString("Name"));
            // The length is tested before the extension is added, because an empty name would
            // otherwise become ".ndd" and get past AddOnce's own test for empty names.
            if (name.length > 0) AddOnce(names, name + ".ndd");
        }
    }
}

}  // namespace

NUtilVector<NString> SpawnedDefinitionNames(World const& world, OpportunityLists const& lists) {
    NUtilVector<NString> names;
    for (NUtilVector<OpportunityTemplate> const* list : {&lists.treasure, &lists.enemies, &lists.rewards, &lists.shops, &lists.inns, &lists.vanguard, &lists.seeker}) {
        for (uint32_t i = 0; i < list->count; ++i) {
            AddOnce(names, (*list)[i].Src);
            // A template's options can name files of their own, so these are gathered beside the
            // template's; options are followed one level deep.
            for (uint32_t o = 0; o < (*list)[i].Options.count; ++o) AddOnce(names, (*list)[i].Options[o].Src);
        }
    }
    NUtilVector<NString> const mixIns = BuiltInSpawnMixIns();
    for (uint32_t i = 0; i < mixIns.count; ++i) AddOnce(names, mixIns[i]);
    AddNamed(names, world, world.bossRoomRegions, "BossRoom", "Boss");
    AddNamed(names, world, world.miniBossRoomRegions, "MinibossRoom", "Boss");
    AddNamed(names, world, world.narrativeRegions, "Narrative", "Narrator");
    return names;
}

NUtilVector<NString> MissingDefinitions(NUtilVector<NString> const& names) {
    NUtilVector<NString> missing;
    NStreamMgr const* const streams = NStreamMgr::GetInstance();
    for (uint32_t i = 0; i < names.count; ++i) {
        // Names are looked up as given, with no extension added here. Missing ones keep their
        // order, and an empty result means that all were found.
        if (!streams->FileExists(names[i].text, 3)) missing.push(names[i]);
    }
    return missing;
}

// Each list that has entries becomes one line ending in a line break, so a report without gaps
// gives an empty text. Missing flags 5 and 18 read "cell flags without a chunk: 0x05 0x12".
NString ThemeLibraryReport::Describe() const {
    NString text;
    if (missingCellFlags.count > 0) {
        text += "cell flags without a chunk:";
        for (uint32_t i = 0; i < missingCellFlags.count; ++i) text += FormatString(" 0x%02x", missingCellFlags[i]);
        text += "\n";
    }
    if (missingRegionKinds.count > 0) {
        text += "region kinds the library cannot furnish:";
        for (uint32_t i = 0; i < missingRegionKinds.count; ++i) text += FormatString(" %d", missingRegionKinds[i]);
        text += "\n";
    }
    if (missingOpportunityKinds.count > 0) {
        text += "spawn kinds without a spawn point:";
        for (uint32_t i = 0; i < missingOpportunityKinds.count; ++i) text += NString(" ") + missingOpportunityKinds[i];
        text += "\n";
    }
    return text;
}

// Works in three steps: required cell flags against the chunk catalogue, spawn tags against the
// chunks' counters, then region kinds against those tags, the opportunity lists and the named
// regions. The last step uses what the second found, so their order matters.
ThemeLibraryReport CheckThemeLibrary(World const& world, OpportunityLists const& lists, NUtilVector<int> const& requiredCellFlags) {
    ThemeLibraryReport report;
    ChunkCatalogue catalogue;
    BuildChunkCatalogue(world, catalogue);
    for (uint32_t i = 0; i < requiredCellFlags.count; ++i) {
        // A flag required twice and missing is reported twice.
        if (!catalogue.contains(requiredCellFlags[i])) report.missingCellFlags.push(requiredCellFlags[i]);
    }

    bool carried[LayoutChunk::kTagCount] = {};
    for (NUtilMapIter<NUtilMap<LayoutChunk, int>, int> column(world.chunks); column.valid(); column.next()) {
        for (NUtilMapIter<LayoutChunk, int> row(column.node->value); row.valid(); row.next()) {
            // One chunk with a counter above zero is enough for a tag; the "or" keeps what earlier
            // chunks have already shown.
            for (int t = 0; t < LayoutChunk::kTagCount; ++t) carried[t] = carried[t] || row.node->value.tagCounters[t] > 0;
        }
    }
    for (int t = 0; t < LayoutChunk::kTagCount; ++t) {
        if (!carried[t]) report.missingOpportunityKinds.push(NHashedString(kSpawnKinds[t]));
    }

    // Any one of the three foe tags will do here. With only hanging points in the library, enemies
    // is true, although "Enemy" and "Flying" are still reported as spawn kinds without a point.
    bool const enemies = carried[LayoutChunk::kTagEnemy] || carried[LayoutChunk::kTagHanging] || carried[LayoutChunk::kTagFlying];
    bool const npc = carried[LayoutChunk::kTagNPC];
    // Both roles must be answered, by one template or by two different ones. Challenge rooms
    // depend on this as well as paths.
    bool const pathList = Answers(lists.enemies, kRolePrimary) && Answers(lists.enemies, kRoleSecondary);
    struct Need {
        int kind;
        bool met;
    } const needs[] = {
        {RegionKind::Path, enemies && pathList},
        {RegionKind::Intro, npc && HasNamed(world, world.narrativeRegions, "Narrative", "Narrator", "Intro")},
        {RegionKind::Middle, npc && HasNamed(world, world.narrativeRegions, "Narrative", "Narrator", "Middle")},
        {RegionKind::Outro, npc && HasNamed(world, world.narrativeRegions, "Narrative", "Narrator", "Outro")},
        {RegionKind::Shop, npc && Answers(lists.shops, kRoleNone)},
        {RegionKind::Inn, npc && Answers(lists.inns, kRoleNone)},
        {RegionKind::VanguardOutpost, npc && Answers(lists.vanguard, kRoleNone)},
        {RegionKind::SeekerOutpost, npc && Answers(lists.seeker, kRoleNone)},
        {RegionKind::Challenge, carried[LayoutChunk::kTagChallengeReward] && enemies && Answers(lists.rewards, kRoleNone) && pathList},
        {RegionKind::Treasure, carried[LayoutChunk::kTagChest] && Answers(lists.treasure, kRoleNone)},
        {RegionKind::Miniboss, HasNamed(world, world.miniBossRoomRegions, "MinibossRoom", "Boss", nullptr)},
        {RegionKind::Boss, HasNamed(world, world.bossRoomRegions, "BossRoom", "Boss", nullptr)},
    };
    // Unmet kinds are reported in the table's order, and one gap can fail several rows: without an
    // NPC point the three narrative kinds, the shop, the inn and both outposts all fail. The two
    // boss kinds depend on a named boss alone, not on tags or lists.
    for (Need const& need : needs) {
        if (!need.met) report.missingRegionKinds.push(need.kind);
    }
    return report;
}
