#pragma once
// The recorded journey's common road: the whole game from the title into a new game in slot 1 on the
// playthrough's fixed seed, one fixed step of 1/60 s per pass, and the journey cut into its four lands.
// Each land's part is recorded and replayed from the same start: the first from the new game's opening,
// each later one from the land's own opening with the hero as the land before it left him at its exit
// (his health, his purse and his pack, kept beside the recording). A part ends at its land's exit, where
// the level-complete outro begins; the last goes on into the ending, its closing title and the title.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EquipmentComponent.h"
#include "FontWatchedGame.h"
#include "FrontEndServices.h"
#include "NewGameTravel.h"
#include "Playthrough.h"

namespace journey {

constexpr int kLandCount = 4;
// The lands' maps in the campaign's order.
inline char const* const kMaps[kLandCount] = {"City", "Wilderness", "Catacombs", "Hive"};

// Where the recordings and the states at the exits are kept (tests/fixtures/journey), and the file names
// of a land's (1 to 4) recording and of the state its exit leaves.
inline std::string Folder() {
    char const* const out = std::getenv("QUENOR_JOURNEY_DIR");
    return out != nullptr && out[0] != '\0' ? std::string(out) : std::string(VORK_FIXTURES_DIR) + "/journey";
}
inline std::string RecordingPath(int land) { return Folder() + "/Journey_" + std::to_string(land) + ".nir"; }
inline std::string ExitStatePath(int land) { return Folder() + "/Journey_" + std::to_string(land) + ".exit"; }

// The hero as a land's exit leaves him: what the next land's part starts from.
struct HeroState {
    float health = 0.0f;
    int coins = 0;
    std::vector<std::string> inventory;  // one line per copy, in the order added

    bool operator==(HeroState const& o) const { return health == o.health && coins == o.coins && inventory == o.inventory; }
    std::string Text() const {
        std::ostringstream out;
        out << "health " << health << "\ncoins " << coins << "\n";
        for (std::string const& item : inventory) out << "item " << item << "\n";
        return out.str();
    }
    // Reads the text Text() writes; false for a missing file or a line it does not know.
    bool Read(std::string const& path) {
        std::ifstream in(path);
        if (!in) return false;
        *this = HeroState();
        std::string key;
        bool any = false;
        while (in >> key) {
            if (key == "health") {
                if (!(in >> health)) return false;
                any = true;
            } else if (key == "coins") {
                if (!(in >> coins)) return false;
            } else if (key == "item") {
                std::string item;
                std::getline(in, item);
                if (item.size() < 2) return false;
                inventory.push_back(item.substr(1));
            } else {
                return false;
            }
        }
        return any;
    }
};

}  // namespace journey

class JourneyRun : public PlaythroughRun {
protected:
    using HeroState = journey::HeroState;

    HeroState Hero() const {
        journey::HeroState state;
        Player* const player = ThePlayer();
        if (player == nullptr) return state;
        state.health = player->GetComponent<NHealthComponent>()->Health;
        state.coins = Coins();
        if (EquipmentComponent* const pack = player->GetComponent<EquipmentComponent>()) {
            for (uint32_t i = 0; i < pack->Inventory.count; ++i) state.inventory.push_back(pack->Inventory[i].text != nullptr ? pack->Inventory[i].text : "");
        }
        return state;
    }

    // The hero given a state: his health, his purse and his pack.
    void Give(HeroState const& state) {
        Player* const player = ThePlayer();
        ASSERT_NE(player, nullptr);
        player->GetComponent<NHealthComponent>()->Health = state.health;
        player->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(state.coins)));
        EquipmentComponent* const pack = player->GetComponent<EquipmentComponent>();
        ASSERT_NE(pack, nullptr);
        while (pack->Inventory.count > 0) pack->RemoveFromInventory(NString(pack->Inventory[0].text));
        for (std::string const& item : state.inventory) pack->AddToInventory(NString(item.c_str()));
    }

    // The land of that index (0 to 3) begun as its part of the journey starts: the title, a new game in
    // slot 1 and, for a later land, that land's opening with the hero in the state the land before it
    // left at its exit. Play has begun and the random stream is seeded again when it returns.
    void StartLand(int land) {
        if (land == 0) {
            ASSERT_NO_FATAL_FAILURE(OpenTitleFromTheLogo());
        } else {
            ASSERT_NO_FATAL_FAILURE(OpenTitleWatched());
        }
        ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
        if (land > 0) {
            HeroState arriving;
            ASSERT_TRUE(arriving.Read(journey::ExitStatePath(land))) << "the state at the exit of land " << land << " in " << journey::ExitStatePath(land);
            ASSERT_TRUE(TravelToMap(*game, land));
            game->SpawnPendingEntityInstances(false);
            ASSERT_NO_FATAL_FAILURE(Give(arriving));
            FrontEndServices const& links = GetFrontEndServices();
            ASSERT_NE(links.startLevelTitleCard, nullptr);
            links.startLevelTitleCard(true, false);
            ASSERT_TRUE(PassUntil([] { return playthrough::Running("Level Title Card") == nullptr && playthrough::Running("Level Intro") == nullptr; }, 1200))
                << "the land's opening never ended";
            srand(playthrough::kRandSeed);
        }
        WorldComponent* const world = game->GetWorldComponent();
        ASSERT_NE(world, nullptr);
        ASSERT_EQ(world->CurLoc.Map, NHashedString(journey::kMaps[land])) << "the part plays in its own land";
    }

    // The program started as a player starts it: the studio's logo, the intro's picture cards played to
    // their end, and the title settled.
    void OpenTitleFromTheLogo() {
        ASSERT_NO_FATAL_FAILURE(Start(playthrough::Settings(), watched = new FontWatchedGame()));
        test_support::StartPushingKeys();
        srand(playthrough::kRandSeed);
        ASSERT_TRUE(PassUntil([] { return playthrough::Running("Intro Splash Cinematic") != nullptr; }, 600)) << "the logo splash never ran";
        ASSERT_TRUE(PassUntil([] { return playthrough::Title() != nullptr && playthrough::Title()->IsSettled(); }, 60 * 60 * 3))
            << "the logo and the intro never led to the title";
    }

    // The program started with the start-up splashes put away and the title settled, as a later land's
    // part starts it.
    void OpenTitleWatched() { OpenTitle(watched = new FontWatchedGame()); }

    // The game, keeping what its in-game font was asked to write in the last frame.
    FontWatchedGame* watched = nullptr;

    bool AtExit() const { return playthrough::Running("Level Complete Outro") != nullptr || playthrough::Running("Ending Sequence") != nullptr; }
    bool HeroAlive() const { return ThePlayer() != nullptr && !ThePlayer()->IsDying() && ThePlayer()->GetComponent<NHealthComponent>()->Health > 0.0f; }
};
