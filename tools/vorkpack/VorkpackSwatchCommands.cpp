// The swatch compiler: one text gives the three files of a tile sheet's swatch.
//
//   # leading comment lines (kept by the dump when it is given the source with --like)
//   version MAJOR MINOR            the version bytes of all three files (1 0 when not given)
//   size COLUMNS ROWS              the sheet in 8 by 8 cells
//   type C NUMBER                  the grid character of a collision number that has no name
//   collision                      then ROWS lines of COLUMNS characters, one per cell:
//       . None  # Solid  ^ Deadly  = Ledge  ~ Water  i Ice  t Toxic  n NoClimb  e NoEffects  H Ladder
//       s Soft  h Hard  v VKill  k HKill  % Crumbling  q Quantum  r Reserved  w Water_Exit  E HintEdge
//       W HintWall  V VoidSolid  C Custom
//   animation NAME SECONDS [random] COLUMN ROW...   an animated tile: its frames, one cycle's length
//   custom NAME [DEFINITION]       a custom tile, its definition XML
//   entry NAME COLUMN ROW [DEFINITION]   one entry of the custom tile above
// Names and definitions are words or quoted texts ("\"", "\\", "\n", "\xHH" escapes).
//
// The dump writes this form back exactly (one blank line before "collision", before the first animation
// and before each custom tile), so a source written that way survives text -> files -> text unchanged.

#include "VorkpackSwatchCommands.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "NAtomicFile.h"
#include "VorkpackCommands.h"
#include "VorkpackWorldText.h"

namespace vorkpack {

namespace {

// Bounds a source text, both the one to compile and the one given with --like; the three binary
// files have the larger bound below.
constexpr size_t kMaxSwatchSourceBytes = 4u << 20;
constexpr size_t kMaxFileBytes = 64u << 20;
// Checked in both directions: the parser refuses a larger "size", and the dump refuses a larger
// grid, since its "size" line could not be read back.
constexpr long long kMaxSwatchCells = 4096;  // a side of the sheet in cells (32,768 pixels): beyond any atlas
// Digits and letters that the named types leave free, 46 in all. A character that gains a name has
// to leave this list, or a dumped "type" line would redefine it for the whole grid.
char const kSpareGridChars[] = "0123456789ABDFGIJKLMNOPQRSTUXYZabcdfgjlmopuxyz";

// Returns false in every case, so a caller can fail with one return statement. The right side is
// built in full before it is assigned, so "what" may refer to "error" itself, as it does when
// ParseSwatchText passes on the reason from SplitWorldWords.
bool SwatchLineError(std::string& error, int line, std::string const& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// The text is a printf format, so the grid character for Crumbling is written as two percent signs
// to print one.
void PrintSwatchHelp(FILE* out) {
    std::fprintf(out,
                 "usage: vorkpack swatch IN.txt OUT.col OUT.cus OUT.ani\n"
                 "       vorkpack swatch dump COL CUS ANI OUT.txt [--like SOURCE.txt]\n\n"
                 "A swatch text, one statement a line (leading \"#\" lines are comments):\n"
                 "  version MAJOR MINOR               the files' version bytes (1 0)\n"
                 "  size COLUMNS ROWS                 the sheet in 8 by 8 cells\n"
                 "  type C NUMBER                     a grid character for a collision number without a name\n"
                 "  collision                         then ROWS lines of COLUMNS characters:\n"
                 "      . None  # Solid  ^ Deadly  = Ledge  ~ Water  i Ice  t Toxic  n NoClimb  e NoEffects\n"
                 "      H Ladder  s Soft  h Hard  v VKill  k HKill  %% Crumbling  q Quantum  r Reserved\n"
                 "      w Water_Exit  E HintEdge  W HintWall  V VoidSolid  C Custom\n"
                 "  animation NAME SECONDS [random] COLUMN ROW ...   an animated tile and its frames\n"
                 "  custom NAME [DEFINITION]          a custom tile with its definition XML\n"
                 "  entry NAME COLUMN ROW [DEFINITION]   an entry of the custom tile above\n"
                 "Names and definitions are words or quoted texts (escapes \\\" \\\\ \\n \\xHH).\n\n"
                 "The dump writes the same form (with the leading comments of --like), so a text written as\n"
                 "the dump writes it comes back byte for byte.\n");
}

// RunDumpSwatch reuses one string for all three files, so it is emptied first and a failed read
// can't leave the preceding file's bytes in it.
bool ReadBinary(char const* path, std::string& bytes) {
    bytes.clear();
    return ReadText(path, bytes, kMaxFileBytes) && bytes.size() <= kMaxFileBytes;
}

bool WriteBinary(char const* path, std::string const& bytes) {
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

int RunCompileSwatch(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "vorkpack: swatch takes IN.txt OUT.col OUT.cus OUT.ani (see vorkpack swatch --help)\n");
        return kExitUsage;
    }
    std::string text, error;
    if (!ReadText(argv[0], text, kMaxSwatchSourceBytes)) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for a swatch text)\n", argv[0]);
        return kExitFailed;
    }
    SwatchText swatch;
    if (!ParseSwatchText(text, swatch, error)) {
        std::fprintf(stderr, "vorkpack: %s: %s\n", argv[0], error.c_str());
        return kExitFailed;
    }
    // All three files are built in memory before the first is written, so an error in the text
    // leaves the outputs untouched. The order here, collision, custom, animation, has to match
    // OUT.col OUT.cus OUT.ani in argv[1] to argv[3].
    std::string collision, custom, animation;
    swatch.collision.Write(collision);
    swatch.custom.Write(custom);
    swatch.animation.Write(animation);
    for (int i = 0; i < 3; ++i) {
        std::string const& bytes = i == 0 ? collision : (i == 1 ? custom : animation);
        if (!WriteBinary(argv[1 + i], bytes)) {
            std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1 + i]);
            return kExitFailed;
        }
    }
    return kExitOk;
}

