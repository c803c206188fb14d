#pragma once
// The pilot that plays the journey for its recording, as a player reads the screen and presses keys: it
// reads the land's tiles, where the hero stands, the foes and their shots each pass, plans a way on from
// the hero's place to the land's exit (walks, jumps, falls, ladders and ledges dropped through, over the
// tiles of the whole map) and holds the arrow, jump and attack keys to follow it; it strikes the foes that
// come within a sword's reach, and in an arena it fights the mini-boss or the boss until it falls. It only
// ever pushes keys through SDL's event queue: the game and the recorder see a player.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClimbComponent.h"
#include "NAllegianceComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "QuenorGame.h"
#include "TileTypes.h"
#include "World.h"
#include "WorldComponent.h"
#include "support/PushedKeys.h"

namespace journey {

constexpr int kTile = 8;
constexpr int kRoomTilesX = 32, kRoomTilesY = 26;
constexpr float kRoomW = 256.0f, kRoomH = 208.0f;

// The land's tiles in one grid over every room of the map, in tiles from the top-left room's corner.
struct TileGrid {
    int minX = 0, minY = 0, width = 0, height = 0;  // in tiles
    std::vector<uint8_t> tiles;
    std::vector<int> regions;  // per room, from the top-left room: the index of the map region that holds it, -1 for none

    // The map region of the room the cell lies in (-1 for none or outside the map).
    int RegionAt(int gx, int gy) const {
        int const roomsW = width / kRoomTilesX;
        int const rx = (gx - minX) / kRoomTilesX, ry = (gy - minY) / kRoomTilesY;
        if (gx < minX || gy < minY || rx >= roomsW || ry >= height / kRoomTilesY) return -1;
        return regions[static_cast<size_t>(ry) * roomsW + rx];
    }

    uint8_t At(int gx, int gy) const {
        int const x = gx - minX, y = gy - minY;
        if (x < 0 || y < 0 || x >= width || y >= height) return PM_XTT_VoidSolid;
        return tiles[static_cast<size_t>(y) * width + x];
    }
    static bool Blocks(uint8_t t) {
        return t == PM_XTT_Solid || t == PM_XTT_Soft || t == PM_XTT_Hard || t == PM_XTT_Ice || t == PM_XTT_NoClimb || t == PM_XTT_Quantum || t == PM_XTT_VoidSolid ||
               t == PM_XTT_HintWall;
    }
    static bool Hurts(uint8_t t) { return t == PM_XTT_Deadly || t == PM_XTT_Toxic || t == PM_XTT_VKill || t == PM_XTT_HKill; }
    bool Free(int gx, int gy) const {
        uint8_t const t = At(gx, gy);
        return !Blocks(t) && !Hurts(t);
    }
    bool Ladder(int gx, int gy) const { return At(gx, gy) == PM_XTT_Ladder; }
    // A body stands on top of this tile: a floor, a ledge, a crumbling tile or a ladder's top.
    bool Floor(int gx, int gy) const {
        uint8_t const t = At(gx, gy);
        if (t == PM_XTT_Crumbling) return true;
        if (Blocks(t) || t == PM_XTT_Ledge) return true;
        return t == PM_XTT_Ladder && !Ladder(gx, gy - 1);
    }
    // The hero (20 pixels tall, three rows) could stand in cell (gx, gy): his feet on the tile below.
    bool Fits(int gx, int gy) const { return Floor(gx, gy + 1) && !Hurts(At(gx, gy + 1)) && Free(gx, gy) && Free(gx, gy - 1) && !Blocks(At(gx, gy - 2)); }
    // A cell a way may plan to stand in. Not one on a floor in the top row of another region's room than
    // the one his middle is in: coming up onto it (a jump through a ledge there from the shaft beside it)
    // he is taken into the room above before his feet clear the floor's top, and drops back through it.
    // One who comes to stand there all the same (falling onto it from above) is planned from where he
    // stands (Planner::Plan).
    bool Stand(int gx, int gy) const { return Fits(gx, gy) && RegionAt(gx, gy + 1) == RegionAt(gx, gy - 1); }

