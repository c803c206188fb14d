// The mini-boss and the boss of every land fought as a player fights them, with the starting kit and only the
// keys a player has: a new game on the fixed seed taken to the land (a short cut past the lands before it)
// and to the room before each arena, the arena entered by walking in (the foe introduces itself once it is
// on the hero's screen, on the floor he comes down to, and throws nothing during its intro nor from off the
// screen), and a small pilot at the keys that
// reads where the hero, the foe and its shots are each pass, as a player reads the screen: it walks up to the
// foe, climbs or drops to its floor, swings the sword when the foe is in reach, backs off out of its body's
// way and jumps over the shots coming at the hero. The foe must fall to the hero's blows while the hero
// lives, and the arena's lock must open; a flying foe bobs clear of its arena's floor. One test per land.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ClimbComponent.h"
#include "CombatComponent.h"
#include "FlyingComponent.h"
#include "LayoutRegion.h"
#include "NCollisionBox.h"
#include "NCamera.h"
#include "NCollisionComponent.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "ArenaPilot.h"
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

class QuenorGameBossFights : public RoadTravelTest, protected ArenaPilot<QuenorGameBossFights> {
    friend class ArenaPilot<QuenorGameBossFights>;

protected:
    NVec3 Hero() const { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    NVec3 HeroAt() const { return Hero(); }  // the arena pilot's name for it
    NHealthComponent* HeroHealth() const { return game->PlayerEntity->GetComponent<NHealthComponent>(); }
    bool Grounded() const { return game->PlayerEntity->GetComponent<NPhysicsComponent>()->bGrounded; }
    bool Climbing() const { return game->PlayerEntity->GetComponent<ClimbComponent>()->IsClimbing(); }


    void Hold(SDL_Scancode key, bool down) {
        if (held[key] == down) return;
        held[key] = down;
        EXPECT_TRUE(test_support::PushKey(key, down)) << SDL_GetError();
    }
    void ReleaseAll() {
        for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_X, SDL_SCANCODE_E}) Hold(key, false);
    }



    // Whether the point lies in the game camera's view, the screen the player sees.
    bool InView(NVec3 const& at) const {
        NVec3 const eye = game->GameCamera->GetPosition();
        return std::fabs(at.x - eye.x) <= 128.0f && std::fabs(at.y - eye.y) <= 104.0f;
    }

    // The foe of the arena of that kind, met by walking into the arena from the room before it (on over
    // any ledge at the way in, down to the floor below, as a player walks in), fought by the pilot until it
    // falls; the hero must live through it. The foe introduces itself only once the hero sees it, waits on
    // the floor he comes down to, and every shot it throws starts on his screen, none during its intro.
    void FightInArena(int kind) {
        MapRegion const* const arena = Region(kind);
        ASSERT_NE(arena, nullptr) << "the map has its arena";
        RoomRect const box = arena->bounds;
        ASSERT_NO_FATAL_FAILURE(MoveToRoom(box.minX - 1, box.minY));
        ASSERT_TRUE(WalkIntoNextArea(RowTop(box.minY))) << "the path leads into the arena";
        // Walking on while the foe waits out of sight, and through its intro: no shot.
        bool shotDuringIntro = false;
        ASSERT_TRUE(WalkOnUntilTheFoeIsSeen([&] { shotDuringIntro = shotDuringIntro || !Shots().empty(); }))
            << "walking into the arena brings the foe to life and into view";
        NHandle const foeHandle = RunningIntro()->boss;
        NEntity* foe = CastRelated<NEntity>(foeHandle.GetObject());
        ASSERT_NE(foe, nullptr);
        EXPECT_TRUE(InView(BodyOf(foe).at)) << "it introduces itself on the hero's screen";
        std::string const shot = std::string("arena_") + foe->GetComponent<NNameComponent>()->name.GetString();
        test_support::SaveFrameForViewing(shot.c_str(), NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
        // Then the hero has come to rest on the foe's floor.
        bool const presented = RunUntil([&] {
            shotDuringIntro = shotDuringIntro || !Shots().empty();
            return RunningIntro() == nullptr;
        }, 900);
        ASSERT_TRUE(presented) << "the intro ends";
        EXPECT_FALSE(shotDuringIntro) << "a shot flew during the intro";
        std::set<NEntity*> shots;  // those in play at the last pass
        foe = CastRelated<NEntity>(foeHandle.GetObject());
        ASSERT_NE(foe, nullptr);
        if (foe->GetComponent<NPhysicsComponent>() != nullptr) {
            int const heroFloor = FloorRowUnder(Hero().x, Hero().y + BodyOf(game->PlayerEntity).half.y - 2.0f);
            int const foeFloor = FloorRowUnder(BodyOf(foe).at.x, BodyOf(foe).at.y + BodyOf(foe).half.y - 2.0f);
            EXPECT_LE(std::abs(heroFloor - foeFloor), 2) << "the hero came down to the floor the foe waits on";
        }
        std::string const name = foe->GetComponent<NNameComponent>()->name.GetString();
        lastFoeHealth = foe->GetComponent<NHealthComponent>()->Health;
        // The HUD's strip shows the foe's whole title while the hero fights it.
        std::string const title = foe->GetComponent<TitleComponent>()->GetTitleText().text;
        std::set<std::string> shownWords;
        std::string hits;  // the hero's wounds, for the message of a lost fight
        // A flying foe bobs about a level clear of its arena's floor, not flat on it under a standing swing:
        // the passes its body lay on a floor.
        bool const flyer = foe->GetComponent<FlyingComponent>() != nullptr;
        int flyingPasses = 0, onTheFloor = 0;
        int pass = 0;
        for (; pass < kFightPasses; ++pass) {
            foe = CastRelated<NEntity>(foeHandle.GetObject());
            NHealthComponent* const h = foe != nullptr ? foe->GetComponent<NHealthComponent>() : nullptr;
            if (h == nullptr || h->Health <= 0.0f || ThePlayer()->IsDying()) break;
            Pilot(foe, pass);
            float const before = HeroHealth()->Health;
            game->RunPass();
            // A shot first seen this pass started on the hero's screen.
            std::set<NEntity*> now;
            for (NEntity* shot : Shots()) {
                now.insert(shot);
                if (shots.count(shot) == 0) {
                    EXPECT_TRUE(InView(shot->GetComponent<NSpatialComponent>()->Game_Curr.Position)) << "a shot from off the screen at pass " << pass;
                }
            }
            shots.swap(now);
            NEntity* const still = CastRelated<NEntity>(foeHandle.GetObject());
            if (flyer && still != nullptr) {
                auto const body = BodyOf(still);
                int const floorRow = FloorRowUnder(body.at.x, body.at.y);
                ++flyingPasses;
                onTheFloor += floorRow >= 0 && static_cast<float>(floorRow) * kTile - (body.at.y + body.half.y) < 0.5f ? 1 : 0;
            }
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
        if (flyer) {
            EXPECT_LT(onTheFloor * 10, flyingPasses) << name << " lay on its floor in " << onTheFloor << " passes of " << flyingPasses;
        }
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
};

TEST_F(QuenorGameBossFights, TheCitysBellringerAndMagistrateFallToTheSwordAndTheHeroLives) { FightTheLand(0); }

TEST_F(QuenorGameBossFights, TheWildernesssThornstagAndOldOakFallToTheSwordAndTheHeroLives) { FightTheLand(1); }

TEST_F(QuenorGameBossFights, TheCatacombsBoneKnightAndLichFallToTheSwordAndTheHeroLives) { FightTheLand(2); }

TEST_F(QuenorGameBossFights, TheHivesWardenAndQueenFallToTheSwordAndTheHeroLives) { FightTheLand(3); }

}  // namespace
