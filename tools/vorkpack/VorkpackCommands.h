#pragma once
// The subcommands of the package tool. Each takes the arguments after its own name, prints a one-line
// reason to standard error when it fails and returns the program's exit code (0 on success).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorkpack {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the work could not be done: unreadable or damaged input, a failed write
constexpr int kExitUsage = 2;   // the command line was wrong

int RunCreate(int argc, char** argv);   // create OUT.npk DIR
int RunList(int argc, char** argv);     // list PKG
int RunExtract(int argc, char** argv);  // extract PKG DIR
int RunCompile(int argc, char** argv);  // compile IN.xml OUT.ndd
int RunDump(int argc, char** argv);     // dump FILE.ndd (as XML on standard output)
int RunPalette(int argc, char** argv);  // palette IN.txt OUT.pal
int RunBitmap(int argc, char** argv);   // bitmap IN.txt OUT.bmp|OUT.dds
int RunMesh(int argc, char** argv);     // mesh IN.txt OUT.m3d [--upright]
int RunFont(int argc, char** argv);     // font DESCRIPTION.font.txt OUT.uv OUT.dds, or with options (font --help)
int RunMap(int argc, char** argv);      // map IN.txt OUT.map | map dump IN.map OUT.txt [--like SOURCE.txt]

int RunSheet(int argc, char** argv);    // sheet IN.txt OUT.bmp (an 8-bit indexed tile sheet)
int RunNTSC(int argc, char** argv);     // ntsc palette OUT.pal | fade ROWS OUT.dds | lut OUT.dds (ntsc --help)
int RunCRTMesh(int argc, char** argv);  // crtmesh screen|monitor OUT.m3d [options] (crtmesh --help)
int RunTexGen(int argc, char** argv);   // texgen KIND OUT [options] (texgen --help)
int RunGen(int argc, char** argv);      // gen IN.gen.txt OUT: the generator the text names

// A mesh of positions, normals and one set of texture coordinates (three, three and two floats a vertex)
// with 16-bit indices, as the mesh commands write it.
struct PlainMesh {
    std::vector<float> positions, normals, texCoords;
    std::vector<uint16_t> indices;
};
// Writes it as a mesh file (.m3d 2.1, no tangents); false when it cannot be written.
bool WritePlainMesh(char const* path, PlainMesh const& mesh);

// The entries of a palette text ("R G B A" a line, "#" comments), 4 bytes each; false, with a line on
// standard error naming source and line, when the text is wrong or holds no entry.
bool ParsePaletteText(char const* source, std::string const& text, std::vector<uint8_t>& entries);
// The bytes of a RIFF palette of the entries (version 0x0300, the entries' count).
void WriteRIFFBytes(std::vector<uint8_t> const& entries, std::vector<uint8_t>& out);
// Writes a RIFF palette of the entries (4 bytes each: red, green, blue, flags); false when it cannot be written.
bool WriteRIFFPalette(char const* path, std::vector<uint8_t> const& entries);

// A picture text as "vorkpack bitmap" reads it: the size, the colours (0xAARRGGBB, top row first) and, for
// the palette form, each pixel's palette index with the palette in the order of its lines.
struct PictureText {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool paletteForm = false;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
};
// False, with a line on standard error naming source and line, when the text is wrong.
bool ParsePictureText(char const* source, std::string const& text, PictureText& picture);

// Little-endian writers for the binary files the text commands build.
void PutU16(std::vector<uint8_t>& out, uint32_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);

// Writes colours (0xAARRGGBB, top row first) as a 32-bit DDS when the path ends in ".dds", else as a 24-bit
// BMP (alpha dropped); false when it cannot be written.
bool WritePicture(char const* path, int width, int height, std::vector<uint32_t> const& pixels);

// Writes an uncompressed 32-bit DDS of one level (pixels blue, green, red, alpha; top row first).
bool WriteDDS32(char const* path, int width, int height, std::vector<uint8_t> const& bgra);

// Appends the whole file to text; false when it cannot be read or holds more than maxBytes.
bool ReadText(char const* path, std::string& text, size_t maxBytes);

// The text's lines without their line feeds (a carriage return before one stays); a last line without a
// line feed counts, an empty one after the last line feed does not.
std::vector<std::string> SplitLines(std::string const& text);

// Why an entry name may not be written under a folder (absolute, "..", empty parts, too long), or null when it may.
char const* CheckEntryName(char const* name);

}  // namespace vorkpack