    // Makes a step into cell (gx, gy) dearer by `cost` in a per-cell table of the grid (a planner's penalty).
    void AddCost(std::vector<int>& penalty, int gx, int gy, int cost) const {
        int const x = gx - minX, y = gy - minY;
        if (x >= 0 && y >= 0 && x < width && y < height) penalty[static_cast<size_t>(y) * width + x] += cost;
    }

    void Build(World const& world) {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
        auto each = [&](auto&& f) {
            for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next()) {
                for (NUtilMapIter<WorldRoom, int> row(column.node->value); row.valid(); row.next()) {
                    int const x = column.node->key, y = row.node->key;
                    // The map's own rooms; the rooms behind its doors lie far off it.
                    if (std::abs(x) > 60 || std::abs(y) > 60) continue;
                    f(x, y);
                }
            }
        };
        each([&](int x, int y) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        });
        minX = x0 * kRoomTilesX;
        minY = y0 * kRoomTilesY;
        width = (x1 - x0 + 1) * kRoomTilesX;
        height = (y1 - y0 + 1) * kRoomTilesY;
        tiles.assign(static_cast<size_t>(width) * height, PM_XTT_VoidSolid);
        // Later regions that hold a room override earlier ones, as when the game loads the room.
        regions.assign(static_cast<size_t>(x1 - x0 + 1) * (y1 - y0 + 1), -1);
        for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
            RoomRect const& b = world.activeRegions[i].bounds;
            for (int y = std::max(b.minY, y0); y < std::min(b.maxY, y1 + 1); ++y)
                for (int x = std::max(b.minX, x0); x < std::min(b.maxX, x1 + 1); ++x) regions[static_cast<size_t>(y - y0) * (x1 - x0 + 1) + (x - x0)] = static_cast<int>(i);
        }
        RoomRect const all(-1000, -1000, 1000, 1000);
        each([&](int x, int y) {
            for (int ty = 0; ty < kRoomTilesY; ++ty)
                for (int tx = 0; tx < kRoomTilesX; ++tx) {
                    int const gx = x * kRoomTilesX + tx - minX, gy = y * kRoomTilesY + ty - minY;
                    tiles[static_cast<size_t>(gy) * width + gx] = world.GetTileTypeAt(x, y, tx, ty, all);
                }
        });
    }
};

// One step of a planned way: the move that reaches the cell.
enum Move : uint8_t { kStart, kWalk, kFall, kJump, kClimbUp, kClimbDown, kDrop };

struct Step {
    int x, y;
    Move move;
};

// The cheapest way over the grid from a standing cell to any goal cell, as steps (the start left out);
// empty when there is none.
class Planner {
public:
    explicit Planner(TileGrid const& g) : grid(g) {}

    // The moves out of every cell a body can stand or climb in, worked out once for the land.
    void Prepare() {
        int const w = grid.width, h = grid.height;
        edges.assign(static_cast<size_t>(w) * h, {});
        for (int y = grid.minY; y < grid.minY + h; ++y)
            for (int x = grid.minX; x < grid.minX + w; ++x) {
                if (grid.Stand(x, y) || grid.Ladder(x, y) || grid.Ladder(x, y - 1)) EdgesOf(x, y, edges[Index(x, y)]);
            }
    }

