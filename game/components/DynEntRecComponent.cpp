/*
 * Keeps a table of entity records by campaign, map, room x and room y, and turns it to and from
 * the saved node tree. AddRecord and ReadDefinition fill it, and TakeRoomRecords empties one room
 * of it. All three reach a room's list through GetRoom, which makes missing levels on the way, so
 * rooms without entries can stay behind and the writer has to pass over them. Writing is also a
 * change of state, since the records marked writeOnce leave the table as they are written.
 */
#include "DynEntRecComponent.h"

#include "NSerialResource.h"
#include "NStringMgr.h"

namespace {

// Reader and writer share these names, so the two sides cannot drift apart. Changing a string
// changes the saved form, and blocks written under the old name are then no longer found.
// "DefFile" serves twice, as the name of the child node and as the key inside it.
struct DynEntRecNames {
    NHashedString campaign{"Campaign"};
    NHashedString map{"Map"};
    NHashedString room{"Room"};
    NHashedString dynEnt{"DynEnt"};
    NHashedString defFile{"DefFile"};
    NHashedString name{"Name"};
    NHashedString x{"X"};
    NHashedString y{"Y"};
    NHashedString guid{"GUID"};
};

// Built on the first call, so the hashing does not depend on the order in which static objects are
// initialized.
DynEntRecNames const& N() {
    static DynEntRecNames const names;
    return names;
}

}  // namespace

DynEntRecComponent::DynEntRecComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

DynEntRecComponent::~DynEntRecComponent() { records.clear(); }

// Each index step adds what is missing, so even asking for an unknown room grows the table. The
// result refers to the list inside the table, and changes made through it are changes to the
// record.
DynEntRecComponent::Entries& DynEntRecComponent::GetRoom(NHashedString campaign, NHashedString map, int roomX, int roomY) {
    return records[campaign][map][roomX][roomY];
}

void DynEntRecComponent::AddRecord(NHashedString campaign, NHashedString map, int roomX, int roomY, DynEntRecEntry const& entry) {
    Entries& room = GetRoom(campaign, map, roomX, roomY);
    // The first record of a GUID wins: a later one with other definition files or another
    // writeOnce flag is ignored, not merged. Only this room is searched, so the same GUID in
    // another room goes unnoticed.
    for (uint32_t i = 0; i < room.count; ++i) {
        if (room[i].guid == entry.guid) return;
    }
    room.push(entry);
}

void DynEntRecComponent::TakeRoomRecords(NHashedString campaign, NHashedString map, int roomX, int roomY, NUtilMap<RoomCell, unsigned int>& guidToCell,
                                         NUtilVector<DynEntRecEntry>& out) {
    Entries& room = GetRoom(campaign, map, roomX, roomY);
    RoomCell cell;
    cell.x = 2 * roomX;  // the room's first half-room cell
    cell.y = 2 * roomY;
    for (uint32_t i = 0; i < room.count; ++i) {
        out.push(room[i]);
        // The value comes first and the key second. For room (3, 2) every GUID in the list is
        // entered with cell (6, 4).
        guidToCell.insert(cell, room[i].guid);
    }
    // Emptied only after the loop has copied everything out. The room keeps its place in the table
    // with no entries, which WriteSerialData skips.
    room.setSize(0);
    room.checkDeallocate();
}

void DynEntRecComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    DynEntRecNames const& n = N();
    NSerialResource* const saves = NSerialResource::GetInstance();
    for (NDefFileNodeIter campaign(&node, n.campaign); campaign.IsValid(); campaign.Next()) {
        NHashedString const campaignName = campaign.Get()->GetKeyValue(n.name).ToHashedString(false);
        for (NDefFileNodeIter map(campaign.Get(), n.map); map.IsValid(); map.Next()) {
            NHashedString const mapName = map.Get()->GetKeyValue(n.name).ToHashedString(false);
            for (NDefFileNodeIter room(map.Get(), n.room); room.IsValid(); room.Next()) {
                int const x = room.Get()->GetKeyValue(n.x).ToInt();
                int const y = room.Get()->GetKeyValue(n.y).ToInt();
                for (NDefFileNodeIter dynEnt(room.Get(), n.dynEnt); dynEnt.IsValid(); dynEnt.Next()) {
                    DynEntRecEntry entry;
                    // Read as hexadecimal to match the "%08x" of WriteSerialData: 0xC0000001 is
                    // stored as "c0000001". The writeOnce flag is not part of the saved form, so
                    // an entry read here has it false and stays through later saves until its room
                    // is taken.
                    entry.guid = dynEnt.Get()->GetKeyValue(n.guid).ToHexUInt();
                    // Without saved state the entity would come back as its bare definitions: left out.
                    if (!saves->HasPackage(entry.guid, gNullHashedString)) continue;
                    for (NDefFileNodeIter file(dynEnt.Get(), n.defFile); file.IsValid(); file.Next()) {
                        entry.defFiles.push(file.Get()->GetKeyValue(n.defFile).ToHashedString(false));
                    }
                    // GetRoom is called only for an entry that is kept, so a room whose entities
                    // were all dropped is not created here.
                    GetRoom(campaignName, mapName, x, y).push(entry);
                }
            }
        }
    }
}

NHashedString DynEntRecComponent::GetSerialDataTag() {
    static NHashedString const tag("DynEntRec");
    return tag;
}

void DynEntRecComponent::WriteSerialData(NDefFileNode& block) {
    DynEntRecNames const& n = N();
    // The block is rebuilt from nothing, so keys and children it held before cannot mix with the
    // table's present state.
    block.keys.clear();
    block.children.free();
    for (NUtilMapIter<NUtilMap<Rooms, NHashedString>, NHashedString> campaign(records); campaign.valid(); campaign.next()) {
        NDefFileNode campaignNode;
        campaignNode.name = n.campaign;
        campaignNode.SetKeyValueHashed(n.name, campaign.node->key);
        for (NUtilMapIter<Rooms, NHashedString> map(campaign.node->value); map.valid(); map.next()) {
            NDefFileNode mapNode;
            mapNode.name = n.map;
            mapNode.SetKeyValueHashed(n.name, map.node->key);
            for (NUtilMapIter<NUtilMap<Entries, int>, int> column(map.node->value); column.valid(); column.next()) {
                for (NUtilMapIter<Entries, int> cell(column.node->value); cell.valid(); cell.next()) {
                    Entries& entries = cell.node->value;
                    if (entries.count == 0) continue;
                    NDefFileNode roomNode;
                    roomNode.name = n.room;
                    roomNode.SetKeyValueInt(n.x, column.node->key);
                    roomNode.SetKeyValueInt(n.y, cell.node->key);
                    // The index moves on only when nothing was erased, because an erase shifts the
                    // next entry into the same place. With A, B (writeOnce) and C, B is written
                    // and erased at index 1, then C is written at index 1: the block holds all
                    // three, the table keeps A and C.
                    for (uint32_t i = 0; i < entries.count;) {
                        NDefFileNode dynEnt;
                        dynEnt.name = n.dynEnt;
                        dynEnt.SetKeyValueString(n.guid, FormatString("%08x", entries[i].guid));
                        for (uint32_t f = 0; f < entries[i].defFiles.count; ++f) {
                            NDefFileNode file;
                            file.name = n.defFile;
                            file.SetKeyValueHashed(n.defFile, entries[i].defFiles[f]);
                            dynEnt.children.push(file);
                        }
                        roomNode.children.push(dynEnt);
                        // Must come after the entry's node is complete, as the erase destroys the
                        // GUID and file list it is built from.
                        if (entries[i].writeOnce) {
                            entries.erase(i, 1);
                        } else {
                            ++i;
                        }
                    }
                    mapNode.children.push(roomNode);
                }
            }
            // A map with only empty rooms, and likewise a campaign with only such maps, leaves no
            // node in the block.
            if (mapNode.children.count > 0) campaignNode.children.push(mapNode);
        }
        if (campaignNode.children.count > 0) block.children.push(campaignNode);
    }
}
