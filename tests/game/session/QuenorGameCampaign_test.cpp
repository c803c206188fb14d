// Entering a campaign and loading its maps in the running game, with campaign and kernel definitions
// made in the test over the trial campaign's real tile sheet: the lists, prefixes and the player's
// start script; which palettes a map's atlas holds and in what order; a map no node names; the player
// swapped between the platforming and the overworld character; the water flags.

#include <gtest/gtest.h>

#include <string>

#include "MapPlayer.h"
#include "NDataComponent.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "NewGameTravel.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGameRunFixture.h"
#include "WorldComponent.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

// A campaign "TC" over the kernel "TK". The campaign's "Rocks" swatch lists "Stone" twice over, "Mixed"
// lists "Stone" again and "Moss"; the kernel defines "Stone" a second time. Every palette is the trial
// sheet (72 by 16 pixels) with the trial swatch files.
char const* const kCampaign =
    "<Campaign ID=\"TC\">"
    "  <Kernel Cooked=\"TK.qdd\"/>"
    "  <Maps>"
    "    <Map Name=\"Caves\" Src=\"Trial.map\" BackColor=\"#102030\"><Swatch Name=\"rocks\"/><Swatch Name=\"Mixed\"/></Map>"
    "    <Map Name=\"Lake\" Src=\"Trial.map\" BackColor=\"405060FF\"><Swatch Name=\"Mixed\"/>"
    "      <Metadata><BGMusic Name=\"lakesong\"/><Underwater/></Metadata></Map>"
    "    <Map Name=\"Bog\" Src=\"Trial.map\"><Swatch Name=\"Rocks\"/><Metadata><Underwater Toxic=\"TRUE\"/></Metadata></Map>"
    "    <Map Name=\"Atlas\" Src=\"Trial.map\"><Swatch Name=\"Rocks\"/><Metadata><Overworld/></Metadata></Map>"
    "  </Maps>"
    "  <Swatches>"
    "    <Swatch Name=\"Rocks\"><Palette Name=\"Stone\"/><Palette Name=\"Stone\"/></Swatch>"
    "    <Swatch Name=\"Mixed\"><Palette Name=\"Stone\"/><Palette Name=\"Moss\"/><Palette/></Swatch>"
    "  </Swatches>"
    "  <Palettes>"
    "    <Palette Name=\"Stone\" Src=\"TrialTiles.bmp\" Collision=\"TrialTiles.col\" Custom=\"TrialTiles.cus\" Animation=\"TrialTiles.ani\"/>"
    "    <Palette Name=\"Moss\" Src=\"TrialTiles.bmp\" Collision=\"TrialTiles.col\"/>"
    "    <Palette Name=\"stone\" Src=\"TrialTiles.bmp\"/>"
    "  </Palettes>"
    "  <Metadata><InitPlayer><Action Text=\"set Self Coins 7\"/></InitPlayer></Metadata>"
    "</Campaign>";
char const* const kKernel =
    "<Kernel ID=\"TK\">"
    "  <Maps><Map Name=\"Shrine\" Src=\"Trial.map\"/></Maps>"
    "  <Swatches><Swatch Name=\"Holy\"/></Swatches>"
    "  <Palettes><Palette Name=\"Stone\" Src=\"TrialTiles.bmp\" Collision=\"TrialTiles.col\"/></Palettes>"
    "</Kernel>";

class QuenorGameCampaign : public QuenorGameRunTest {
protected:
    void Begin() {
        ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
        if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        EntityTest::AddDefinition("TC.qdd", kCampaign);
        EntityTest::AddDefinition("TK.qdd", kKernel);
        EntityTest::AddDefinition("TC_Script.ndd", "<Script/>");
        EntityTest::AddDefinition("TC_Walker.ndd", "<Class Name=\"MapPlayer\"/><PlayerController/><Spatial/>");
        game->PlayerDefinitionFileName = NString("entities/Player.ndd");
        game->OverworldPlayerDefinitionFileName = NString("TC_Walker.ndd");
    }

    void TearDown() override {
        if (game != nullptr && game->PlayerEntity != nullptr) {
            NEntity* const player = game->PlayerEntity;
            game->PlayerEntity = nullptr;
            NEntityFactory::DestroyEntity(player);
        }
        QuenorGameRunTest::TearDown();
    }

    int AtlasSide() {
        NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString("Texture_WorldTiles"));
        return texture != nullptr ? texture->width : -1;
    }
};

