// vorkpack: makes, lists and extracts the engine's packages with the engine's own package code, and
// compiles definition files from XML, palettes and small pictures from text to their binary forms.
// Each subcommand is one row of the table below; adding a command is adding a row.

#include <cstdio>
#include <cstring>

#include "VorkpackCommands.h"
#include "VorkpackSwatchCommands.h"
#include "VorkpackTuneCommands.h"

namespace {

// One row ties the word typed on the command line to the function that handles it. Rows are filled
// by position, so a field added or moved here has to be added or moved in each row of the table
// too.
struct Command {
    char const* name;
    char const* arguments;
    char const* summary;
    // The result is returned from main unchanged and becomes the process's exit status, so a
    // handler has to follow the codes that the help text lists. Unlike in main, argv[0] here is
    // the first real argument, not a program name, and argc may be 0.
    int (*run)(int argc, char** argv);  // the arguments after the command's name
};

// The lookup runs from top to bottom and stops at the first match, so a second row with the same
// name would never run. The help lists the rows in this same order. The argument and summary texts
// are only printed, never parsed: changing them does not change what a command accepts.
Command const kCommands[] = {
    {"create", "OUT.npk DIR", "pack every file under DIR, named by its path relative to DIR with \"/\" separators, in sorted order", vorkpack::RunCreate},
    {"list", "PKG", "print each entry's name, offset and size, separated by tabs, in directory order", vorkpack::RunList},
    {"extract", "PKG DIR", "write every entry under DIR; refuses absolute names and names with \"..\"", vorkpack::RunExtract},
    {"compile", "IN.xml OUT.ndd", "compile a definition file from its XML form to the binary form", vorkpack::RunCompile},
    {"dump", "FILE.ndd", "print a binary definition file as XML", vorkpack::RunDump},
    {"palette", "IN.txt OUT.pal", "compile a palette from its text form (\"R G B A\" a line, \"#\" comments) to a RIFF palette", vorkpack::RunPalette},
    {"bitmap", "IN.txt OUT.bmp|OUT.dds", "compile a picture from its text form (\"W H\", then rows of RRGGBB or RRGGBBAA colours, top row first) to a 24-bit BMP, or to a 32-bit DDS with alpha when OUT ends in .dds", vorkpack::RunBitmap},
    {"mesh", "IN.txt OUT.m3d [--upright]", "extrude a text mask of cells (\"W H DEPTH UNIT CX CY\", then rows of X and .) into a block mesh file (.m3d 2.1)", vorkpack::RunMesh},
    {"font", "DESCRIPTION.font.txt OUT.uv OUT.dds", "bake a glyph table and its sheet from a font file through FreeType (vorkpack font --help)", vorkpack::RunFont},
    {"map", "IN.txt OUT.map | dump IN.map OUT.txt [--like TEXT]", "compile a map text (chunks, regions, placed instances) to a map file, or dump one back to text (vorkpack map --help)", vorkpack::RunMap},
    {"sheet", "IN.txt OUT.bmp", "compile a tile sheet drawn in the palette form of \"bitmap\" to an 8-bit indexed BMP (vorkpack sheet --help)", vorkpack::RunSheet},
    {"swatch", "IN.txt OUT.col OUT.cus OUT.ani | dump COL CUS ANI OUT.txt [--like TEXT]", "compile a swatch text to its collision, custom-tile and animation files, or dump them back to text (vorkpack swatch --help)", vorkpack::RunSwatch},
    {"ntsc", "palette OUT.pal | fade ROWS OUT.dds | lut OUT.dds [options]", "the console palette and the look-up images from the television's colour model (vorkpack ntsc --help)", vorkpack::RunNTSC},
    {"crtmesh", "screen|monitor OUT.m3d [options]", "the simulated television's curved glass or its casing as a mesh file (vorkpack crtmesh --help)", vorkpack::RunCRTMesh},
    {"texgen", "KIND OUT.dds|OUT.bmp [options]", "a computed helper picture: scanlines, film grain, the NTSC pattern, tuner, test card, logo backdrops (vorkpack texgen --help)", vorkpack::RunTexGen},
    {"gen", "IN.gen.txt OUT", "run the ntsc, crtmesh or texgen generator that the text names, writing OUT (vorkpack gen --help)", vorkpack::RunGen},
    {"tune", "compile SOURCE.txt OUT.nm2 | render IN OUT.wav [--seconds S]", "compile a four-voice tune text to a \".nm2\" file, or render a tune to a WAVE file (vorkpack tune --help)", vorkpack::RunTune},
};

// The command list comes from the table, so a new row shows up by itself. The exit status line is
// written by hand and has to be kept in step with the codes the commands return.
void PrintHelp(FILE* out) {
    std::fprintf(out, "usage: vorkpack COMMAND ARGUMENTS\n\ncommands:\n");
    for (Command const& command : kCommands) {
        std::fprintf(out, "  vorkpack %s %s\n      %s\n", command.name, command.arguments, command.summary);
    }
    std::fprintf(out, "  vorkpack --help\n      show this text\n\n");
    std::fprintf(out, "Exit status: 0 done, 1 unreadable or damaged input or a failed write, 2 wrong arguments.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // This has to come before argv[1] is used as a string, since with no arguments that element is
    // a null pointer.
    if (argc < 2) {
        std::fprintf(stderr, "vorkpack: no command given (see vorkpack --help)\n");
        return vorkpack::kExitUsage;
    }
    char const* name = argv[1];
    // Help words are tested before the table, so a row named "help" could never be reached.
    // Requested help goes to stdout and counts as success, while the usage errors go to stderr.
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
        PrintHelp(stdout);
        return vorkpack::kExitOk;
    }
    for (Command const& command : kCommands) {
        // For "vorkpack list a.npk" argc is 3, so the handler gets argc 1 with argv[0] as "a.npk".
        // In "vorkpack font --help" the first word is "font", so "--help" is passed on to that
        // command.
        if (std::strcmp(name, command.name) == 0) return command.run(argc - 2, argv + 2);
    }
    // Reached only when no row matched. The comparison is exact and case-sensitive, so "List" ends
    // up here.
    std::fprintf(stderr, "vorkpack: unknown command \"%s\" (see vorkpack --help)\n", name);
    return vorkpack::kExitUsage;
}
