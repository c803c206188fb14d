// What the game does around the saving of each entity: positions kept relative to the home cell and put
// back afterwards, run-time entities recorded in the room they are saved in, world entities saved last,
// the checkpoint save naming the checkpoint as the next start, and the special entities it hands out.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "NCheckpointComponent.h"
#include "NDeleteComponent.h"
#include "QuenorGame.h"
#include "SaveHooksFixture.h"

namespace {

// The entities in the order they were saved.
std::vector<NEntity*> gSaveOrder;
class SaveRecorder : public NSerialComponent {
    N_DECLARE_RTTI(SaveRecorder, NSerialComponent)
public:
    explicit SaveRecorder(EEnforcement enforcement) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override { return NHashedString("SaveRecorder"); }
    void WriteSerialData(NDefFileNode&) override { gSaveOrder.push_back(owner); }
};

// What the world's next start was while the entities were being saved.
NHandle gCheckpointDuringSave;
class CheckpointWitness : public NSerialComponent {
    N_DECLARE_RTTI(CheckpointWitness, NSerialComponent)
public:
    explicit CheckpointWitness(EEnforcement enforcement) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override { return NHashedString("Witness"); }
    void WriteSerialData(NDefFileNode&) override {
        if (WorldComponent const* const world = QuenorGame::GetInstance()->GetWorldComponent()) gCheckpointDuringSave = world->NextLoc.Checkpoint;
    }
};

RoomCell Cell(int32_t x, int32_t y) {
    RoomCell cell;
    cell.x = x;
    cell.y = y;
    return cell;
}

TEST(HomeCellAnchor, IsTheCellsCornerRelativeToTheCurrentRoomWithTheLowerHalfAt96) {
    struct Case {
        RoomCell cell;
        int32_t roomX, roomY;
        float x, y;
    };
    Case const cases[] = {
        {Cell(7, 5), 2, 2, 384.0f, 96.0f},    // room (3, 2), right and lower half, seen from the room to its left
        {Cell(7, 5), 3, 2, 128.0f, 96.0f},    // the same cell from its own room
        {Cell(6, 4), 3, 2, 0.0f, 0.0f},       // its own room's first cell
        {Cell(-1, -1), 0, 0, -128.0f, -112.0f},  // room (-1, -1), right and lower half
        {Cell(0, 0), 2, -1, -512.0f, 208.0f},
    };
    for (Case const& c : cases) {
        NVec3 const anchor = QuenorGame::HomeCellAnchor(c.cell, c.roomX, c.roomY);
        EXPECT_EQ(anchor.x, c.x) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(anchor.y, c.y) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(anchor.z, 0.0f);
    }
}

TEST(RunTimeGUID, BeginsAt0x80010000) {
    struct Case {
        unsigned int guid;
        bool runTime;
    };
    Case const cases[] = {{0x00000040u, false}, {0x80000000u, false}, {0x80000007u, false}, {0x8000FFFFu, false},
                          {0x80010000u, true},  {0xBFFFFFFFu, true},  {0xC0000000u, true},  {0xFFFFFFFFu, true}};
    for (Case const& c : cases) EXPECT_EQ(QuenorGame::IsRunTimeGUID(c.guid), c.runTime) << std::hex << c.guid;
}

TEST_F(SaveHooksTest, APlacedEntityIsSavedRelativeToItsHomeCellAndRestoredIntoTheRoomCurrentAtLoad) {
    NEntity* const bat = Body(0x40, 500.0f, 200.0f);
    game->SavedRoomCells.insert(Cell(7, 5), 0x40);
    SetRoom(2, 2);
    NEntityFactory::SaveEntityWithHooks(bat);
    NVec3 const saved = SavedPosition(0x40);
    EXPECT_EQ(saved.x, 500.0f - 384.0f);
    EXPECT_EQ(saved.y, 200.0f - 96.0f);
    // Saving does not move the entity, and it does not blend from where the save put it.
    EXPECT_EQ(PositionOf(bat).x, 500.0f);
    EXPECT_EQ(PositionOf(bat).y, 200.0f);
    EXPECT_EQ(bat->GetComponent<NSpatialComponent>()->Render_Curr.Position.x, 500.0f);
    EXPECT_TRUE(game->SavedRoomCells.contains(0x40)) << "an entity placed in a map keeps its home cell";

    // Built again once its own room (3, 2) is current: the anchor of the cell from there is added.
    NEntityFactory::DestroyEntity(bat);
    SetRoom(3, 2);
    NEntity* const again = Build("NEntity", 0x40);
    ASSERT_NE(again->GetComponent<NSpatialComponent>(), nullptr) << "the saved body comes back";
    EXPECT_EQ(PositionOf(again).x, 116.0f + 128.0f);
    EXPECT_EQ(PositionOf(again).y, 104.0f + 96.0f);
}

TEST_F(SaveHooksTest, ARunTimeEntityIsRecordedInTheRoomItIsSavedInAndLeavesTheHomeCells) {
    // Positions are in the frame of the current room: its top-left corner is the origin.
    SetRoom(5, 1);
    NEntity* const spark = Body(0x80010000u, 10.0f, 20.0f);
    spark->defFiles.push(NHashedString("Spark.ndd"));
    game->SavedRoomCells.insert(Cell(7, 3), 0x80010000u);  // a home cell of room (3, 1), which it no longer keeps
    NEntityFactory::SaveEntityWithHooks(spark);

    DynEntRecComponent::Entries& room = records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), 5, 1);
    ASSERT_EQ(room.count, 1u);
    EXPECT_EQ(room[0].guid, 0x80010000u);
    ASSERT_EQ(room[0].defFiles.count, 1u);
    EXPECT_EQ(room[0].defFiles[0], NHashedString("Spark.ndd"));
    EXPECT_TRUE(room[0].writeOnce) << "saved while alive: the record lives until the next save of the table";
    EXPECT_FALSE(game->SavedRoomCells.contains(0x80010000u));
    NVec3 const saved = SavedPosition(0x80010000u);
    EXPECT_EQ(saved.x, 10.0f) << "relative to the top-left corner of room (5, 1), not to the home cell it had";
    EXPECT_EQ(saved.y, 20.0f);

    // Its room loaded as the neighbour of the room to its left: the room loader takes the records and
    // gives the entity its room's first cell as home, and it is built one room's width to the right.
    NEntityFactory::DestroyEntity(spark);
    SetRoom(4, 1);
    NUtilVector<DynEntRecEntry> taken;
    records->TakeRoomRecords(NHashedString("Quest"), NHashedString("Caves"), 5, 1, game->SavedRoomCells, taken);
    ASSERT_EQ(taken.count, 1u);
    NVec3 const back = PositionOf(Build("NEntity", 0x80010000u));
    EXPECT_EQ(back.x, 256.0f + 10.0f);
    EXPECT_EQ(back.y, 20.0f);

    // Destroyed with its room: recorded to stay.
    SetRoom(5, 1);
    NEntity* const ember = Body(0x80020000u, 0.0f, 0.0f);
    NEntityFactory::DestroyEntity(ember);
    DynEntRecComponent::Entries& again = records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), 5, 1);
    ASSERT_EQ(again.count, 1u);
    EXPECT_EQ(again[0].guid, 0x80020000u);
    EXPECT_FALSE(again[0].writeOnce);
}

