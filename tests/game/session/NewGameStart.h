#pragma once
// A started game taken straight into a new game in slot 1, as the save-select screen starts one, with the
// front end's menus and sequences put away and the fixed step at 1/60 s: where the whole-program tests of
// play begin.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "NDeleteComponent.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "SelectionMenus.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

// The coins lying in the world: the game's entities named "Coin" that are not marked dead.
inline int LiveCoins(QuenorGame const& game) {
    int coins = 0;
    for (uint32_t i = 0; i < game.gameEntities.count; ++i) {
        NEntity* const e = game.gameEntities[i];
        NNameComponent* const name = e->GetComponent<NNameComponent>();
        NDeleteComponent* const deletion = e->GetComponent<NDeleteComponent>();
        if (name != nullptr && name->name == NHashedString("Coin") && (deletion == nullptr || !deletion->IsDead())) ++coins;
    }
    return coins;
}

// The first of the game's entities of that name (a door, a keeper), or null.
inline NEntity* NamedGameEntity(QuenorGame const& game, std::string const& name) {
    NHashedString const wanted(name.c_str());
    for (uint32_t i = 0; i < game.gameEntities.count; ++i) {
        NNameComponent* const n = game.gameEntities[i]->GetComponent<NNameComponent>();
        if (n != nullptr && n->name == wanted) return game.gameEntities[i];
    }
    return nullptr;
}

inline void EnterNewGameInSlotOne(QuenorGame& game) {
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    game.stepLength = 1.0f / 60.0f;
    game.CurrentProfile = NHashedString("slot1");
    ASSERT_TRUE(TravelIntoNewGame(game));
    ASSERT_NE(Cast<Player>(game.PlayerEntity), nullptr);
    game.SpawnPendingEntityInstances(false);
}

// The developer start as the title's Debug entry leads through it: the campaign file, the land and the
// first character each accepted on its row of its menu, as Enter accepts the row selected (the keys that
// select them are the front end's test's), and play begins. menuClock is the menus' own clock, moved on
// without frames.
inline void ChooseDeveloperStart(QuenorGame& game, char const* campaignFile, char const* land, float& menuClock) {
    game.EnterTitleScreen();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    menus->DeleteAllMenus();
    // The row of the first entry that answers true, accepted in the menu; -1 when none answers.
    auto const choose = [](NGameMenu* top, auto const& entries, auto named) {
        int row = -1;
        for (uint32_t i = 0; i < entries.count && row < 0; ++i) row = named(entries[i]) ? static_cast<int>(i) : -1;
        if (top == nullptr || row < 0) return -1;
        top->SelectButton(PagedSelectionMenu::kFirstRow + row);
        MenuMessageType accept = kMenuMsgAccept;
        top->HandleMessage(&accept, nullptr);
        return row;
    };
    // The manager's queue carried out and its fades played out.
    auto const settle = [&] {
        menuClock = std::max(menuClock, game.engineTime);
        for (int i = 0; i < 100 && (menus->IsOpenMenuPending() || !menus->IsIdle()); ++i) menus->Update(menuClock += 0.1f);
    };
    CampaignMenu* const campaigns = new CampaignMenu();
    menus->OpenOrDelete(campaigns, kMenuNavUp);
    settle();
    ASSERT_GE(choose(campaigns, campaigns->entries, [&](CampaignCatalogEntry const& e) { return std::string(e.fileName.text) == campaignFile; }), 0)
        << campaignFile << " is offered";
    settle();
    MapSelectMenu* const maps = dynamic_cast<MapSelectMenu*>(menus->GetTopMenu());
    ASSERT_NE(maps, nullptr) << "the campaign's lands are offered";
    ASSERT_GT(choose(maps, maps->entries, [&](MapCatalogEntry const& e) { return std::string(e.mapName.text) == land; }), 0) << land << " is a later land";
    settle();
    CharSelMenu* const heroes = dynamic_cast<CharSelMenu*>(menus->GetTopMenu());
    ASSERT_NE(heroes, nullptr) << "the heroes are offered";
    ASSERT_EQ(choose(heroes, heroes->entries, [](CharacterEntry const&) { return true; }), 0);
    menus->DeleteAllMenus();
    ASSERT_NE(game.PlayerEntity, nullptr) << "play starts";
    ASSERT_EQ(game.GetWorldComponent()->CurLoc.Map, NHashedString(land));
}

// The quick save continued as a fresh program continues it: nothing of the session left, no maps generated
// yet, the saved game read back into the store and the world entity taking its saved state again. (One
// program object serves both starts: a second start in one process would find the names its statics hashed
// changed.)
inline void ContinueTheQuickSaveAsAFreshProgram(QuenorGame& game) {
    game.TearDownSession();
    game.world.maps.free();
    game.world.ClearMap();
    game.CampaignMaps.free();
    ASSERT_TRUE(game.QuickLoad());
}

// The whole game started on a fixed seed (the same City with the same doors on every run) in a small
// window and taken into a new game in slot 1, with the pushed keys watched: where the play tests that
// walk, talk and fight begin. Frames are stepped by hand, one fixed step each.
class NewGamePlayTest : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        Frames(30);
        test_support::WatchPushedKeys();
    }

    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) StepFrame();
    }
};