    template <typename Goal>
    std::vector<Step> Plan(int sx, int sy, Goal isGoal, std::vector<int> const& penalty) const {
        int const w = grid.width, h = grid.height;
        size_t const n = static_cast<size_t>(w) * h;
        if (sx < grid.minX || sy < grid.minY || sx >= grid.minX + w || sy >= grid.minY + h || edges.size() != n) return {};
        // A cell's cost, the cell it is reached from and how hold only for the plan that last reached it.
        if (reachedBy.size() != n) {
            cost.assign(n, 0);
            from.assign(n, -1);
            how.assign(n, kStart);
            reachedBy.assign(n, 0);
            plan = 0;
        }
        if (++plan == 0) {
            std::fill(reachedBy.begin(), reachedBy.end(), 0u);
            plan = 1;
        }
        auto costOf = [&](int at) { return reachedBy[at] == plan ? cost[at] : 1 << 30; };
        auto reach = [&](int at, int total, int before, uint8_t move) {
            reachedBy[at] = plan;
            cost[at] = total;
            from[at] = before;
            how[at] = move;
        };
        // The heap of a std::priority_queue, kept between plans: the same order, without its allocation.
        using Item = std::pair<int, int>;
        std::greater<Item> const later;
        open.clear();
        int const start = Index(sx, sy);
        // A start no way plans to stand in (a floor at a region's top edge, where he came to stand all the
        // same): its moves worked out now.
        std::vector<Edge> fromStart;
        if (edges[start].empty() && grid.Fits(sx, sy)) EdgesOf(sx, sy, fromStart);
        reach(start, 0, -1, kStart);
        open.push_back({0, start});
        int found = -1;
        while (!open.empty()) {
            std::pop_heap(open.begin(), open.end(), later);
            auto const [c, at] = open.back();
            open.pop_back();
            if (c != costOf(at)) continue;
            if (isGoal(at % w + grid.minX, at / w + grid.minY)) {
                found = at;
                break;
            }
            for (Edge const& e : at == start && !fromStart.empty() ? fromStart : edges[at]) {
                int const total = c + e.cost + (penalty.empty() ? 0 : penalty[e.to]);
                if (total < costOf(e.to)) {
                    reach(e.to, total, at, e.move);
                    open.push_back({total, e.to});
                    std::push_heap(open.begin(), open.end(), later);
                }
            }
        }
        std::vector<Step> way;
        for (int at = found; at >= 0 && at != start; at = from[at]) way.push_back({at % w + grid.minX, at / w + grid.minY, static_cast<Move>(how[at])});
        std::reverse(way.begin(), way.end());
        return way;
    }

    // Every cell a way reaches from a standing cell, as a flag per cell of the grid.
    std::vector<uint8_t> Reach(int sx, int sy) const {
        std::vector<uint8_t> seen(static_cast<size_t>(grid.width) * grid.height, 0);
        std::vector<int> penalty;
        Plan(sx, sy, [&](int x, int y) {
            seen[static_cast<size_t>(y - grid.minY) * grid.width + (x - grid.minX)] = 1;
            return false;
        }, penalty);
        return seen;
    }

    // The cell a body falling from (gx, gy) comes to rest in, or gy = INT_MIN when it falls into harm.
    bool Landing(int gx, int gy, int& landY) const {
        for (int y = gy; y < gy + 80; ++y) {
            if (grid.Hurts(grid.At(gx, y)) || grid.Hurts(grid.At(gx, y - 1))) return false;
            if (grid.Blocks(grid.At(gx, y))) return false;
            if (grid.Stand(gx, y)) {
                landY = y;
                return true;
            }
        }
        return false;
    }

private:
    // Whether the columns between x0 and x1 are open from row top down to row bottom.
    bool Open(int x0, int x1, int top, int bottom) const {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            for (int y = top; y <= bottom; ++y)
                if (grid.Blocks(grid.At(x, y)) || grid.Hurts(grid.At(x, y))) return false;
        return true;
    }

    bool BodyFree(int x, int y) const { return grid.Free(x, y) && grid.Free(x, y - 1) && !grid.Blocks(grid.At(x, y - 2)); }

    // Falls from (x, y) toward side d: the body drifts aside as fast as it may while it falls (a fall of
    // r rows takes sqrt(2 r 8 / 996) s, at 80 pixels a second aside, a little less for margin), from `first`
    // columns aside at once, and stops drifting `stop` columns aside, for every stop up to seven.
    template <typename Relax>
    void Falls(int x, int y, int d, int first, Move move, Relax& relax) const {
        for (int stop = first; stop <= 7; ++stop) {
            int col = x;
            for (int row = y; row < y + 90; ++row) {
                float const fallen = static_cast<float>(row - y) * kTile;
                int const drift = first + static_cast<int>(8.0f * std::sqrt(2.0f * fallen / 996.0f));
                int const want = x + d * std::min(stop, drift);
                bool blocked = false;
                while (col != want && !blocked) {
                    col += d;
                    blocked = !BodyFree(col, row);
                }
                if (blocked || !BodyFree(col, row)) break;
                if (row > y && grid.Stand(col, row) && (move != kDrop || row > y)) {
                    relax(col, row, 4 + stop + (row - y) / 4, move);
                    break;
                }
            }
        }
    }