// A foe a region spawned and a coin a beaten foe dropped go with their region when it is left (destroyed,
// no record), and are recorded, for that save alone, by a save made while they live or lie about; anything
// else made while playing is recorded either way.
TEST_F(SaveHooksTest, AFoeAndADropAreRecordedOnlyByASaveMadeWhileTheyAreAbout) {
    struct Case {
        char const* what;
        unsigned int guid;
        bool recordedWhenLeft;
    };
    Case const cases[] = {{"a foe on spawn point 0x123", 0xA1000123u, false},
                          {"the first drop", 0xA2000000u, false},
                          {"the last drop", 0xA2FFFFFFu, false},
                          {"a spark", 0x80020000u, true},
                          {"an entity of the store's GUIDs", 0xC0000004u, true}};
    int32_t roomX = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SetRoom(++roomX, 3);
        NEntity* const left = Body(c.guid, 40.0f, 50.0f);
        NEntityFactory::DestroyEntity(left);
        EXPECT_EQ(records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), roomX, 3).count, c.recordedWhenLeft ? 1u : 0u) << "its region left";
        NUtilVector<DynEntRecEntry> taken;
        records->TakeRoomRecords(NHashedString("Quest"), NHashedString("Caves"), roomX, 3, game->SavedRoomCells, taken);

        NEntity* const saved = Body(c.guid, 40.0f, 50.0f);
        NEntityFactory::SaveEntityWithHooks(saved);
        DynEntRecComponent::Entries const& room = records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), roomX, 3);
        ASSERT_EQ(room.count, 1u) << "saved while about";
        EXPECT_EQ(room[0].guid, c.guid);
        EXPECT_TRUE(room[0].writeOnce) << "for that save alone";
        NEntityFactory::DestroyEntity(saved);
    }
}

