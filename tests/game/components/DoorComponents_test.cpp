// Doors found under the seeker's probe and used, and the doors that generated door pairs put in place:
// the proxy gives way to the door its room was assigned, which names itself after its pair and leads
// to its partner.
#include "DoorComponents.h"

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "NDeleteComponent.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "TeleportComponent.h"
#include "World.h"
#include "WorldComponent.h"

namespace {

// Builds small entities from XML strings and checks which door a seeker's probe finds, what using
// it fires, and which door a proxy is replaced with. The Doors fixture keeps a seeker whose own
// DoorComponent is the probe; Place puts things along the x axis, and Target refreshes the probe
// before reading it. DoorPairs adds a World and a link that collects new entities in gAdded, so
// pairs must be pushed with Pair before Proxy builds the proxy that looks them up. The hooks
// report through file-level variables, which SetUp resets for each test.
std::string At(float x, float y) {
    return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>";
}

// The filter is hexadecimal text: "80000" is the bit that the probe's mask 0x80000 selects, while
// "100000" is the next bit up and shares nothing with it.
std::string Shape(char const* filter) {
    return std::string("<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\" Filter=\"") + filter +
           "\"><Extents><Vector X=\"8\" Y=\"8\"/></Extents></Primitive></Collision>";
}

// The hooks are plain functions with no state of their own, so their answer and their record have
// to live at file level.
bool gAllow = true;
std::vector<std::string> gUsed;
bool Allow(NEntity*, NHandle) { return gAllow; }
void Used(NEntity*, NHandle) { gUsed.push_back("use"); }

std::vector<NEntity*> gAdded;
void AddGameEntity(NEntity* entity) { gAdded.push_back(entity); }

class Doors : public ComponentTest::Fixture {
protected:
    NEntity* seeker = nullptr;
    DoorComponent* probe = nullptr;
    int made = 0;
    // The words must be registered before the seeker is built, because its XML already names Door.
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<DoorComponent>("Door");
        ComponentTest::AddWord<DoorProxyComponent>("DoorProxy");
        ComponentTest::AddWord<TeleportHelperComponent>("TeleportHelper");
        ComponentTest::AddWord<TeleportComponent>("Teleport");
        gAllow = true;
        gUsed.clear();
        gAdded.clear();
        // The seeker's own box has filter 0, so it has no bit in common with the mask set below.
        seeker = Build("seeker.ndd", "<Spatial/><Facing Facing=\"right\"/><Door/><Collision><Primitive Name=\"Probe\" Type=\"Box\" Filter=\"0\">"
                                     "<Extents><Vector X=\"1\" Y=\"1\"/></Extents></Primitive></Collision>");
        probe = seeker->GetComponent<DoorComponent>();
        probe->SweepPrimitiveName = NHashedString("Probe");
        probe->FilterMask = 0x80000ull;
    }
    // The links are static and outlive a test's World; without this reset AddGameEntity would stay
    // installed for later tests.
    void TearDown() override {
        World::SetLinks(World::Links());
        ComponentTest::Fixture::TearDown();
    }
    // The running number gives each placed thing a definition name of its own, so two things in
    // one test do not share a definition.
    NEntity* Place(float x, std::string const& more) {
        std::string const name = "thing" + std::to_string(made++) + ".ndd";
        return Build(name.c_str(), (At(x, 0.0f) + more).c_str());
    }
    // Updates first, so the answer reflects the hooks and positions as they are now; the result is
    // null when nothing qualifies.
    NEntity* Target() {
        probe->UpdateTarget();
        return CastRelated<NEntity>(probe->CurrentTarget.GetObject());
    }
};

