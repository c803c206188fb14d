// Loop breaking and dead-end trimming over a region's cell graph.

#include "LoopTrim.h"

namespace {

// One flag test: the bit, and the step to the cell it opens into.
struct FlagStep {
    int bit;
    int dx;
    int dy;
};

// The side and ledge passages a standing walker uses: the graph in which loops are broken.
FlagStep const kWalkSteps[] = {
    {CellFlags::OpenLeft, -1, 0}, {CellFlags::OpenRight, 1, 0}, {CellFlags::LedgeTop, 0, -1}, {CellFlags::LedgeBottom, 0, 1}};
// Every opening: the graph in which dead ends are found.
FlagStep const kFullSteps[] = {{CellFlags::OpenLeft, -1, 0}, {CellFlags::OpenRight, 1, 0},   {CellFlags::OpenTop, 0, -1},
                               {CellFlags::LedgeTop, 0, -1}, {CellFlags::OpenBottom, 0, 1}, {CellFlags::LedgeBottom, 0, 1}};

struct CellGraph {
    NUtilVector<CellNode> nodes;            // in map order: cell x, then cell y
    NUtilMap<NUtilMap<int, int>, int> index;  // cell x, then cell y, to node index

    int Find(int32_t cx, int32_t cy) const {
        NUtilMap<NUtilMap<int, int>, int>::Node const* column = index.find(cx);
        if (column == nullptr) return -1;
        NUtilMap<int, int>::Node const* n = column->value.find(cy);
        return n != nullptr ? n->value : -1;
    }
};

template <size_t N>
void BuildGraph(CellGraph& graph, LayoutRegion const& region, NMersenne const& generator, NUtilVector<LayoutRegion> const& regions,
                FlagStep const (&steps)[N], bool walkOnly) {
    for (NUtilMapIter<NUtilMap<int, int>, int> column(region.cells); column.valid(); column.next()) {
        for (NUtilMapIter<int, int> entry(column.node->value); entry.valid(); entry.next()) {
            CellNode node;
            node.cell.x = column.node->key;
            node.cell.y = entry.node->key;
            graph.index[node.cell.x][node.cell.y] = static_cast<int>(graph.nodes.count);
            graph.nodes.push(node);
        }
    }
    for (uint32_t i = 0; i < graph.nodes.count; ++i) {
        CellNode& node = graph.nodes[i];
        int const f = GetCellFlags(node.cell, region, generator, regions);
        // Nothing stands in a cell without a floor, so it joins no loop.
        if (walkOnly && (f & CellFlags::OpenBottom) != 0) continue;
        for (FlagStep const& s : steps) {
            if ((f & s.bit) == 0) continue;
            int const target = graph.Find(node.cell.x + s.dx, node.cell.y + s.dy);
            if (target < 0) node.leadsOut = true;
            else node.neighbours.pushUniqueElement(target);
        }
        if (!walkOnly && (f & CellFlags::Door) != 0) node.leadsOut = true;
    }
}

uint32_t CountReachable(NUtilVector<CellNode> const& nodes, int from) {
    NUtilVector<int> list;
    CollectReachableCells(list, nodes, from);
    return list.count;
}

struct CellPair {
    int a;
    int b;
};

// Whether the cell's stored flags are not 0, for the cells of the region in its row (same y) or column.
bool OthersOpen(LayoutRegion const& region, RoomCell cell, bool sameRow) {
    for (NUtilMapIter<NUtilMap<int, int>, int> column(region.cells); column.valid(); column.next()) {
        for (NUtilMapIter<int, int> entry(column.node->value); entry.valid(); entry.next()) {
            int32_t const x = column.node->key, y = entry.node->key;
            if (x == cell.x && y == cell.y) continue;
            bool const inLine = sameRow ? y == cell.y : x == cell.x;
            if (inLine && entry.node->value != 0) return true;
        }
    }
    return false;
}

}  // namespace

void CollectReachableCells(NUtilVector<int>& list, NUtilVector<CellNode> const& nodes, int node) {
    if (node < 0 || static_cast<uint32_t>(node) >= nodes.count || list.contains(node)) return;
    list.push(node);
    NUtilVector<int> const& next = nodes[static_cast<uint32_t>(node)].neighbours;
    for (uint32_t i = 0; i < next.count; ++i) CollectReachableCells(list, nodes, next[i]);
}

