// The pilot that fights an arena's foe by keys alone, shared by the boss fights and the recorded journey:
// each pass it reads the hero, the foe and the shots in play and holds the keys a careful player would
// (close in, swing when in reach, back off after a blow, jump the shots, take the ladders and ledges
// between the hero's floor and the foe's). The fixture gives it the game, the hero's state and the keys:
// game, HeroAt() (the hero's position), Grounded(), Climbing() and Hold(key, down).
#pragma once

#include <SDL.h>

#include <cmath>
#include <vector>

#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NRTTIBase.h"
#include "NSpatialComponent.h"
#include "SwimComponent.h"
#include "TileTypes.h"
#include "World.h"

template <class Fixture>
class ArenaPilot {
protected:
    static constexpr float kTile = 8.0f;

    struct Body {
        NVec3 at;
        NVec3 half;
    };

    static Body BodyOf(NEntity* e) {
        Body b;
        b.at = e->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        NCollisionComponent* const collision = e->GetComponent<NCollisionComponent>();
        NCollisionBox const* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
        b.half = box != nullptr ? box->halfExtents : NVec3(4.0f, 4.0f, 0.0f);
        return b;
    }

    // Whether the hero faces the side dx lies on.
    bool FacingToward(float dx) const {
        NFacingComponent const* const facing = F().game->PlayerEntity->template GetComponent<NFacingComponent>();
        return facing != nullptr && facing->facing == (dx > 0.0f ? NFacingComponent::kRight : NFacingComponent::kLeft);
    }

    // A shot in play: an enemy's ember (the shooters' bullets carry their bounce count).
    std::vector<NEntity*> Shots() const {
        std::vector<NEntity*> shots;
        static NHashedString const bounces("Bounces");
        for (uint32_t i = 0; i < F().game->gameEntities.count; ++i) {
            NEntity* const e = F().game->gameEntities[i];
            NDataComponent* const data = e->GetComponent<NDataComponent>();
            GenericData value;
            if (data != nullptr && data->GetDatum(bounces, value) && e->GetComponent<NNameComponent>() == nullptr && e->GetComponent<NSpatialComponent>() != nullptr)
                shots.push_back(e);
        }
        return shots;
    }

    // The tile type at a position of the current room area.
    int TileAt(float x, float y) const {
        RoomCoord const room = F().game->GetWorldComponent()->CurLoc.Room();
        int32_t const rx = RoomCoordX(room) + static_cast<int32_t>(std::floor(x / 256.0f));
        int32_t const ry = RoomCoordY(room) + static_cast<int32_t>(std::floor(y / 208.0f));
        int const tx = static_cast<int>(std::floor(x / kTile)) - (rx - RoomCoordX(room)) * 32;
        int const ty = static_cast<int>(std::floor(y / kTile)) - (ry - RoomCoordY(room)) * 26;
        RoomRect const all(-1000, -1000, 1000, 1000);
        return F().game->world.GetTileTypeAt(rx, ry, tx, ty, all);
    }

    static bool Stands(int type) { return type == PM_XTT_Solid || type == PM_XTT_Ledge; }

    // The row of the first tile at or below y that a body stands on (a floor, a ledge or a ladder's top),
    // searched down to the area's bottom; -1 when there is none.
    int FloorRowUnder(float x, float y) const {
        int const last = static_cast<int>(F().game->world.viewBounds[1] / kTile);
        for (int row = static_cast<int>(std::floor(y / kTile)); row < last; ++row) {
            int const t = TileAt(x, static_cast<float>(row) * kTile + 1.0f);
            if (Stands(t)) return row;
            // A ladder counts where it tops out under open space: its top is a floor.
            if (t == PM_XTT_Ladder && TileAt(x, static_cast<float>(row - 1) * kTile + 1.0f) != PM_XTT_Ladder) return row;
        }
        return -1;
    }