TEST_F(Doors, TheDoorUnderTheProbeIsTheTargetAndUsingItFiresItsEvent) {
    EXPECT_EQ(Target(), nullptr);
    NEntity* const crate = Place(40.0f, Shape("80000"));  // in the doors' filter, but no door
    NEntity* const door = Place(0.0f, Shape("80000") + "<Door><Event Name=\"OnFrobbed\"><Action Text=\"entered\"/></Event></Door>");
    Place(0.0f, Shape("100000") + "<Door/>");  // outside the filter
    EXPECT_EQ(Target(), door);
    // At x 40 the seeker stands on the crate and 40 units from the door, so the one thing in the
    // filter there has no DoorComponent.
    seeker->GetComponent<NSpatialComponent>()->Game_Curr.Position.x = 40.0f;
    EXPECT_EQ(Target(), nullptr) << "what lies under the probe is no door";
    (void)crate;
    seeker->GetComponent<NSpatialComponent>()->Game_Curr.Position.x = 0.0f;
    probe->OnCanTarget.functions.push(&Allow);
    gAllow = false;
    EXPECT_EQ(Target(), nullptr) << "the seeker's hook refuses";
    // The seeker's hook list is emptied before the door's is filled, so the next refusal can only
    // come from the door's side.
    probe->OnCanTarget.functions.setSize(0);
    door->GetComponent<DoorComponent>()->OnCanBeTargeted.functions.push(&Allow);
    EXPECT_EQ(Target(), nullptr) << "the door's hook refuses";
    gAllow = true;
    EXPECT_EQ(Target(), door);
    door->GetComponent<DoorComponent>()->OnUse.functions.push(&Used);
    // FrobTarget acts on the target stored by the last Target() call, which was the door.
    EXPECT_TRUE(probe->FrobTarget());
    EXPECT_EQ(gUsed.size(), 1u);
    EXPECT_EQ(EntityTest::Ran(), std::vector<std::string>({"entered"}));
    NEntityFactory::DestroyEntity(door);
    // No update runs after the door is destroyed, so CurrentTarget still holds its old handle and
    // FrobTarget itself must notice that the entity is gone.
    EXPECT_FALSE(probe->FrobTarget()) << "a door gone since the last step is not used";
    probe->DrawPrompt();  // draws nothing, and does not fail
}

TEST_F(Doors, ASeekerWithoutFacingOrItsProbeFindsNothing) {
    Place(0.0f, Shape("80000") + "<Door/>");
    probe->SweepPrimitiveName = NHashedString("NoProbe");
    EXPECT_EQ(Target(), nullptr);
    // This seeker has the right probe name and mask but no Facing, which leaves the missing facing
    // as the only reason to find nothing.
    NEntity* const blind = Build("blind.ndd", "<Spatial/><Door/><Collision><Primitive Name=\"Probe\" Type=\"Box\" Filter=\"0\">"
                                              "<Extents><Vector X=\"1\" Y=\"1\"/></Extents></Primitive></Collision>");
    DoorComponent* const door = blind->GetComponent<DoorComponent>();
    door->SweepPrimitiveName = NHashedString("Probe");
    door->FilterMask = 0x80000ull;
    EXPECT_EQ(door->FindTarget(), NHandle());
}

class DoorPairs : public Doors {
protected:
    World world;
    NEntity* worldEntity = nullptr;
    // The base SetUp has to run first, since the definitions below use the words it registers. The
    // world entity, its current location and the link must all be in place before a proxy is
    // built.
    void SetUp() override {
        Doors::SetUp();
        worldEntity = Build("World.ndd", "<Spatial/>");
        WorldComponent* const place = worldEntity->AddComponent<WorldComponent>();
        // Proxies are matched against this location: a pair concerns them when one of its rooms is
        // (2, 1).
        place->CurLoc.Map = NHashedString("Keep");
        place->CurLoc.RoomX = 2;
        place->CurLoc.RoomY = 1;
        ComponentTest::Current().worldEntity = worldEntity;
        ComponentTest::Current().world = &world;
        World::Links links;
        links.addGameEntity = &AddGameEntity;
        World::SetLinks(links);
        for (char const* side : {"QK_DoorA.ndd", "QK_DoorB.ndd", "QK_DoorC.ndd", "QK_DoorD.ndd"}) {
            // Each definition is tagged with its own file name, so a test can tell which one a
            // door was built from. Pairs name a side "DoorA", and the matching definition is
            // "QK_DoorA.ndd".
            std::string const xml = std::string("<Spatial/><Door/><TeleportHelper/><Tag><Tag Name=\"") + side + "\"/></Tag>";
            EntityTest::AddDefinition(side, xml.c_str());
        }
        EntityTest::AddDefinition("QK_Assigned GUID.ndd", "<Spatial/>");
    }
    // The order of calls matters: a pair's index in doorPairs becomes the number in its doors'
    // names.
    void Pair(RoomCell a, RoomCell b, char const* sideA, char const* sideB) {
        DoorPair pair;
        pair.roomA = a;
        pair.roomB = b;
        pair.sideA = NHashedString(sideA);
        pair.sideB = NHashedString(sideB);
        world.doorPairs.push(pair);
    }
    // A proxy at a place of the current room's frame; the door it gave way to.
    NEntity* Proxy(float x, float y) {
        // Clearing first makes the count below belong to this proxy alone; none or several added
        // entities give null.
        gAdded.clear();
        std::string const name = "proxy" + std::to_string(made++) + ".ndd";
        NEntity* const proxy = Build(name.c_str(), (At(x, y) + "<Delete/><DoorProxy/>").c_str());
        // Building is enough to trigger the exchange: the proxy is already marked dead here, with
        // no step run in between.
        EXPECT_TRUE(proxy->GetComponent<NDeleteComponent>()->IsDead());
        return gAdded.size() == 1 ? gAdded[0] : nullptr;
    }
};