TEST_F(QuenorGameCampaign, StartingACampaignReadsItsListsPrefixesAndRunsThePlayersStartScript) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    Player* const player = NEntityFactory::BuildEntity<Player>(EntityTest::Defs({"entities/Player.ndd", "TC_Script.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(player, nullptr);
    game->PlayerEntity = player;
    game->SavedRoomCells[99u] = RoomCell{3, 4};
    game->CampaignMaps.push(NDefFileNode());  // a former campaign's lists are replaced, not added to

    game->StartCampaign(NString("TC.qdd"));

    EXPECT_STREQ(game->CampaignPrefix.text, "TC_");
    EXPECT_STREQ(game->KernelPrefix.text, "TK_");
    ASSERT_EQ(game->CampaignMaps.count, 5u) << "the campaign's four maps, then the kernel's";
    static NHashedString const name("Name");
    EXPECT_STREQ(game->CampaignMaps[0].GetKeyValue(name).text, "Caves");
    EXPECT_STREQ(game->CampaignMaps[4].GetKeyValue(name).text, "Shrine");
    EXPECT_EQ(game->CampaignSwatches.count, 3u);
    ASSERT_EQ(game->CampaignPalettes.count, 4u);
    EXPECT_STREQ(game->CampaignPalettes[3].GetKeyValue(NHashedString("Src")).text, "TrialTiles.bmp");
    EXPECT_EQ(game->SavedRoomCells.count, 0u) << "the home cells of the last campaign are forgotten";
    EXPECT_NE(game->GetSessionEntity(), nullptr);
    EXPECT_NE(game->GetProcGenEntity(), nullptr);
    GenericData coins;
    ASSERT_TRUE(player->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), coins));
    EXPECT_EQ(coins.GetInt(), 7) << "the campaign's start script ran on the player";

    // A campaign that is not there leaves empty lists and bare prefixes.
    game->StartCampaign(NString("Nowhere.qdd"));
    EXPECT_STREQ(game->CampaignPrefix.text, "_");
    EXPECT_STREQ(game->KernelPrefix.text, "_");
    EXPECT_EQ(game->CampaignMaps.count + game->CampaignSwatches.count + game->CampaignPalettes.count, 0u);
}

TEST_F(QuenorGameCampaign, AMapsAtlasHoldsEachNamedPaletteOnceAndEachDefinitionOfIt) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    game->StartCampaign(NString("TC.qdd"));
    struct Case {
        char const* map;
        std::vector<char const*> collisions;  // the palettes in atlas order, by their collision file ("" none)
        int side;
        NColor32 color;
        bool sound;  // everything the map names was read
    } const cases[] = {
        // "Stone" (listed three times) is collected once and comes from both its campaign and kernel
        // nodes, the lower-case "stone" being another palette; then "Moss".
        {"caves", {"TrialTiles.col", "TrialTiles.col", "TrialTiles.col"}, 128, NColor32(0x10, 0x20, 0x30, 255), true},
        {"Lake", {"TrialTiles.col", "TrialTiles.col", "TrialTiles.col"}, 128, NColor32(0x40, 0x50, 0x60, 0xFF), true},
        {"Bog", {"TrialTiles.col", "TrialTiles.col"}, 128, NColor32(0, 0, 0, 255), true},
        {"No Such Map", {}, 1, NColor32(0, 0, 0, 255), false},  // the campaign names no such map
        {"", {}, 1, NColor32(0, 0, 0, 255), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(game->LoadCampaign(NString(c.map)), c.sound);
        ASSERT_EQ(game->world.swatches.count, c.collisions.size());
        EXPECT_EQ(AtlasSide(), c.side);
        for (uint32_t i = 0; i < game->world.swatches.count; ++i) {
            WorldSwatch const& swatch = game->world.swatches[i];
            EXPECT_FLOAT_EQ(swatch.atlasScaleU, 1.0f / static_cast<float>(c.side));
            // 72 by 16 sheets (an area a side of 64 would hold) get an atlas of 128, wide enough for each
            // whole; two do not fit side by side: one per row.
            EXPECT_FLOAT_EQ(swatch.atlasU, 0.0f);
            EXPECT_FLOAT_EQ(swatch.atlasV, static_cast<float>(16 * i) / static_cast<float>(c.side)) << i;
            EXPECT_GT(swatch.countA * swatch.countB, 0u) << "the trial collision grid was read";
        }
        EXPECT_EQ(game->world.backgroundColor.r, c.color.r);
        EXPECT_EQ(game->world.backgroundColor.g, c.color.g);
        EXPECT_EQ(game->world.backgroundColor.b, c.color.b);
        EXPECT_NE(Cast<Player>(game->PlayerEntity), nullptr) << "no overworld flag: the platforming character";
    }
    game->world.ClearMap();
    game->LoadCampaign(NString("Caves"));
    EXPECT_GT(game->world.chunks.count, 0u) << "the map's file was read";
}