    // A way from the floor row the hero stands on toward the floor row `to`: the middle x of the nearest
    // column along the hero's floor where a ladder leads up (to above) or where the floor gives way down (a
    // ladder's top, a ledge to drop through, or a gap two tiles wide); NaN when there is none.
    enum Way { kNone, kLadderUp, kLadderDown, kLedgeDown, kGapDown };
    float WayBetween(float x, int from, int to, Way& kind) const {
        float best = NAN;
        kind = kNone;
        float const left = F().game->world.viewBounds[2], right = F().game->world.viewBounds[3];
        float const body = static_cast<float>(from - 1) * kTile + 1.0f, floor = static_cast<float>(from) * kTile + 1.0f;
        for (float cx = left + kTile / 2; cx < right; cx += kTile) {
            Way way = kNone;
            if (to < from) {
                if (TileAt(cx, body) == PM_XTT_Ladder) way = kLadderUp;
            } else {
                int const t = TileAt(cx, floor);
                if (t == PM_XTT_Ladder) way = kLadderDown;
                else if (t == PM_XTT_Ledge) way = kLedgeDown;
                else if (t == PM_XTT_None && TileAt(cx + kTile, floor) == PM_XTT_None) way = kGapDown;
            }
            if (way == kNone) continue;
            // No wall between the hero and the way.
            bool connected = true;
            for (float wx = std::fmin(cx, x) + kTile; wx < std::fmax(cx, x) - kTile && connected; wx += kTile) {
                connected = TileAt(wx, body) != PM_XTT_Solid || TileAt(wx, body - kTile) != PM_XTT_Solid;
            }
            if (!connected) continue;
            if (std::isnan(best) || std::fabs(cx - x) < std::fabs(best - x)) {
                best = cx;
                kind = way;
            }
        }
        return best;
    }

    // How many times slower the hero moves than on land: in water he walks at half speed and his jumps,
    // as high and as far, take twice as long, so a jump's key is held twice as long. Only for a pilot told
    // to mind the water (waterWise); otherwise 1, its keys held as on land.
    int Slowness() const {
        SwimComponent const* const swim = F().game->PlayerEntity->template GetComponent<SwimComponent>();
        return waterWise && swim != nullptr && swim->bInWater ? 2 : 1;
    }

