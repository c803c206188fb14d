// The map compiler: a campaign's chunk library, regions and entity placements as text, compiled to the
// map file the world reads, and dumped back.
//
//   # leading comment lines (kept by the dump when it is given the source with --like)
//   map MAJOR MINOR                  the file's version (5 1 when not given)
//   size WIDTH HEIGHT LAYERS         tiles of a chunk and its layers (16 14 3 when not given)
//   swatch INDEX PATH                the swatch text of swatch INDEX (a path beside this text): the
//                                    collision types the tile lines name are checked against it
//   tile C KIND COLUMN ROW [swatch S] [palette P] [TYPE]
//                                    the grid character C: KIND plain, animated, custom, empty or a
//                                    number; the cell (or animation, custom tile) COLUMN ROW of swatch S;
//                                    the stored sub-palette byte P (the world draws sub-palette P + 1;
//                                    255 none); TYPE the collision type it has ("Solid"...)
//   chunk X Y                        a chunk of the library, up to "end":
//     bytes B0 .. B8                 its nine generator bytes (from 5.0)
//     instance ID                    an entity instance placed in it (8 hex digits; its definition is
//                                    "<campaign>_EntInst_<ID>.ndd")
//     layer N                        then HEIGHT rows of WIDTH grid characters; a layer left out holds
//                                    plain cell (0, 0) everywhere
//   end
//   region X Y WIDTH HEIGHT [color AARRGGBB]   a region of rooms
//   properties TEXT                  the properties (XML) of the region above
//   pair A B                         an entry of the pair list (from 4.4)
//
// The dump writes this form back; given the source with --like it keeps its comments, swatch lines and
// tile characters, so a source written as the dump writes it comes back byte for byte.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MapFile.h"
#include "NAtomicFile.h"
#include "NDefFileNode.h"
#include "TileRules.h"
#include "VorkpackCommands.h"
#include "VorkpackSwatchCommands.h"
#include "VorkpackWorldText.h"

