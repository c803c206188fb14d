#pragma once
// The record of the dynamic entities (GUIDs at or above 0xC0000000, or from 0x80010000 to 0xBFFFFFFF)
// left in each room of each map of each campaign: which definition files to build each from and its
// GUID, so that entering the room again builds them anew and their own saved state, kept by GUID,
// comes back with them. It sits on the world entity and is saved there, inside the game's save.
// Records of entities that were only saved while they lived (writeOnce) leave the table with the save
// that writes them. Main thread only.

#include <cstdint>

#include "NSerialComponent.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "WorldRoom.h"

struct DynEntRecEntry {
    NUtilVector<NHashedString> defFiles;  // in the order the entity was built from them
    uint32_t guid = 0xFFFFFFFFu;
    bool writeOnce = false;               // written into the next save of the table, then dropped from it
};

class DynEntRecComponent : public NSerialComponent {
    N_DECLARE_RTTI(DynEntRecComponent, NSerialComponent)
public:
    typedef NUtilVector<DynEntRecEntry> Entries;
    typedef NUtilMap<NUtilMap<Entries, int>, int> Rooms;  // room x -> room y -> entries
    typedef NUtilMap<NUtilMap<Rooms, NHashedString>, NHashedString> Table;  // campaign -> map -> rooms

    Table records;

    explicit DynEntRecComponent(EEnforcement enforcement = kEnforce);
    ~DynEntRecComponent() override;

    // Appends a copy of the entry to the room's list unless an entry of that GUID is already there.
    void AddRecord(NHashedString campaign, NHashedString map, int roomX, int roomY, DynEntRecEntry const& entry);
    // Moves the room's entries onto out, in order, and records under each GUID the room's first cell
    // (2 room x, 2 room y) in guidToCell; the room's list is left empty.
    void TakeRoomRecords(NHashedString campaign, NHashedString map, int roomX, int roomY, NUtilMap<RoomCell, unsigned int>& guidToCell,
                         NUtilVector<DynEntRecEntry>& out);
    Entries& GetRoom(NHashedString campaign, NHashedString map, int roomX, int roomY);  // made empty when missing

    // The saved form ("Campaign"/"Map"/"Room"/"DynEnt"/"DefFile"), appended to the table; an entry
    // whose entity has no saved state in the save data's default set is dropped.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;           // "DynEntRec"
    void WriteSerialData(NDefFileNode& block) override;  // rooms with entries only; writeOnce entries leave the table
};
