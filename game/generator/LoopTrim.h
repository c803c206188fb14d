#pragma once
// Two passes that thin out a laid-out region's cell graph. BreakOneLoop closes one side opening that lies
// on a cycle, declining more often as fewer cycles remain, so most but not all loops go. TrimDeadEnds
// fills in a random part of every dead-end corridor, from its dead end toward the junction it hangs from.
// Both read each cell's effective flags, so passages that leave the region count as ways out.

#include "LayoutRegion.h"
#include "NMersenne.h"
#include "NUtilVector.h"

// One cell of the temporary graph: the nodes its flags open into, and whether it leads out of the region.
struct CellNode {
    RoomCell cell;
    NUtilVector<int> neighbours;  // node indices, each once, in the order of the flag tests
    bool leadsOut = false;
};

// True when it closed an opening. Draws nothing when the region has no candidate loop.
bool BreakOneLoop(LayoutRegion& region, NMersenne& generator, NUtilVector<LayoutRegion> const& regions);
void TrimDeadEnds(LayoutRegion& region, NMersenne& generator, NUtilVector<LayoutRegion> const& regions);
// Depth first from node (an index into nodes; negative: none), appending every node reached once.
void CollectReachableCells(NUtilVector<int>& list, NUtilVector<CellNode> const& nodes, int node);
