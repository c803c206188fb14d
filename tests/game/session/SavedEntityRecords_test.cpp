// The saved records of the run-time entities left in a room, built when the room is entered: a record
// whose definition file today's data no longer holds cannot come back, and says so in the log (the file,
// the entity and the room), while the room's other records are built as ever and a record of an entity
// saved dead is passed over in silence, as it always was.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DynEntRecComponent.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NMenuMgr.h"
#include "NSerialResource.h"
#include "NSubroutineMgr.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

// Named, not unnamed: the test files of a program are compiled a few to a file.
namespace saved_entity_records {

class SavedEntityRecords : public QuenorGameRunTest {
protected:
    // How many of the game's entities carry the GUID.
    int Built(uint32_t guid) const {
        int n = 0;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NGUIDComponent* const id = game->gameEntities[i]->GetComponent<NGUIDComponent>();
            n += id != nullptr && id->GetGUID() == guid ? 1 : 0;
        }
        return n;
    }
    // How often the text stands in the program's log file.
    int InTheLog(std::string const& text) const {
        std::string const log = ReadFileBytes(userDir.Join("Halvane/Ferrowyn/Logs/Log.txt"));
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_F(SavedEntityRecords, ARecordWhoseDefinitionIsGoneIsLoggedWithItsRoomAndTheOthersAreBuilt) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    NMenuMgr::GetInstance()->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    EntityTest::AddDefinition("RL Bat.ndd", "<Spatial/>");
    EntityTest::AddDefinition("RL Rat.ndd", "<Spatial/>");
    game->world.GetRoom(1, -2);  // the room the records are kept for, in the map in play
    WorldComponent* const place = game->GetWorldComponent();
    ASSERT_NE(place, nullptr);
    place->CurLoc.Campaign = NHashedString("Quest");
    place->CurLoc.Map = NHashedString("Caves");

    // A save holding four entities left in room (1, -2) of the Caves: a bat, one built over a file the data
    // has lost since, a rat, and a rat saved dead. Each has saved state of its own, as a save keeps it.
    NSerialResource* const store = NSerialResource::GetInstance();
    for (uint32_t guid : {0xC0000101u, 0xC0000102u, 0xC0000103u, 0xC0000104u}) store->SetPackage(guid, NSerialDataPackage(), NHashedString());
    NSerialDataPackage dead;
    dead.GetChildForOutput(NHashedString("Delete")).SetKeyValueText(NHashedString("Dead"), "true");
    store->SetPackage(0xC0000104u, dead, NHashedString());
    char const saved[] =
        "<DynEntRec><Campaign Name=\"Quest\"><Map Name=\"Caves\"><Room X=\"1\" Y=\"-2\">"
        "<DynEnt GUID=\"c0000101\"><DefFile DefFile=\"RL Bat.ndd\"/></DynEnt>"
        "<DynEnt GUID=\"c0000102\"><DefFile DefFile=\"RL Bat.ndd\"/><DefFile DefFile=\"RL Lost Bat.ndd\"/></DynEnt>"
        "<DynEnt GUID=\"c0000103\"><DefFile DefFile=\"RL Rat.ndd\"/></DynEnt>"
        "<DynEnt GUID=\"c0000104\"><DefFile DefFile=\"RL Rat.ndd\"/></DynEnt>"
        "</Room></Map></Campaign></DynEntRec>";
    NDefFile file;
    file.LoadXMLFromText(saved, static_cast<int>(std::strlen(saved)));
    DynEntRecComponent* const records = static_cast<NEntity*>(game->worldEntity)->GetComponent<DynEntRecComponent>();
    ASSERT_NE(records, nullptr);
    records->ReadDefinition(*file.GetChildByName(NHashedString("DynEntRec")), true);
    ASSERT_EQ(records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), 1, -2).count, 4u);

    game->LoadRoom(1, -2, false);
    EXPECT_EQ(Built(0xC0000101u), 1) << "a record before the lost one";
    EXPECT_EQ(Built(0xC0000103u), 1) << "a record after the lost one";
    EXPECT_EQ(Built(0xC0000102u), 0);
    EXPECT_EQ(Built(0xC0000104u), 0) << "saved dead";
    EXPECT_EQ(game->SessionEntityRecords.count, 0u) << "none is kept for a later pass";
    EXPECT_EQ(InTheLog("The saved entity c0000102 of room (1, -2) of the map \"Caves\" names the definition file \"RL Lost Bat.ndd\", "
                       "which does not exist; it is not built"),
              1);
    EXPECT_EQ(InTheLog("c0000104"), 0) << "an entity saved dead stays away without a word";
}

}  // namespace saved_entity_records