TEST_F(DoorPairs, AProxyGivesWayToTheLastPairsDoorOfItsRoomWhichLeadsToItsPartner) {
    Pair({2, 1}, {6, 6}, "DoorA", "DoorB");
    Pair({3, 3}, {2, 1}, "DoorC", "DoorD");
    // This pair touches neither side of room (2, 1), so the winner is the last pair that matches,
    // not simply the last in the list. Pair 1 has the room as side B, so the door leads to side A
    // in room (3, 3).
    Pair({9, 9}, {8, 8}, "DoorA", "DoorB");
    NEntity* const door = Proxy(40.0f, 100.0f);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetComponent<NNameComponent>()->name, NHashedString("_AUTO_DOOR_1_SideB")) << "side A of pair 0, side B of the later pair 1";
    TeleportComponent* const teleport = door->GetComponent<TeleportComponent>();
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->GetDestinationMap(NHashedString()), NHashedString("Keep"));
    EXPECT_EQ(teleport->GetDestinationRoom(NHashedString()), MakeRoomCoord(3, 3));
    EXPECT_EQ(teleport->GetDestinationEntity(NHashedString()), NHashedString("_AUTO_DOOR_1_SideA"));
    EXPECT_TRUE(teleport->GetDestinationWipe(NHashedString()));
    EXPECT_EQ(door->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, 40.0f);
    EXPECT_EQ(door->GetComponent<NSpatialComponent>()->Game_Curr.Position.y, 100.0f);
    // Drawn there from the first frame: a door stands still, so its last step and its drawn place are there too.
    NSpatialComponent const* const spatial = door->GetComponent<NSpatialComponent>();
    for (NVec3 const& p : {spatial->Game_Prev.Position, spatial->Render_Prev.Position, spatial->Render_Curr.Position}) {
        EXPECT_EQ(p.x, 40.0f);
        EXPECT_EQ(p.y, 100.0f);
    }
    NUtilVector<NHandle> tagged;
    NEntityFactory::FindEntitiesByTag(NHashedString("QK_DoorD.ndd"), tagged);
    EXPECT_EQ(tagged.count, 1u) << "built from the later pair's side B definition";
}

TEST_F(DoorPairs, PairsAreCountedFromZeroAndSideAWinsWhenBothSidesShareARoom) {
    // Within one pair side A is preferred, although across pairs the later match wins.
    Pair({2, 1}, {2, 1}, "DoorA", "DoorB");
    NEntity* const door = Proxy(10.0f, 10.0f);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetComponent<NNameComponent>()->name, NHashedString("_AUTO_DOOR_0_SideA"));
    EXPECT_EQ(door->GetComponent<TeleportComponent>()->GetDestinationEntity(NHashedString()), NHashedString("_AUTO_DOOR_0_SideB"));
    // A door not built by a proxy only gains its two components.
    NEntity* const plain = NEntityFactory::BuildEntity(EntityTest::Defs({"QK_DoorA.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(plain->GetComponent<TeleportComponent>(), nullptr);
    EXPECT_EQ(plain->GetComponent<TeleportComponent>()->Destinations.count, 0u);
    EXPECT_EQ(plain->GetComponent<NNameComponent>()->name, NHashedString());
}

}  // namespace
