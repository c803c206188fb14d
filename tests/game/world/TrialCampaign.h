// The trial campaign of data/game as the build packs it, stood up in a World the way the campaign loader
// does it (its one swatch from "TrialTiles.bmp" and its three files, then the map "Trial.map"), and its
// one room stamped from the map's four chunks. Shared by the world's tests and its benchmark.
#pragma once

#include <string>

#include "NBitmap.h"
#include "NStreamMgr.h"
#include "World.h"
#include "support/TestFiles.h"

namespace WorldTest {

// The trial room: chunks (0, 0), (1, 0), (0, 1), (1, 1) as its quarters, each giving its rows 0 to 12 (the
// trial map repeats row 12 as row 13). Stamped by hand: the world library sits below the level generator,
// and its tests keep one fixed room to look at rather than a generated one.
inline void StampTrialRoom(World& world, int32_t roomX, int32_t roomY) {
    WorldRoom& room = world.GetRoom(roomX, roomY);
    for (int qx = 0; qx < 2; ++qx) {
        for (int qy = 0; qy < 2; ++qy) {
            LayoutChunk const& chunk = world.chunks[qx][qy];
            for (int l = 0; l < WorldRoom::kLayers; ++l) {
                for (int x = 0; x < LayoutChunk::kWidth; ++x) {
                    for (int y = 0; y < 13; ++y) room.Tile(l, qx * 16 + x, qy * 13 + y) = chunk.Tile(l, x, y);
                }
            }
        }
    }
}

// Mounts Quenor.npk from beside the test program; false when it is not built.
inline bool MountGamePackage() {
    std::string const package = ProgramFolder() + "/Quenor.npk";
    return PathExists(package) && NStreamMgr::GetInstance()->AddPackage(package.c_str());
}

// The trial swatch (the sheet alone as the tile atlas), the trial map and room (0, 0) as the current
// rect, with the map's region current. False when the package's files are missing.
inline bool LoadTrialCampaign(World& world) {
    NBitmap sheet;
    if (!sheet.LoadBMP("TrialTiles.bmp")) return false;
    WorldSwatch swatch;
    swatch.atlasScaleU = 1.0f / static_cast<float>(sheet.width);
    swatch.atlasScaleV = 1.0f / static_cast<float>(sheet.height);
    world.LoadSwatchCollision("TrialTiles.col", swatch);
    world.LoadSwatchCustomTiles("TrialTiles.cus", swatch);
    world.LoadSwatchAnimations("TrialTiles.ani", swatch);
    world.swatches.push(swatch);
    world.LoadMap("Trial.map");
    if (world.chunks.count == 0 || world.fileRegions.count == 0) return false;
    StampTrialRoom(world, 0, 0);
    world.activeRegions.push(world.fileRegions[0]);
    world.currentRegion = 0;
    world.currentRect = RoomRect(0, 0, 1, 1);
    return true;
}

}  // namespace WorldTest
