#pragma once
// The check a theme library must pass before it ships: the generator must never meet an empty choice.
// It reports the cell-flag values no layout chunk opens like (a cell with such flags has no chunk to
// fill it), the region kinds the library cannot furnish (no chunk carries the spawn points the kind
// needs, the kind's option list answers none of its roles, or the theme map lacks the authored area or
// its narrator or boss), and the spawn kinds no chunk has a spawn point for.

#include <cstdint>

#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"
#include "OpportunityTemplate.h"

class World;

struct ThemeLibraryReport {
    NUtilVector<int> missingCellFlags;                   // in the order asked for
    NUtilVector<int> missingRegionKinds;                 // ascending
    NUtilVector<NHashedString> missingOpportunityKinds;  // among "Enemy", "Hanging", "Flying", "Chest", "NPC", "ChallengeReward"

    bool Complete() const { return missingCellFlags.count == 0 && missingRegionKinds.count == 0 && missingOpportunityKinds.count == 0; }
    // One line per kind of lack, e.g. "cell flags without a chunk: 0x0a 0x4f"; empty when complete.
    NString Describe() const;
};

// Every definition file generation may spawn from the theme map loaded in world with these lists, each
// once, in a fixed order: the lists' templates and their options, the mix-ins generation adds on its own,
// and the bosses, minibosses and narrators the map's regions name (their names followed by ".ndd").
NUtilVector<NString> SpawnedDefinitionNames(World const& world, OpportunityLists const& lists);

// Those of names that no mounted data file provides, in order: generation would spawn nothing for them.
NUtilVector<NString> MissingDefinitions(NUtilVector<NString> const& names);

// Checks the theme map loaded in world (its chunk library, map regions and region lists) with the option
// lists; requiredCellFlags are the cell-flag values the generator's layouts give (each is looked for among
// the chunks' openings).
ThemeLibraryReport CheckThemeLibrary(World const& world, OpportunityLists const& lists, NUtilVector<int> const& requiredCellFlags);