TEST_F(SaveHooksTest, AnEntityBelowTheRunTimeRangeIsNotRecorded) {
    SetRoom(1, 1);
    for (unsigned int guid : {0x80000000u, 0x8000FFFFu}) {
        NEntity* const fixed = Body(guid, 30.0f, 25.0f);
        game->SavedRoomCells.insert(Cell(3, 3), guid);  // room (1, 1), right and lower half
        NEntityFactory::SaveEntityWithHooks(fixed);
        EXPECT_EQ(SavedPosition(guid).x, 30.0f - 128.0f);
        EXPECT_EQ(SavedPosition(guid).y, 25.0f - 96.0f);
        EXPECT_TRUE(game->SavedRoomCells.contains(guid));
    }
    EXPECT_EQ(records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), 1, 1).count, 0u);
}

TEST_F(SaveHooksTest, APermanentlyDeletedEntityIsSavedWithNoMoveAndNoRecord) {
    SetRoom(2, 0);
    NEntity* const placed = Body(0x70, 200.0f, 140.0f);
    game->SavedRoomCells.insert(Cell(5, 1), 0x70);  // room (2, 0), right and lower half: anchor (128, 96)
    NEntity* const spawned = Body(0x80030000u, 60.0f, 40.0f);
    for (NEntity* entity : {placed, spawned}) {
        NDeleteComponent* const deletion = entity->AddComponent<NDeleteComponent>();
        deletion->dead = true;
        deletion->permanent = true;
        game->OnPreSerializeEntity(entity, true);
    }
    EXPECT_EQ(PositionOf(placed).x, 200.0f);
    EXPECT_EQ(PositionOf(placed).y, 140.0f);
    EXPECT_EQ(records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), 2, 0).count, 0u);
    EXPECT_TRUE(game->SavedRoomCells.contains(0x70));

    // Only a deletion that is both: a temporary one still moves and records.
    for (NEntity* entity : {placed, spawned}) {
        entity->GetComponent<NDeleteComponent>()->permanent = false;
        game->OnPreSerializeEntity(entity, true);
    }
    EXPECT_EQ(PositionOf(placed).x, 200.0f - 128.0f);
    EXPECT_EQ(PositionOf(placed).y, 140.0f - 96.0f);
    EXPECT_EQ(records->GetRoom(NHashedString("Quest"), NHashedString("Caves"), 2, 0).count, 1u);
}

TEST_F(SaveHooksTest, TheWorldEntityIsNeverMovedBackAfterItsSave) {
    SetRoom(1, 0);
    NSpatialComponent* const body = game->worldEntity->TryAddComponent<NSpatialComponent>();
    NEntity* const other = Body(0x71, 0.0f, 0.0f);
    for (unsigned int guid : {QuenorGame::kWorldGUID, 0x71u}) game->SavedRoomCells.insert(Cell(5, 1), guid);
    game->OnPostSerializeEntity(game->worldEntity);
    game->OnPostSerializeEntity(other);
    EXPECT_EQ(body->Game_Curr.Position.x, 0.0f);
    EXPECT_EQ(body->Game_Curr.Position.y, 0.0f);
    EXPECT_EQ(PositionOf(other).x, 256.0f + 128.0f) << "any other entity with that home cell is";
    EXPECT_EQ(PositionOf(other).y, 96.0f);
}