namespace vorkpack {

namespace {

constexpr size_t kMaxMapSourceBytes = 16u << 20;
constexpr size_t kMaxMapBytes = 256u << 20;
constexpr long long kMaxMapSide = 256;    // tiles of a chunk side in a text; far beyond the 16 by 14 of a real map
constexpr long long kMaxLayers = 16;
char const kKindWords[4][9] = {"plain", "animated", "custom", "empty"};
char const kSpareTileChars[] =
    "abcdfgjlmopquxyzABDFGIJKLMNOPQRSTUXYZ0123456789!$&'()*+,-/:;<>?@[]_`{|}";

struct LegendEntry {
    char c = 0;
    MapFileTile tile;
    int type = -1;  // the collision type the line names; -1 none
};

// What a text holds besides the map itself: where it came from, its comments, swatch sources and legend.
struct MapSource {
    std::string folder;      // of the text, ending in "/" (or empty)
    std::string comments;    // the leading comment lines
    std::map<int, std::string> swatchPaths;
    std::vector<LegendEntry> legend;
};

bool LineError(std::string& error, int line, std::string const& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

void PrintMapHelp(FILE* out) {
    std::fprintf(out,
                 "usage: vorkpack map IN.txt OUT.map\n"
                 "       vorkpack map dump IN.map OUT.txt [--like SOURCE.txt]\n\n"
                 "A map text, one statement a line (leading \"#\" lines are comments):\n"
                 "  map MAJOR MINOR                  the file version (5 1)\n"
                 "  size WIDTH HEIGHT LAYERS         a chunk's tiles and layers (16 14 3)\n"
                 "  swatch INDEX PATH                the swatch text whose collision types the tile lines name\n"
                 "  tile C KIND COLUMN ROW [swatch S] [palette P] [TYPE]\n"
                 "                                   grid character C: KIND plain|animated|custom|empty|N,\n"
                 "                                   cell COLUMN ROW of swatch S, stored sub-palette byte P\n"
                 "                                   (drawn with sub-palette P + 1, 255 none), collision TYPE\n"
                 "  chunk X Y ... end                a chunk of the library holding:\n"
                 "    bytes B0 .. B8                 its generator bytes (from 5.0)\n"
                 "    instance ID                    a placed entity instance (8 hex digits)\n"
                 "    layer N                        then HEIGHT rows of WIDTH grid characters\n"
                 "  region X Y WIDTH HEIGHT [color AARRGGBB]   a region of rooms\n"
                 "  properties TEXT                  the region's properties (XML, quoted)\n"
                 "  pair A B                         a pair (from 4.4)\n\n"
                 "The dump writes the same form; with --like SOURCE it keeps the source's comments, swatch\n"
                 "lines and tile characters, so a text written as the dump writes it comes back byte for byte.\n");
}

std::string FolderOf(std::string const& path) {
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TileWords(MapFileTile const& t) {
    std::string out = t.kind < 4 ? kKindWords[t.kind] : std::to_string(t.kind);
    out += " " + std::to_string(t.column) + " " + std::to_string(t.row);
    if (t.swatch != 0) out += " swatch " + std::to_string(t.swatch);
    if (t.subpalette != 0) out += " palette " + std::to_string(t.subpalette);
    return out;
}

// The swatches named by swatch lines, read once.
class SwatchTypes {
public:
    explicit SwatchTypes(MapSource const& s) : source(s) {}

    // The collision type of a tile by its swatch's text: 1 known (type set), 0 no swatch text for it,
    // -1 the swatch text is wrong (error set).
    int TypeOf(MapFileTile const& tile, int& type, std::string& error) {
        auto const path = source.swatchPaths.find(tile.swatch);
        if (path == source.swatchPaths.end()) return 0;
        auto loaded = swatches.find(tile.swatch);
        if (loaded == swatches.end()) {
            std::string text;
            SwatchText swatch;
            if (!ReadText((source.folder + path->second).c_str(), text, kMaxMapSourceBytes) || !ParseSwatchText(text, swatch, error)) {
                error = path->second + ": " + (error.empty() ? std::string("cannot be read") : error);
                return -1;
            }
            loaded = swatches.emplace(tile.swatch, swatch).first;
        }
        SwatchText const& swatch = loaded->second;
        type = 0;
        if (tile.column == -1 || tile.row == -1) return 1;
        int column = tile.column, row = tile.row;
        if (tile.kind == 1) {
            auto const& animations = swatch.animation.animations;
            if (tile.column < 0 || size_t(tile.column) >= animations.size() || animations[size_t(tile.column)].frames.empty()) return 1;
            column = animations[size_t(tile.column)].frames[0].first;
            row = animations[size_t(tile.column)].frames[0].second;
        } else if (tile.kind == 2) {
            auto const& customs = swatch.custom.tiles;
            if (tile.column < 0 || size_t(tile.column) >= customs.size()) return 1;
            SwatchCustomTile custom;
            NDefFile definition;
            std::string const& xml = customs[size_t(tile.column)].definition;
            if (!xml.empty()) definition.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
            custom.definition = definition;
            for (auto const& entry : customs[size_t(tile.column)].entries) {
                SwatchCustomTileEntry e;
                e.cell = SwatchCell(entry.column, entry.row);
                custom.entries.push(e);
            }
            SwatchCell cell;
            if (!ResolveCustomTileCell(custom, kCustomTileForCollision, cell)) return 1;
            column = cell.column;
            row = cell.row;
        } else if (tile.kind != 0) {
            column = 0;
            row = 0;
        }
        SwatchCollisionFile const& grid = swatch.collision;
        if (column >= 0 && row >= 0 && uint32_t(row) < grid.countA && uint64_t(column) * grid.countA + uint64_t(row) < grid.grid.size()) {
            type = grid.grid[size_t(column) * grid.countA + size_t(row)];
        }
        return 1;
    }

private:
    MapSource const& source;
    std::map<int, SwatchText> swatches;
};

bool ParseTileLine(std::vector<std::string> const& w, LegendEntry& entry, std::string& why) {
    long long v = 0;
    if (w.size() < 5 || w[1].size() != 1 || w[1][0] == ' ' || w[1][0] == '"') {
        why = "expected \"tile C KIND COLUMN ROW\" with a one-character C";
        return false;
    }
    entry.c = w[1][0];
    int kind = -1;
    for (int k = 0; k < 4; ++k) {
        if (w[2] == kKindWords[k]) kind = k;
    }
    if (kind < 0 && ParseWorldInt(w[2], 0, 255, v)) kind = static_cast<int>(v);
    if (kind < 0) {
        why = "the kind is plain, animated, custom, empty or a number 0..255";
        return false;
    }
    entry.tile.kind = static_cast<uint8_t>(kind);
    long long column = 0, row = 0;
    if (!ParseWorldInt(w[3], -128, 127, column) || !ParseWorldInt(w[4], -128, 127, row)) {
        why = "COLUMN and ROW are numbers -128..127";
        return false;
    }
    entry.tile.column = static_cast<int8_t>(column);
    entry.tile.row = static_cast<int8_t>(row);
    size_t i = 5;
    if (i + 1 < w.size() && w[i] == "swatch") {
        if (!ParseWorldInt(w[i + 1], 0, 255, v)) return why = "the swatch is a number 0..255", false;
        entry.tile.swatch = static_cast<uint8_t>(v);
        i += 2;
    }
    if (i + 1 < w.size() && w[i] == "palette") {
        if (!ParseWorldInt(w[i + 1], 0, 255, v)) return why = "the palette is a number 0..255", false;
        entry.tile.subpalette = static_cast<uint8_t>(v);
        i += 2;
    }
    if (i < w.size()) {
        entry.type = TileTypeFromWord(w[i]);
        if (entry.type < 0 || i + 1 != w.size()) return why = "\"" + w[i] + "\" is no collision type (Solid, Ledge...)", false;
    }
    return true;
}

bool ParseMapText(std::string const& text, std::string const& folder, MapFile& map, MapSource& source, std::string& error) {
    map = MapFile();
    source = MapSource();
    source.folder = folder;
    bool sizeSeen = false, versionSeen = false, headerDone = false, leading = true;
    MapFileTile legendTile[256];
    bool inLegend[256] = {};
    MapFileChunk* chunk = nullptr;
    MapFileRegion* region = nullptr;
    int layer = -1;
    long long gridRow = 0;
    std::vector<bool> layerSeen;
    int lineNumber = 0;
    std::vector<std::string> w;
    for (std::string const& raw : SplitLines(text)) {
        ++lineNumber;
        std::string const line = WithoutReturn(raw);
        if (layer >= 0) {
            if (line.size() != map.width) return LineError(error, lineNumber, "expected " + std::to_string(map.width) + " grid characters");
            for (uint32_t x = 0; x < map.width; ++x) {
                unsigned char const c = static_cast<unsigned char>(line[x]);
                if (!inLegend[c]) return LineError(error, lineNumber, std::string("the character '") + line[x] + "' has no tile line");
                chunk->tiles[map.Index(x, uint32_t(gridRow), uint32_t(layer))] = legendTile[c];
            }
            if (++gridRow == map.height) layer = -1;
            continue;
        }
        if (IsBlankOrComment(line)) {
            if (leading && !line.empty() && line.find_first_not_of(" \t") != std::string::npos) source.comments += line + "\n";
            else if (leading && !source.comments.empty()) leading = false;
            continue;
        }
        leading = false;
        if (!SplitWorldWords(line, w, error)) return LineError(error, lineNumber, error);
        long long a = 0, b = 0, c = 0, d = 0;
        std::string const& word = w[0];
        if (chunk != nullptr) {
            if (word == "end" && w.size() == 1) {
                chunk = nullptr;
            } else if (word == "bytes" && w.size() == 10) {
                if (!map.AtLeast(5, 0)) return LineError(error, lineNumber, "chunk bytes come with version 5.0");
                for (int i = 0; i < 9; ++i) {
                    if (!ParseWorldInt(w[size_t(i) + 1], 0, 255, a)) return LineError(error, lineNumber, "a chunk byte is a number 0..255");
                    chunk->bytes[i] = static_cast<uint8_t>(a);
                }
            } else if (word == "instance" && w.size() == 2 && w[1].size() == 8 && w[1].find_first_not_of("0123456789abcdef") == std::string::npos) {
                MapFileInstance instance;
                instance.id = static_cast<uint32_t>(std::stoul(w[1], nullptr, 16));
                chunk->instances.push_back(instance);
            } else if (word == "layer" && w.size() == 2 && ParseWorldInt(w[1], 0, static_cast<long long>(map.layers) - 1, a)) {
                if (layerSeen[size_t(a)]) return LineError(error, lineNumber, "the layer is given twice");
                layerSeen[size_t(a)] = true;
                layer = static_cast<int>(a);
                gridRow = 0;
                if (map.height == 0 || map.width == 0) layer = -1;
            } else {
                return LineError(error, lineNumber, "\"" + word + "\" is not a chunk statement (bytes, instance ID in 8 lower-case hex digits, layer N, end)");
            }
            continue;
        }
        if (word == "map" && w.size() == 3 && !headerDone && !versionSeen && ParseWorldInt(w[1], 0, 255, a) && ParseWorldInt(w[2], 0, 255, b)) {
            map.major = static_cast<uint8_t>(a);
            map.minor = static_cast<uint8_t>(b);
            versionSeen = true;
        } else if (word == "size" && w.size() == 4 && !headerDone && !sizeSeen && ParseWorldInt(w[1], 0, kMaxMapSide, a) && ParseWorldInt(w[2], 0, kMaxMapSide, b) &&
                   ParseWorldInt(w[3], 0, kMaxLayers, c)) {
            map.width = uint32_t(a);
            map.height = uint32_t(b);
            map.layers = uint32_t(c);
            sizeSeen = true;
        } else if (word == "swatch" && w.size() == 3 && ParseWorldInt(w[1], 0, 255, a)) {
            if (source.swatchPaths.count(int(a)) != 0) return LineError(error, lineNumber, "the swatch is given twice");
            source.swatchPaths[int(a)] = w[2];
        } else if (word == "tile") {
            LegendEntry entry;
            std::string why;
            if (!ParseTileLine(w, entry, why)) return LineError(error, lineNumber, why);
            unsigned char const key = static_cast<unsigned char>(entry.c);
            if (inLegend[key]) return LineError(error, lineNumber, std::string("'") + entry.c + "' has a tile line already");
            for (LegendEntry const& other : source.legend) {
                if (other.tile == entry.tile) return LineError(error, lineNumber, std::string("'") + other.c + "' stands for that tile already");
            }
            SwatchTypes types(source);
            int actual = 0;
            int const known = entry.type >= 0 ? types.TypeOf(entry.tile, actual, error) : 0;
            if (known < 0) return LineError(error, lineNumber, error);
            if (known > 0 && actual != entry.type) {
                char const* const name = TileTypeWord(actual);
                return LineError(error, lineNumber, std::string("'") + entry.c + "' collides as " + (name != nullptr ? name : std::to_string(actual)) +
                                                        " in swatch " + std::to_string(entry.tile.swatch) + ", not as " + w.back());
            }
            inLegend[key] = true;
            legendTile[key] = entry.tile;
            source.legend.push_back(entry);
        } else if (word == "chunk" && w.size() == 3 && ParseWorldInt(w[1], INT32_MIN, INT32_MAX, a) && ParseWorldInt(w[2], INT32_MIN, INT32_MAX, b)) {
            headerDone = true;
            map.chunks.emplace_back();
            chunk = &map.chunks.back();
            chunk->x = int32_t(a);
            chunk->y = int32_t(b);
            chunk->tiles.assign(size_t(map.TileCount()), MapFileTile());
            layerSeen.assign(map.layers, false);
            region = nullptr;
        } else if (word == "region" && (w.size() == 5 || (w.size() == 7 && w[5] == "color")) && ParseWorldInt(w[1], INT32_MIN, INT32_MAX, a) &&
                   ParseWorldInt(w[2], INT32_MIN, INT32_MAX, b) && ParseWorldInt(w[3], INT32_MIN, INT32_MAX, c) && ParseWorldInt(w[4], INT32_MIN, INT32_MAX, d)) {
            headerDone = true;
            map.regions.emplace_back();
            region = &map.regions.back();
            region->x = int32_t(a);
            region->y = int32_t(b);
            region->width = int32_t(c);
            region->height = int32_t(d);
            if (w.size() == 7) {
                if (!map.AtLeast(3, 1)) return LineError(error, lineNumber, "region colours come with version 3.1");
                if (w[6].size() != 8 || w[6].find_first_not_of("0123456789ABCDEF") != std::string::npos) {
                    return LineError(error, lineNumber, "the colour is AARRGGBB in upper-case hex digits");
                }
                region->hasColor = 1;
                region->color = static_cast<uint32_t>(std::stoul(w[6], nullptr, 16));
            }
        } else if (word == "properties" && w.size() == 2) {
            if (region == nullptr || !region->properties.empty()) return LineError(error, lineNumber, "properties come once, after their region");
            if (!map.AtLeast(3, 1)) return LineError(error, lineNumber, "region properties come with version 3.1");
            region->properties = w[1];
        } else if (word == "pair" && w.size() == 3 && ParseWorldInt(w[1], INT32_MIN, INT32_MAX, a) && ParseWorldInt(w[2], INT32_MIN, INT32_MAX, b)) {
            if (!map.AtLeast(4, 4)) return LineError(error, lineNumber, "pairs come with version 4.4");
            headerDone = true;
            map.pairs.push_back({int32_t(a), int32_t(b)});
        } else {
            return LineError(error, lineNumber, "\"" + word + "\" is not a map statement here (see vorkpack map --help)");
        }
    }
    if (layer >= 0) return LineError(error, lineNumber, "a layer has fewer rows than the size says");
    if (chunk != nullptr) return LineError(error, lineNumber, "the last chunk has no \"end\"");
    return true;
}

int RunCompileMap(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "vorkpack: map takes IN.txt OUT.map (see vorkpack map --help)\n");
        return kExitUsage;
    }
    std::string text, error;
    if (!ReadText(argv[0], text, kMaxMapSourceBytes)) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for a map text)\n", argv[0]);
        return kExitFailed;
    }
    MapFile map;
    MapSource source;
    if (!ParseMapText(text, FolderOf(argv[0]), map, source, error)) {
        std::fprintf(stderr, "vorkpack: %s: %s\n", argv[0], error.c_str());
        return kExitFailed;
    }
    std::string bytes;
    map.Write(bytes);
    if (!WriteFileAtomically(argv[1], bytes.data(), bytes.size())) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

int RunDumpMap(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--like") == 0)) {
        std::fprintf(stderr, "vorkpack: map dump takes IN.map OUT.txt [--like SOURCE.txt]\n");
        return kExitUsage;
    }
    std::string bytes, why, error;
    if (!ReadText(argv[0], bytes, kMaxMapBytes) || bytes.size() > kMaxMapBytes) {
        std::fprintf(stderr, "vorkpack: %s cannot be read\n", argv[0]);
        return kExitFailed;
    }
    MapFile map;
    if (!map.Read(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), &why)) {
        std::fprintf(stderr, "vorkpack: %s is damaged: %s\n", argv[0], why.c_str());
        return kExitFailed;
    }
    if (map.width > kMaxMapSide || map.height > kMaxMapSide || map.layers > kMaxLayers) {
        std::fprintf(stderr, "vorkpack: %s has chunks larger than a map text can hold\n", argv[0]);
        return kExitFailed;
    }
    MapSource source;
    if (argc == 4) {
        std::string like;
        MapFile ignored;
        if (!ReadText(argv[3], like, kMaxMapSourceBytes) || !ParseMapText(like, FolderOf(argv[3]), ignored, source, error)) {
            std::fprintf(stderr, "vorkpack: %s: %s\n", argv[3], error.empty() ? "cannot be read" : error.c_str());
            return kExitFailed;
        }
    }
    // Tiles the source has no character for get spare ones, in the order they are first met.
    bool used[256] = {};
    for (LegendEntry const& entry : source.legend) used[static_cast<unsigned char>(entry.c)] = true;
    size_t spare = 0;
    auto charOf = [&](MapFileTile const& tile, char& c) {
        for (LegendEntry const& entry : source.legend) {
            if (entry.tile == tile) {
                c = entry.c;
                return true;
            }
        }
        while (spare + 1 < sizeof kSpareTileChars && used[static_cast<unsigned char>(kSpareTileChars[spare])]) ++spare;
        if (spare + 1 >= sizeof kSpareTileChars) return false;
        LegendEntry entry;
        entry.c = kSpareTileChars[spare++];
        entry.tile = tile;
        source.legend.push_back(entry);
        c = entry.c;
        return true;
    };
    std::string chunks;
    for (MapFileChunk const& chunk : map.chunks) {
        chunks += "\nchunk " + std::to_string(chunk.x) + " " + std::to_string(chunk.y) + "\n";
        bool anyByte = false;
        for (uint8_t const b : chunk.bytes) anyByte = anyByte || b != 0;
        if (anyByte && map.AtLeast(5, 0)) {
            chunks += "bytes";
            for (uint8_t const b : chunk.bytes) chunks += " " + std::to_string(b);
            chunks += "\n";
        }
        for (MapFileInstance const& instance : chunk.instances) {
            char id[16];
            std::snprintf(id, sizeof id, "%08x", instance.id);
            chunks += std::string("instance ") + id + "\n";
        }
        for (uint32_t l = 0; l < map.layers; ++l) {
            bool plain = true;
            for (uint32_t x = 0; x < map.width && plain; ++x) {
                for (uint32_t y = 0; y < map.height && plain; ++y) plain = chunk.tiles[map.Index(x, y, l)] == MapFileTile();
            }
            if (plain) continue;
            chunks += "layer " + std::to_string(l) + "\n";
            for (uint32_t y = 0; y < map.height; ++y) {
                for (uint32_t x = 0; x < map.width; ++x) {
                    char c = 0;
                    if (!charOf(chunk.tiles[map.Index(x, y, l)], c)) {
                        std::fprintf(stderr, "vorkpack: %s uses more kinds of tiles than a map text has characters for\n", argv[0]);
                        return kExitFailed;
                    }
                    chunks.push_back(c);
                }
                chunks += "\n";
            }
        }
        chunks += "end\n";
    }

    std::string text = source.comments;
    if (!text.empty()) text += "\n";
    text += "map " + std::to_string(map.major) + " " + std::to_string(map.minor) + "\n";
    text += "size " + std::to_string(map.width) + " " + std::to_string(map.height) + " " + std::to_string(map.layers) + "\n";
    for (auto const& path : source.swatchPaths) text += "swatch " + std::to_string(path.first) + " " + path.second + "\n";
    if (!source.legend.empty()) text += "\n";
    SwatchTypes types(source);
    for (LegendEntry const& entry : source.legend) {
        text += std::string("tile ") + entry.c + " " + TileWords(entry.tile);
        int type = 0;
        int const known = types.TypeOf(entry.tile, type, error);
        if (known < 0) {
            std::fprintf(stderr, "vorkpack: %s\n", error.c_str());
            return kExitFailed;
        }
        if (known > 0) text += std::string(" ") + (TileTypeWord(type) != nullptr ? TileTypeWord(type) : std::to_string(type).c_str());
        text += "\n";
    }
    text += chunks;
    for (MapFileRegion const& region : map.regions) {
        text += "\nregion " + std::to_string(region.x) + " " + std::to_string(region.y) + " " + std::to_string(region.width) + " " + std::to_string(region.height);
        if (region.hasColor != 0) {
            char color[16];
            std::snprintf(color, sizeof color, "%08X", region.color);
            text += std::string(" color ") + color;
        }
        text += "\n";
        if (!region.properties.empty()) text += "properties " + QuoteWorldText(region.properties) + "\n";
    }
    if (!map.pairs.empty()) text += "\n";
    for (auto const& pair : map.pairs) text += "pair " + std::to_string(pair.first) + " " + std::to_string(pair.second) + "\n";
    if (!WriteFileAtomically(argv[1], text.data(), text.size())) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int RunMap(int argc, char** argv) {
    if (argc < 1 || std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0) {
        PrintMapHelp(argc < 1 ? stderr : stdout);
        return argc < 1 ? kExitUsage : kExitOk;
    }
    if (std::strcmp(argv[0], "dump") == 0) return RunDumpMap(argc - 1, argv + 1);
    return RunCompileMap(argc, argv);
}

}  // namespace vorkpack
