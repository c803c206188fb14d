// The block-mesh compiler: a logo or sign authored as a text mask of cells, extruded into a solid of
// unit blocks and written as a ".m3d" mesh file (version 2.1: 16-bit indices, then position, normal
// and texture-coordinate streams).
//
// Source text: "#" at the start of a line is a comment; blank lines are skipped. The first line gives
// "WIDTH HEIGHT DEPTH UNIT CX CY": the mask's size in cells (1 to 256 each), the depth of the extrusion
// in cells (a positive number), the size of one cell in world units, and the world point the mask's
// centre lands on. Then come HEIGHT rows, top row first, of WIDTH characters each: "X" (or any of
// "#@*") fills a cell, "." or " " leaves it empty.
//
// By default the mask is laid out for the logo splash's camera, whose up is the world X axis: mask up
// runs along +X and mask right along -Y. With "--upright", mask up runs along +Y and mask right along
// +X. The front faces look toward +Z. Texture coordinates map the mask's rectangle onto (0,0)-(1,1),
// top left at (0,0), on every face; side faces take the coordinates of their cell.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NAtomicFile.h"
#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

int const kMaxCells = 256;
long const kMaxMeshSourceBytes = 1L << 20;
// Every vertex index must fit the file's 16-bit indices.
size_t const kMaxVertices = 65535;
// Stream usages of the mesh file.
uint32_t const kUsagePosition = 0;
uint32_t const kUsageNormal = 1;
uint32_t const kUsageTexCoord0 = 5;

void PutF32(std::vector<uint8_t>& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    PutU32(out, bits);
}

}  // namespace

bool WritePlainMesh(char const* path, PlainMesh const& mesh) {
    uint32_t const vertexCount = static_cast<uint32_t>(mesh.positions.size() / 3);
    std::vector<uint8_t> out = {'.', 'm', '3', 'd', 2, 1, 0, 0};
    PutU32(out, 3);  // streams
    PutU32(out, vertexCount);
    PutU32(out, static_cast<uint32_t>(mesh.indices.size()));
    out.push_back(0);  // no tangents asked for
    PutU32(out, 2);    // index element size
    for (uint16_t index : mesh.indices) PutU16(out, index);
    PutU32(out, kUsagePosition);
    PutU32(out, 12);
    for (float f : mesh.positions) PutF32(out, f);
    PutU32(out, kUsageNormal);
    PutU32(out, 12);
    for (float f : mesh.normals) PutF32(out, f);
    PutU32(out, kUsageTexCoord0);
    PutU32(out, 8);
    for (float f : mesh.texCoords) PutF32(out, f);
    return WriteFileAtomically(path, out.data(), out.size());
}