// The leading comment lines of a text, each ended by a line feed.
std::string LeadingComments(std::string const& text) {
    std::string out;
    for (std::string const& raw : SplitLines(text)) {
        std::string const line = WithoutReturn(raw);
        size_t const first = line.find_first_not_of(" \t");
        // The block ends at the first line that is blank or a statement; a comment further down is
        // not kept. Spaces before the "#" are allowed and stay in the copy.
        if (first == std::string::npos || line[first] != '#') break;
        out += line + "\n";
    }
    return out;
}

// Quoting keeps a name one word when SplitWorldWords takes the line apart again; unquoted, a name
// with a space would shift the words after it.
std::string NameWord(std::string const& name) { return QuoteWorldText(name); }

int RunDumpSwatch(int argc, char** argv) {
    // Six arguments are accepted only with --like in fifth place, so the test for argc == 6
    // further down is enough to know that argv[5] is its source text.
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--like") == 0)) {
        std::fprintf(stderr, "vorkpack: swatch dump takes COL CUS ANI OUT.txt [--like SOURCE.txt]\n");
        return kExitUsage;
    }
    SwatchText swatch;
    std::string bytes, why;
    char const* const names[3] = {argv[0], argv[1], argv[2]};
    for (int i = 0; i < 3; ++i) {
        if (!ReadBinary(names[i], bytes)) {
            std::fprintf(stderr, "vorkpack: %s cannot be read\n", names[i]);
            return kExitFailed;
        }
        // Points into "bytes", which the next turn overwrites, so it holds for this turn only.
        uint8_t const* const data = reinterpret_cast<uint8_t const*>(bytes.data());
        bool const sound = i == 0 ? swatch.collision.Read(data, bytes.size(), &why)
                                  : (i == 1 ? swatch.custom.Read(data, bytes.size(), &why) : swatch.animation.Read(data, bytes.size(), &why));
        if (!sound) {
            std::fprintf(stderr, "vorkpack: %s is damaged: %s\n", names[i], why.c_str());
            return kExitFailed;
        }
    }
    SwatchCollisionFile const& grid = swatch.collision;
    if (grid.countA > kMaxSwatchCells || grid.countB > kMaxSwatchCells) {
        std::fprintf(stderr, "vorkpack: %s holds a grid larger than a swatch text can\n", names[0]);
        return kExitFailed;
    }
    std::string text;
    if (argc == 6) {
        std::string like;
        if (!ReadText(argv[5], like, kMaxSwatchSourceBytes)) {
            std::fprintf(stderr, "vorkpack: %s cannot be read\n", argv[5]);
            return kExitFailed;
        }
        text += LeadingComments(like);
        // The blank line ends the comment block, so a later dump that takes this text with --like
        // finds the same comments. Without leading comments no blank line is added.
        if (!text.empty()) text += "\n";
    }
    // A text has one version statement for all three files; its numbers are taken from the
    // collision file.
    if (grid.major != 1 || grid.minor != 0) text += "version " + std::to_string(grid.major) + " " + std::to_string(grid.minor) + "\n";
    // countB is the number of columns and countA the number of rows, so B is written first to give
    // COLUMNS ROWS.
    text += "size " + std::to_string(grid.countB) + " " + std::to_string(grid.countA) + "\n";
    // Numbers without a name get spare characters, in the order of their values.
    std::map<int, char> spare;
    // The first pass only collects the unnamed numbers; characters are given out once all are
    // known. The map is sorted by number, so the result doesn't depend on where a number first
    // appears: if 200 and then 90 turn up, both unnamed, 90 gets '0' and 200 gets '1'.
    for (uint8_t const type : grid.grid) {
        if (TileTypeChar(type) == 0 && spare.count(type) == 0) {
            // sizeof counts the terminating null, so it is 47 for 46 characters. With 45 numbers
            // collected, 46 >= 47 is false and one more fits; with 46 collected, a further one is
            // refused. This keeps the index "next" below within the list.
            if (spare.size() + 1 >= sizeof kSpareGridChars) {
                std::fprintf(stderr, "vorkpack: %s uses more unnamed collision numbers than a text has characters for\n", names[0]);
                return kExitFailed;
            }
            spare[type] = 0;
        }
    }
    size_t next = 0;
    for (auto& entry : spare) {
        entry.second = kSpareGridChars[next++];
        text += std::string("type ") + entry.second + " " + std::to_string(entry.first) + "\n";
    }
    // The "type" lines have to be out before this one: the parser takes the lines after it as grid
    // rows and refuses a "type" once the grid is done.
    text += "\ncollision\n";
    for (uint32_t r = 0; r < grid.countA; ++r) {
        for (uint32_t c = 0; c < grid.countB; ++c) {
            // The grid is stored column by column but written row by row. With 3 rows, column 2 of
            // row 1 is at 2 * 3 + 1 = 7. ParseSwatchText uses the same formula, and the two must
            // change together.
            uint8_t const type = grid.grid[size_t(c) * grid.countA + r];
            char const named = TileTypeChar(type);
            // The pass above gave each unnamed number in the grid an entry, so this lookup finds a
            // character and inserts nothing.
            text.push_back(named != 0 ? named : spare[type]);
        }
        text += "\n";
    }
    for (size_t i = 0; i < swatch.animation.animations.size(); ++i) {
        SwatchAnimationFile::Animation const& a = swatch.animation.animations[i];
        if (i == 0) text += "\n";
        text += "animation " + NameWord(a.name) + " " + FormatWorldFloat(a.duration) + (a.randomPhase ? " random" : "");
        for (auto const& frame : a.frames) text += " " + std::to_string(frame.first) + " " + std::to_string(frame.second);
        text += "\n";
    }
    for (SwatchCustomFile::Tile const& tile : swatch.custom.tiles) {
        // An empty definition is left out rather than written as an empty quoted text; the parser
        // leaves the field empty when the word is absent, so both mean the same. The tile's
        // entries must follow directly, because an "entry" line joins the latest "custom".
        text += "\ncustom " + NameWord(tile.name) + (tile.definition.empty() ? "" : " " + QuoteWorldText(tile.definition)) + "\n";
        for (SwatchCustomFile::Entry const& entry : tile.entries) {
            text += "entry " + NameWord(entry.name) + " " + std::to_string(entry.column) + " " + std::to_string(entry.row) +
                    (entry.definition.empty() ? "" : " " + QuoteWorldText(entry.definition)) + "\n";
        }
    }
    if (!WriteFileAtomically(argv[3], text.data(), text.size())) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[3]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