    template <typename Relax>
    void Expand(int x, int y, Relax& relax) const {
        for (int d : {-1, 1}) {
            // A walk to the next cell.
            if (grid.Stand(x + d, y)) relax(x + d, y, 2, kWalk);
            // Off the edge where the floor ends two cells wide (the body is wider than a tile).
            if (!grid.Floor(x + d, y + 1) && !grid.Floor(x + 2 * d, y + 1)) Falls(x, y, d, 2, kFall, relax);
            // Through a ledge: down and jump, drifting aside on the way down.
            if (grid.At(x, y + 1) == PM_XTT_Ledge) Falls(x, y + 1, d, 0, kDrop, relax);
        }
        // Jumps: up to four rows up within a short reach, or across a gap to the same or a lower floor.
        for (int dx = -5; dx <= 5; ++dx) {
            for (int dy = -4; dy <= 6; ++dy) {
                if (dx == 0 && dy >= 0) continue;
                int const ax = std::abs(dx);
                if (dy < 0 && ax > (dy == -4 ? 1 : 3)) continue;
                if (dy >= 0 && ax < 2) continue;
                int const tx = x + dx, ty = y + dy;
                if (!grid.Stand(tx, ty)) continue;
                // The flight's room: open over both ends up to the top of the rise.
                int const top = std::min(y, ty) - 2 - (dy < 0 ? 2 : 2);
                if (!Open(x, x, top, y) || !Open(tx, tx, top, ty)) continue;
                if (!Open(x, tx, top, std::min(y, ty) - 1)) continue;
                relax(tx, ty, 6 + ax + (dy < 0 ? -dy * 2 : 0) + (dy == -4 ? 6 : 0), kJump);
            }
        }
        // A ladder beside the body (or the one it climbs): up to its top, or down to its foot.
        if (grid.Ladder(x, y) || grid.Ladder(x, y - 1)) {
            int top = grid.Ladder(x, y) ? y : y - 1;
            while (grid.Ladder(x, top - 1)) --top;
            if (top <= y && grid.Stand(x, top - 1)) relax(x, top - 1, 2 + (y - top), kClimbUp);
            // Or up to a floor it passes on its way, to step off there beside it: a ladder that runs on up
            // through a ledge into the room above is left at the ledge, not climbed to its top and jumped
            // back down from.
            for (int row = y - 1; row >= top; --row) {
                if (grid.Stand(x - 1, row) || grid.Stand(x + 1, row)) relax(x, row, 2 + (y - row), kClimbUp);
            }
        }
        if (grid.Ladder(x, y + 1) || grid.Ladder(x, y)) {
            int bottom = grid.Ladder(x, y + 1) ? y + 1 : y;
            while (grid.Ladder(x, bottom + 1)) ++bottom;
            int landY = 0;
            if (Landing(x, bottom, landY) && landY > y) relax(x, landY, 2 + (landY - y), kClimbDown);
        }
    }

    struct Edge {
        int to;
        int cost;
        Move move;
    };
    // The moves out of cell (x, y) into the grid.
    void EdgesOf(int x, int y, std::vector<Edge>& out) const {
        auto relax = [&](int nx, int ny, int cost, Move move) {
            if (nx < grid.minX || ny < grid.minY || nx >= grid.minX + grid.width || ny >= grid.minY + grid.height) return;
            out.push_back({Index(nx, ny), cost, move});
        };
        Expand(x, y, relax);
    }
    int Index(int x, int y) const { return (y - grid.minY) * grid.width + (x - grid.minX); }

    TileGrid const& grid;
    std::vector<std::vector<Edge>> edges;
    // The search's tables over the grid, kept from plan to plan: a pilot plans afresh many times a second
    // over the whole map, and filling (and, under the sanitizers, mapping) them anew each time cost more
    // than the search. A cell's entries hold only where reachedBy is this plan's number. Plan is therefore
    // not to be called from two threads at once, nor from inside its own goal.
    mutable std::vector<int> cost, from;
    mutable std::vector<uint8_t> how;
    mutable std::vector<uint32_t> reachedBy;
    mutable uint32_t plan = 0;
    mutable std::vector<std::pair<int, int>> open;
};