TEST_F(SaveHooksTest, SortingForSavePutsTheWorldEntityLast) {
    NEntity* const dynamic = Build("DynWorldEntity", 0x80000010u);
    NEntity* const a = Build("NEntity", 0x50);
    NEntity* const b = Build("NEntity", 0x51);
    ASSERT_NE(Cast<DynWorldEntity>(dynamic), nullptr);
    std::vector<NEntity*> order = {game->worldEntity, dynamic, a, b};
    for (int turn = 0; turn < 4; ++turn) {
        std::rotate(order.begin(), order.begin() + 1, order.end());
        std::vector<NEntity*> sorted = order;
        std::stable_sort(sorted.begin(), sorted.end(), [this](NEntity* x, NEntity* y) { return game->CompareEntitiesForSave(x, y) < 0; });
        EXPECT_EQ(sorted.back(), game->worldEntity) << "turn " << turn;
    }
    EXPECT_EQ(game->CompareEntitiesForSave(dynamic, a), 0) << "a dynamic world entity sorts with the rest";
    EXPECT_EQ(game->CompareEntitiesForSave(nullptr, game->worldEntity), 0);
    EXPECT_EQ(game->CompareEntitiesForSave(game->worldEntity, nullptr), 0);

    // Saving all entities runs in that order: the world entity's save is the last.
    gSaveOrder.clear();
    for (NEntity* entity : std::vector<NEntity*>{game->worldEntity, dynamic, a, b}) entity->AddComponent<SaveRecorder>();
    NEntityFactory::SaveAllEntities();
    ASSERT_EQ(gSaveOrder.size(), 4u);
    EXPECT_EQ(gSaveOrder.back(), game->worldEntity);
}


TEST_F(SaveHooksTest, ACheckpointSavesEverythingWithItselfAsTheNextStartForThatSaveOnly) {
    gCheckpointDuringSave = NHandle();
    NEntity* const witness = Build("NEntity", 0x60);
    witness->AddComponent<CheckpointWitness>();
    NEntity* const checkpoint = Build("NEntity", 0x61);
    NCheckpointComponent* const trigger = checkpoint->AddComponent<NCheckpointComponent>();
    trigger->CheckpointEntries.push(NString("Start"));
    NEntity* const bat = Body(0x62, 20.0f, 30.0f);

    // Through the engine's checkpoint component and its hook into the game.
    trigger->TriggerCheckpoint(bat->GetHandle());
    EXPECT_EQ(gCheckpointDuringSave, checkpoint->GetHandle());
    EXPECT_EQ(place->NextLoc.Checkpoint, NHandle()) << "the checkpoint names the next start only while it saves";
    EXPECT_TRUE(NSerialResource::GetInstance()->HasPackage(0x62, NHashedString())) << "every live entity was saved";

    // A checkpoint handle that leads nowhere saves with no checkpoint.
    gCheckpointDuringSave = checkpoint->GetHandle();
    game->OnCheckpoint(NHandle(), NHandle(), NString("Start"));
    EXPECT_EQ(gCheckpointDuringSave, NHandle());
}

TEST_F(SaveHooksTest, TheAchievementsBelongToTheSessionEventEntity) {
    EXPECT_EQ(game->GetAchievementsEntity(), NHandle());
    NEntity* const events = Build("NEntity", QuenorGame::kSessionEventGUID);
    game->namedEntities.insert(events, NHashedString("Session Event Entity"));
    EXPECT_EQ(game->GetAchievementsEntity(), events->GetHandle());
    game->namedEntities.remove(NHashedString("Session Event Entity"));
    EXPECT_EQ(game->GetFallbackPlayerEntity(), NHandle()) << "no save-select screen runs";
}

}  // namespace