// Reads the text in one pass that switches between two modes: statements, and the grid rows that
// follow "collision". The result is reset first and filled as lines are read, so after a failure
// it holds whatever came before the bad line. "size" is required; without a "collision" statement
// the grid keeps the zeros "size" gave it.
bool ParseSwatchText(std::string const& text, SwatchText& swatch, std::string& error) {
    swatch = SwatchText();
    // A negative value means that no "size" has been seen, which also lets the "size" branch
    // refuse a second one.
    long long columns = -1, rows = -1;
    int gridType[256];
    for (int& t : gridType) t = -1;
    // Indexed by the character's byte; a negative entry means the character names no type. "type"
    // statements overwrite entries, so they act on the rows that come after them.
    for (int c = 0; c < 256; ++c) gridType[c] = TileTypeOfChar(static_cast<char>(c));
    bool inGrid = false, gridDone = false;
    long long gridRow = 0;
    int lineNumber = 0;
    std::vector<std::string> w;
    for (std::string const& raw : SplitLines(text)) {
        ++lineNumber;
        std::string const line = WithoutReturn(raw);
        // Comes before the blank and comment test because "#" is Solid inside the grid: a row such
        // as "#..#" would otherwise be skipped as a comment.
        if (inGrid) {
            if (static_cast<long long>(line.size()) != columns) return SwatchLineError(error, lineNumber, "expected " + std::to_string(columns) + " grid characters");
            for (long long c = 0; c < columns; ++c) {
                // Plain char may be signed, so without the cast a byte of 0x80 or above would give
                // a negative index.
                int const type = gridType[static_cast<unsigned char>(line[size_t(c)])];
                if (type < 0) return SwatchLineError(error, lineNumber, std::string("the character '") + line[size_t(c)] + "' names no collision type");
                swatch.collision.grid[size_t(c) * size_t(rows) + size_t(gridRow)] = static_cast<uint8_t>(type);
            }
            // After the last row, lines are read as statements again, and gridDone bars a second
            // grid.
            if (++gridRow == rows) {
                inGrid = false;
                gridDone = true;
            }
            continue;
        }
        if (IsBlankOrComment(line)) continue;
        if (!SplitWorldWords(line, w, error)) return SwatchLineError(error, lineNumber, error);
        long long a = 0, b = 0;
        // The range 0 to 255 is part of the condition, so the casts below lose nothing. A number
        // that fails it drops through the chain to the general error at the end.
        if (w[0] == "version" && w.size() == 3 && ParseWorldInt(w[1], 0, 255, a) && ParseWorldInt(w[2], 0, 255, b)) {
            swatch.collision.major = swatch.custom.major = swatch.animation.major = static_cast<uint8_t>(a);
            swatch.collision.minor = swatch.custom.minor = swatch.animation.minor = static_cast<uint8_t>(b);
        } else if (w[0] == "size" && w.size() == 3 && columns < 0 && ParseWorldInt(w[1], 0, kMaxSwatchCells, columns) && ParseWorldInt(w[2], 0, kMaxSwatchCells, rows)) {
            // ParseWorldInt stores straight into columns and rows. If only the rows are bad,
            // columns is already set, but the line then ends in the general error, so the
            // half-read size is not used.
            swatch.collision.countB = static_cast<uint32_t>(columns);
            swatch.collision.countA = static_cast<uint32_t>(rows);
            swatch.collision.grid.assign(size_t(columns) * size_t(rows), 0);
        } else if (w[0] == "type" && w.size() == 3 && w[1].size() == 1 && !gridDone && ParseWorldInt(w[2], 0, 255, a)) {
            // A character that already has a name may be given a new number too; the last
            // statement for a character wins.
            gridType[static_cast<unsigned char>(w[1][0])] = static_cast<int>(a);
        } else if (w[0] == "collision" && w.size() == 1) {
            if (columns < 0 || gridDone) return SwatchLineError(error, lineNumber, "\"collision\" comes once, after \"size\"");
            // A grid with no cells is done at once. With 0 rows, gridRow would go to 1 on the next
            // line and never equal rows, so the remaining statements would be taken as grid rows.
            inGrid = rows > 0 && columns > 0;
            gridDone = !inGrid;
        } else if (w[0] == "animation" && w.size() >= 3) {
            SwatchAnimationFile::Animation animation;
            animation.name = w[1];
            // Frames start at the fourth word, or the fifth after "random". The index can't pass
            // w.size(), which is at least 3, so the unsigned subtraction below doesn't wrap.
            // "animation fan 0.5 random 1 2 3 2" has 8 words; from index 4 there are 4 left,
            // giving the frames (1, 2) and (3, 2). No frames at all is accepted.
            size_t i = 3;
            if (!ParseWorldFloat(w[2], animation.duration)) return SwatchLineError(error, lineNumber, "expected the animation's seconds");
            if (i < w.size() && w[i] == "random") {
                animation.randomPhase = 1;
                ++i;
            }
            if ((w.size() - i) % 2 != 0) return SwatchLineError(error, lineNumber, "frames come as COLUMN ROW pairs");
            for (; i < w.size(); i += 2) {
                // Positions may be negative and are not compared with the sheet's size; the limits
                // only make sure that the casts to 32 bits keep the value.
                if (!ParseWorldInt(w[i], INT32_MIN, INT32_MAX, a) || !ParseWorldInt(w[i + 1], INT32_MIN, INT32_MAX, b)) {
                    return SwatchLineError(error, lineNumber, "a frame is not a COLUMN ROW pair of numbers");
                }
                animation.frames.push_back({static_cast<int32_t>(a), static_cast<int32_t>(b)});
            }
            swatch.animation.animations.push_back(animation);
        } else if (w[0] == "custom" && (w.size() == 2 || w.size() == 3)) {
            SwatchCustomFile::Tile tile;
            tile.name = w[1];
            if (w.size() == 3) tile.definition = w[2];
            swatch.custom.tiles.push_back(tile);
        } else if (w[0] == "entry" && (w.size() == 4 || w.size() == 5)) {
            // back() below needs a tile to exist. The entry joins the latest "custom", even if
            // other statements stand between them.
            if (swatch.custom.tiles.empty()) return SwatchLineError(error, lineNumber, "an entry comes after its \"custom\" line");
            SwatchCustomFile::Entry entry;
            entry.name = w[1];
            if (!ParseWorldInt(w[2], INT32_MIN, INT32_MAX, a) || !ParseWorldInt(w[3], INT32_MIN, INT32_MAX, b)) {
                return SwatchLineError(error, lineNumber, "expected the entry's COLUMN ROW");
            }
            entry.column = static_cast<int32_t>(a);
            entry.row = static_cast<int32_t>(b);
            if (w.size() == 5) entry.definition = w[4];
            swatch.custom.tiles.back().entries.push_back(entry);
        } else {
            // Also reached by known statements with a wrong number of words, a number out of range
            // or a wrong place, such as a second "size" or a "type" after the grid, hence "here"
            // in the message.
            return SwatchLineError(error, lineNumber, "\"" + w[0] + "\" is not a swatch statement here (see vorkpack swatch --help)");
        }
    }
    // Still in grid mode when the text ran out, so at least one row is missing.
    if (inGrid) return SwatchLineError(error, lineNumber, "the collision grid has fewer rows than its size says");
    if (columns < 0) return SwatchLineError(error, lineNumber, "no \"size\" line");
    return true;
}

// Called with no arguments, it prints the help to stderr and returns the usage code; help that was
// asked for goes to stdout and counts as success.
int RunSwatch(int argc, char** argv) {
    if (argc < 1 || std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0) {
        PrintSwatchHelp(argc < 1 ? stderr : stdout);
        return argc < 1 ? kExitUsage : kExitOk;
    }
    // The first word decides, so a source file named just "dump" would need a path such as
    // "./dump". The word is dropped before the call, and RunDumpSwatch counts its arguments from
    // COL at 0.
    if (std::strcmp(argv[0], "dump") == 0) return RunDumpSwatch(argc - 1, argv + 1);
    return RunCompileSwatch(argc, argv);
}

}  // namespace vorkpack