// The arrow and jump keys that follow a planned way's next step, pass by pass, from where the hero is: a
// walk or a fall is the arrow toward the step; a jump, the arrow to the take-off cell, then the jump held
// with the arrow toward the step once clear of the floor's edge; a ladder, the arrow to its foot, then Up or
// Down; a ledge, Down with the jump tapped. On a ladder the hero first climbs to the row the step leaves it
// at. `slow` is how many times slower than on land he moves (2 in water): each key is held that much longer.
struct WayFollower {
    struct Keys {
        bool left = false, right = false, up = false, down = false, jump = false;
    };

    static float Center(int cell) { return static_cast<float>(cell * kTile) + kTile * 0.5f; }

    // The way from the hero's cell (cx, cy) to a goal cell, planned afresh: from that cell, or from one
    // beside it where his feet sink into a ledge or a ladder's top; empty when there is none.
    template <typename Goal>
    std::vector<Step> PlanFrom(Planner const& planner, int cx, int cy, Goal isGoal, std::vector<int> const& penalty) {
        static int const tries[][2] = {{0, 0}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}};
        std::vector<Step> way;
        for (auto const& t : tries) {
            way = planner.Plan(cx + t[0], cy + t[1], isGoal, penalty);
            planX = cx + t[0];
            planY = cy + t[1];
            if (!way.empty()) break;
        }
        jumpHeld = 0;
        return way;
    }

    // The keys for this pass toward step s, the hero's middle at world x `wx`, his feet at world y `feet`
    // in row `cy`.
    Keys Follow(Step const& s, float wx, float feet, int cy, bool grounded, bool climbing, int slow, int pass) {
        Keys k;
        float const dx = Center(s.x) - wx;
        if (climbing && s.move == kJump && !jumpUnderway) {
            // A jump off the ladder: along it to the take-off row, then the jump toward the step.
            k.up = planY < cy;
            k.down = planY > cy;
            if (!k.up && !k.down) {
                jumpUnderway = true;
                jumpHeld = 0;
            }
        }
        if (climbing && s.move != kClimbUp && s.move != kClimbDown && s.move != kJump) {
            // Still on the ladder: along it to the step's row, then off it toward the step. Upward he
            // climbs on until his feet are clear of the step's floor: his row counts feet a hair below its
            // top as on it, and stepping aside from there he would drop through a ledge.
            k.up = s.y < cy || (s.y == cy && feet > static_cast<float>((s.y + 1) * kTile));
            k.down = s.y > cy;
            k.right = !k.up && !k.down && dx > 1.5f;
            k.left = !k.up && !k.down && dx < -1.5f;
            return k;
        }
        switch (s.move) {
            case kWalk:
            case kFall:
                k.right = dx > 1.5f;
                k.left = dx < -1.5f;
                break;
            case kJump:
                if (!jumpUnderway) {
                    float const from = Center(planX) - wx;
                    if (std::fabs(from) > 2.0f && grounded) {
                        k.right = from > 0.0f;
                        k.left = from < 0.0f;
                    } else if (grounded) {
                        jumpUnderway = true;
                        jumpHeld = 0;
                    }
                }
                if (jumpUnderway) {
                    ++jumpHeld;
                    k.jump = jumpHeld < 20 * slow;
                    // Up first, then across once clear of the take-off floor's edge.
                    bool const across = s.y >= planY || jumpHeld > 6 * slow || std::fabs(dx) > 16.0f;
                    k.right = across && dx > 1.5f;
                    k.left = across && dx < -1.5f;
                    if (jumpHeld > 4 * slow && grounded) jumpUnderway = false;
                    if (jumpHeld > 240 * slow) jumpUnderway = false;
                }
                break;
            case kClimbUp:
            case kClimbDown:
                if (!climbing && std::fabs(Center(planX) - wx) > 1.5f) {
                    k.right = Center(planX) - wx > 0.0f;
                    k.left = !k.right;
                } else {
                    k.up = s.move == kClimbUp;
                    k.down = !k.up;
                }
                break;
            case kDrop:
                if (grounded && cy == planY) {
                    k.down = true;
                    k.jump = pass % 20 < 6;
                } else {
                    k.right = dx > 1.5f;
                    k.left = dx < -1.5f;
                }
                break;
            default:
                break;
        }
        return k;
    }

    int planX = 0, planY = 0;  // the cell the way was planned from: a jump takes off there
    bool jumpUnderway = false;
    int jumpHeld = 0;  // passes the jump under way has lasted
};

}  // namespace journey
