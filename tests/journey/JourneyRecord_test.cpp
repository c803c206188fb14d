// The runs that make the recorded journey: each land played by the pilot from the start its part of the
// journey has (a new game for the first, the land's opening with the hero as the land before left him for
// the others) to the land's exit, while the input recorder keeps the "Gameplay" controls. They are off in
// the ordinary run: scripts/record-journey runs them, each land in a process of its own, and writes each
// land's recording and the state its exit leaves into tests/fixtures/journey/ (or QUENOR_JOURNEY_DIR).

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ArenaPilot.h"
#include "Journey.h"
#include "JourneyPilot.h"
#include "LayoutRegion.h"
#include "Staging_BossIntro.h"
#include "NDataComponent.h"
#include "CrawlComponent.h"
#include "SwimComponent.h"

namespace {

using journey::kTile;

constexpr int kLandPasses = 60 * 60 * 25;  // the longest a land may take: 25 minutes of play

class JourneyRecord : public JourneyRun, protected ArenaPilot<JourneyRecord> {
    friend class ArenaPilot<JourneyRecord>;

protected:
    void TearDown() override {
        if (trace != nullptr) std::fclose(trace);
        trace = nullptr;
        JourneyRun::TearDown();
    }

    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        EXPECT_TRUE(test_support::PushKey(key, down)) << SDL_GetError();
    }
    void ReleaseAll() {
        for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_X, SDL_SCANCODE_E}) Hold(key, false);
    }

    // The hero's place in the world's pixels, his feet and the cell he stands in.
    NVec3 At() const { return ThePlayer()->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    RoomCoord Room() const { return game->world.GetCurrentRoom(); }
    float WX() const { return static_cast<float>(RoomCoordX(Room())) * journey::kRoomW + At().x; }
    float WY() const { return static_cast<float>(RoomCoordY(Room())) * journey::kRoomH + At().y; }
    float Feet() const { return WY() + 10.0f; }
    int CellX() const { return static_cast<int>(std::floor(WX() / kTile)); }
    int CellY() const { return static_cast<int>(std::floor((Feet() - 0.5f) / kTile)); }
    bool Grounded() const { return ThePlayer()->GetComponent<NPhysicsComponent>()->bGrounded; }
    bool Climbing() const { return ThePlayer()->GetComponent<ClimbComponent>()->IsClimbing(); }
    // How many times slower the hero moves than on land: in water he walks and climbs at half speed and
    // his jumps, as high and as far, take twice as long, so every key is held twice as long.
    int Slowness() const {
        SwimComponent const* const swim = ThePlayer()->GetComponent<SwimComponent>();
        return swim != nullptr && swim->bInWater ? 2 : 1;
    }
    bool Facing(float dx) const {
        NFacingComponent const* const facing = ThePlayer()->GetComponent<NFacingComponent>();
        return facing != nullptr && facing->facing == (dx > 0.0f ? NFacingComponent::kRight : NFacingComponent::kLeft);
    }

    MapRegion const* Region(int kind) const {
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i)
            if (game->world.activeRegions[i].kind == kind) return &game->world.activeRegions[i];
        return nullptr;
    }

    // A foe in play: a living enemy other than the hero, with its place in the world's pixels.
    struct Foe {
        NEntity* e;
        float x, y, halfX, halfY;
    };
    std::vector<Foe> Foes() const {
        std::vector<Foe> foes;
        float const ox = static_cast<float>(RoomCoordX(Room())) * journey::kRoomW, oy = static_cast<float>(RoomCoordY(Room())) * journey::kRoomH;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            if (e == game->PlayerEntity) continue;
            NHealthComponent* const h = e->GetComponent<NHealthComponent>();
            NAllegianceComponent* const side = e->GetComponent<NAllegianceComponent>();
            NSpatialComponent* const s = e->GetComponent<NSpatialComponent>();
            if (h == nullptr || h->Health <= 0.0f || s == nullptr || side == nullptr || side->allegiance != NAllegianceComponent::kEnemy) continue;
            // Only the foes of the room area the hero is in: one beyond its edge is met after the scroll.
            NVec3 const at = s->Game_Curr.Position;
            float const* const view = game->world.viewBounds;
            if (at.x < view[2] || at.x > view[3] || at.y < view[0] || at.y > view[1]) continue;
            NCollisionComponent* const c = e->GetComponent<NCollisionComponent>();
            NCollisionBox const* const box = c != nullptr ? Cast<NCollisionBox>(c->GetPrimaryPrimitive()) : nullptr;
            NVec3 const half = box != nullptr ? box->halfExtents : NVec3(6.0f, 6.0f, 0.0f);
            foes.push_back({e, ox + s->Game_Curr.Position.x, oy + s->Game_Curr.Position.y, half.x, half.y});
        }
        return foes;
    }

    void Trace(char const* what) {
        if (trace == nullptr || ThePlayer() == nullptr) return;
        SwimComponent* const swim = ThePlayer()->GetComponent<SwimComponent>();
        std::fprintf(trace, "pass %d %s: room %d %d world %.1f %.1f cell %d %d health %.1f coins %d%s%s%s\n", passes, what, RoomCoordX(Room()), RoomCoordY(Room()), WX(), WY(),
                     CellX(), CellY(), ThePlayer()->GetComponent<NHealthComponent>()->Health, Coins(), Climbing() ? " climbing" : "",
                     swim != nullptr && swim->bInWater ? " in water" : "", Grounded() ? " grounded" : "");
        std::fflush(trace);
    }

    // The land's tiles, regions and exit in the trace, for reading what the pilot met.
    void DescribeMap() {
        if (trace == nullptr) return;
        std::vector<uint8_t> const reach = planner.Reach(CellX(), CellY());
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            MapRegion const& r = game->world.activeRegions[i];
            std::fprintf(trace, "region %u kind %d rooms x %d..%d y %d..%d\n", i, r.kind, r.bounds.minX, r.bounds.maxX - 1, r.bounds.minY, r.bounds.maxY - 1);
        }
        static char const glyphs[] = ".#^=~i*|!H%$vh:Q";
        for (int y = grid.minY; y < grid.minY + grid.height; ++y) {
            std::string line;
            for (int x = grid.minX; x < grid.minX + grid.width; ++x) {
                uint8_t const t = grid.At(x, y);
                bool const reached = reach[static_cast<size_t>(y - grid.minY) * grid.width + (x - grid.minX)] != 0;
                line += reached ? 'o' : t < 16 ? glyphs[t] : (t == PM_XTT_VoidSolid ? ' ' : '?');
            }
            std::fprintf(trace, "%5d %s\n", y, line.c_str());
        }
        std::fflush(trace);
    }

    // The goal: the exit at the right edge of the land's end area.
    bool IsGoal(int x, int y) const {
        return x >= exitX - 2 && y >= exitTop && y < exitBottom;
    }

    // The foe within a sword's reach (or, with `ahead`, that many pixels more), or null.
    Foe const* InReach(std::vector<Foe> const& foes, float ahead = 0.0f) const {
        Foe const* best = nullptr;
        float bestD = 1e9f;
        for (Foe const& f : foes) {
            float const dx = f.x - WX(), dy = f.y - WY();
            if (std::fabs(dy) > f.halfY + 12.0f) continue;
            // A crawler on a wall (of a drop beside him) or a ceiling is out of the blade's reach.
            CrawlComponent const* const crawl = f.e->GetComponent<CrawlComponent>();
            if (crawl != nullptr && crawl->MySide != CrawlComponent::kSideUp) continue;
            float const reach = f.halfX + 5.0f + 14.0f + ahead;
            if (std::fabs(dx) > reach) continue;
            if (std::fabs(dx) < bestD) {
                bestD = std::fabs(dx);
                best = &f;
            }
        }
        return best;
    }

    // ---- The arena: the boss fights' pilot, as its tests fight each mini-boss and boss ----
    NVec3 HeroAt() const { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    NHealthComponent* HeroHealth() const { return game->PlayerEntity->GetComponent<NHealthComponent>(); }





    // Whether a shot flying straight toward the ladder the hero climbs will cross it in the stretch he is
    // about to climb into (up: above him, else below) before it has passed.
    bool ShotCrossingTheClimb(bool upward) const {
        NVec3 const p = At();
        for (NEntity* shot : Shots()) {
            NSpatialComponent const* const at = shot->GetComponent<NSpatialComponent>();
            NVec3 const sp = at->Game_Curr.Position, v = at->Game_Curr.Velocity;
            if (at->Game_Curr.Acceleration.y != 0.0f || v.x == 0.0f) continue;
            float const sx = sp.x - p.x, sy = sp.y - p.y;
            bool const coming = (sx > 0.0f) == (v.x < 0.0f);
            if (!coming || std::fabs(sx) > 112.0f) continue;
            // The hero's body reaches 10 pixels above and below his middle; a shot half as high again.
            bool const ahead = upward ? (sy < -8.0f && sy > -34.0f) : (sy > 8.0f && sy < 34.0f);
            if (ahead) return true;
        }
        return false;
    }

    // The flyers (the Hive's drones) keep to their own level, bobbing twelve pixels about it as they swing
    // after the hero: one near the ladder with its level in the stretch he is about to climb into, or at
    // his own, would meet him where he cannot strike, so he climbs back down to the floor and fights it
    // from there. Returns that flyer, or null.
    Foe const* FlyerOverTheClimb(std::vector<Foe> const& foes) const {
        for (Foe const& f : foes) {
            if (f.e->GetComponent<NPhysicsComponent>() != nullptr) continue;
            float const sx = f.x - WX(), sy = f.y - WY();
            if (sy < 18.0f && sy > -52.0f && std::fabs(sx) < 48.0f) return &f;
        }
        return nullptr;
    }

    // A flyer over the hero's floor within a jump's reach of it (the jump rises 34 pixels; the high
    // swing's blade reaches a few above his middle), near enough to come at him. Returns it, or null.
    Foe const* FlyerOverhead(std::vector<Foe> const& foes) const {
        for (Foe const& f : foes) {
            if (f.e->GetComponent<NPhysicsComponent>() != nullptr) continue;
            float const sx = f.x - WX(), sy = f.y - WY();
            if (sy < 14.0f && sy > -60.0f && std::fabs(sx) < 56.0f) return &f;
        }
        return nullptr;
    }

    // A walking foe (no shot: shots have no name) on the floor a jump's step lands on, near where he lands.
    bool FoeAtLanding(std::vector<Foe> const& foes, journey::Step const& s) const {
        float const x = journey::WayFollower::Center(s.x), feet = static_cast<float>((s.y + 1) * kTile);
        for (Foe const& f : foes) {
            if (f.e->GetComponent<NNameComponent>() == nullptr || f.e->GetComponent<NPhysicsComponent>() == nullptr) continue;
            if (std::fabs(f.y + f.halfY - feet) < 12.0f && std::fabs(f.x - x) < f.halfX + 40.0f) return true;
        }
        return false;
    }

    // This pass in the trace's last second: the hero, his keys and the foes and shots near him.
    void KeepRecent() {
        if (trace == nullptr) return;
        char line[160];
        std::snprintf(line, sizeof line, "   pass %d hero %.1f %.1f health %.0f keys %s%s%s%s%s%s%s\n", passes, WX(), WY(), ThePlayer()->GetComponent<NHealthComponent>()->Health,
                      held[SDL_SCANCODE_LEFT] ? "L" : "", held[SDL_SCANCODE_RIGHT] ? "R" : "", held[SDL_SCANCODE_UP] ? "U" : "", held[SDL_SCANCODE_DOWN] ? "D" : "",
                      held[SDL_SCANCODE_X] ? "J" : "", held[SDL_SCANCODE_E] ? "S" : "", Climbing() ? " climbing" : "");
        std::string entry = line;
        for (Foe const& f : Foes()) {
            if (std::fabs(f.x - WX()) > 64.0f || std::fabs(f.y - WY()) > 64.0f) continue;
            std::snprintf(line, sizeof line, "     foe at %+.1f %+.1f\n", f.x - WX(), f.y - WY());
            entry += line;
        }
        NVec3 const p = At();
        for (NEntity* shot : Shots()) {
            NVec3 const sp = shot->GetComponent<NSpatialComponent>()->Game_Curr.Position;
            if (std::fabs(sp.x - p.x) > 64.0f || std::fabs(sp.y - p.y) > 64.0f) continue;
            std::snprintf(line, sizeof line, "     shot at %+.1f %+.1f\n", sp.x - p.x, sp.y - p.y);
            entry += line;
        }
        recent.push_back(entry);
        if (recent.size() > 60) recent.erase(recent.begin());
    }

    // One pass of the pilot on the way to the exit.
    void Travel() {
        // A conversation opened by a swing beside a keeper or a narrator: closed again at once.
        NDialogConsumerComponent* const dialog = ThePlayer()->GetComponent<NDialogConsumerComponent>();
        if (dialog != nullptr && dialog->IsShown()) {
            ReleaseAll();
            Hold(SDL_SCANCODE_TAB, passes % 20 < 2);
            return;
        }
        Hold(SDL_SCANCODE_TAB, false);
        std::vector<Foe> const foes = Foes();
        bool const grounded = Grounded(), climbing = Climbing();
        int const slow = Slowness();
        int const cx = CellX(), cy = CellY();
        bool left = false, right = false, up = false, down = false, jump = false, swing = false;
        ++sinceProgress;
        if (cx != lastCellX || cy != lastCellY) {
            // On a ladder a row nearer the row the way leaves it at is progress too: a long ladder in
            // water takes longer to climb than the patience kept for a place.
            bool const nearer = climbing && !way.empty() && std::abs(way.front().y - cy) < std::abs(way.front().y - lastCellY);
            lastCellX = cx;
            lastCellY = cy;
            if (grounded || nearer) sinceProgress = 0;
        }

        int const crouched = crouchedFor;
        crouchedFor = 0;
        // A foe in reach on the hero's floor: turn to it and strike.
        Foe const* const foe = (grounded && !climbing) ? InReach(foes) : nullptr;
        // A foe struck at for three seconds without a blow landing is out of the sword's reach (behind a
        // wall, in the ceiling): passed by for a while.
        if (foe != nullptr) {
            float const health = foe->e->GetComponent<NHealthComponent>()->Health;
            if (foe->e->GetHandle() != swingAt || health < swingHealth) {
                swingAt = foe->e->GetHandle();
                swingHealth = health;
                swingSince = passes;
            }
        }
        bool const futile = foe != nullptr && passes - swingSince > 180 && passes - swingSince < 600;
        if (foe != nullptr && passes - swingSince == 181) {
            NNameComponent* const name = foe->e->GetComponent<NNameComponent>();
            Trace(name != nullptr && name->name.GetString() != nullptr ? name->name.GetString() : "an unnamed foe out of reach");
            if (trace != nullptr) std::fprintf(trace, "   out of reach at %.1f %.1f half %.1f %.1f, facing %d\n", foe->x, foe->y, foe->halfX, foe->halfY, Facing(foe->x - WX()) ? 1 : 0);
        }
        // A foe on the hero's floor a few strides ahead: he waits for it, facing it, sword ready, rather
        // than walking into its body (for two seconds at most: one that keeps away is walked up to).
        Foe const* const near = (grounded && !climbing && foe == nullptr) ? InReach(foes, 28.0f) : nullptr;
        if (near == nullptr) waitSince = passes;
        if (near != nullptr && passes - waitSince < 120) {
            float const dx = near->x - WX();
            if (!Facing(dx)) {
                right = dx > 0.0f;
                left = dx < 0.0f;
            }
            committed = false;
            sinceProgress = 0;
        } else if (Foe const* const flyer = (!climbing && flyerFightUntil > passes) ? FlyerOverhead(foes) : nullptr) {
            // Back down from a ladder a flyer hovered over: under it, turned to it, a jump and a swing
            // at the top of the rise, where the blade meets its level.
            float const dx = flyer->x - WX(), dy = flyer->y - WY();
            if (!Facing(dx) || (std::fabs(dx) > 12.0f && grounded)) {
                right = dx > 0.0f;
                left = dx < 0.0f;
            }
            if (grounded && dy < -14.0f && std::fabs(dx) < 16.0f && passes - jumpedAt > 40 * slow) jumpedAt = passes;
            jump = passes - jumpedAt < 20 * slow;
            swing = Facing(dx) && std::fabs(dy) < 10.0f && std::fabs(dx) < flyer->halfX + 16.0f && passes - swungAt >= 8;
            if (swing) swungAt = passes;
            sinceProgress = 0;
            stillSince = passes;
            committed = false;
        } else if (foe != nullptr && !futile) {
            // Turned to it and close enough that the blade's tip reaches into its body: a swing.
            float const dx = foe->x - WX();
            bool const close = std::fabs(dx) < foe->halfX + 12.0f;
            if (!Facing(dx) || !close) {
                right = dx > 0.0f;
                left = dx < 0.0f;
            }
            // A foe low on the floor (a crawler) is struck crouching: the low swing's blade runs along it.
            // The crouch is taken a few passes before the swing, since a swing started in the pass the
            // crouch begins is a standing one, over the crawler's back.
            bool const low = foe->y - WY() > 4.0f;
            down = close && Facing(dx) && low;
            crouchedFor = down ? crouched + 1 : 0;
            swing = Facing(dx) && (!low || crouchedFor > 2) && (passes + phase) % 10 < 2;
            sinceProgress = 0;
            committed = false;
        } else {
            bool const settled = (grounded || climbing) && !follower.jumpUnderway;
            if (settled && (!committed || cx != follower.planX || cy != follower.planY || passes >= replanAt)) {
                way = follower.PlanFrom(planner, cx, cy, [this](int x, int y) { return IsGoal(x, y); }, penalty);
                replanAt = passes + 30;
                committed = !way.empty();
                if (way.empty() && passes % 60 == 0) Trace("no way");
            }
            if (IsGoal(cx, cy)) {
                right = true;
            } else if (committed && !way.empty()) {
                // A foe walking the floor a jump lands on meets the hero as he rises past its edge, where
                // he cannot strike: he waits below until it has paced away (for six seconds at most).
                bool const landingTaken = way.front().move == journey::kJump && !follower.jumpUnderway && FoeAtLanding(foes, way.front());
                if (!landingTaken) landingWaitSince = passes;
                if (landingTaken && passes - landingWaitSince < 360 * slow) {
                    sinceProgress = 0;
                    stillSince = passes;
                } else {
                    journey::WayFollower::Keys const k = follower.Follow(way.front(), WX(), Feet(), cy, grounded, climbing, slow, passes);
                    left = k.left;
                    right = k.right;
                    up = k.up;
                    down = k.down;
                    jump = k.jump;
                }
            }
        }
        // A flyer over the rungs ahead: back down to the floor to fight it there (for fifteen seconds at
        // most at one ladder; after that the climb goes on past it).
        bool const flyerAhead = climbing && up && FlyerOverTheClimb(foes) != nullptr;
        if (flyerAhead && cx != flyerLadderX) {
            flyerLadderX = cx;
            flyerWaitSince = passes;
        }
        if (flyerAhead && passes - flyerWaitSince < 900) {
            up = false;
            down = true;
            flyerFightUntil = passes + 180 * slow;
            sinceProgress = 0;
            stillSince = passes;
        }
        // On a ladder, where he cannot swing, he waits for a shot flying at the rungs ahead of him to pass
        // rather than climbing into its line.
        if (climbing && (up || down) && ShotCrossingTheClimb(up)) {
            up = down = false;
            sinceProgress = 0;
            stillSince = passes;
        }
        // The hero held still for a while as he follows the way (on a ladder he cannot go down, against a
        // step he cannot climb): as stuck as one who makes no way.
        if (std::fabs(WX() - stillX) > 4.0f || std::fabs(WY() - stillY) > 4.0f || swing || (!left && !right && !up && !down && !jump)) {
            stillX = WX();
            stillY = WY();
            stillSince = passes;
        }
        bool const still = passes - stillSince > 90 * slow;
        // No way forward for a while: the place is made dearer and the way planned again.
        if (sinceProgress > 150 * slow || still) {
            Trace("stuck");
            if (!way.empty()) grid.AddCost(penalty, way.front().x, way.front().y, 40);
            // Held still: the place he is held in too (a ladder's rung he cannot climb on from).
            if (still) grid.AddCost(penalty, cx, cy, 40);
            sinceProgress = 0;
            stillSince = passes;
            committed = false;
            follower.jumpUnderway = false;
        }
        Hold(SDL_SCANCODE_LEFT, left);
        Hold(SDL_SCANCODE_RIGHT, right);
        Hold(SDL_SCANCODE_UP, up);
        Hold(SDL_SCANCODE_DOWN, down);
        Hold(SDL_SCANCODE_X, jump);
        Hold(SDL_SCANCODE_E, swing);
    }

    // Plays the land from here to its exit (or until the hero dies or the time runs out).
    void PlayToExit(int land) {
        grid.Build(game->world);
        planner.Prepare();
        penalty.assign(static_cast<size_t>(grid.width) * grid.height, 0);
        MapRegion const* const outro = Region(RegionKind::Outro);
        ASSERT_NE(outro, nullptr);
        exitX = outro->bounds.maxX * journey::kRoomTilesX - 1;
        exitTop = outro->bounds.minY * journey::kRoomTilesY;
        exitBottom = outro->bounds.maxY * journey::kRoomTilesY;
        ASSERT_TRUE(PassUntil([this] { return Grounded(); }, 300)) << "the hero never came down on the floor";
        DescribeMap();
        Trace("play");
        int const limit = std::getenv("QUENOR_JOURNEY_PASSES") != nullptr ? std::atoi(std::getenv("QUENOR_JOURNEY_PASSES")) : kLandPasses;
        for (int i = 0; i < limit; ++i) {
            if (AtExit()) break;
            if (ThePlayer() == nullptr || ThePlayer()->IsDying()) break;
            // An arena's foe come to life: the fight until it falls, with no keys while it introduces itself.
            // Its intro waits until the hero sees it, so until then the fight's pilot walks on to it.
            if (auto* const intro = dynamic_cast<Staging_BossIntro*>(playthrough::Running(playthrough::kBossIntro))) {
                if (arenaFoe != intro->boss) {
                    arenaFoe = intro->boss;
                    Trace("arena");
                    NEntity* const foe = CastRelated<NEntity>(arenaFoe.GetObject());
                    lastFoeHealth = foe != nullptr && foe->GetComponent<NHealthComponent>() != nullptr ? foe->GetComponent<NHealthComponent>()->Health : 0.0f;
                }
                if (intro->seen) {
                    // The intro slows the play but does not stop it: a foe that walks on into the hero
                    // strikes him, so he steps back from one come near.
                    NEntity* const boss = CastRelated<NEntity>(arenaFoe.GetObject());
                    float const dx = boss != nullptr ? boss->GetComponent<NSpatialComponent>()->Game_Curr.Position.x - At().x : 1e9f;
                    bool const near = std::fabs(dx) < 40.0f;
                    for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_X, SDL_SCANCODE_E}) Hold(key, false);
                    Hold(SDL_SCANCODE_LEFT, near && dx > 0.0f);
                    Hold(SDL_SCANCODE_RIGHT, near && dx <= 0.0f);
                    Pass();
                    continue;
                }
            }
            NEntity* const foe = CastRelated<NEntity>(arenaFoe.GetObject());
            NHealthComponent* const foeHealth = foe != nullptr ? foe->GetComponent<NHealthComponent>() : nullptr;
            if (foeHealth != nullptr && foeHealth->Health > 0.0f) {
                Pilot(foe, i + phase);
                if (i % 60 == 0) Trace("fight");
                float const health = ThePlayer()->GetComponent<NHealthComponent>()->Health;
                if (health < lastHealth && trace != nullptr) {
                    for (std::string const& line : recent) std::fputs(line.c_str(), trace);
                    Trace("hit in the fight");
                }
                lastHealth = health;
                KeepRecent();
                Pass();
                committed = false;
                continue;
            }
            Travel();
            float const health = ThePlayer()->GetComponent<NHealthComponent>()->Health;
            if (health < lastHealth && trace != nullptr) {
                // The last second before the blow, pass by pass: the hero, his keys and the foes near him.
                for (std::string const& line : recent) std::fputs(line.c_str(), trace);
                Trace(Climbing() ? "hit on a ladder" : "hit");
                for (Foe const& f : Foes()) {
                    NNameComponent* const name = f.e->GetComponent<NNameComponent>();
                    std::fprintf(trace, "   foe %s at %.1f %.1f\n", name != nullptr && name->name.GetString() != nullptr ? name->name.GetString() : "(shot)", f.x, f.y);
                    if (CrawlComponent* const crawl = f.e->GetComponent<CrawlComponent>()) {
                        NVec3 const v = f.e->GetComponent<NSpatialComponent>()->Game_Curr.Velocity;
                        NPhysicsComponent* const ph = f.e->GetComponent<NPhysicsComponent>();
                        std::fprintf(trace, "     crawling %d side %d sense %d velocity %.1f %.1f suppressed %d grounded %d\n", crawl->bCrawling ? 1 : 0, crawl->MySide, crawl->MyDirection, v.x, v.y,
                                     ph != nullptr && ph->bSuppressPhysics ? 1 : 0, ph != nullptr && ph->bGrounded ? 1 : 0);
                    }
                }
            }
            lastHealth = health;
            KeepRecent();
            if (Room() != lastRoom) {
                lastRoom = Room();
                Trace("room");
            }
            if (i % (std::getenv("QUENOR_JOURNEY_TRACE_ALL") != nullptr ? 10 : 120) == 0) {
                Trace("at");
                if (trace != nullptr && !way.empty())
                    std::fprintf(trace, "   step %d %d move %d from %d %d, keys %s%s%s%s%s%s, jump under way %d held %d since %d\n", way.front().x, way.front().y, way.front().move, follower.planX, follower.planY,
                                 held[SDL_SCANCODE_LEFT] ? "L" : "", held[SDL_SCANCODE_RIGHT] ? "R" : "", held[SDL_SCANCODE_UP] ? "U" : "", held[SDL_SCANCODE_DOWN] ? "D" : "",
                                 held[SDL_SCANCODE_X] ? "J" : "", held[SDL_SCANCODE_E] ? "S" : "", follower.jumpUnderway ? 1 : 0, follower.jumpHeld, sinceProgress);
            }
            Pass();
        }
        ReleaseAll();
        Pass();
        Trace(AtExit() ? "exit" : "stopped");
        (void)land;
    }

    void RecordLand(int land) {
        waterWise = true;
        // A fight is a close thing, decided by a pass's difference in when a swing comes: a land the pilot
        // lost is played again with its swings a few passes later (scripts/record-journey tries again).
        char const* const attempt = std::getenv("QUENOR_JOURNEY_ATTEMPT");
        phase = attempt != nullptr ? 3 * std::atoi(attempt) : 0;
        char const* const traceDir = std::getenv("QUENOR_JOURNEY_TRACE_DIR");
        trace = std::fopen((std::string(traceDir != nullptr ? traceDir : "/tmp") + "/journey_" + std::to_string(land + 1) + ".txt").c_str(), "w");
        ASSERT_NO_FATAL_FAILURE(StartLand(land));
        ASSERT_NO_FATAL_FAILURE(StartRecorder(nullptr));
        ASSERT_NO_FATAL_FAILURE(PlayToExit(land));
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        recorder->ToggleRecording();
        ASSERT_TRUE(AtExit()) << "the pilot never reached the exit of " << journey::kMaps[land];
        ASSERT_TRUE(HeroAlive());
        ASSERT_TRUE(recorder->SaveToFile(journey::RecordingPath(land + 1).c_str()));
        std::FILE* const state = std::fopen(journey::ExitStatePath(land + 1).c_str(), "w");
        ASSERT_NE(state, nullptr);
        std::fputs(Hero().Text().c_str(), state);
        std::fclose(state);
    }

    bool held[SDL_NUM_SCANCODES] = {};
    std::FILE* trace = nullptr;
    journey::TileGrid grid;
    journey::Planner planner{grid};
    std::vector<int> penalty;
    std::vector<journey::Step> way;
    int exitX = 0, exitTop = 0, exitBottom = 0;
    journey::WayFollower follower;
    int replanAt = 0;
    bool committed = false;
    int sinceProgress = 0, lastCellX = 0, lastCellY = 0;
    float stillX = 0.0f, stillY = 0.0f;
    int stillSince = 0;
    RoomCoord lastRoom = 0;
    NHandle arenaFoe;
    NHandle swingAt;
    float swingHealth = 0.0f;
    int swingSince = 0;
    int waitSince = 0;
    int landingWaitSince = 0;
    int phase = 0;  // passes the swings' rhythm is shifted by
    int crouchedFor = 0, swungAt = -100;
    int flyerLadderX = 0, flyerWaitSince = 0, flyerFightUntil = 0, jumpedAt = -1000;
    float lastHealth = 0.0f;
    std::vector<std::string> recent;  // the trace's last passes, written out when a blow lands on the hero
};

TEST_F(JourneyRecord, DISABLED_City) { RecordLand(0); }
TEST_F(JourneyRecord, DISABLED_Wilderness) { RecordLand(1); }
TEST_F(JourneyRecord, DISABLED_Catacombs) { RecordLand(2); }
TEST_F(JourneyRecord, DISABLED_Hive) { RecordLand(3); }

}  // namespace