int RunMesh(int argc, char** argv) {
    bool upright = false;
    std::vector<char*> files;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--upright") == 0) upright = true;
        else files.push_back(argv[i]);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "vorkpack: mesh takes IN.txt OUT.m3d [--upright]\n");
        return kExitUsage;
    }
    char const* const source = files[0];
    std::string text;
    if (!ReadText(source, text, size_t(kMaxMeshSourceBytes))) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for a mesh source)\n", source);
        return kExitFailed;
    }
    int width = 0, height = 0;
    float depth = 0, unit = 0, cx = 0, cy = 0;
    std::vector<std::string> rows;
    int lineNumber = 0;
    for (std::string line : SplitLines(text)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        if (line.find_first_not_of(" \t") == std::string::npos && width == 0) continue;
        if (width == 0) {
            char extra = 0;
            if (std::sscanf(line.c_str(), "%d %d %f %f %f %f %c", &width, &height, &depth, &unit, &cx, &cy, &extra) != 6 || width < 1 ||
                width > kMaxCells || height < 1 || height > kMaxCells || !(depth > 0 && depth <= kMaxCells) || !(unit > 0 && unit < 1e6f) ||
                !(cx > -1e6f && cx < 1e6f) || !(cy > -1e6f && cy < 1e6f)) {
                std::fprintf(stderr, "vorkpack: %s:%d: expected \"WIDTH HEIGHT DEPTH UNIT CX CY\" (sizes 1 to %d)\n", source, lineNumber, kMaxCells);
                return kExitFailed;
            }
            continue;
        }
        if (rows.size() == size_t(height)) {
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            std::fprintf(stderr, "vorkpack: %s:%d: more than %d rows\n", source, lineNumber, height);
            return kExitFailed;
        }
        if (line.size() > size_t(width) && line.find_first_not_of(" ", size_t(width)) != std::string::npos) {
            std::fprintf(stderr, "vorkpack: %s:%d: a row is wider than %d cells\n", source, lineNumber, width);
            return kExitFailed;
        }
        line.resize(size_t(width), '.');
        rows.push_back(line);
    }
    if (width == 0 || rows.size() != size_t(height)) {
        std::fprintf(stderr, "vorkpack: %s holds fewer rows than its size says\n", source);
        return kExitFailed;
    }
    auto filled = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        char const c = rows[size_t(y)][size_t(x)];
        return c == 'X' || c == '#' || c == '@' || c == '*';
    };

    // Cell (x, y) spans mask coordinates u in [x, x+1], v in [y, y+1] (v down); z in [0, depth].
    PlainMesh mesh;
    float const halfW = width * 0.5f, halfH = height * 0.5f;
    auto place = [&](float u, float v, float z) {
        // Mask right and mask up in world space.
        float const right = (u - halfW) * unit, up = (halfH - v) * unit;
        float const wx = upright ? cx + right : cx + up;
        float const wy = upright ? cy + up : cy - right;
        mesh.positions.push_back(wx);
        mesh.positions.push_back(wy);
        mesh.positions.push_back((z - depth * 0.5f) * unit);
        mesh.texCoords.push_back(u / width);
        mesh.texCoords.push_back(v / height);
    };
    auto direction = [&](float du, float dv, float dz) {
        float const wx = upright ? du : -dv;
        float const wy = upright ? -dv : -du;
        mesh.normals.push_back(wx);
        mesh.normals.push_back(wy);
        mesh.normals.push_back(dz);
    };
    // One face of four corners (mask u, v, z) with its outward normal, wound as two triangles.
    auto face = [&](float const (*c)[3], float du, float dv, float dz) {
        size_t const base = mesh.positions.size() / 3;
        for (int i = 0; i < 4; ++i) {
            place(c[i][0], c[i][1], c[i][2]);
            direction(du, dv, dz);
        }
        uint16_t const b = static_cast<uint16_t>(base);
        uint16_t const tri[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        mesh.indices.insert(mesh.indices.end(), tri, tri + 6);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!filled(x, y)) continue;
            float const u0 = float(x), u1 = float(x + 1), v0 = float(y), v1 = float(y + 1), z0 = 0, z1 = depth;
            float const front[4][3] = {{u0, v0, z1}, {u1, v0, z1}, {u1, v1, z1}, {u0, v1, z1}};
            float const back[4][3] = {{u0, v0, z0}, {u0, v1, z0}, {u1, v1, z0}, {u1, v0, z0}};
            face(front, 0, 0, 1);
            face(back, 0, 0, -1);
            // Sides only where no neighbour covers them.
            if (!filled(x - 1, y)) {
                float const c[4][3] = {{u0, v0, z0}, {u0, v0, z1}, {u0, v1, z1}, {u0, v1, z0}};
                face(c, -1, 0, 0);
            }
            if (!filled(x + 1, y)) {
                float const c[4][3] = {{u1, v0, z1}, {u1, v0, z0}, {u1, v1, z0}, {u1, v1, z1}};
                face(c, 1, 0, 0);
            }
            if (!filled(x, y - 1)) {
                float const c[4][3] = {{u0, v0, z0}, {u1, v0, z0}, {u1, v0, z1}, {u0, v0, z1}};
                face(c, 0, -1, 0);
            }
            if (!filled(x, y + 1)) {
                float const c[4][3] = {{u0, v1, z1}, {u1, v1, z1}, {u1, v1, z0}, {u0, v1, z0}};
                face(c, 0, 1, 0);
            }
            if (mesh.positions.size() / 3 > kMaxVertices) {
                std::fprintf(stderr, "vorkpack: %s makes more than %zu vertices, beyond 16-bit indices\n", source, kMaxVertices);
                return kExitFailed;
            }
        }
    }
    if (mesh.indices.empty()) {
        std::fprintf(stderr, "vorkpack: %s fills no cell\n", source);
        return kExitFailed;
    }

    if (!WritePlainMesh(files[1], mesh)) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", files[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vorkpack
