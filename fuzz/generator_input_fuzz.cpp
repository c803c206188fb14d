// What the level generator reads from the game's data: a theme library (a map file of layout chunks and
// marked regions, loaded for each of the four lands) and the option lists ("OpList_*.ndd": doors, foes,
// treasure, shops, palettes, music). Any library and any list must give either the campaign's maps or a
// plain refusal, within the generator's bounded attempts: never a read past the data, a hang, or a map
// whose start room lies outside what was stamped.
//
// Input: four bytes of the library's length and the library's map file, then option lists, each one byte
// choosing which list it stands for, four bytes of its length and its binary definition file (as the
// packages hold it). A list the input does not give is absent, as a missing file is.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CampaignMap.h"
#include "CampaignThemes.h"
#include "FuzzEngine.h"
#include "LevelGenerator.h"
#include "MapFile.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NMersenne.h"
#include "World.h"

namespace {

char const* const kOptionLists[] = {
    "OpList_Doors.ndd",    "OpList_Enemies.ndd",          "OpList_Enemies_City.ndd",       "OpList_Treasure.ndd", "OpList_Rewards.ndd",
    "OpList_Shops.ndd",    "OpList_Inns.ndd",             "OpList_Outposts_Vanguard.ndd",  "OpList_Outposts_Seeker.ndd",
    "OpList_Palettes.ndd", "OpList_Music.ndd",
};
constexpr size_t kListCount = sizeof(kOptionLists) / sizeof(kOptionLists[0]);
// The generator's draws for every input: a failure is then the data's, not the seed's.
constexpr uint32_t kSeed = 20261213u;

MapFile* gLibrary = nullptr;  // the input's theme library while the generator asks for its lands

// Every land of the campaign is the input's library, as each land's theme map would be.
bool LoadLibrary(World& world, NHashedString) {
    if (gLibrary == nullptr) return false;
    world.TakeMapFile(*gLibrary);
    return true;
}

// The list's bytes as the named definition file, in place of the packages' (absent: the dummy node).
void InstallOptionList(char const* name, uint8_t const* bytes, size_t size) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const fileName(name);
    defs->existenceCache.insert(true, fileName);
    NDefFile& file = defs->files[fileName];
    if (!file.LoadNDDFromMemory(bytes, size, name)) file.dummy = 1;
}

// A length read from the input, held to the bytes left.
size_t TakeLength(uint8_t const*& data, size_t& left) {
    uint32_t length = 0;
    std::memcpy(&length, data, 4);
    data += 4;
    left -= 4;
    return length < left ? length : left;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 4) return 0;
    size_t left = size;
    size_t const libraryLength = TakeLength(data, left);
    uint8_t const* const library = data;
    data += libraryLength;
    left -= libraryLength;
    FuzzEngine::BeginDigest();
    MapFile map;
    if (map.Read(library, libraryLength, nullptr)) {
        while (left >= 5) {
            char const* const listName = kOptionLists[data[0] % kListCount];
            ++data;
            --left;
            size_t const length = TakeLength(data, left);
            InstallOptionList(listName, data, length);
            data += length;
            left -= length;
        }
        gLibrary = &map;
        World world;
        NUtilVector<CampaignMap> maps;
        NMersenne generator(kSeed);
        bool const themed = GenerateCampaignMaps(world, maps, nullptr, generator, &LoadLibrary);
        FuzzEngine::Mix(themed);
        // As the travel does: the first land is laid out from whatever the themes gave it.
        if (maps.count > 0) {
            CampaignMap& first = maps[0];
            world.ClearMap();
            world.TakeMapFile(map);
            bool const laid = GenerateMapLayout(world, first, generator, nullptr, nullptr);
            FuzzEngine::Mix(laid);
            // A map that was laid out starts in a room it stamped.
            if (laid && world.FindRoomOrNull(RoomCoordX(first.startRoom), RoomCoordY(first.startRoom)) == nullptr) std::abort();
            FuzzEngine::Mix(world.rooms.count);
        }
        gLibrary = nullptr;
    }
    FuzzEngine::EndInput();
    return 0;
}