bool BreakOneLoop(LayoutRegion& region, NMersenne& generator, NUtilVector<LayoutRegion> const& regions) {
    CellGraph graph;
    BuildGraph(graph, region, generator, regions, kWalkSteps, true);
    NUtilVector<CellPair> candidates;
    for (uint32_t i = 0; i < graph.nodes.count; ++i) {
        CellNode& node = graph.nodes[i];
        if (node.leadsOut) continue;
        uint32_t const reach = CountReachable(graph.nodes, static_cast<int>(i));
        NUtilVector<int> sameRow;
        for (uint32_t j = 0; j < node.neighbours.count; ++j) {
            int const neighbour = node.neighbours[j];
            node.neighbours.erase(j, 1);
            bool const onCycle = CountReachable(graph.nodes, static_cast<int>(i)) == reach;
            node.neighbours.insert(neighbour, j);
            // Only side openings within a row are closed: ledges stay, so no climb is lost.
            if (onCycle && graph.nodes[static_cast<uint32_t>(neighbour)].cell.y == node.cell.y) sameRow.push(neighbour);
        }
        int const* chosen = PickRandomElement(sameRow, &generator);
        if (chosen == nullptr) continue;
        bool known = false;
        for (uint32_t c = 0; c < candidates.count && !known; ++c) {
            CellPair const& p = candidates[c];
            known = (p.a == static_cast<int>(i) && p.b == *chosen) || (p.b == static_cast<int>(i) && p.a == *chosen);
        }
        if (!known) candidates.push(CellPair{static_cast<int>(i), *chosen});
    }
    if (candidates.count == 0) return false;
    // The more loops remain, the likelier another is broken: 1 - 2^-n.
    float const p = generator.RandomFloat();
    double const keepGoing = 1.0 - 1.0 / static_cast<double>(1ull << (candidates.count < 63 ? candidates.count : 63));
    if (!(p < keepGoing)) return false;
    CellPair const& pair = *PickRandomElement(candidates, &generator);
    RoomCell const a = graph.nodes[static_cast<uint32_t>(pair.a)].cell;
    RoomCell const b = graph.nodes[static_cast<uint32_t>(pair.b)].cell;
    RoomCell const left = a.x < b.x ? a : b;
    RoomCell const right = a.x < b.x ? b : a;
    region.CellAt(left.x, left.y) &= ~CellFlags::OpenRight;
    region.CellAt(right.x, right.y) &= ~CellFlags::OpenLeft;
    return true;
}

void TrimDeadEnds(LayoutRegion& region, NMersenne& generator, NUtilVector<LayoutRegion> const& regions) {
    CellGraph graph;
    BuildGraph(graph, region, generator, regions, kFullSteps, false);
    NUtilVector<CellNode> const& nodes = graph.nodes;

    // Chains from each dead end through its corridor to the junction or way out it hangs from.
    NUtilVector<NUtilVector<int> > chains;
    for (uint32_t i = 0; i < nodes.count; ++i) {
        if (nodes[i].leadsOut || nodes[i].neighbours.count != 1) continue;
        NUtilVector<int> chain;
        int current = static_cast<int>(i);
        int next = nodes[i].neighbours[0];
        bool keep = false;
        // A corridor visits each node once; the bound only stops a walk over one-sided openings.
        for (uint32_t steps = 0; steps <= nodes.count; ++steps) {
            chain.push(current);
            CellNode const& n = nodes[static_cast<uint32_t>(next)];
            if (n.leadsOut || n.neighbours.count > 2) {
                chain.push(next);
                keep = true;
                break;
            }
            if (n.neighbours.count != 2 || !n.neighbours.contains(current)) break;  // two dead ends, or no way back
            int const after = n.neighbours[0] == current ? n.neighbours[1] : n.neighbours[0];
            current = next;
            next = after;
        }
        if (keep) chains.push(chain);
    }

    for (uint32_t i = 0; i + 1 < chains.count; ++i) {
        int const d = generator.RandomInt(static_cast<int>(chains.count - i), 0);
        if (d != 0) {
            NUtilVector<int> const t = chains[i];
            chains[i] = chains[i + static_cast<uint32_t>(d)];
            chains[i + static_cast<uint32_t>(d)] = t;
        }
    }

    for (uint32_t c = 0; c < chains.count; ++c) {
        NUtilVector<int> const& chain = chains[c];
        // Never the last: the junction end stays.
        int k = generator.RandomInt(static_cast<int>(chain.count), 0);
        for (int j = 0; j < k; ++j) {
            RoomCell const cell = nodes[static_cast<uint32_t>(chain[static_cast<uint32_t>(j)])].cell;
            // A cell is filled only when its row and its column keep another open cell.
            if (!OthersOpen(region, cell, true) || !OthersOpen(region, cell, false)) {
                k = j;
                break;
            }
            region.CellAt(cell.x, cell.y) = 0;
        }
        if (k <= 0) continue;
        RoomCell const kept = nodes[static_cast<uint32_t>(chain[static_cast<uint32_t>(k)])].cell;
        RoomCell const removed = nodes[static_cast<uint32_t>(chain[static_cast<uint32_t>(k - 1)])].cell;
        int& flags = region.CellAt(kept.x, kept.y);
        if (removed.x == kept.x + 1) flags &= ~CellFlags::OpenRight;
        else if (removed.x == kept.x - 1) flags &= ~CellFlags::OpenLeft;
        else if (removed.y == kept.y + 1) flags &= (flags & CellFlags::OpenBottom) ? ~CellFlags::OpenBottom : ~CellFlags::LedgeBottom;
        else if (removed.y == kept.y - 1) flags &= (flags & CellFlags::OpenTop) ? ~CellFlags::OpenTop : ~CellFlags::LedgeTop;
    }
}
