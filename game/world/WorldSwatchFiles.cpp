// The World's swatch readers: the collision, custom-tile and animation files of one swatch.
#include <string>

#include "NDefFileNode.h"
#include "NLogger.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "SwatchFiles.h"
#include "World.h"

namespace {

// Reads the named file through the stream sources into the record; false when no file is named, or when
// the named one is missing or damaged (both warned of: a swatch's files are shipped data).
template <class File>
bool ReadSwatchFile(char const* what, char const* fileName, File& file) {
    // A swatch may do without this file, so a null or empty name returns false with no warning;
    // only a named file that fails to load is logged.
    if (fileName == nullptr || fileName[0] == '\0') return false;
    char* bytes = nullptr;
    int size = 0;
    if (!NStreamMgr::GetInstance()->ReadFile(fileName, &bytes, &size, NStreamMgr::kLookInSources, false)) {
        LogWarning(FormatString("The tiles' %s file \"%s\" is missing or unreadable", what, fileName));
        return false;
    }
    std::string why;
    bool const sound = file.Read(reinterpret_cast<uint8_t const*>(bytes), static_cast<size_t>(size), &why);
    // ReadFile hands over a buffer that must be released here with delete[]. Doing so before the
    // result is looked at covers a refused file as well as an accepted one.
    delete[] bytes;
    if (!sound) LogWarning(FormatString("The tiles' %s file \"%s\" is refused: %s", what, fileName, why.c_str()));
    return sound;
}

NString Text(std::string const& text) { return NString(text.c_str(), static_cast<int>(text.size())); }

// The node parsed from a definition text; an empty text keeps an empty node.
NDefFileNode Definition(std::string const& text) {
    // The text is parsed into a local NDefFile, and what the caller gets is that file as a node.
    NDefFile definition;
    if (!text.empty()) definition.LoadXMLFromText(text.c_str(), static_cast<int>(text.size()));
    return definition;
}

}  // namespace

// The file is read into a local record first and handed on only once it was accepted, so on false
// the swatch keeps the grid and counts it had.
bool World::LoadSwatchCollision(char const* fileName, WorldSwatch& swatch) {
    SwatchCollisionFile file;
    if (!ReadSwatchFile("collision", fileName, file)) return false;
    TakeSwatchCollision(file, swatch);
    return true;
}

void World::TakeSwatchCollision(SwatchCollisionFile const& file, WorldSwatch& swatch) {
    // The counts and the grid must change together, because CollisionType uses countA as the
    // stride and the grid's size as its limit. The bytes keep the file's order: with countA 16,
    // column 2, row 3 is byte 2 x 16 + 3 = 35.
    swatch.countA = file.countA;
    swatch.countB = file.countB;
    swatch.collision.erase(0, swatch.collision.count);
    swatch.collision.setSize(static_cast<uint32_t>(file.grid.size()));
    for (size_t i = 0; i < file.grid.size(); ++i) swatch.collision[static_cast<uint32_t>(i)] = file.grid[i];
}

bool World::LoadSwatchCustomTiles(char const* fileName, WorldSwatch& swatch) {
    SwatchCustomFile file;
    if (!ReadSwatchFile("custom-tile", fileName, file)) return false;
    TakeSwatchCustomTiles(file, swatch);
    return true;
}

void World::TakeSwatchCustomTiles(SwatchCustomFile const& file, WorldSwatch& swatch) {
    // The old list is emptied first, so a second load replaces the tiles instead of appending.
    // File order must be kept, since a kCustom WorldTile names its custom tile by index in this
    // list.
    swatch.customTiles.erase(0, swatch.customTiles.count);
    for (SwatchCustomFile::Tile const& stored : file.tiles) {
        SwatchCustomTile tile;
        tile.name = Text(stored.name);
        tile.definitionText = Text(stored.definition);
        for (SwatchCustomFile::Entry const& storedEntry : stored.entries) {
            SwatchCustomTileEntry entry;
            entry.name = Text(storedEntry.name);
            entry.definitionText = Text(storedEntry.definition);
            entry.definition = Definition(storedEntry.definition);
            entry.cell = SwatchCell(storedEntry.column, storedEntry.row);
            tile.entries.push(entry);
        }
        tile.definition = Definition(stored.definition);
        // The tile is pushed last, once its entries and definition are filled in.
        swatch.customTiles.push(tile);
    }
}

bool World::LoadSwatchAnimations(char const* fileName, WorldSwatch& swatch) {
    SwatchAnimationFile file;
    if (!ReadSwatchFile("animation", fileName, file)) return false;
    TakeSwatchAnimations(file, swatch);
    return true;
}

void World::TakeSwatchAnimations(SwatchAnimationFile const& file, WorldSwatch& swatch) {
    // As with custom tiles, the list is replaced and keeps the file's order: a kAnimated WorldTile
    // holds an index into it.
    swatch.animations.erase(0, swatch.animations.count);
    for (SwatchAnimationFile::Animation const& stored : file.animations) {
        SwatchAnimation animation;
        animation.name = Text(stored.name);
        // A stored frame is a pair of column, then row: (3, 5) becomes column 3, row 5.
        for (auto const& frame : stored.frames) animation.frames.push(SwatchCell(frame.first, frame.second));
        animation.duration = stored.duration;
        // Any stored value other than 0 turns the random phase on.
        animation.randomPhase = stored.randomPhase != 0;
        swatch.animations.push(animation);
    }
}