    // One pass of the pilot against the foe: the keys it holds.
    void Pilot(NEntity* foe, int pass) {
        int const slow = Slowness();
        auto const boss = BodyOf(foe);
        NVec3 const p = F().HeroAt();
        NVec3 const heroHalf = BodyOf(F().game->PlayerEntity).half;
        float const dx = boss.at.x - p.x, dy = boss.at.y - p.y;
        bool const flying = foe->GetComponent<NPhysicsComponent>() == nullptr;
        bool left = false, right = false, up = false, down = false, swing = false;
        float const foeHealth = foe->GetComponent<NHealthComponent>()->Health;
        // A blow landed: back off a moment, out of the foe's way, as it recovers.
        if (foeHealth < lastFoeHealth) backingOff = 24 * slow;
        lastFoeHealth = foeHealth;

        // Shots: one flying level at the hero is jumped over once it is near; one falling in an arc is
        // stepped away from, out from under where it comes down within the hero's reach.
        bool jumpNow = false;
        float dodge = 0.0f;
        for (NEntity* shot : Shots()) {
            NSpatialComponent const* const at = shot->GetComponent<NSpatialComponent>();
            NVec3 const s = at->Game_Curr.Position, v = at->Game_Curr.Velocity, a = at->Game_Curr.Acceleration;
            float const sx = s.x - p.x, sy = s.y - p.y;
            if (a.y == 0.0f) {
                bool const coming = (sx > 0.0f && v.x < 0.0f) || (sx < 0.0f && v.x > 0.0f);
                // In water, where the jump rises half as fast, it is jumped twice as far off.
                float const reach = 36.0f * static_cast<float>(slow);
                if (coming && std::fabs(sx) < reach && sy > -14.0f && sy < 12.0f) jumpNow = true;
                continue;
            }
            // Where the falling shot crosses the hero's middle height, over the next second.
            for (float t = 0.0f; t < 1.0f; t += 1.0f / 60.0f) {
                float const x = sx + v.x * t, y = sy + v.y * t + 0.5f * a.y * t * t;
                if (y < -heroHalf.y || y > heroHalf.y) continue;
                if (std::fabs(x) < heroHalf.x + 10.0f) dodge = x > 0.0f ? -1.0f : 1.0f;
                break;
            }
        }
        // A jump over a shot goes straight up, not into the foe.
        if (jumpNow && F().Grounded() && jumping == 0) {
            jumping = 20 * slow;
            shotJump = true;
        }
        if (jumping == 0) shotJump = false;

        // Another floor than the foe's: the way up or down to it; a ladder is climbed until it ends.
        int const heroFloor = FloorRowUnder(p.x, p.y + heroHalf.y - 2.0f);
        int const foeFloor = FloorRowUnder(boss.at.x, boss.at.y + (flying ? 0.0f : boss.half.y - 2.0f));
        // (A foe standing or hovering within two tiles of the hero's floor is on it.)
        bool const otherFloor = heroFloor >= 0 && foeFloor >= 0 && std::abs(heroFloor - foeFloor) > 2 && (!flying || std::fabs(dy) > 28.0f);
        if (F().Climbing()) {
            up = foeFloor < heroFloor;
            down = !up;
        } else if (otherFloor) {
            Way way = kNone;
            float const at = WayBetween(p.x, heroFloor, foeFloor, way);
            if (!std::isnan(at)) {
                if (std::fabs(at - p.x) > 2.0f) {
                    right = at > p.x;
                    left = at < p.x;
                } else if (way == kLadderUp) {
                    up = true;
                } else if (way == kLadderDown) {
                    down = true;
                } else if (way == kLedgeDown) {
                    down = true;
                    if (F().Grounded() && jumping == 0) jumping = 6 * slow;
                } else {
                    right = dx > 0.0f;
                    left = dx <= 0.0f;
                }
            }
        } else {
            // On the foe's floor: walk up to a sword's length from it, turn to it and swing; after a blow
            // back off a little, out of its way; with a wall at the back, jump over it.
            float const reach = boss.half.x + 14.0f;
            float const ax = std::fabs(dx);
            bool const level = std::fabs(dy) < boss.half.y + 12.0f;
            float const behind = dx > 0.0f ? p.x - F().game->world.viewBounds[2] : F().game->world.viewBounds[3] - p.x;
            bool const cornered = behind < 40.0f;
            if (cornered && ax < reach + 10.0f && level && !flying) {
                if (F().Grounded() && jumping == 0) jumping = 22 * slow;
                right = dx > 0.0f;
                left = dx < 0.0f;
            } else if (backingOff > 0) {
                right = dx < 0.0f;
                left = dx > 0.0f;
            } else if (ax > reach - 2.0f || !level) {
                right = dx > 0.0f;
                left = dx < 0.0f;
            } else if (!FacingToward(dx)) {
                // Turned toward it with a tap of the arrow before the swing.
                right = dx > 0.0f;
                left = dx < 0.0f;
            } else {
                swing = pass % 8 < 2;
            }
            if (flying && dy < -12.0f && ax < reach + 8.0f && F().Grounded() && jumping == 0) jumping = 12 * slow;
        }
        if (shotJump) left = right = false;
        if (dodge != 0.0f && !F().Climbing()) {
            right = dodge > 0.0f;
            left = dodge < 0.0f;
            swing = false;
        }
        if (backingOff > 0) --backingOff;
        // Held against a wall or a step on the way (away from the foe): a jump over it.
        bool const nearFoe = std::fabs(dx) < boss.half.x + 40.0f && std::fabs(dy) < 40.0f;
        stuck = (left || right) && !nearFoe && std::fabs(p.x - lastX) < 0.2f && F().Grounded() ? stuck + 1 : 0;
        lastX = p.x;
        if (stuck > 6 && jumping == 0) jumping = 20 * slow;
        F().Hold(SDL_SCANCODE_LEFT, left);
        F().Hold(SDL_SCANCODE_RIGHT, right);
        F().Hold(SDL_SCANCODE_UP, up);
        F().Hold(SDL_SCANCODE_DOWN, down);
        F().Hold(SDL_SCANCODE_X, jumping > 2);
        F().Hold(SDL_SCANCODE_E, swing);
        if (jumping > 0) --jumping;
    }

    bool waterWise = false;  // the keys' timings follow the water (the recorded journey's pilot)
    int jumping = 0;        // passes the jump is held still
    int backingOff = 0;     // passes the pilot still backs away after a blow
    int stuck = 0;          // passes the hero has pushed against something without moving
    bool shotJump = false;  // the jump under way is one over a shot
    float lastX = 0.0f;
    float lastFoeHealth = 0.0f;

private:
    Fixture& F() { return static_cast<Fixture&>(*this); }
    Fixture const& F() const { return static_cast<Fixture const&>(*this); }
};
