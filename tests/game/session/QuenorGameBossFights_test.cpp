// The mini-boss and the boss of every land fought as a player fights them, with the starting kit and only the
// keys a player has: a new game on the fixed seed taken to the land (a short cut past the lands before it)
// and to the room before each arena, the arena entered by walking in, and a small pilot at the keys that
// reads where the hero, the foe and its shots are each pass, as a player reads the screen: it walks up to the
// foe, climbs or drops to its floor, swings the sword when the foe is in reach, backs off out of its body's
// way and jumps over the shots coming at the hero. The foe must fall to the hero's blows while the hero
// lives, and the arena's lock must open. One test per land.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ClimbComponent.h"
#include "CombatComponent.h"
#include "LayoutRegion.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "RoadTravel.h"
#include "TileTypes.h"
#include "TitleComponent.h"
#include "World.h"

namespace {

constexpr float kTile = 8.0f;
constexpr float kHeroHalfWidth = 5.0f;
// How long a fight may take, in passes of 1/60 s: time enough for a careful player, short enough that a
// pilot that cannot win ends the test.
constexpr int kFightPasses = 60 * 90;

class QuenorGameBossFights : public RoadTravelTest {
protected:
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
    NVec3 Hero() const { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    NHealthComponent* HeroHealth() const { return game->PlayerEntity->GetComponent<NHealthComponent>(); }
    bool Grounded() const { return game->PlayerEntity->GetComponent<NPhysicsComponent>()->bGrounded; }
    // Whether the hero faces the side dx lies on.
    bool FacingToward(float dx) const {
        NFacingComponent const* const facing = game->PlayerEntity->GetComponent<NFacingComponent>();
        return facing != nullptr && facing->facing == (dx > 0.0f ? NFacingComponent::kRight : NFacingComponent::kLeft);
    }
    bool Climbing() const { return game->PlayerEntity->GetComponent<ClimbComponent>()->IsClimbing(); }

    // A shot in play: an enemy's ember (the shooters' bullets carry their bounce count).
    std::vector<NEntity*> Shots() const {
        std::vector<NEntity*> shots;
        static NHashedString const bounces("Bounces");
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NDataComponent* const data = e->GetComponent<NDataComponent>();
            GenericData value;
            if (data != nullptr && data->GetDatum(bounces, value) && e->GetComponent<NNameComponent>() == nullptr && e->GetComponent<NSpatialComponent>() != nullptr)
                shots.push_back(e);
        }
        return shots;
    }

    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        EXPECT_TRUE(test_support::PushKey(key, down)) << SDL_GetError();
    }
    void ReleaseAll() {
        for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_X, SDL_SCANCODE_E}) Hold(key, false);
    }

    // The tile type at a position of the current room area.
    int TileAt(float x, float y) const {
        RoomCoord const room = Place()->CurLoc.Room();
        int32_t const rx = RoomCoordX(room) + static_cast<int32_t>(std::floor(x / 256.0f));
        int32_t const ry = RoomCoordY(room) + static_cast<int32_t>(std::floor(y / 208.0f));
        int const tx = static_cast<int>(std::floor(x / kTile)) - (rx - RoomCoordX(room)) * 32;
        int const ty = static_cast<int>(std::floor(y / kTile)) - (ry - RoomCoordY(room)) * 26;
        RoomRect const all(-1000, -1000, 1000, 1000);
        return game->world.GetTileTypeAt(rx, ry, tx, ty, all);
    }

    static bool Stands(int type) { return type == PM_XTT_Solid || type == PM_XTT_Ledge; }

    // The row of the first tile at or below y that a body stands on (a floor, a ledge or a ladder's top),
    // searched down to the area's bottom; -1 when there is none.
    int FloorRowUnder(float x, float y) const {
        int const last = static_cast<int>(game->world.viewBounds[1] / kTile);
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
        float const left = game->world.viewBounds[2], right = game->world.viewBounds[3];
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

    // One pass of the pilot against the foe: the keys it holds.
    void Pilot(NEntity* foe, int pass) {
        Body const boss = BodyOf(foe);
        NVec3 const p = Hero();
        NVec3 const heroHalf = BodyOf(game->PlayerEntity).half;
        float const dx = boss.at.x - p.x, dy = boss.at.y - p.y;
        bool const flying = foe->GetComponent<NPhysicsComponent>() == nullptr;
        bool left = false, right = false, up = false, down = false, swing = false;
        float const foeHealth = foe->GetComponent<NHealthComponent>()->Health;
        // A blow landed: back off a moment, out of the foe's way, as it recovers.
        if (foeHealth < lastFoeHealth) backingOff = 24;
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
                if (coming && std::fabs(sx) < 36.0f && sy > -14.0f && sy < 12.0f) jumpNow = true;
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
        if (jumpNow && Grounded() && jumping == 0) {
            jumping = 20;
            shotJump = true;
        }
        if (jumping == 0) shotJump = false;

        // Another floor than the foe's: the way up or down to it; a ladder is climbed until it ends.
        int const heroFloor = FloorRowUnder(p.x, p.y + heroHalf.y - 2.0f);
        int const foeFloor = FloorRowUnder(boss.at.x, boss.at.y + (flying ? 0.0f : boss.half.y - 2.0f));
        // (A foe standing or hovering within two tiles of the hero's floor is on it.)
        bool const otherFloor = heroFloor >= 0 && foeFloor >= 0 && std::abs(heroFloor - foeFloor) > 2 && (!flying || std::fabs(dy) > 28.0f);
        if (Climbing()) {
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
                    if (Grounded() && jumping == 0) jumping = 6;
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
            float const behind = dx > 0.0f ? p.x - game->world.viewBounds[2] : game->world.viewBounds[3] - p.x;
            bool const cornered = behind < 40.0f;
            if (cornered && ax < reach + 10.0f && level && !flying) {
                if (Grounded() && jumping == 0) jumping = 22;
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
            if (flying && dy < -12.0f && ax < reach + 8.0f && Grounded() && jumping == 0) jumping = 12;
        }
        if (shotJump) left = right = false;
        if (dodge != 0.0f && !Climbing()) {
            right = dodge > 0.0f;
            left = dodge < 0.0f;
            swing = false;
        }
        if (backingOff > 0) --backingOff;
        // Held against a wall or a step on the way (away from the foe): a jump over it.
        bool const nearFoe = std::fabs(dx) < boss.half.x + 40.0f && std::fabs(dy) < 40.0f;
        stuck = (left || right) && !nearFoe && std::fabs(p.x - lastX) < 0.2f && Grounded() ? stuck + 1 : 0;
        lastX = p.x;
        if (stuck > 6 && jumping == 0) jumping = 20;
        Hold(SDL_SCANCODE_LEFT, left);
        Hold(SDL_SCANCODE_RIGHT, right);
        Hold(SDL_SCANCODE_UP, up);
        Hold(SDL_SCANCODE_DOWN, down);
        Hold(SDL_SCANCODE_X, jumping > 2);
        Hold(SDL_SCANCODE_E, swing);
        if (jumping > 0) --jumping;
    }

    // The foe of the arena of that kind, met by walking into the arena from the room before it, fought by
    // the pilot until it falls; the hero must live through it.
    void FightInArena(int kind) {
        MapRegion const* const arena = Region(kind);
        ASSERT_NE(arena, nullptr) << "the map has its arena";
        RoomRect const box = arena->bounds;
        ASSERT_NO_FATAL_FAILURE(MoveToRoom(box.minX - 1, box.minY));
        ASSERT_TRUE(WalkIntoNextArea(RowTop(box.minY))) << "the path leads into the arena";
        ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr; }, 60)) << "entering the arena brings the foe to life";
        NHandle const foeHandle = RunningIntro()->boss;
        NEntity* foe = CastRelated<NEntity>(foeHandle.GetObject());
        ASSERT_NE(foe, nullptr);
        std::string const name = foe->GetComponent<NNameComponent>()->name.GetString();
        lastFoeHealth = foe->GetComponent<NHealthComponent>()->Health;
        // The HUD's strip shows the foe's whole title while the hero fights it.
        std::string const title = foe->GetComponent<TitleComponent>()->GetTitleText().text;
        std::set<std::string> shownWords;
        std::string hits;  // the hero's wounds, for the message of a lost fight
        int pass = 0;
        for (; pass < kFightPasses; ++pass) {
            foe = CastRelated<NEntity>(foeHandle.GetObject());
            NHealthComponent* const h = foe != nullptr ? foe->GetComponent<NHealthComponent>() : nullptr;
            if (h == nullptr || h->Health <= 0.0f || ThePlayer()->IsDying()) break;
            Pilot(foe, pass);
            float const before = HeroHealth()->Health;
            game->RunPass();
            NEntity* const still = CastRelated<NEntity>(foeHandle.GetObject());
            if (HeroHealth()->Health < before && still != nullptr) {
                char line[160];
                std::snprintf(line, sizeof line, "\n  at pass %d the hero at %.0f, %.0f lost %.0f, the foe at %.0f, %.0f", pass, Hero().x, Hero().y, before - HeroHealth()->Health,
                              BodyOf(still).at.x, BodyOf(still).at.y);
                hits += line;
            }
            for (std::string const& text : watched->queued) {
                if (!text.empty() && title.find(text) != std::string::npos) shownWords.insert(text);
            }
        }
        ReleaseAll();
        game->RunPass();
        EXPECT_FALSE(ThePlayer()->IsDying()) << name << " killed the hero:" << hits;
        EXPECT_GT(HeroHealth()->Health, 0.0f) << name << hits;
        ASSERT_LT(pass, kFightPasses) << name << " still stands after " << kFightPasses / 60 << " s of the fight";
        ASSERT_TRUE(RunUntil([&] { return CastRelated<NEntity>(foeHandle.GetObject()) == nullptr; }, 600)) << name << " never fell";
        EXPECT_TRUE(RunUntil([&] { return !EventLockOn(); }, 120)) << "the foe's fall opens the arena";
        // Every word of the title was on the strip (lines of it, when it is too wide for one).
        std::string words = title;
        for (size_t at = 0; (at = words.find(' ')) != std::string::npos;) words[at] = '\n';
        std::string all;
        for (std::string const& shown : shownWords) all += shown + "\n";
        for (size_t start = 0; start < words.size();) {
            size_t const end = std::min(words.find('\n', start), words.size());
            std::string const word = words.substr(start, end - start);
            EXPECT_NE(all.find(word), std::string::npos) << "the HUD never showed \"" << word << "\" of \"" << title << "\"";
            start = end + 1;
        }
    }

    void FightTheLand(int land) {
        ASSERT_NO_FATAL_FAILURE(NewGame(land));
        ASSERT_NO_FATAL_FAILURE(FightInArena(RegionKind::Miniboss));
        ASSERT_NO_FATAL_FAILURE(FightInArena(RegionKind::Boss));
    }

    bool held[SDL_NUM_SCANCODES] = {};
    int jumping = 0;     // passes the jump is held still
    int backingOff = 0;  // passes the pilot still backs away after a blow
    int stuck = 0;       // passes the hero has pushed against something without moving
    bool shotJump = false;  // the jump under way is one over a shot
    float lastX = 0.0f;
    float lastFoeHealth = 0.0f;
};

TEST_F(QuenorGameBossFights, TheCitysBellringerAndMagistrateFallToTheSwordAndTheHeroLives) { FightTheLand(0); }

TEST_F(QuenorGameBossFights, TheWildernesssThornstagAndOldOakFallToTheSwordAndTheHeroLives) { FightTheLand(1); }

TEST_F(QuenorGameBossFights, TheCatacombsBoneKnightAndLichFallToTheSwordAndTheHeroLives) { FightTheLand(2); }

TEST_F(QuenorGameBossFights, TheHivesWardenAndQueenFallToTheSwordAndTheHeroLives) { FightTheLand(3); }

}  // namespace