TEST_F(QuenorGameCampaign, TheOverworldSwapsThePlayerForTheMapCharacterAndBack) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    game->StartCampaign(NString("TC.qdd"));
    game->LoadCampaign(NString("Caves"));
    Player* const first = Cast<Player>(game->PlayerEntity);
    ASSERT_NE(first, nullptr) << "a map loaded without a player builds one";
    game->LoadCampaign(NString("Lake"));
    EXPECT_EQ(game->PlayerEntity, first) << "the player survives a load of a map of its kind";

    game->LoadCampaign(NString("ATLAS"));
    MapPlayer* const walker = Cast<MapPlayer>(game->PlayerEntity);
    ASSERT_NE(walker, nullptr) << "the overworld builds the map character";
    EXPECT_EQ(game->world.musicName.length, 0) << "a map without music settings clears them";

    game->LoadCampaign(NString("Bog"));
    EXPECT_NE(Cast<Player>(game->PlayerEntity), nullptr) << "a platforming map builds the platforming character again";

    // A definition that does not build the wanted class leaves the game without a player.
    game->OverworldPlayerDefinitionFileName = NString("entities/Player.ndd");
    game->LoadCampaign(NString("Atlas"));
    EXPECT_EQ(game->PlayerEntity, nullptr);
}

TEST_F(QuenorGameCampaign, TheMapsMusicAndWaterComeFromItsMetadata) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    game->StartCampaign(NString("TC.qdd"));
    struct Case {
        char const* map;
        char const* music;
        bool underwater, toxic;
    } const cases[] = {
        {"Lake", "lakesong", true, false},
        {"Bog", "", true, true},
        {"Caves", "", false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.map);
        game->LoadCampaign(NString(c.map));
        EXPECT_STREQ(game->world.musicName.text, c.music);
        EXPECT_EQ(game->world.underwater, c.underwater);
        EXPECT_EQ(game->world.underwaterToxic, c.toxic);
    }
}

// A new game as the save-select screen starts it: the shipped campaign entered through the world
// component's travel, its maps generated afresh, the start room of the first map loaded and the player
// built from the shipped character and put at the entry.
TEST_F(QuenorGameRunTest, ANewGameTravelsIntoTheFirstCampaignsStartRoomWithThePlayerAtTheEntry) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    ASSERT_TRUE(TravelIntoNewGame(*game));
    WorldComponent* const place = game->GetWorldComponent();

    EXPECT_STREQ(game->CampaignPrefix.text, "QP_");
    EXPECT_STREQ(game->KernelPrefix.text, "QK_");
    ASSERT_EQ(game->world.maps.count, 4u) << "the four lands were generated";
    EXPECT_EQ(place->CurLoc.Map, NHashedString("City"));
    EXPECT_EQ(place->CurLoc.Room(), game->world.currentMap.startRoom);
    EXPECT_NE(game->world.FindRoomOrNull(place->CurLoc.RoomX, place->CurLoc.RoomY), nullptr) << "the start room was laid out";
    EXPECT_TRUE(game->world.currentRect.Contains(place->CurLoc.RoomX, place->CurLoc.RoomY)) << "and loaded";
    EXPECT_STREQ(game->world.name.text, "Emberhold") << "the map's texts come from the campaign's string table";
    ASSERT_EQ(game->world.swatches.count, 1u) << "the kernel's one tile sheet";
    EXPECT_GT(game->world.swatches[0].countA, 0u);

    Player* const player = Cast<Player>(game->PlayerEntity);
    ASSERT_NE(player, nullptr) << "the first land is a platforming map";
    NGUIDComponent* const id = player->GetComponent<NGUIDComponent>();
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetGUID(), QuenorGame::kPlayerGUID) << "the player keeps the GUID its save is found by";
    NVec3 const at = player->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    EXPECT_FLOAT_EQ(at.x, PlayerBase::kDefaultEntryX);
    EXPECT_FLOAT_EQ(at.y, PlayerBase::kDefaultEntryY);
}

// The quick start on the command line travels straight into the named campaign's map, as a new game does.
TEST_F(QuenorGameRunTest, AQuickStartOnTheCommandLineTravelsIntoTheNamedCampaign) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    game->ResetDefinitionFileNames();
    std::string words[] = {"QuickStart", "QP_Quenor Prefabs.qdd", "City", "0", "0"};
    NUtilVector<char*> tokens;
    for (std::string& word : words) tokens.push(&word[0]);
    game->HandleCommandLine(tokens, true);
    WorldComponent* const place = game->GetWorldComponent();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->CurLoc.Campaign, NHashedString("QP_Quenor Prefabs.qdd"));
    EXPECT_EQ(place->CurLoc.Map, NHashedString("City"));
    EXPECT_EQ(place->CurLoc.Room(), game->world.currentMap.startRoom);
    Player* const player = Cast<Player>(game->PlayerEntity);
    ASSERT_NE(player, nullptr);
    NHealthComponent* const health = player->GetComponent<NHealthComponent>();
    EXPECT_FLOAT_EQ(health->Health, health->MaxHealth) << "the quick start respawns the player refilled";
    EXPECT_FLOAT_EQ(player->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, PlayerBase::kDefaultEntryX);
}

}  // namespace
