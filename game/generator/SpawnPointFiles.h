#pragma once
// What the instance files of a map's entity instances say, read once per instance id: whether the file
// names a spawn-point template, the tags it carries and where it places the instance in its cell. The
// definition files stay as they are while a map is generated, so one reader serves a whole pass.

#include <cstdint>

#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "OpportunitySpawn.h"
#include "WorldRoom.h"

class SpawnPointFiles {
public:
    SpawnPointFiles();  // the file prefix of the campaign in play, from the World's links

    // The instance's file names a spawn-point template and carries one of the spawn's tags.
    bool IsSpawnPointFor(RoomEntityInstance const& instance, OpportunitySpawn const& spawn);
    // The instance's position in its file (pixels from its cell's anchor); false when the file gives none.
    bool PositionOf(RoomEntityInstance const& instance, float& x, float& y);

private:
    struct Entry {
        bool spawnPoint = false;
        NUtilVector<NHashedString> tags;  // the file's tags that carry a name, in file order
        bool placed = false;              // the file gives a position
        float x = 0.0f;
        float y = 0.0f;
    };
    NString prefix;
    NUtilMap<Entry, uint32_t> entries;  // by instance id

    Entry const& Read(uint32_t instanceID);
};
