#pragma once
// The records of the generator's option lists: what a region may spawn. Each template names an entity
// definition, how many to spawn when it is chosen, the spawn-point tags it accepts, extra definitions
// that may be mixed in, a role and a weight. The lists are read from definition files of the form
//   <Opportunities><Opportunity><Template Src= Count= Cost= Role= Weight=>
//       <Spawn Tag=/>... <Option Src= Cost= Limit=/>...
// and every template of a file, whichever "Opportunity" holds it, goes into one list in file order.

#include <cstdint>

#include "NDefFileNode.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

// Which request of a region a template answers; kAny answers both primary and secondary.
enum OpportunityRole { kRoleNone = 0, kRolePrimary = 1, kRoleSecondary = 2, kRoleAny = 3 };

struct OpportunityOption {
    NString Src;      // definition file name (".ndd" included)
    float Cost = 0.0f;  // kept for the designers; no generator step reads it
    int32_t Limit = 0;  // how many spawns of one choice may carry it; 0 or less: no limit
};

struct OpportunityTemplate {
    NString Src;                          // definition file name (".ndd" included); empty spawns nothing
    int32_t Count = 0;                    // spawns made each time the template is chosen
    float Cost = 0.0f;                    // kept for the designers; no generator step reads it
    NUtilVector<NHashedString> Tags;      // accepted spawn-point tags; the first is the spawn's kind
    NUtilVector<OpportunityOption> Options;
    int32_t Role = kRoleNone;
    float Weight = 1.0f;
};

// Whether a template of that role answers a request for the role: its own role, and "any" both ways
// between primary and secondary (a request without a role is answered only by templates without one).
bool OpportunityRoleMatches(int32_t templateRole, int32_t role);

// The role a "Role" value names, compared without case: "any", "primary", "secondary"; else none.
int32_t ParseOpportunityRole(NString const& text);

// Appends every "Opportunities"/"Opportunity"/"Template" under node to list, in file order. Absent keys
// keep their defaults and numbers that are not numbers read as the text conversions give them; a missing
// file (the dummy node) adds nothing.
void ReadOpportunityList(NDefFileNode const& node, NUtilVector<OpportunityTemplate>& list);

// The seven option lists a generation reads, parsed afresh each time (the definition manager caches
// the files): what treasure rooms, path regions, challenge rewards, shops, inns and the two outposts hold.
struct OpportunityLists {
    NUtilVector<OpportunityTemplate> treasure;  // "OpList_Treasure.ndd"
    NUtilVector<OpportunityTemplate> enemies;   // "OpList_Enemies.ndd"
    NUtilVector<OpportunityTemplate> rewards;   // "OpList_Rewards.ndd"
    NUtilVector<OpportunityTemplate> shops;     // "OpList_Shops.ndd"
    NUtilVector<OpportunityTemplate> inns;      // "OpList_Inns.ndd"
    NUtilVector<OpportunityTemplate> vanguard;  // "OpList_Outposts_Vanguard.ndd"
    NUtilVector<OpportunityTemplate> seeker;    // "OpList_Outposts_Seeker.ndd"
};

// Loads the seven files through the definition manager, in the order above, and reads each; a missing
// file gives an empty list. A map with a list of its own, the file's name followed by "_" and the map's
// name ("OpList_Enemies_City.ndd"), reads that one instead of the shared one, so that each land can spawn
// only its own; no map (null), or a map without one, reads the shared file.
void ReadOpportunityLists(OpportunityLists& lists, NHashedString map = NHashedString());
