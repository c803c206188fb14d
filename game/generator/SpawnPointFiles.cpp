/*
 * Reads what an entity instance's own definition file says and answers two questions from it:
 * whether the instance is a spawn point suited to a spawn, and where its file places it. Both
 * queries go through Read, which parses a file the first time its id is asked for and afterwards
 * serves the kept entry. The file prefix is taken once, in the constructor, so an object goes on
 * using the prefix that held when it was made.
 */
#include "SpawnPointFiles.h"

#include "NDefMgr.h"
#include "NStringMgr.h"
#include "World.h"

namespace {

// A template not listed here makes Read treat its instances as no spawn points, whatever tags
// their files carry.
bool IsSpawnPointTemplate(NHashedString const& name) {
    static NHashedString const templates[] = {NHashedString("Op Spawn Point"),     NHashedString("Enemy Spawn Point"), NHashedString("Chest Spawn Point"),
                                              NHashedString("Hanging Spawn Point"), NHashedString("Flying Spawn Point"), NHashedString("NPC Spawn Point"),
                                              NHashedString("Reward Spawn Point")};
    for (NHashedString const& t : templates) {
        if (t == name) return true;
    }
    return false;
}

}  // namespace

SpawnPointFiles::SpawnPointFiles() {
    // Without a prefix callback the prefix stays empty and file names begin with "EntInst_".
    World::Links const& links = World::GetLinks();
    prefix = links.getFilePrefix != nullptr ? links.getFilePrefix() : NString();
}

bool SpawnPointFiles::IsSpawnPointFor(RoomEntityInstance const& instance, OpportunitySpawn const& spawn) {
    Entry const& entry = Read(instance.instanceID);
    if (!entry.spawnPoint) return false;
    // One shared tag is enough; a spawn point without named tags suits no spawn.
    for (uint32_t i = 0; i < entry.tags.count; ++i) {
        if (spawn.Tags.contains(entry.tags[i])) return true;
    }
    return false;
}

bool SpawnPointFiles::PositionOf(RoomEntityInstance const& instance, float& x, float& y) {
    Entry const& entry = Read(instance.instanceID);
    // On false, x and y keep the caller's values.
    if (!entry.placed) return false;
    x = entry.x;
    y = entry.y;
    return true;
}

SpawnPointFiles::Entry const& SpawnPointFiles::Read(uint32_t instanceID) {
    if (auto const* known = entries.find(instanceID)) return known->value;
    // The entry goes into the map before the file is looked for, so each early return below leaves
    // a default entry behind and a missing file is not looked for again.
    Entry& entry = entries[instanceID];
    static NHashedString const entInst("EntInst"), templateKey("Template"), tagNode("Tag"), nameKey("Name"), spatial("Spatial"), position("Position"),
        vector("Vector"), xKey("X"), yKey("Y");
    // Eight lowercase hex digits, padded with zeros: id 42 gives "EntInst_0000002a.ndd" after the
    // prefix.
    NString const fileName = FormatString("%sEntInst_%08x.ndd", prefix.text, instanceID);
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const file(fileName.text);
    if (!defs->DefFileExists(file)) return entry;
    NDefFileNode const* const root = defs->GetDefFile(file);
    NDefFileNode const* const at = root->GetChildByName(spatial)->GetChildByName(position)->GetChildByName(vector);
    // The position is read before the template is tested, so PositionOf also works for instances
    // that are not spawn points.
    if (!at->dummy) {
        entry.placed = true;
        entry.x = at->GetKeyValue(xKey).ToFloat();
        entry.y = at->GetKeyValue(yKey).ToFloat();
    }
    NDefFileNode const* const entity = root->GetChildByName(entInst);
    if (entity->dummy || !IsSpawnPointTemplate(entity->GetKeyValue(templateKey).ToHashedString())) return entry;
    entry.spawnPoint = true;
    NDefFileNode const* const tags = root->GetChildByName(tagNode);
    for (NDefFileNodeIter it(tags, tagNode); it.IsValid(); it.Next()) {
        if (it.Get()->keys.contains(nameKey)) entry.tags.push(it.Get()->GetKeyValue(nameKey).ToHashedString());
    }
    return entry;
}
